// The editor's own painting: the layers under and around the child views,
// in their order, for every application state.
//
// Everything that does not move between frames is drawn from images: the
// background (flat fill, header, orbs, vignette), the stars and the still
// panels over them are one picture that the timer moves on in steps of
// visible motion; the start-page cards keep their idle look and the progress
// card its body.
// The timer repaints only what moves (the drop animation's frame box when
// its frame changes, a glowing card, the progress card's animated parts, a
// stem meter whose sparkles moved), and a step of the background repaints
// the whole editor. Layers outside the area being repainted are skipped.

#include "app/PluginProcessor.h"
#include "editor/PaintMaths.h"
#include "editor/PluginEditor.h"
#include "editor/ResultsViewPainter.h"

namespace
{
const juce::Colour base (0xff030406);

// How much longer a background step is while analysing and on the results
// view (see advanceBackgroundFrame).
constexpr float longStepFactor = 1.5f;

// The backdrop of a strip or panel: the base colour at alpha D9 with a
// faint white outline.
void paintBackdrop (juce::Graphics& g, juce::Rectangle<int> r, juce::uint8 outlineAlpha = 0x0a)
{
    g.setColour (base.withAlpha ((juce::uint8)0xd9));
    g.fillRect (r);
    g.setColour (juce::Colours::white.withAlpha (outlineAlpha));
    g.drawRect (r, 1);
}

juce::Rectangle<int> grownClamped (juce::Rectangle<int> r, int dx, int dy)
{
    return {r.getX() - dx, r.getY() - dy, juce::jmax (0, r.getWidth() + 2 * dx), juce::jmax (0, r.getHeight() + 2 * dy)};
}
} // namespace

//==============================================================================
BackgroundPainter::Scene VexlorAudioProcessorEditor::backgroundScene() const
{
    BackgroundPainter::Scene scene;
    scene.width = (float)getWidth();
    scene.height = (float)getHeight();
    scene.clock = backgroundFrame.clock;
    scene.energy = appState == AppState::analysing ? backgroundFrame.energy : 0.0f;
    scene.meterMode = appState == AppState::results && activeTab == aiSummaryTab;
    if (scene.meterMode)
    {
        for (size_t i = 0; i < stemMeters.size(); ++i)
            scene.meters[i] = {stemMeters[i].getBounds().toFloat(), stemMeters[i].colour, backgroundFrame.meterLevels[i]};
        scene.meterMean = backgroundFrame.meterMean;
    }
    scene.starfield = starfieldEnabled;
    scene.stars = &stars;
    return scene;
}

int VexlorAudioProcessorEditor::backgroundBaseKey() const
{
    return (bellIcon != nullptr ? 1 : 0) | (notificationsFlyout.hasNotice ? 2 : 0);
}

void VexlorAudioProcessorEditor::advanceBackgroundFrame (bool force)
{
    BackgroundFrame next;
    next.clock = ambientClock;
    next.energy = analysisEnergy;
    if (appState == AppState::results && activeTab == aiSummaryTab)
    {
        float sum = 0.0f;
        for (size_t i = 0; i < stemMeters.size(); ++i)
        {
            next.meterLevels[i] = stemMeters[i].level;
            sum += audioProcessor.stemMeter[i].load();
        }
        next.meterMean = sum / 4.0f;
    }

    // The background steps once the fastest star (15 pixels a clock unit)
    // has drifted backgroundStepPixels. The orbs are soft blobs hundreds of
    // pixels across that move with the same clock: they show their motion at
    // those steps (their image is drawn again only once they have moved
    // visibly) and never step the window on their own, however the analysis
    // energy that sizes them wobbles.
    const float starMotion = std::abs (next.clock - backgroundFrame.clock) * 15.0f;
    bool metersMoved = std::abs (next.meterMean - backgroundFrame.meterMean) > 0.002f;
    for (size_t i = 0; i < next.meterLevels.size(); ++i)
        metersMoved = metersMoved || std::abs (next.meterLevels[i] - backgroundFrame.meterLevels[i]) > 0.002f;

    // While analysing, the clock runs faster with the energy (at 30 % about
    // 1.6 times the idle pace): its steps are half again as long, so the
    // window steps about as often as on the other screens, some ten times a
    // second, instead of fifteen. On the results view the stars lie mostly
    // under the panels, dimmed to a sixth: their steps are as long, six or
    // seven a second while the music is silent (the meters step the window
    // on their own while it plays).
    const bool longSteps = appState == AppState::analysing || appState == AppState::results;
    const float step = longSteps ? longStepFactor * backgroundStepPixels : backgroundStepPixels;
    if (force || starMotion >= step || metersMoved)
    {
        backgroundFrame = next;
        repaint();
    }
}

int VexlorAudioProcessorEditor::paintImagesMade() const
{
    return backgroundPainter.imagesMade + progressPainter.bodyBuilds + cardImagesMade + (dropAnimImage.isValid() ? 1 : 0);
}

//==============================================================================
void VexlorAudioProcessorEditor::paint (juce::Graphics& g)
{
    const int W = getWidth();

    // 1 - 6: fill, header bar, bell, orbs, vignette, stars, and over them
    // the panels that stand still (8 - 13), all one picture.
    backgroundPainter.paintLayer (
        g, backgroundScene(), backgroundBaseKey(), [this] (juce::Graphics& bg)
        { paintHeaderBar (bg); },
        stillPanelsKey(),
        [this] (juce::Graphics& pg)
        { paintStillPanels (pg); });
    notificationsIconArea = {(float)W - 60.0f, 4.5f, 16.0f, 16.0f};

    // 7: the drop animation lives on the start page only, clear of the
    // library panel.
    if (appState == AppState::empty)
        paintDropAnimation (g);
    else
        dropAnimLastTime = 0.0;

    // 14: what the state shows.
    switch (appState)
    {
        case AppState::empty:
            paintStartPageContent (g);
            break;
        case AppState::fileLoaded:
        case AppState::modeChosen:
            if (activeTab != sampleExtractorTab)
                drawFullTrackTimeline (g, extractorOverviewArea, zoomedWaveformArea, fullTrackTimelineArea);
            if (appState == AppState::fileLoaded)
                paintModeCards (g);
            else
                paintStartCard (g);
            break;
        case AppState::analysing:
            paintAnalysisProgress (g);
            break;
        case AppState::results:
            if (activeTab == aiSummaryTab)
            {
                drawFullTrackTimeline (g, extractorOverviewArea, zoomedWaveformArea, fullTrackTimelineArea);
                if (!stepGridInPicture())
                    paintStepGrid (g);
            }
            break;
        default:
            break;
    }
}

void VexlorAudioProcessorEditor::paintOverChildren (juce::Graphics&) {}

// 8 - 13: the library panel, the results header, the strip backdrops, the
// timeline frame and the results panels. None of them moves while the screen
// is left alone, so they are drawn into the background's picture.
void VexlorAudioProcessorEditor::paintStillPanels (juce::Graphics& g)
{
    if (!libraryPanelArea.isEmpty() && g.clipRegionIntersects (libraryPanelArea))
        paintLibraryPanel (g);

    if (summaryTabButton.isVisible())
        paintResultsHeader (g);

    if (appState == AppState::empty)
        return;
    paintStripBackdrops (g);
    if (appState == AppState::fileLoaded || appState == AppState::modeChosen || (appState == AppState::results && activeTab == aiSummaryTab))
        paintTimelineFrame (g);
    if (appState == AppState::results)
        paintResultsPanels (g);
    if (stepGridInPicture())
        paintStepGrid (g);
}

// Everything paintStillPanels depends on: a change of any of it draws the
// picture again.
juce::int64 VexlorAudioProcessorEditor::stillPanelsKey() const
{
    juce::uint64 h = 14695981039346656037ull;
    auto mix = [&h] (juce::int64 v)
    {
        h ^= (juce::uint64)v;
        h *= 1099511628211ull;
    };
    auto mixRect = [&mix] (juce::Rectangle<int> r)
    {
        mix (r.getX());
        mix (r.getY());
        mix (r.getWidth());
        mix (r.getHeight());
    };
    mix (appState);
    mix (activeTab);
    mix (activeSubTab);
    mix (summaryTabButton.isVisible() ? 1 : 0);
    for (const auto& r : {libraryPanelArea, controlsStripArea, lowerStripArea, editorToolsArea, extractorOverviewArea,
                          fullTrackTimelineArea, zoomedWaveformArea, samplePanelArea, summaryTabButton.getBounds(),
                          editorTabButton.getBounds(), extractorTabButton.getBounds(), wordmarkArea.getSmallestIntegerContainer()})
        mixRect (r);
    mix ((juce::int64) (juce::pointer_sized_int)wordmarkDrawable.get());
    mix ((juce::int64) (juce::pointer_sized_int)trashIcon.get());
    if (stepGridInPicture())
    {
        // The overlay is drawn again for a new size or pixel scale anyway.
        const auto grid = stepGridKey (1.0f);
        mixRect (grid.area);
        mix (grid.page);
        mix (grid.step);
        mix (grid.phaseKey);
        mix ((juce::int64)grid.hash);
        for (auto row : grid.rowOrder)
            mix ((juce::int64)row);
    }
    return (juce::int64)h;
}

//==============================================================================
void VexlorAudioProcessorEditor::paintHeaderBar (juce::Graphics& g)
{
    const int W = getWidth();
    g.fillAll (base);
    g.setColour (juce::Colour (0xff0c0e14));
    g.fillRect (0, 0, W, 25);
    g.setColour (juce::Colour (0xff1a1c23));
    g.drawLine (0.0f, 25.0f, (float)W, 25.0f);

    if (bellIcon != nullptr)
    {
        const juce::Rectangle<float> a ((float)W - 60.0f, 4.5f, 16.0f, 16.0f);
        bellIcon->drawWithin (g, a, juce::RectanglePlacement::centred, 1.0f);
        if (notificationsFlyout.hasNotice)
        {
            const juce::Rectangle<float> badge (a.getRight() - 5.0f, a.getY(), 6.0f, 6.0f);
            g.setColour (juce::Colour (0xffef4444));
            g.fillEllipse (badge);
            g.setColour (juce::Colours::black);
            g.drawEllipse (badge, 0.8f);
        }
    }
}

void VexlorAudioProcessorEditor::paintResultsHeader (juce::Graphics& g)
{
    if (wordmarkDrawable != nullptr && wordmarkArea.getWidth() > 0.0f && wordmarkArea.getHeight() > 0.0f && g.clipRegionIntersects (wordmarkArea.getSmallestIntegerContainer()))
        wordmarkDrawable->drawWithin (g, wordmarkArea, juce::RectanglePlacement::xLeft | juce::RectanglePlacement::yMid, 1.0f);

    juce::Rectangle<int> tabs;
    for (auto* b : {&summaryTabButton, &editorTabButton, &extractorTabButton})
    {
        const auto r = b->getBounds();
        if (r.getWidth() > 0 && r.getHeight() > 0)
            tabs = tabs.isEmpty() ? r : tabs.getUnion (r);
    }
    if (!tabs.isEmpty())
        paintBackdrop (g, grownClamped (tabs, 5, 5), 0x0d);
}

void VexlorAudioProcessorEditor::paintStripBackdrops (juce::Graphics& g)
{
    paintBackdrop (g, controlsStripArea);
    if (!lowerStripArea.isEmpty())
        paintBackdrop (g, lowerStripArea);
    if (!editorToolsArea.isEmpty() && activeTab == editorExportTab)
        paintBackdrop (g, editorToolsArea);
}

void VexlorAudioProcessorEditor::paintTimelineFrame (juce::Graphics& g)
{
    const auto O = extractorOverviewArea, T = fullTrackTimelineArea, Z = zoomedWaveformArea;
    const juce::Rectangle<int> panel (O.getX() - 5, O.getY() - 5, O.getWidth() + 10, T.getBottom() - O.getY() + 15);
    if (!g.clipRegionIntersects (panel.expanded (1)))
        return;
    paintBackdrop (g, panel);

    g.setColour (base.withAlpha ((juce::uint8)0xd9));
    const juce::Rectangle<float> wave ((float)T.getX() - 2.0f, (float)T.getY() - 2.0f, (float)juce::jmax (T.getWidth(), -4) + 4.0f,
                                       (float)juce::jmax (T.getHeight(), -4) + 4.0f);
    if (!wave.isEmpty())
        g.fillRoundedRectangle (wave, 6.0f);

    g.setColour (juce::Colour (0xff45a29e).withAlpha ((juce::uint8)0x4c));
    g.drawLine ((float)Z.getX(), (float)Z.getBottom(), (float)Z.getRight(), (float)Z.getBottom(), 1.0f);
}

void VexlorAudioProcessorEditor::paintResultsPanels (juce::Graphics& g)
{
    if (activeTab == aiSummaryTab)
        ResultsViewPainter::paintSamplePanelFrame (g, samplePanelArea);
    else if (activeTab == editorExportTab && activeSubTab == 1)
        ResultsViewPainter::paintInstrumentalCard (g, fullTrackTimelineArea);
}

//==============================================================================
AnalysisProgressPainter::View VexlorAudioProcessorEditor::analysisProgressView() const
{
    AnalysisProgressPainter::View v;
    v.contentArea = contentArea;
    v.controlsStripArea = controlsStripArea;
    v.headerRowArea = headerRowArea;
    v.libraryPanelArea = libraryPanelArea;
    v.editorHeight = getHeight();
    v.artwork = trackArtwork;
    v.title = tamril::editor::analysisCardTitle (trackTitle, loadedFilePath, activeSongName);
    v.artist = trackArtist;
    v.mode = analysisMode;
    v.analysisProgress = analysisProgress;
    v.shownProgress = shownProgress;
    v.seconds = juce::Time::getMillisecondCounterHiRes() / 1000.0;
    return v;
}

void VexlorAudioProcessorEditor::paintAnalysisProgress (juce::Graphics& g)
{
    progressPainter.paint (g, analysisProgressView());
}

void VexlorAudioProcessorEditor::repaintAnalysisProgress()
{
    const auto v = analysisProgressView();
    repaint (AnalysisProgressPainter::levelIndicatorArea (v));
    repaint (AnalysisProgressPainter::progressLineArea (v));
    repaint (AnalysisProgressPainter::loaderArea (v));
}
