// The application state machine: updateUIState turns appState, activeTab and
// activeSubTab into what is shown, enabled and toggled; the tab, sub-tab and
// mode-card handlers change them.

#include "editor/PluginEditor.h"
#include "app/PluginProcessor.h"
#include "drums/DrumInstruments.h"
#include "extractor/ExtractorControls.h"
#include "grid/BeatGrid.h"

namespace
{
using namespace tamril::drums;

// One pad per instrument on the compact sample panel (no shaker).
constexpr std::array<int, 8> kSummaryPads{0, 1, 4, 8, 9, 11, 12, 14};

void show (std::initializer_list<juce::Component*> components, bool visible)
{
    for (auto* c : components)
        c->setVisible (visible);
}

void enable (std::initializer_list<juce::Component*> components, bool enabled)
{
    for (auto* c : components)
        c->setEnabled (enabled);
}

// An available version or pad toggles in its radio group; an unavailable one
// is a plain button that never stays on and says why.
void setAvailability (juce::Button& b, bool available, int radioGroup, const juce::String& reason)
{
    if (available)
    {
        b.setClickingTogglesState (true);
        b.setRadioGroupId (radioGroup, juce::dontSendNotification);
        b.getProperties().remove ("unavailable");
        b.setTooltip ({});
    }
    else
    {
        b.setClickingTogglesState (false);
        b.setRadioGroupId (0, juce::dontSendNotification);
        b.getProperties().set ("unavailable", true);
        b.setTooltip (reason);
        b.setToggleState (false, juce::dontSendNotification);
    }
    b.repaint();
}
} // namespace

//==============================================================================
double VexlorAudioProcessorEditor::getSongLengthSeconds() const
{
    return trackThumbnail.getTotalLength();
}

void VexlorAudioProcessorEditor::markSessionEdited()
{
    if (appState == AppState::results && !suppressEditTracking)
        hasUnsavedEdits = true;
}

//==============================================================================
void VexlorAudioProcessorEditor::updateUIState()
{
    resized();

    // Visibility and enabling.
    const int S = appState;
    const int T = (int)activeTab;
    const int U = activeSubTab;
    const bool results = S == AppState::results;
    const bool preAnalysis = S == AppState::fileLoaded || S == AppState::modeChosen;
    const bool summaryTab = results && T == aiSummaryTab;
    const bool editorTab = results && T == editorExportTab;
    const bool extractorTab = results && T == sampleExtractorTab;
    const bool resultsTimeline = results && T != sampleExtractorTab;
    const bool notEmpty = S != AppState::empty;

    show ({&settingsMenuButton, &libraryMenuButton}, true);
    enable ({&settingsMenuButton, &libraryMenuButton}, S != AppState::analysing);

    importCardButton.setVisible (S == AppState::empty);
    show ({&fullMixCardButton, &drumOnlyCardButton}, S == AppState::fileLoaded);
    startAnalysisButton.setVisible (S == AppState::modeChosen);
    startAnalysisButton.setEnabled (S == AppState::modeChosen);
    songTitleLabel.setVisible (notEmpty);

    show ({&playButton, &stopButton}, notEmpty);
    enable ({&playButton, &stopButton}, preAnalysis || resultsTimeline);
    show ({&repeatButton, &metronomeButton, &bpmBox, &bpmCaptionLabel, &timeDisplayLabel, &timeCaptionLabel}, notEmpty);
    enable ({&repeatButton, &metronomeButton, &bpmBox, &bpmCaptionLabel, &timeDisplayLabel, &timeCaptionLabel}, resultsTimeline);
    metronomeVolumeSlider.setVisible (notEmpty);
    metronomeVolumeSlider.setEnabled (results);
    show ({&outCaptionLabel, &outputMeter, &cpuCaptionLabel, &cpuValueLabel}, notEmpty);

    const std::array<juce::TextButton*, 3> tabs{&summaryTabButton, &editorTabButton, &extractorTabButton};
    for (int t = 0; t < (int)tabs.size(); ++t)
    {
        auto* tab = tabs[(size_t)t];
        tab->setVisible (notEmpty);
        tab->setEnabled (results);
        tab->setToggleState (results && t == T, juce::dontSendNotification);
        tab->repaint();
    }

    show ({&resetGridButton, &dynamicGridButton}, summaryTab);
    enable ({&resetGridButton, &dynamicGridButton}, results);
    show ({&bpmDebugButton, &averageBpmLabel, &matchBpmButton}, false);
    bpmDebugButton.setEnabled (results);

    extractorOverviewBar.setVisible (preAnalysis || summaryTab || extractorTab);
    extractorOverviewBar.darkOverlay = true;
    sampleExtractor.setVisible (summaryTab || extractorTab);

    // The AI SUMMARY panels and the mixer.
    show ({&patternsTitleLabel, &bestSamplesTitleLabel, &sequencerPlayButton, &midiModeButton, &audioModeButton,
           &patternPrevButton, &patternNextButton, &patternInfoLabel, &jumpToEditorButton, &patternDownloadButton,
           &patternExportButton, &patternUndoButton, &patternRedoButton, &timeSignatureCombo, &patternPage1Button,
           &patternPage2Button, &jumpToExtractorButton, &samplesDownloadButton, &samplesExportButton,
           &samplesUndoButton, &samplesRedoButton, &instrumentCaptionLabel, &instrumentLedBox, &lengthCaptionLabel,
           &lengthLedBox, &versionsCaptionLabel},
          summaryTab);
    for (auto& b : sequencerLaneButtons)
        b.setVisible (summaryTab);
    for (auto& b : versionButtons)
        b.setVisible (summaryTab);
    for (int i = 0; i < 4; ++i)
        show ({&stemButtons[(size_t)i], &stemVolumeSliders[(size_t)i], &stemPanSliders[(size_t)i], &stemMeters[(size_t)i]},
              summaryTab);

    // Two pages only mean something for two-bar (8/4) patterns.
    enable ({&patternPage1Button, &patternPage2Button}, summaryTab && timeSignatureCombo.getSelectedId() == 2);

    // A drums-only analysis has no bass, instrumental or vocals stem.
    const bool drumsOnly = analysisMode == "DRUMS_ONLY";
    for (size_t i = 1; i < 4; ++i)
    {
        enable ({&stemButtons[i], &stemVolumeSliders[i], &stemPanSliders[i]}, !drumsOnly);
        stemMeters[i].setAlpha (drumsOnly ? 0.2f : 1.0f);
    }

    if (summaryTab)
    {
        const int active = sampleExtractor.getActiveVersion();
        for (int i = 0; i < (int)versionButtons.size(); ++i)
            versionButtons[(size_t)i].setToggleState (i == active, juce::dontSendNotification);
        applyVersionAvailability();
    }

    // EDITOR & EXPORT: the sub-tabs, and the drum editor on DRUMS & MIDI.
    show ({&drumsMidiTabButton, &instrumentalMidiTabButton}, editorTab);
    if (editorTab)
    {
        drumsMidiTabButton.setToggleState (U == 0, juce::dontSendNotification);
        instrumentalMidiTabButton.setToggleState (U == 1, juce::dontSendNotification);
        drumsMidiTabButton.repaint();
        instrumentalMidiTabButton.repaint();
    }
    show ({&drumEditor, &drumEditor.rangeCombo, &drumEditor.prevButton, &drumEditor.nextButton, &drumEditor.shiftLeftButton,
           &drumEditor.shiftRightButton, &drumEditor.measureLabel, &drumEditor.offsetLabel, &drumEditor.magnetButton,
           &drumEditor.resetEditorButton, &drumEditor.undoButton, &drumEditor.redoButton, &drumEditor.downloadButton,
           &drumEditor.exportDragButton},
          editorTab && U == 0);

    // The DYNAMIC GRID toggle follows the grid mode.
    if (dynamicGridButton.getToggleState() != dynamicGridMode)
    {
        dynamicGridButton.setToggleState (dynamicGridMode, juce::dontSendNotification);
        dynamicGridButton.repaint();
    }

    // The extractor's presentation and data.
    if (sampleExtractor.summaryPresentation != summaryTab)
        applyExtractorPresentation (summaryTab);
    if (summaryTab || extractorTab)
        refreshExtractorData();

    // The extractor's controls that sit in the editor's strips.
    show ({&sampleExtractor.aiBuilderButton, &sampleExtractor.editorExportButton}, extractorTab);
    if (extractorTab)
        sampleExtractor.updateMode();
    else
        show ({&sampleExtractor.instrumentCaptionLabel, &sampleExtractor.instrumentCombo}, false);

    // The start page by state.
    if (S == AppState::fileLoaded)
        songTitleLabel.setText (cleanSongTitle (juce::File::createFileWithoutCheckingPath (loadedFilePath).getFileNameWithoutExtension()),
                                juce::dontSendNotification);

    // The heartbeat keeps running; restarting it here would push its next
    //    tick back on every call, and grid drags call this on every mouse
    //    move. While analysing the job owns the timer.
    if (S != AppState::analysing && !isTimerRunning())
        startTimer (16);

    resized();
    repaint();
}

//==============================================================================
void VexlorAudioProcessorEditor::applyVersionAvailability()
{
    // The window's own cards ask even for an empty name (no version then).
    auto isAvailable = [this] (int version)
    { return tamril::extractor::isVersionAvailable (sampleExtractor, summaryInstrument, version, false); };
    const juce::String reason ("Version not available for this sample");
    for (int i = 0; i < 4; ++i)
    {
        auto& mine = versionButtons[(size_t)i];
        mine.setEnabled (true);
        setAvailability (mine, isAvailable (i), 300, reason);

        if (i < sampleExtractor.versionButtons.size())
        {
            auto* theirs = sampleExtractor.versionButtons[i];
            theirs->setEnabled (true);
            setAvailability (*theirs, isAvailable (i), 3001, reason);
        }
    }
}

void VexlorAudioProcessorEditor::applyExtractorPresentation (bool summary)
{
    auto& ex = sampleExtractor;
    ex.summaryPresentation = summary;
    const bool full = !summary;

    // What only the full view shows.
    show ({&ex.resetButton, &ex.undoButton, &ex.redoButton, &ex.downloadAllButton, &ex.exportAllButton,
           &ex.timelineUndoButton, &ex.timelineRedoButton, &ex.prevHitButton, &ex.nextHitButton, &ex.browseCaption,
           &ex.browseFilterCombo, &ex.hitCounterLabel, &ex.validCaption, &ex.validValueLabel, &ex.totalCaption,
           &ex.totalValueLabel, &ex.setAsRawButton, &ex.downloadSampleButton, &ex.exportDragButton,
           &ex.aiBuilderButton, &ex.editorExportButton, &ex.browserScrollBar, &ex.startSlider, &ex.startLabel,
           &ex.endSlider, &ex.endLabel, &ex.delaySlider, &ex.delayLabel, &ex.attackKnob, &ex.attackLabel,
           &ex.holdSlider, &ex.holdLabel, &ex.decaySlider, &ex.decayLabel, &ex.sustainSlider, &ex.sustainLabel,
           &ex.releaseKnob, &ex.releaseLabel, &ex.eqTitleLabel},
          full);
    for (auto* b : ex.versionButtons)
        b->setVisible (full);

    // The instrument chooser belongs to the hit inspection.
    show ({&ex.instrumentCaptionLabel, &ex.instrumentCombo}, full && ex.extractorMode == 1);

    // Both presentations can reverse and normalise.
    show ({&ex.reverseButton, &ex.normalizeButton}, true);

    // GAIN and PAN: knobs in the compact view, faders in the full one; the
    // pads embedded in the compact panel.
    ex.applyPresentationLooks (summary);
    show ({&ex.gainSlider, &ex.gainLabel, &ex.panSlider, &ex.panLabel}, true);

    // Pads: looks, availability and which of them show.
    ex.updatePadAvailability();
    for (int p = 0; p < ex.padButtons.size(); ++p)
    {
        auto* pad = ex.padButtons[p];
        const bool inSummary = std::find (kSummaryPads.begin(), kSummaryPads.end(), p) != kSummaryPads.end();
        pad->setVisible (summary ? inSummary : ex.extractorMode == 0);
    }

    ex.resized();
}

void VexlorAudioProcessorEditor::refreshExtractorData()
{
    // The lanes' current hits become the analysis peaks the extractor reads.
    copyLaneHitsToAnalysis();

    // The instrument chosen in the extractor (AnalysisInstrument order).
    int k = sampleExtractor.instrumentCombo.getSelectedId() - 1;
    if (!juce::isPositiveAndBelow (k, numInstruments))
        k = 0;

    // The grid starts at the first bar of the static grid that does not lie
    // before the song.
    auto& analysis = instrumentAnalysis[orderAt<AnalysisInstrument> (k)];
    sampleExtractor.setInstrumentData (laneThumbnails[k], &analysis.peaks, &analysis.onset, getSongLengthSeconds(),
                                       bpmBox.getValue(), firstBarStart (gridBeatTimes[0]), sampleExtractor.thresholds[(size_t)k]);
}

//==============================================================================
void VexlorAudioProcessorEditor::chooseAnalysisMode (const juce::String& mode)
{
    analysisMode = mode;
    appState = AppState::modeChosen;
    updateUIState();
}

void VexlorAudioProcessorEditor::selectSubTab (int subTab)
{
    activeSubTab = subTab;
    updateUIState();
    repaint();
}

void VexlorAudioProcessorEditor::selectResultTab (ActiveTab tab)
{
    // A region play ends the one way every stop does, so the lanes and
    // stems it silenced get their settings back.
    if (regionPlayActive)
        finishRegionPlay();

    // Space plays the song again.
    activePlayButton = &playButton;

    // The view of the tab being left is kept for the return.
    auto saveView = [this] (TabViewState& state)
    {
        state.visibleStart = visibleStart;
        state.visibleEnd = visibleEnd;
        state.hitIndex = sampleExtractor.currentPeakIndex;
        state.valid = true;
    };
    if (activeTab == aiSummaryTab)
        saveView (tabViewStates[0]);
    else if (activeTab == sampleExtractorTab)
        saveView (tabViewStates[1]);

    activeTab = tab;
    if (tab == aiSummaryTab || tab == sampleExtractorTab)
        restoreTabState (tab);

    // Leaving the summary ends a running pattern preview, however it played.
    // Without one, the user's loop and selection stay as they are.
    if ((tab == editorExportTab || tab == sampleExtractorTab) && sequencerPlayButton.activeState)
    {
        sequencerPlayButton.activeState = false;
        sequencerPlayButton.repaint();
        if (sequencerPreviewPlaying)
        {
            sequencerPreviewPlaying = false;
            audioProcessor.setSequencerPlaying (false);
            sequencerCurrentStep = -1;
        }
        else
        {
            // The pattern played through the song transport: the loop goes.
            repeatButton.activeState = false;
            repeatButton.repaint();
            trimStart = 0.0;
            if (const auto length = getSongLengthSeconds(); length > 0.0)
                trimEnd = length;
        }
    }

    // The first visit of the extractor shows at most five seconds around
    //    the current hit.
    if (tab == sampleExtractorTab && !tabViewStates[1].valid)
    {
        const auto length = getSongLengthSeconds();
        const auto w0 = visibleEnd - visibleStart;
        const auto width = (visibleEnd > visibleStart && w0 <= 5.0) ? w0 : juce::jmin (length, 5.0);

        auto centre = visibleStart + w0 * 0.5;
        const auto* peaks = sampleExtractor.currentPeaks;
        if (peaks != nullptr && !peaks->isEmpty())
        {
            const int index = juce::jlimit (0, peaks->size() - 1, sampleExtractor.currentPeakIndex);
            centre = peaks->getUnchecked (index);
            if (sampleExtractor.hitInspectorBuffer.getNumSamples() == 0 && sampleExtractor.onLoadHitWindow)
                sampleExtractor.onLoadHitWindow (centre);
        }

        auto start = centre - width * 0.5;
        auto end = centre + width * 0.5;
        if (start < 0.0)
        {
            start = 0.0;
            end = juce::jmin (length, width);
        }
        else if (end > length)
        {
            end = length;
            start = juce::jmax (0.0, length - width);
        }
        visibleStart = start;
        visibleEnd = end;

        if (length > 0.0)
            extractorOverviewBar.showRange (length, start, end);
    }

    // The drum lanes play only on EDITOR & EXPORT; the stems elsewhere.
    audioProcessor.drumLaneMode = tab == editorExportTab;

    // A tab switch always stops the song.
    songPlaying = false;
    playButton.activeState = false;
    audioProcessor.setPlaybackState (false);
    playButton.repaint();

    updateUIState();
    repaint();
}

void VexlorAudioProcessorEditor::restoreTabState (ActiveTab tab)
{
    TabViewState* state = nullptr;
    if (tab == sampleExtractorTab && tabViewStates[1].valid)
    {
        state = &tabViewStates[1];
        if (sampleExtractor.onInstrumentSelected)
            sampleExtractor.onInstrumentSelected (juce::jmax (1, sampleExtractor.instrumentCombo.getSelectedId()));
    }
    else if (tab == aiSummaryTab && tabViewStates[0].valid)
    {
        state = &tabViewStates[0];
    }
    if (state == nullptr)
        return;

    sampleExtractor.currentPeakIndex = state->hitIndex;
    sampleExtractor.updateHitInfoLabel();
    visibleStart = state->visibleStart;
    visibleEnd = state->visibleEnd;

    // The extractor centres on its saved hit and loads it.
    const auto* peaks = sampleExtractor.currentPeaks;
    if (tab == sampleExtractorTab && peaks != nullptr && juce::isPositiveAndBelow (state->hitIndex, peaks->size()))
    {
        const auto t = peaks->getUnchecked (state->hitIndex);
        if (sampleExtractor.onCentreOnTime)
            sampleExtractor.onCentreOnTime (t);
        if (sampleExtractor.onLoadHitWindow)
            sampleExtractor.onLoadHitWindow (t);
        return;
    }

    // Otherwise the overview bar shows the saved range.
    if (const auto length = getSongLengthSeconds(); length > 0.0)
        extractorOverviewBar.showRange (length, state->visibleStart, state->visibleEnd);
}
