// The sample extractor's view: the layout inside the component, editing with
// the mouse and keys, the drag button and the painting of the waveforms.

#include "extractor/SampleExtractorComponent.h"
#include "extractor/WaveformCache.h"
#include "support/FakePlatformServices.h"
#include "support/MouseEvents.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace tamril::test;

namespace
{
using Extractor = SampleExtractorComponent;

juce::AudioBuffer<float> decayingHit (int samples, float peak = 0.9f)
{
    juce::AudioBuffer<float> b (1, samples);
    for (int i = 0; i < samples; ++i)
        b.setSample (0, i, peak * std::exp (-5.0f * (float)i / (float)samples) * std::sin ((float)i * 0.3f));
    return b;
}

// A full view of 1000 x 650 showing a 100 ms kick.
void showKick (Extractor& x, bool summary = false)
{
    x.summaryPresentation = summary;
    x.currentInstrument = "Kick";
    x.editSampleBuffer = decayingHit (4410);
    x.summarySampleBuffer = decayingHit (4410);
    x.hitWindowSampleRate = 44100.0;
    x.setSize (1000, 650);
    x.resized();
}

juce::Point<float> markerPoint (const Extractor& x, double percent)
{
    const auto w = x.sampleWaveformArea;
    return {(float)(int)(w.getX() + (float)(int)(percent / 100.0 * w.getWidth())), w.getCentreY()};
}
} // namespace

TEST (ExtractorView, LaysItselfOutAt1000By650)
{
    Extractor x;
    juce::Rectangle<int> overview;
    int placed = 0;
    x.placeOverviewBar = [&] (juce::Rectangle<int> r)
    {
        overview = r;
        ++placed;
    };
    x.setBounds (20, 30, 1000, 650);
    EXPECT_EQ (x.libraryPanelArea, juce::Rectangle<float> (0, 5, 155, 352));
    EXPECT_EQ (x.timelinePanelArea, juce::Rectangle<float> (0, 367, 660, 278));
    EXPECT_EQ (x.inspectorPanelArea, juce::Rectangle<float> (668, 367, 332, 278));
    // The overview bar sits in the window, below the timeline's ruler.
    EXPECT_EQ (placed, 1);
    EXPECT_EQ (overview, juce::Rectangle<int> (30, 30 + (int)x.timelineArea.getY() + 12, 640, 16));
    // Nine pads in the grid with the embedded look, the envelope knobs unplaced.
    int shown = 0;
    for (auto* pad : x.padButtons)
        shown += pad->isVisible() ? 1 : 0;
    EXPECT_EQ (shown, 9);
    EXPECT_FALSE (x.padButtons[13]->isVisible());
    EXPECT_TRUE (x.attackKnob.getBounds().isEmpty());
    EXPECT_TRUE (x.releaseKnob.getBounds().isEmpty());
    EXPECT_FALSE (x.eqComponent.getBounds().isEmpty());
    EXPECT_EQ (x.inspectorWaveformArea.getY(), x.timelineArea.getY() + 28.0f);

    // The compact view: eight pads over the sound controls.
    x.summaryPresentation = true;
    x.resized();
    EXPECT_FALSE (x.padButtons[12]->getBounds().isEmpty());
    EXPECT_TRUE (x.padButtons[13]->getBounds().isEmpty());
    EXPECT_GE (x.gainSlider.getWidth(), 46);
    EXPECT_LE (x.gainSlider.getWidth(), 106);
}

TEST (ExtractorView, MarkersComeBeforeHandles)
{
    ScopedFakePlatformServices services;
    Extractor x;
    showKick (x);
    // A 2 s sample: the attack end (5 ms after START) lies a pixel from the
    // START marker, so both are under the mouse.
    x.editSampleBuffer = decayingHit (88200);
    x.attackKnob.setValue (0.0, juce::dontSendNotification);
    x.startSlider.setValue (20.0, juce::dontSendNotification);
    const auto start = markerPoint (x, 20.0);
    x.mouseDown (press (x, start.x + 3.0f, x.sampleWaveformArea.getY() + 3.0f));
    EXPECT_TRUE (x.draggingStartMarker);
    EXPECT_EQ (x.draggedEnvelopeHandle, -1);

    // The marker follows the mouse through the slider's own guard: START
    // stops 9 ms before END.
    x.mouseDrag (dragTo (x, start, {x.sampleWaveformArea.getRight() + 50.0f, start.y}));
    EXPECT_NEAR (x.startSlider.getValue(), 100.0 - 9.0 / 2000.0 * 100.0, 1e-6);
    x.mouseUp (dragTo (x, start, start));
    EXPECT_FALSE (x.draggingStartMarker);
    EXPECT_TRUE (x.undoButton.isEnabled()); // the press took an undo point
}

TEST (ExtractorView, EnvelopeHandlesKeepReleaseAndDecay)
{
    ScopedFakePlatformServices services;
    Extractor x;
    showKick (x);
    x.selectedPad = 12; // KICK 1: no ringing instrument's correction moves REL
    x.attackKnob.setValue (5.0, juce::dontSendNotification);
    x.holdSlider.setValue (20.0, juce::dontSendNotification);
    x.decaySlider.setValue (20.0, juce::dontSendNotification);
    x.sustainSlider.setValue (50.0, juce::dontSendNotification);

    // Grab the decay end (the knobs' own ranges follow the 100 ms sample).
    const auto w = x.sampleWaveformArea;
    const float x0 = w.getX() + 2.0f, iw = w.getWidth() - 4.0f, yc = w.getY() + 2.0f + (w.getHeight() - 4.0f) / 2.0f;
    const float half = (w.getHeight() - 4.0f) / 2.0f;
    const juce::Point<float> decayEnd (x0 + 0.45f * iw, yc - 0.5f * half);
    x.mouseDown (press (x, decayEnd.x, decayEnd.y));
    ASSERT_EQ (x.draggedEnvelopeHandle, 3);

    // Far right and below: the decay runs on until REL keeps its last 5 ms,
    // SUS at 0. (The knobs' own ranges would hold REL and DEC at their
    // minimums anyway, so what the drag gives the decay is what tells.)
    x.mouseDrag (dragTo (x, decayEnd, {w.getRight() + 100.0f, w.getBottom() + 100.0f}));
    EXPECT_NEAR (x.releaseKnob.getValue(), 5.0, 1e-6);
    EXPECT_NEAR (x.decaySlider.getValue(), 100.0 - 5.0 - 5.0 - 20.0, 1e-6);
    EXPECT_DOUBLE_EQ (x.sustainSlider.getValue(), 0.0);
    // Far left: DEC shrinks to its 2 ms and REL takes the rest of the sample.
    x.mouseDrag (dragTo (x, decayEnd, {w.getX() - 100.0f, decayEnd.y}));
    EXPECT_NEAR (x.decaySlider.getValue(), 2.0, 1e-6);
    EXPECT_NEAR (x.releaseKnob.getValue(), 100.0 - 5.0 - 20.0 - 2.0, 1e-6);
    int edited = 0;
    x.onPadSettingsChanged = [&] (int, int)
    { ++edited; };
    x.mouseUp (dragTo (x, decayEnd, decayEnd));
    EXPECT_EQ (x.draggedEnvelopeHandle, -1);
    EXPECT_GE (edited, 1); // stored at the release
}

TEST (ExtractorView, ThresholdDragStaysInRangeAndSurvivesATinyTimeline)
{
    ScopedFakePlatformServices services;
    Extractor x;
    showKick (x);
    float reported = -1.0f;
    x.onThresholdChanged = [&] (float t)
    { reported = t; };
    x.instrumentCombo.setSelectedId (2, juce::dontSendNotification); // SNARE

    const auto t = x.timelineArea;
    const int hitTop = (int)t.getY() + 28 + (int)((t.getHeight() - 28.0f) * 0.45f);
    const float lineY = t.getBottom() - ((float)((int)t.getBottom() - hitTop) - 5.0f) * x.currentThreshold;
    const juce::Point<float> on (t.getCentreX(), lineY);
    x.mouseDown (press (x, on.x, on.y));
    ASSERT_TRUE (x.draggingThreshold);
    x.mouseDrag (dragTo (x, on, {on.x, t.getBottom() + 300.0f}));
    EXPECT_FLOAT_EQ (x.currentThreshold, 0.01f);
    x.mouseDrag (dragTo (x, on, {on.x, t.getY() - 300.0f}));
    EXPECT_FLOAT_EQ (x.currentThreshold, 0.99f);
    EXPECT_FLOAT_EQ (reported, 0.99f);
    EXPECT_FLOAT_EQ (x.thresholds[1], 0.99f);
    x.mouseUp (dragTo (x, on, on));
    EXPECT_FALSE (x.draggingThreshold);

    // PERC / OTHER has no entry to write.
    x.instrumentCombo.setSelectedId (10, juce::dontSendNotification);
    const auto before = x.thresholds;
    x.mouseDown (press (x, on.x, t.getBottom() - (float)(((int)t.getBottom() - hitTop) - 5) * 0.99f));
    x.mouseDrag (dragTo (x, on, {on.x, t.getBottom()}));
    x.mouseUp (dragTo (x, on, on));
    EXPECT_EQ (x.thresholds, before);
    EXPECT_FLOAT_EQ (x.currentThreshold, 0.01f);

    // A timeline with no room for its hit band once stored NaN here.
    x.currentThreshold = 0.4f;
    x.draggingThreshold = true;
    x.timelineArea = {10.0f, 400.0f, 600.0f, 30.0f};
    x.mouseDrag (dragTo (x, on, {300.0f, 410.0f}));
    EXPECT_FLOAT_EQ (x.currentThreshold, 0.4f);
    for (float v : x.thresholds)
        EXPECT_FALSE (std::isnan (v));
}

TEST (ExtractorView, TimelineGesturesReachTheWindow)
{
    ScopedFakePlatformServices services;
    Extractor x;
    showKick (x);
    std::vector<std::pair<int, double>> pans;
    std::vector<int> edits;
    std::vector<double> wheels;
    x.onTimelinePan = [&] (int phase, double offset)
    { pans.push_back ({phase, offset}); };
    x.onTimelineMouse = [&] (const juce::MouseEvent&, int phase)
    { edits.push_back (phase); };
    x.onTimelineWheel = [&] (double where, float)
    { wheels.push_back (where); };

    const auto t = x.timelineArea;
    const juce::Point<float> pan (t.getX() + 100.0f, t.getY() + 40.0f);
    x.mouseDown (press (x, pan.x, pan.y));
    x.mouseDrag (dragTo (x, pan, pan + juce::Point<float> (30.0f, 0.0f)));
    x.mouseUp (dragTo (x, pan, pan + juce::Point<float> (40.0f, 0.0f)));
    ASSERT_EQ (pans.size(), 3u);
    EXPECT_EQ (pans[0], (std::pair<int, double>{0, 0.0}));
    EXPECT_EQ (pans[1], (std::pair<int, double>{1, 30.0}));
    EXPECT_EQ (pans[2], (std::pair<int, double>{2, 40.0}));
    EXPECT_EQ (x.panBand.getY(), (int)t.getY() + 28);

    // A right press in the hit band reports but starts nothing.
    const juce::Point<float> hit (t.getX() + 100.0f, t.getBottom() - 2.0f);
    x.mouseDown (press (x, hit.x, hit.y, juce::ModifierKeys (juce::ModifierKeys::rightButtonModifier)));
    EXPECT_FALSE (x.timelineEditActive);
    x.mouseDrag (dragTo (x, hit, hit + juce::Point<float> (5.0f, 0.0f)));
    x.mouseUp (dragTo (x, hit, hit));
    EXPECT_EQ (edits, (std::vector<int>{0, 1, 2}));
    EXPECT_EQ (x.timelineMouseBand.getBottom(), (int)t.getBottom());

    // The wheel over the body only.
    x.mouseWheelMove (press (x, t.getCentreX(), t.getY() + 5.0f), wheel (0.0f, 1.0f));
    x.mouseWheelMove (press (x, t.getCentreX(), t.getCentreY()), wheel (0.0f, 1.0f));
    ASSERT_EQ (wheels.size(), 1u);
    EXPECT_NEAR (wheels[0], 0.5, 0.01);
}

TEST (ExtractorView, SliceBoundsAndKeys)
{
    ScopedFakePlatformServices services;
    Extractor x;
    showKick (x);
    x.hitInspectorBuffer = decayingHit (10584);
    const auto v = x.inspectorWaveformArea;
    const juce::Point<float> end (v.getRight(), v.getCentreY());
    x.mouseDown (press (x, end.x - 2.0f, end.y));
    ASSERT_TRUE (x.draggingSliceEnd);
    x.mouseDrag (dragTo (x, end, {v.getX() - 50.0f, end.y}));
    EXPECT_DOUBLE_EQ (x.hitEndPct, x.hitStartPct + 0.01);
    int edited = 0;
    x.onSettingsEdited = [&]
    { ++edited; };
    x.mouseUp (dragTo (x, end, end));
    EXPECT_EQ (edited, 1);

    // Ctrl+Z undoes, Shift+Ctrl+Z and Ctrl+Y redo; plain keys pass.
    x.panSlider.setValue (30.0, juce::sendNotificationSync);
    x.saveSnapshot();
    x.panSlider.setValue (60.0, juce::sendNotificationSync);
    const auto ctrl = juce::ModifierKeys::ctrlModifier;
    EXPECT_TRUE (x.keyPressed (juce::KeyPress ('z', ctrl, 'z')));
    EXPECT_DOUBLE_EQ (x.panSlider.getValue(), 30.0);
    EXPECT_TRUE (x.keyPressed (juce::KeyPress ('Z', ctrl | juce::ModifierKeys::shiftModifier, 'Z')));
    EXPECT_DOUBLE_EQ (x.panSlider.getValue(), 60.0);
    EXPECT_TRUE (x.keyPressed (juce::KeyPress ('z', ctrl | juce::ModifierKeys::altModifier, 'z')));
    EXPECT_DOUBLE_EQ (x.panSlider.getValue(), 30.0);
    EXPECT_TRUE (x.keyPressed (juce::KeyPress ('y', ctrl, 'y')));
    EXPECT_DOUBLE_EQ (x.panSlider.getValue(), 60.0);
    EXPECT_FALSE (x.keyPressed (juce::KeyPress ('z', {}, 'z')));
    EXPECT_FALSE (x.keyPressed (juce::KeyPress ('q', ctrl, 'q')));
}

TEST (ExtractorView, SoundControlHandlers)
{
    ScopedFakePlatformServices services;
    Extractor x;
    // With no sample the crop keeps 9/500 of the range between START and END.
    x.endSlider.setValue (50.0, juce::sendNotificationSync);
    x.startSlider.setValue (60.0, juce::sendNotificationSync);
    EXPECT_NEAR (x.startSlider.getValue(), 50.0 - 1.8, 1e-9);

    // NORMALIZE twice returns GAIN to 0 dB.
    x.editSampleBuffer = decayingHit (4410, 0.5f);
    x.normalizeButton.onClick();
    EXPECT_GT (x.gainSlider.getValue(), 5.0);
    EXPECT_TRUE (x.normalizeButton.getToggleState());
    x.normalizeButton.onClick();
    EXPECT_DOUBLE_EQ (x.gainSlider.getValue(), 0.0);

    // RESET puts the active version of the pad back.
    x.selectedPad = 12;
    x.loadSettingsFromPad (12, 0);
    x.widthSlider.setValue (80.0, juce::sendNotificationSync);
    x.resetButton.onClick();
    EXPECT_DOUBLE_EQ (x.widthSlider.getValue(), Extractor::getDefaultForPad (12).width);

    // PITCH moves in whole semitones; values show without decimals.
    x.pitchSlider.setValue (3.4, juce::dontSendNotification);
    EXPECT_DOUBLE_EQ (x.pitchSlider.getValue(), 3.0);
    EXPECT_EQ (x.toneSlider.getTextFromValue (0.0), "0");
    EXPECT_EQ (x.gainSlider.getTextFromValue (3.6), "4 dB");

    // Choosing SHAKER in the combo is refused with a notice.
    auto& desktop = services.get();
    x.instrumentCombo.setSelectedId (9, juce::sendNotificationSync);
    EXPECT_NE (x.instrumentCombo.getSelectedId(), 9);
    ASSERT_NE (desktop.lastOf (FakePlatformServices::Kind::notice), nullptr);
    EXPECT_EQ (desktop.lastOf (FakePlatformServices::Kind::notice)->message, "Currently Unavailable");
}

TEST (ExtractorView, HitStepping)
{
    ScopedFakePlatformServices services;
    Extractor x;
    // Without hits nothing moves, but the filter refreshes the labels.
    x.onNextHitClicked();
    x.browseFilterCombo.setSelectedId (2, juce::sendNotificationSync);
    EXPECT_EQ (x.hitCounterLabel.getText(), "Sample --/--");
    x.browseFilterCombo.setSelectedId (1, juce::dontSendNotification);

    juce::Array<double> hits{0.5, 1.0, 1.5};
    std::vector<double> centred;
    x.onCentreOnTime = [&] (double s)
    { centred.push_back (s); };
    x.setInstrumentData (nullptr, &hits, nullptr, 4.0, 120.0, 0.0, 0.4f);
    centred.clear();
    x.onPrevHitClicked(); // at the first: nothing
    EXPECT_EQ (x.currentPeakIndex, 0);
    x.onNextHitClicked();
    x.onNextHitClicked();
    x.onNextHitClicked(); // at the last: nothing
    EXPECT_EQ (x.currentPeakIndex, 2);
    EXPECT_EQ (centred, (std::vector<double>{1.0, 1.5}));
}

TEST (ExtractorView, DragButtonAsksOncePerPress)
{
    DragExportButton button ("EXPORT (DRAG & DROP)");
    button.setSize (100, 30);
    int asked = 0;
    juce::String answer;
    button.getDragFilePath = [&]
    {
        ++asked;
        return answer;
    };
    const juce::Point<float> at (10.0f, 10.0f);

    // A click without movement never asks.
    button.mouseUp (press (button, at.x, at.y));
    EXPECT_EQ (asked, 0);
    button.mouseDrag (dragTo (button, at, at));
    EXPECT_EQ (asked, 0);

    // Back and forth during one press: once; an empty answer cancels this
    // press only.
    for (float dx : {5.0f, -5.0f, 20.0f})
        button.mouseDrag (dragTo (button, at, at + juce::Point<float> (dx, 0.0f)));
    EXPECT_EQ (asked, 1);
    button.mouseUp (dragTo (button, at, at));
    answer = "/tmp/hit.wav";
    button.mouseDrag (dragTo (button, at, at + juce::Point<float> (8.0f, 0.0f)));
    button.mouseDrag (dragTo (button, at, at + juce::Point<float> (9.0f, 0.0f)));
    EXPECT_EQ (asked, 2);
}

//==============================================================================
TEST (ExtractorView, EmptyPanelsSayWhy)
{
    struct Case
    {
        const char* instrument;
        bool missing;
        std::optional<bool> hasSample;
        const char* message;
    };
    const Case cases[] = {
        {"", false, std::nullopt, "[ Select a sample from the left ]"},
        {"", true, false, "[ Select a sample from the left ]"},
        {"Kick", true, std::nullopt, "[ No Raw Sample Detected ]"},
        {"Kick", false, false, "[ No Raw Sample Detected ]"},
        {"Kick", false, true, "[ No Audio Data ]"},
        {"Kick", false, std::nullopt, "[ No Audio Data ]"},
    };
    for (auto& c : cases)
        EXPECT_EQ (tamril::extractor::emptyPanelMessage (c.instrument, c.missing, c.hasSample), c.message) << c.instrument;

    // The normalised panel's guides carry the true levels.
    EXPECT_EQ (tamril::extractor::normalisedGuideLabels (0.5f), (std::array<juce::String, 3>{"-9 dB", "-12 dB", "-18 dB"}));
    EXPECT_EQ (tamril::extractor::normalisedGuideLabels (0.00005f), (std::array<juce::String, 3>{"-2 dB", "-6 dB", "-12 dB"}));
}

TEST (ExtractorView, WaveformPicturesAreDrawnAgainOnlyWhenStale)
{
    ScopedFakePlatformServices services;
    Extractor x;
    showKick (x);
    x.hitInspectorBuffer = decayingHit (10584);
    auto image = snapshot (x);
    EXPECT_EQ (x.waveformRenders, 2); // the sample and the inspected hit
    image = snapshot (x);
    EXPECT_EQ (x.waveformRenders, 2);

    // A control the pictures are keyed on (both carry the sound controls).
    x.gainSlider.setValue (6.0, juce::dontSendNotification);
    image = snapshot (x);
    EXPECT_EQ (x.waveformRenders, 4);

    // New audio of the same length and the same first and middle samples: the
    // buffer may even sit at the same address, yet the picture is stale.
    auto other = decayingHit (4410);
    other.setSample (0, 100, 0.0f);
    x.editSampleBuffer.makeCopyOf (other);
    image = snapshot (x);
    EXPECT_EQ (x.waveformRenders, 5);

    // What is drawn: the crop outside START is darkened, the kept part shows
    // the cyan waveform.
    x.startSlider.setValue (50.0, juce::dontSendNotification);
    image = snapshot (x);
    const auto w = x.sampleWaveformArea.toNearestInt();
    const auto left = w.withWidth (w.getWidth() / 2 - 4).reduced (0, 4);
    const auto right = w.withTrimmedLeft (w.getWidth() / 2 + 4).withTrimmedRight (40).reduced (0, 4);
    auto cyanish = [] (juce::Colour c)
    { return c.getBlue() > 150 && c.getGreen() > 120 && c.getRed() < 100; };
    EXPECT_EQ (countPixels (image, left.withTrimmedLeft (4), cyanish), 0);
    EXPECT_GT (countPixels (image, right, cyanish), 50);
}

TEST (ExtractorView, ConstructionStylesTheControls)
{
    Extractor x;
    // A pad is coloured by the first rule its name meets.
    const std::pair<int, juce::uint32> colours[] = {{9, 0xffffeb3b}, {2, 0xff00bcd4}, {3, 0xff00bcd4}, {14, 0xffff9800}, {8, 0xffff9800}, {12, 0xffe91e63}, {5, 0xff9c27b0}, {7, 0xffffeb3b}};
    for (auto [pad, argb] : colours)
        EXPECT_EQ (x.padButtons[pad]->findColour (juce::TextButton::buttonColourId), juce::Colour (argb)) << pad;

    // Every icon parsed, and the grey ones have a cyan twin.
    for (auto* icon : {x.undoIcon.get(), x.redoIcon.get(), x.downloadIcon.get(), x.exportIcon.get(), x.prevHitIcon.get(),
                       x.nextHitIcon.get(), x.libraryIcon.get()})
        EXPECT_NE (icon, nullptr);
    for (auto* b : std::initializer_list<juce::DrawableButton*>{&x.undoButton, &x.redoButton, &x.downloadAllButton,
                                                                &x.exportAllButton, &x.timelineUndoButton, &x.timelineRedoButton})
    {
        EXPECT_NE (b->getNormalImage(), nullptr) << b->getName();
        EXPECT_NE (b->getOverImage(), nullptr) << b->getName();
    }
    // The four small icon buttons without a look of their own draw the
    // small arrow-button face (#FF1F222A beside the icon), not the
    // framework's transparent one.
    for (auto* b : std::initializer_list<juce::DrawableButton*>{&x.downloadAllButton, &x.exportAllButton,
                                                                &x.timelineUndoButton, &x.timelineRedoButton})
    {
        b->setSize (24, 22);
        EXPECT_TRUE (isNear (snapshot (*b).getPixelAt (3, 11), juce::Colour (0xff1f222a), 4)) << b->getName();
    }
    EXPECT_EQ (x.undoButton.getTooltip(), "Undo (Ctrl+Z)");
    EXPECT_EQ (x.exportAllButton.getTooltip(), "Export All Samples (Drag & Drop)");
    EXPECT_FALSE (x.undoButton.isEnabled());
    EXPECT_TRUE (x.timelineUndoButton.isEnabled());

    // The buttons that forward reach the window's callbacks, and without them
    // do nothing.
    x.timelineUndoButton.onClick();
    x.timelineRedoButton.onClick();
    x.setAsRawButton.onClick();
    juce::StringArray forwarded;
    x.onTimelineUndo = [&]
    { forwarded.add ("undo"); };
    x.onTimelineRedo = [&]
    { forwarded.add ("redo"); };
    x.onSetAsRawVersion = [&]
    { forwarded.add ("raw"); };
    x.timelineUndoButton.onClick();
    x.timelineRedoButton.onClick();
    x.setAsRawButton.onClick();
    EXPECT_EQ (forwarded, juce::StringArray ({"undo", "redo", "raw"}));
    EXPECT_EQ (x.browseFilterCombo.getText(), "All Hits");
    EXPECT_EQ (x.validValueLabel.getText(), "--");
    EXPECT_TRUE (x.getWantsKeyboardFocus());
}

TEST (ExtractorView, BrowserRowsPaintTheirState)
{
    Extractor x;
    ASSERT_NE (x.browserRoot, nullptr);
    auto* version = new Extractor::ExtractorTreeItem ("V1 - RAW", false, {});
    auto* instrument = new Extractor::ExtractorTreeItem ("Kick", true, {});
    instrument->addSubItem (version);
    x.browserRoot->addSubItem (instrument);

    auto paintRow = [] (juce::TreeViewItem& item)
    {
        juce::Image image (juce::Image::ARGB, 140, 20, true);
        juce::Graphics g (image);
        item.paintItem (g, 140, 20);
        return image;
    };
    auto cyan = [] (juce::Colour c)
    { return c.getAlpha() > 100 && c.getBlue() > 150 && c.getGreen() > 150 && c.getRed() < 150; };
    auto anyInk = [] (juce::Colour c)
    { return c.getAlpha() > 60; };

    // A version row: half-transparent white, bold cyan once selected.
    EXPECT_EQ (countPixels (paintRow (*version), {0, 0, 140, 20}, cyan), 0);
    version->setSelected (true, true);
    EXPECT_GT (countPixels (paintRow (*version), {0, 0, 140, 20}, cyan), 5);

    // An instrument row with versions shows its triangle left of the text;
    // the root row never does.
    EXPECT_GT (countPixels (paintRow (*instrument), {2, 0, 8, 20}, anyInk), 3);
    EXPECT_EQ (countPixels (paintRow (*x.browserRoot), {0, 0, 2, 20}, anyInk), 0);
}
