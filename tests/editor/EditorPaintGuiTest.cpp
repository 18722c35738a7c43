// What the editor paints itself: the background, the start page and the
// analysis progress. Each test probes pixels or reads the painting's own
// records; screenshots are for looking at.

#include "editor/EditorRig.h"
#include "lookandfeel/DropItAnimData.h"

#include <gtest/gtest.h>

using tamril::test::makeEditor;
using tamril::test::snapshot;

namespace
{
// A frame set of 400 slots that all hold one opaque picture of the given
// colour, smaller than the frames are drawn.
std::shared_ptr<DropAnimationFrames> solidFrameSet (juce::Colour colour)
{
    juce::Image image (juce::Image::ARGB, 60, 36, true);
    image.clear (image.getBounds(), colour);
    juce::MemoryOutputStream out;
    juce::PNGImageFormat().writeImageToStream (image, out);
    auto blob = std::make_shared<juce::MemoryBlock> (out.getMemoryBlock());
    return std::make_shared<DropAnimationFrames> (blob, std::vector<juce::uint32> (400, 0u),
                                                  std::vector<juce::uint32> (400, (juce::uint32)blob->getSize()));
}

// A one-frame set holding the embedded animation's landing frame, for
// pictures that show what the start page really looks like.
std::shared_ptr<DropAnimationFrames> landingFrameSet()
{
    std::shared_ptr<const juce::MemoryBlock> data (&DropItAnimData::getContiguousBlob(), [] (const juce::MemoryBlock*) {});
    auto set = std::make_shared<DropAnimationFrames> (data, std::vector<juce::uint32>{DropItAnimData::offsets[230]},
                                                      std::vector<juce::uint32>{DropItAnimData::sizes[230]});
    set->decodeAll();
    return set;
}

int countNear (const juce::Image& image, juce::Rectangle<int> area, juce::Colour colour, int tolerance = 40)
{
    return tamril::test::countPixels (image, area, [&] (juce::Colour c)
                                      { return tamril::test::isNear (c, colour, tolerance); });
}

int countBright (const juce::Image& image, juce::Rectangle<int> area, float brightness = 0.5f)
{
    return tamril::test::countPixels (image, area, [&] (juce::Colour c)
                                      { return c.getBrightness() > brightness; });
}

const juce::Colour accent (0xff66fcf1);

juce::Point<int> dropAnimationCentre (const VexlorAudioProcessorEditor& ed)
{
    const int bottom = ed.libraryPanelArea.isEmpty() ? ed.getHeight() : ed.libraryPanelArea.getY();
    return {ed.getWidth() / 2, bottom / 2};
}
} // namespace

// Editors share one frame set that the test program never decodes by
// itself; the animation draws a frame only once it is decoded, and a long
// pause in painting moves it by at most 6 frames.
TEST (EditorPaintGui, DropAnimationDrawsDecodedFramesOnly)
{
    tamril::test::ScopedTestHome home;
    VexlorAudioProcessor p;
    auto ed = makeEditor (p);
    auto second = makeEditor (p);
    ASSERT_NE (ed->dropAnimFrames, nullptr);
    EXPECT_EQ (ed->dropAnimFrames, second->dropAnimFrames);
    EXPECT_EQ (ed->dropAnimFrames, DropAnimationFrames::shared());
    EXPECT_FALSE (ed->dropAnimFrames->isDecodingStarted());
    second.reset();

    ASSERT_EQ (ed->appState, AppState::empty);
    ed->dropAnimFrames = solidFrameSet (juce::Colours::magenta);
    const auto centre = dropAnimationCentre (*ed);
    EXPECT_FALSE (tamril::test::isNear (snapshot (*ed).getPixelAt (centre.x, centre.y), juce::Colours::magenta));

    ed->dropAnimFrames->decodeAll();
    const auto shot = snapshot (*ed);
    EXPECT_TRUE (tamril::test::isNear (shot.getPixelAt (centre.x, centre.y), juce::Colours::magenta, 4));
    // The frame fills its 600 x 360 place, no more.
    EXPECT_TRUE (tamril::test::isNear (shot.getPixelAt (centre.x - 280, centre.y + 160), juce::Colours::magenta, 4));
    EXPECT_FALSE (tamril::test::isNear (shot.getPixelAt (centre.x - 303, centre.y), juce::Colours::magenta, 60));

    ed->dropAnimPosition = 10.0;
    ed->dropAnimLastTime = juce::Time::getMillisecondCounterHiRes() / 1000.0 - 3.0;
    snapshot (*ed);
    EXPECT_GT (ed->dropAnimPosition, 10.0);
    EXPECT_LE (ed->dropAnimPosition, 16.0 + 1e-9);
    EXPECT_EQ (ed->dropAnimFrameIndex, (int)ed->dropAnimPosition);

    // Away from the start page the clock lets go of its time base.
    ed->appState = AppState::fileLoaded;
    ed->updateUIState();
    snapshot (*ed);
    EXPECT_EQ (ed->dropAnimLastTime, 0.0);
}

// The start page: library panel with its two headers and trash icons, the
// help box, the import pill and the formats line, over the background.
TEST (EditorPaintGui, StartPageWithLibraryPanel)
{
    tamril::test::EditorRig rig;
    auto& ed = rig.ed();
    ed.dropAnimFrames = landingFrameSet();
    const auto shot = snapshot (ed);
    tamril::test::saveScreenshot (ed, "start_page_library");

    // Headers in the accent colour at the top of each column.
    const auto P = ed.libraryPanelArea;
    ASSERT_FALSE (P.isEmpty());
    const int column = P.getWidth() / 2 - 20;
    EXPECT_GT (countNear (shot, {P.getX() + 10, P.getY() + 10, column - 20, 30}, accent), 30);
    EXPECT_GT (countNear (shot, {P.getX() + P.getWidth() / 2 + 10, P.getY() + 10, column - 20, 30}, accent), 30);

    // The trash icons sit at the end of each header, where clicks find them.
    const auto left = ed.libraryTrashAreas[0], right = ed.libraryTrashAreas[1];
    EXPECT_EQ (left, juce::Rectangle<float> ((float)(P.getX() + 10 + column - 18), (float)(P.getY() + 17), 16.0f, 16.0f));
    EXPECT_EQ (right.getX() - left.getX(), (float)(P.getWidth() / 2));
    EXPECT_GT (tamril::test::countPixels (shot, left.toNearestInt(), [] (juce::Colour c)
                                          { return c.getRed() > 120 && c.getGreen() < 60; }),
               5);

    // The help box's texts, the pill's "BROWSE FILES" and the formats line.
    EXPECT_GT (countBright (shot, {35, 50, 200, 14}), 20);
    EXPECT_GT (countNear (shot, {35, 75, 220, 60}, juce::Colour (0xffb0c4de), 60), 60);
    const auto pill = ed.importCardButton.getBounds();
    ASSERT_FALSE (pill.isEmpty());
    EXPECT_GT (countNear (shot, pill.reduced (4), juce::Colours::grey, 40), 20);
    const auto T = ed.fullTrackTimelineArea;
    EXPECT_GT (countBright (shot, {T.getRight() - 270, T.getBottom() - 28, 250, 22}, 0.25f), 30);

    // The landing frame is drawn above the panel.
    EXPECT_GT (countNear (shot, ed.dropAnimationArea(), juce::Colour (0xff45a29e), 30), 100);
}

namespace
{
juce::AudioBuffer<float> song (double seconds)
{
    juce::AudioBuffer<float> b (2, (int)(seconds * 44100.0));
    for (int i = 0; i < b.getNumSamples(); ++i)
    {
        const double t = i / 44100.0;
        const auto v = (float)(0.5 * std::exp (-std::fmod (t, 0.5) * 12.0) * std::sin (juce::MathConstants<double>::twoPi * 60.0 * t) + 0.15 * std::sin (juce::MathConstants<double>::twoPi * 330.0 * t));
        b.setSample (0, i, v);
        b.setSample (1, i, v);
    }
    return b;
}

void importSong (tamril::test::EditorRig& rig)
{
    const auto file = rig.dir["a1b2c3_Night__SPACE__Drive.wav"];
    ASSERT_TRUE (tamril::test::writeAudioFile (file, song (20.0), 44100.0, 16));
    rig.importFile (file);
    ASSERT_TRUE (tamril::test::pumpUntil ([&]
                                          { return rig.ed().threeBandReady && rig.ed().trackThumbnail.isFullyLoaded(); }));
}
} // namespace

// State 1: the two mode cards over their backdrop under the timeline; a
// hovered card glows beyond its edges. State 2: the START card, whose
// subtitle follows the chosen mode.
TEST (EditorPaintGui, ModeCardsAndStartCard)
{
    tamril::test::EditorRig rig;
    auto& ed = rig.ed();
    importSong (rig);
    ASSERT_EQ (ed.appState, AppState::fileLoaded);

    const auto fullMix = ed.fullMixCardButton.getBounds(), drums = ed.drumOnlyCardButton.getBounds();
    ASSERT_FALSE (fullMix.isEmpty());
    const auto idle = snapshot (ed);
    for (auto card : {fullMix, drums})
    {
        EXPECT_GT (countBright (idle, card.withHeight (card.getHeight() / 2), 0.7f), 30);     // the title
        EXPECT_GT (countBright (idle, card.withTrimmedTop (card.getHeight() / 2), 0.5f), 30); // the subtitle
    }

    ed.fullMixCardGlow.glow = 1.0f;
    ed.fullMixCardGlow.pulse = 0.45f;
    const auto hovered = snapshot (ed);
    tamril::test::saveScreenshot (ed, "state1_mode_cards");
    EXPECT_TRUE (tamril::test::regionDiffers (idle, hovered, {fullMix.getX() - 12, fullMix.getY() - 10, fullMix.getWidth() + 24, 8}));
    EXPECT_FALSE (tamril::test::regionDiffers (idle, hovered, {drums.getX() + 20, drums.getY(), drums.getWidth() - 20, drums.getHeight()}));

    ed.fullMixCardGlow = {};
    ed.chooseAnalysisMode ("DRUMS_ONLY");
    ASSERT_EQ (ed.appState, AppState::modeChosen);
    const auto start = ed.startAnalysisButton.getBounds();
    ASSERT_FALSE (start.isEmpty());
    const auto drumsOnly = snapshot (ed);
    tamril::test::saveScreenshot (ed, "state2_start_card");
    EXPECT_GT (countBright (drumsOnly, start.withHeight (start.getHeight() / 2), 0.7f), 30);

    // Any mode but "DRUMS_ONLY", an empty one included, reads Full Mix.
    const auto subtitle = start.withTrimmedTop (start.getHeight() / 2);
    ed.analysisMode = "FULL_MIX";
    const auto fullMixShot = snapshot (ed);
    ed.analysisMode = {};
    const auto noMode = snapshot (ed);
    EXPECT_TRUE (tamril::test::regionDiffers (drumsOnly, fullMixShot, subtitle));
    EXPECT_FALSE (tamril::test::regionDiffers (fullMixShot, noMode, subtitle));
}

// The progress card at 30 % and while the service cannot be reached.
TEST (EditorPaintGui, AnalysisProgressCard)
{
    tamril::test::EditorRig rig;
    auto& ed = rig.ed();
    importSong (rig);
    ed.chooseAnalysisMode ("FULL_MIX");
    ed.trackTitle = {};
    ed.trackArtist = "Unknown Artist";
    rig.setState (AppState::analysing);
    ed.analysisProgress = 0.3f;
    ed.shownProgress = 0.3f;
    ed.analysisEnergy = 0.3f;
    ed.advanceBackgroundFrame (true);

    const auto card = AnalysisProgressPainter::cardBounds (ed.analysisProgressView());
    const juce::Point<int> filled ((int)(card.getX() + 53.0f + (card.getWidth() - 67.0f) * 0.15f), (int)card.getY() + 84);
    const juce::Point<int> empty ((int)(card.getX() + 53.0f + (card.getWidth() - 67.0f) * 0.6f), (int)card.getY() + 84);
    auto isBlue = [] (juce::Colour c)
    { return c.getBlue() > 150 && c.getRed() < 80; };

    const auto running = snapshot (ed);
    tamril::test::saveScreenshot (ed, "progress_card_30");
    EXPECT_TRUE (isBlue (running.getPixelAt (filled.x, filled.y)));
    EXPECT_FALSE (isBlue (running.getPixelAt (empty.x, empty.y)));
    // The title comes from the file name without its job prefix.
    EXPECT_EQ (ed.analysisProgressView().title, "Night Drive");
    EXPECT_GT (countBright (running, {(int)card.getX() + 86, (int)card.getY() + 15, 120, 19}, 0.8f), 30);

    ed.analysisProgress = -1.0f;
    const auto failed = snapshot (ed);
    tamril::test::saveScreenshot (ed, "progress_card_error");
    EXPECT_FALSE (isBlue (failed.getPixelAt (filled.x, filled.y)));
    EXPECT_TRUE (tamril::test::regionDiffers (running, failed, AnalysisProgressPainter::progressLineArea (ed.analysisProgressView())));
}

// A screen left alone makes no images: every cache holds while the
// animations run, and the background is rendered again only when the timer
// moves it on.
TEST (EditorPaintGui, SteadyScreenPaintsFromItsCaches)
{
    tamril::test::EditorRig rig;
    auto& ed = rig.ed();
    ed.dropAnimFrames = solidFrameSet (juce::Colours::teal);
    ed.dropAnimFrames->decodeAll();
    importSong (rig);

    for (int state : {(int)AppState::empty, (int)AppState::fileLoaded, (int)AppState::modeChosen, (int)AppState::analysing,
                      (int)AppState::results})
    {
        rig.setState (state);
        snapshot (ed);
        snapshot (ed); // everything this state shows now has its image
        const int images = ed.paintImagesMade(), renders = ed.backgroundPainter.layerRenders;
        const int pictures = ed.backgroundPainter.pictureRenders;
        for (int frame = 0; frame < 20; ++frame)
        {
            ed.ambientClock += 0.008f;
            ed.dropAnimLastTime -= 0.05; // the drop animation moves on
            ed.shownProgress += 0.01f;
            snapshot (ed);
        }
        EXPECT_EQ (ed.paintImagesMade(), images) << "state " << state;
        EXPECT_EQ (ed.backgroundPainter.layerRenders, renders) << "state " << state;
        EXPECT_EQ (ed.backgroundPainter.pictureRenders, pictures) << "state " << state;

        // A step draws the orbs again once they have moved; on the meters
        // of the results view they stand still and only the stars move on.
        // Either way the picture with the stars is made once.
        ed.advanceBackgroundFrame (true);
        snapshot (ed);
        snapshot (ed);
        EXPECT_EQ (ed.backgroundPainter.layerRenders, renders + (state == AppState::results ? 0 : 1)) << "state " << state;
        EXPECT_EQ (ed.backgroundPainter.pictureRenders, pictures + 1) << "state " << state;
        EXPECT_EQ (ed.paintImagesMade(), images) << "state " << state;
    }
}

// While no pattern plays the step grid is one of the still panels in the
// background's picture: the background's steps draw it no more, a changed
// cell draws the panels once again and shows, and while a pattern plays the
// grid is painted over the picture, so the moving step leaves it alone.
TEST (EditorPaintGui, StillStepGridIsPartOfThePicture)
{
    using namespace tamril::drums;
    tamril::test::EditorRig rig;
    auto& ed = rig.ed();
    rig.setState (AppState::results, VexlorAudioProcessorEditor::aiSummaryTab);
    ASSERT_FALSE (ed.patternGridArea.isEmpty());
    snapshot (ed);
    const int panels = ed.backgroundPainter.overlayRenders, pictures = ed.backgroundPainter.pictureRenders;
    const auto cell = ed.sequencerCellAreas[rowKick][2].toNearestInt();
    ASSERT_FALSE (cell.isEmpty());

    for (int frame = 0; frame < 5; ++frame)
    {
        ed.ambientClock += 0.1f;
        ed.advanceBackgroundFrame (true);
        snapshot (ed);
    }
    EXPECT_EQ (ed.backgroundPainter.overlayRenders, panels);
    EXPECT_EQ (ed.backgroundPainter.pictureRenders, pictures + 5);

    const auto before = snapshot (ed);
    auto& hits = ed.sequencerGrid[rowKick][2];
    hits = hits > 0 ? 0 : 2;
    const auto edited = snapshot (ed);
    EXPECT_EQ (ed.backgroundPainter.overlayRenders, panels + 1);
    EXPECT_TRUE (tamril::test::regionDiffers (before, edited, cell));
    snapshot (ed);
    EXPECT_EQ (ed.backgroundPainter.overlayRenders, panels + 1);

    ed.sequencerPreviewPlaying = true;
    ed.sequencerCurrentStep = 0;
    auto shown = snapshot (ed);
    const int playing = ed.backgroundPainter.overlayRenders;
    for (int step = 1; step < 4; ++step)
    {
        ed.sequencerCurrentStep = step;
        const auto now = snapshot (ed);
        EXPECT_TRUE (tamril::test::regionDiffers (shown, now, ed.sequencerCellAreas[rowKick][(size_t)step].toNearestInt())) << step;
        shown = now;
    }
    EXPECT_EQ (ed.backgroundPainter.overlayRenders, playing);
}

// The sample panel's knobs and pads and the stem meters keep their drawing in
// images while the background steps around them; one that changes draws again
// at once.
TEST (EditorPaintGui, BufferedControlsDrawAgainWhenTheyChange)
{
    tamril::test::EditorRig rig;
    auto& ed = rig.ed();
    importSong (rig);
    rig.setState (AppState::results);

    juce::Slider* knob = nullptr;
    juce::Button* pad = nullptr;
    std::function<void (juce::Component&)> find = [&] (juce::Component& parent)
    {
        for (auto* c : parent.getChildren())
        {
            if (!c->isVisible() || c->getWidth() < 8 || c->getHeight() < 8)
                continue;
            if (auto* s = dynamic_cast<juce::Slider*> (c))
                knob = knob != nullptr ? knob : s;
            else if (auto* b = dynamic_cast<juce::Button*> (c))
                pad = pad != nullptr ? pad : b;
            else
                find (*c);
        }
    };
    find (ed.sampleExtractor);
    ASSERT_NE (knob, nullptr);
    ASSERT_NE (pad, nullptr);
    EXPECT_NE (knob->getCachedComponentImage(), nullptr);
    EXPECT_NE (pad->getCachedComponentImage(), nullptr);

    snapshot (ed);
    const auto before = snapshot (ed);
    knob->setValue (knob->getValue() > (knob->getMinimum() + knob->getMaximum()) / 2.0 ? knob->getMinimum() : knob->getMaximum(),
                    juce::dontSendNotification);
    const auto turned = snapshot (ed);
    EXPECT_TRUE (tamril::test::regionDiffers (before, turned, ed.getLocalArea (knob, knob->getLocalBounds())));

    // A stem meter the timer repaints shows its new level.
    auto& meter = ed.stemMeters[0];
    ASSERT_TRUE (meter.isVisible());
    EXPECT_NE (meter.getCachedComponentImage(), nullptr);
    meter.level = 0.9f;
    meter.repaint();
    EXPECT_TRUE (tamril::test::regionDiffers (turned, snapshot (ed), meter.getBounds()));
}

// The background moves on once its motion would show (about half a pixel),
// not on every tick.
TEST (EditorPaintGui, BackgroundStepsWithVisibleMotion)
{
    tamril::test::EditorRig rig;
    auto& ed = rig.ed();
    const float shown = ed.backgroundFrame.clock;
    ed.ambientClock = shown + 0.008f; // one tick
    ed.advanceBackgroundFrame();
    EXPECT_EQ (ed.backgroundFrame.clock, shown);
    ed.ambientClock = shown + 0.2f;
    ed.advanceBackgroundFrame();
    EXPECT_EQ (ed.backgroundFrame.clock, shown + 0.2f);

    // While analysing, the energy that sizes the orbs never steps it on its
    // own (before, each small wobble of it repainted the whole window); the
    // orbs show their motion at the stars' steps.
    rig.setState (AppState::analysing);
    ed.analysisEnergy = 0.3f;
    ed.advanceBackgroundFrame (true);
    snapshot (ed);
    for (const float change : {0.01f, -0.01f, 0.25f})
    {
        ed.analysisEnergy = ed.backgroundFrame.energy + change;
        ed.advanceBackgroundFrame();
        EXPECT_NE (ed.backgroundFrame.energy, ed.analysisEnergy) << change;
    }
    ed.ambientClock = ed.backgroundFrame.clock + 0.1f;
    ed.advanceBackgroundFrame();
    EXPECT_EQ (ed.backgroundFrame.energy, ed.analysisEnergy);
}
