// The editor's 16 ms heartbeat and the thumbnails' change messages.
//
// The tick is where the editor polls the processor: it takes the processor's
// flags, mirrors the transport into the interface, advances what painting
// animates, refreshes the read-outs and, while analysing, drives the progress
// display, the job's time-out and the status polls.

#include "editor/PluginEditor.h"
#include "app/PluginProcessor.h"
#include "cloud/StatusPoll.h"
#include "drums/DrumInstruments.h"
#include "editor/TimerReadouts.h"
#include "grid/BeatGrid.h"
#include "platform/Clock.h"
#include "editor/MainWindowLooks.h"
#include "editor/PaintMaths.h"
#include "grid/DynamicBpmDebugWindow.h"
#include "library/LibraryTableModel.h"

namespace
{
using namespace tamril::drums;
using Editor = VexlorAudioProcessorEditor;

// Moves a card's hover glow one tick: a linear ramp toward the hover target
// (0.18 s up, 0.22 s down) and a 0.5 s pulse that every hover entry restarts.
void stepCardGlow (CardGlowState& state, bool hovered, float dt)
{
    const float target = hovered ? 1.0f : 0.0f;
    const float rampSeconds = hovered ? 0.18f : 0.22f;
    if (hovered && !state.hovered)
        state.pulse = 0.0f;
    state.hovered = hovered;

    const float step = dt / rampSeconds;
    if (state.glow < target)
        state.glow = juce::jmin (target, state.glow + step);
    else if (state.glow > target)
        state.glow = juce::jmax (target, state.glow - step);

    if (state.pulse >= 0.0f)
    {
        state.pulse += 2.0f * dt;
        if (state.pulse > 1.0f)
            state.pulse = -1.0f;
    }
}

// Seconds since the previous glow step of a state (0.016 for the first one),
// kept within 0.001..0.05 so a stalled message loop never jumps the glow.
float glowDeltaSeconds (double& previousSeconds)
{
    const double now = juce::Time::getMillisecondCounterHiRes() / 1000.0;
    const double dt = previousSeconds > 0.0 ? now - previousSeconds : 0.016;
    previousSeconds = now;
    return (float)juce::jlimit (0.001, 0.05, dt);
}

bool glowWantsRepaint (const CardGlowState& s)
{
    return s.hovered || s.glow > 0.001f || s.pulse >= 0.0f;
}

DynamicBpmDebugWindow::ContentComponent* visibleDebugContent (Editor& e)
{
    return e.bpmDebugWindow != nullptr ? e.bpmDebugWindow->visibleContent() : nullptr;
}

//==============================================================================
void showSampleRateChange (Editor& e)
{
    auto& p = e.audioProcessor;
    if (!p.sampleRateChangePending.exchange (false))
        return;
    // Without material nothing depends on the rate; the flag is just taken.
    if (e.appState != AppState::results && e.loadedFilePath.isEmpty())
        return;

    e.settingsOverlay.setVisible (false);

    // The host's audio settings dialog would sit over the question.
    if (e.isStandalone())
        for (int i = juce::TopLevelWindow::getNumTopLevelWindows(); --i >= 0;)
            if (i < juce::TopLevelWindow::getNumTopLevelWindows())
                if (auto* dialog = dynamic_cast<juce::DialogWindow*> (juce::TopLevelWindow::getTopLevelWindow (i)))
                    if (dialog->getName().containsIgnoreCase ("Audio") || dialog->getName().containsIgnoreCase ("Settings"))
                        dialog->userTriedToCloseWindow();

    auto& overlay = e.sampleRateChangeOverlay;
    overlay.previousRate = p.previousSampleRate.load();
    overlay.newRate = p.newSampleRate.load();
    overlay.repaint();
    overlay.setVisible (true);
    overlay.toFront (true);
}

void clearFinishedLibraryPreviews (Editor& e)
{
    if (e.libraryPreviewBusy)
        return;
    const std::array<LibraryTableModel*, 2> models{e.fullMixesModel.get(), e.isolatedDrumsModel.get()};
    const bool marked = std::any_of (models.begin(), models.end(), [] (auto* m)
                                     { return m != nullptr && m->previewPlaying; });
    if (!marked || e.audioProcessor.previewTransport.isPlaying())
        return;
    for (auto* m : models)
        if (m != nullptr)
        {
            m->previewPlaying = false;
            m->previewRow = -1;
        }
    e.fullMixesTable.repaint();
    e.isolatedDrumsTable.repaint();
}

void updateExtractorReadouts (Editor& e)
{
    const auto instrument = e.summaryInstrument.toUpperCase();
    if (e.instrumentLedBox.text != instrument)
    {
        e.instrumentLedBox.text = instrument;
        e.instrumentLedBox.repaint();
    }

    // The one-shot the extractor shows, counted at the rate stored with it:
    // the sample its own LENGTH reads, not the hit window around the hit.
    const auto& ex = e.sampleExtractor;
    const double n = (double)ex.editSampleBuffer.getNumSamples();
    const double rate = ex.hitWindowSampleRate > 0.0 ? ex.hitWindowSampleRate : 44100.0;
    const double ms = juce::jmax (0.0, (ex.endSlider.getValue() - ex.startSlider.getValue()) / 100.0 * juce::jmax (1.0, n / rate * 1000.0));
    const auto length = juce::String (ms, 1) + " ms";
    if (e.lengthLedBox.text != length)
    {
        e.lengthLedBox.text = length;
        e.lengthLedBox.repaint();
    }
}

void followSequencer (Editor& e)
{
    if (!e.sequencerPreviewPlaying)
        return;
    const double p = e.audioProcessor.sequencerPosition.load();
    const double whole = std::trunc (p);
    e.sequencerCurrentStep = (int)whole;
    e.sequencerStepFraction = p - whole;

    if (e.timeSignatureCombo.getSelectedId() == 2)
    {
        const int page = e.sequencerCurrentStep >= 16 ? 1 : 0;
        if (page != e.drumEditor.currentPage)
        {
            e.drumEditor.setCurrentPage (page);
            (page == 1 ? e.patternPage2Button : e.patternPage1Button).setToggleState (true, juce::dontSendNotification);
        }
    }
    e.repaint();
}

void stepCardGlows (Editor& e)
{
    const int S = e.appState;
    if (S != AppState::empty)
        e.importCardGlowTime = 0.0;
    if (S != AppState::fileLoaded && S != AppState::modeChosen)
        e.modeCardsGlowTime = 0.0;

    // A card that glows repaints its own area; the last step back to idle
    // repaints it once more so that its idle look replaces the glow.
    using Variant = StartCardPainter::Variant;
    auto step = [&e] (CardGlowState& glow, juce::Button& button, float dt, Variant variant)
    {
        const bool wasLit = glowWantsRepaint (glow);
        stepCardGlow (glow, button.isMouseOver (false), dt);
        if (wasLit || glowWantsRepaint (glow))
            e.repaint (Editor::cardPaintArea (button, variant));
    };
    if (S == AppState::empty)
    {
        const float dt = glowDeltaSeconds (e.importCardGlowTime);
        step (e.importCardGlow, e.importCardButton, dt, Variant::pill);
    }
    else if (S == AppState::fileLoaded)
    {
        const float dt = glowDeltaSeconds (e.modeCardsGlowTime);
        step (e.fullMixCardGlow, e.fullMixCardButton, dt, Variant::card);
        step (e.drumOnlyCardGlow, e.drumOnlyCardButton, dt, Variant::card);
    }
    else if (S == AppState::modeChosen)
    {
        const float dt = glowDeltaSeconds (e.modeCardsGlowTime);
        step (e.startCardGlow, e.startAnalysisButton, dt, Variant::card);
    }
}

// Returns false when a region play ended on this tick (the rest of the tick
// is skipped then).
bool followPlayback (Editor& e)
{
    if (!e.songPlaying || e.timelineMouseState[4])
        return true;

    auto& p = e.audioProcessor;
    const double pos = e.getMasterPositionSeconds();
    const double trackLength = e.trackThumbnail.getTotalLength();
    const bool seeking = p.seekPending.load();

    bool loopAllowed = true;
    if (e.regionPlayActive)
    {
        // Until a pending seek to the region has happened the position still
        // belongs to what played before, so it says nothing about the end.
        const int lane = e.regionPlayLaneIndex;
        const bool laneStopped = juce::isPositiveAndBelow (lane, numInstruments) && !p.laneTransports[orderAt<AnalysisInstrument> (lane)].isPlaying();
        const bool ended = laneStopped || (!seeking && (pos >= e.regionPlayEnd || (trackLength > 0.0 && pos >= trackLength - 0.01)));
        if (ended)
        {
            e.finishRegionPlay();
            return false;
        }
        loopAllowed = false;
    }

    if (e.activeTab == Editor::editorExportTab)
    {
        const double start = e.drumEditor.rangeStartSeconds, end = e.drumEditor.rangeEndSeconds;
        p.setLoopRegion (loopAllowed && end > start + 0.05, start, end);
        if (!seeking)
        {
            if (pos >= end || (trackLength > 0.0 && pos >= trackLength))
            {
                p.setPlaybackPosition (start);
                e.drumEditor.setPlayheadPosition (start);
            }
            else
            {
                e.drumEditor.setPlayheadPosition (pos);
            }
        }
    }
    else if (e.activeTab == Editor::aiSummaryTab)
    {
        double length = trackLength;
        if (!(length > 0.0))
            length = p.stemTransports[0].getLengthInSeconds();
        const bool selection = e.trimEnd > e.trimStart + 0.05;
        p.setLoopRegion (length > 0.0 && selection, e.trimStart, e.trimEnd);
        if (!seeking)
        {
            e.playheadSeconds = pos;
            const bool atEnd = length > 0.0 && pos >= length;
            if (atEnd || (selection && pos >= e.trimEnd))
            {
                p.setPlaybackPosition (e.trimStart);
                e.playheadSeconds = e.trimStart;
            }
        }
        if (auto* content = visibleDebugContent (e))
            content->setPlayheadTime (e.playheadSeconds);
    }
    else
    {
        p.setLoopRegion (false, 0.0, 0.0);
    }
    return true;
}

void animateBackgroundAndStemMeters (Editor& e)
{
    if (e.appState == AppState::analysing)
    {
        e.analysisEnergy += (juce::jlimit (0.0f, 1.0f, e.shownProgress) - e.analysisEnergy) * 0.025f;
        return;
    }

    e.analysisEnergy += (0.0f - e.analysisEnergy) * 0.025f;
    if (e.appState != AppState::results)
    {
        // The background moves on in steps of visible motion; the drop
        // animation plays at its own pace on every tick.
        e.ambientClock += 0.008f;
        e.advanceBackgroundFrame();
        if (e.appState == AppState::empty)
            e.repaintDropAnimation();
        return;
    }
    if (e.activeTab != Editor::aiSummaryTab)
        return;

    float sum = 0.0f;
    for (size_t i = 0; i < e.stemMeters.size(); ++i)
    {
        const float m = e.audioProcessor.stemMeter[i].load();
        sum += m;
        auto& meter = e.stemMeters[i];
        meter.level = meter.level < m ? m : 0.97f * meter.level;
        if (meter.level < 0.001f)
            meter.level = 0.0f;
        meter.sparklePhase += 0.1f * meter.level + 0.0075f;
        // A meter is repainted once its sparkles or level visibly change.
        float fastest = 0.0f;
        for (const auto& s : meter.sparkles)
            fastest = juce::jmax (fastest, std::abs (s.speed));
        auto& shown = e.stemMetersShown[i];
        if (shown.level < 0.0f || tamril::editor::sparkleMeterChanged (shown.phase, shown.level, meter.sparklePhase, meter.level, fastest))
        {
            shown = {meter.sparklePhase, meter.level};
            meter.repaint();
        }
    }
    e.ambientClock += 0.008f + 0.1f * (sum / 4.0f);
    e.advanceBackgroundFrame();
}

void updateOutputMeter (Editor& e)
{
    auto& m = e.outputMeter;
    const float l = e.audioProcessor.outputPeakLeft.load();
    const float r = e.audioProcessor.outputPeakRight.load();
    // Silent and settled: nothing moves, nothing is repainted.
    if (m.levelLeft == 0.0f && m.levelRight == 0.0f && m.peakLeft < 0.001f && m.peakRight < 0.001f && l <= 0.0001f && r <= 0.0001f)
        return;

    auto side = [] (float x, float& level, float& peak, int& hold)
    {
        level = level < x ? x : 0.65f * level;
        if (level < 0.001f)
            level = 0.0f;
        if (x >= peak)
        {
            peak = x;
            hold = 50;
        }
        else if (hold > 0)
        {
            --hold;
        }
        else
        {
            peak *= 0.85f;
        }
    };
    side (l, m.levelLeft, m.peakLeft, m.holdLeft);
    side (r, m.levelRight, m.peakRight, m.holdRight);
    m.repaint();
}

void updateCpuReadout (Editor& e)
{
    if (Editor::cpuTick++ < 14)
        return;
    Editor::cpuTick = 0;

    const int n = tamril::editor::cpuReadoutPercent (e.audioProcessor.cpuLoadPercent.load(), e.audioProcessor.lastBlockTicks.load(),
                                                     juce::Time::getHighResolutionTicks(),
                                                     juce::Time::getHighResolutionTicksPerSecond());
    e.cpuValueLabel.setText (juce::String (n) + "%", juce::dontSendNotification);
    const auto colour = n < 51 ? juce::Colours::white : (n <= 80 ? juce::Colour (0xffffff00) : juce::Colour (0xffff0000));
    const auto outline = n < 51 ? juce::Colour (0xff45a29e) : colour;
    e.cpuValueLabel.setColour (juce::Label::textColourId, colour);
    e.cpuValueLabel.setColour (juce::Label::outlineColourId, outline);
}

void advanceAnalysis (Editor& e)
{
    const float u = e.analysisStartMs > 0 ? (float)((double)(juce::Time::currentTimeMillis() - e.analysisStartMs) / 1000.0) : 0.0f;
    const float v = tamril::editor::analysisProgressCurve (e.analysisProgress, u);
    const float k = juce::jlimit (0.0f, 1.0f, e.analysisProgress) < 1.0f ? 0.045f : 0.15f;
    const float shownBefore = e.shownProgress;
    e.shownProgress += (v - e.shownProgress) * k;
    // The running animation of the progress display: one cycle a second.
    e.displayedProgress += 0.016f;
    if (e.displayedProgress >= 1.0f)
        e.displayedProgress -= 1.0f;
    e.ambientClock += 0.009f * (1.0f + 1.4f * e.analysisEnergy);

    // The level bars and the loader move on every other tick; the progress
    // line only once its text or its bar's end does. (A reply that changes
    // the reported progress repaints the line itself.)
    const auto view = e.analysisProgressView();
    if (view.seconds - e.progressAnimationShownSeconds >= 0.75 * Editor::progressAnimationFrameSeconds || view.seconds < e.progressAnimationShownSeconds)
    {
        e.progressAnimationShownSeconds = view.seconds;
        e.repaint (AnalysisProgressPainter::levelIndicatorArea (view));
        e.repaint (AnalysisProgressPainter::loaderArea (view));
    }
    if (tamril::editor::analysisProgressLineChanged (e.analysisProgress, shownBefore, e.shownProgress,
                                                     AnalysisProgressPainter::cardBounds (view).getWidth() - 67.0f))
        e.repaint (AnalysisProgressPainter::progressLineArea (view));
    e.advanceBackgroundFrame();

    using tamril::cloud::PollingTick;
    const auto tick = tamril::cloud::pollingTick (e.statusPollingActive.load(), e.statusRequestInFlight, e.pollingStartMs.load(),
                                                  tamril::platform::Clock::get().nowMs(), e.statusPollTickCounter);
    if (tick == PollingTick::timedOut)
    {
        e.showAnalysisError ("TAMRIL-408-TIMEOUT", "Analysis timed out",
                             "The server took too long to finish analysis. Please try again.");
    }
    else if (tick == PollingTick::startPoll)
    {
        e.statusRequestInFlight = true;
        e.startStatusPoll();
    }
}
} // namespace

//==============================================================================
void VexlorAudioProcessorEditor::timerCallback()
{
    // A snapshot handed over by a plug-in host.
    if (audioProcessor.pendingSessionRestore.exchange (false))
        restoreSnapshotFromProcessor();

    // A new device rate while material is loaded.
    showSampleRateChange (*this);

    // The title's sparkles twinkle at the tick rate; only the boxes of those
    // that visibly changed are repainted.
    if (songTitleLabel.isVisible() && looks->titleLabelLF.sparklesEnabled)
        for (const auto& area : looks->titleLabelLF.sparkleAreasToRepaint (songTitleLabel))
            songTitleLabel.repaint (area);

    clearFinishedLibraryPreviews (*this);

    if (appState == AppState::results)
        updateExtractorReadouts (*this);

    followSequencer (*this);
    stepCardGlows (*this);

    keepStandaloneInputUnmuted();

    if (settingsOverlay.isVisible())
        refreshAudioEnvironmentLabel();

    // The end of a region play ends the tick.
    if (!followPlayback (*this))
        return;

    animateBackgroundAndStemMeters (*this);

    if (appState == AppState::fileLoaded || appState == AppState::modeChosen || appState == AppState::results)
        if (const auto length = trackThumbnail.getTotalLength(); length > 0.0)
            extractorOverviewBar.showRange (length, visibleStart, visibleEnd);

    const bool following = songPlaying && !timelineMouseState[4];
    timeDisplayLabel.setText (tamril::editor::formatTimeReadout (following ? getMasterPositionSeconds() : playheadSeconds),
                              juce::dontSendNotification);

    updateOutputMeter (*this);
    updateCpuReadout (*this);

    if (appState == AppState::analysing)
        advanceAnalysis (*this);
}

//==============================================================================
void VexlorAudioProcessorEditor::changeListenerCallback (juce::ChangeBroadcaster* source)
{
    if (source == &trackThumbnail)
    {
        const double length = trackThumbnail.getTotalLength();

        // The first length of a newly loaded track resets view, trim and
        //    playhead once, unless the user already moved the trim.
        if (pendingViewReset && !trimUserSet && length > 0.0)
        {
            if (!sequencerPlayButton.activeState)
            {
                visibleStart = 0.0;
                visibleEnd = appState == AppState::fileLoaded ? length : juce::jmin (length, 25.0);
                if (!trimRestoredFromSnapshot)
                {
                    trimStart = 0.0;
                    trimEnd = length;
                }
                playheadSeconds = 0.0;
            }
            pendingViewReset = false;
        }

        // The grid follows the length; shown patterns stay as they are.
        if (appState == AppState::results && !patternCache.empty())
        {
            const int remembered = currentPatternIndex;
            {
                const juce::ScopedValueSetter<bool> guard (patternRecalcGuard, true);
                recalculateGrid();
            }
            if (!currentPatterns.empty())
            {
                currentPatternIndex = juce::jlimit (0, (int)currentPatterns.size() - 1, remembered);
                updatePatternUI();
                applySequencerPatternWithMutes();
            }
        }
        else
        {
            recalculateGrid();
        }

        // The drum editor's grid starts at the first bar at or after 0 s.
        const auto& beats = gridBeatTimes[dynamicGridMode ? 1 : 0];
        drumEditor.setGridInfo (bpmBox.getValue(), length, firstBarStart (beats), &beats);

        if (length > 0.0)
        {
            sampleExtractor.songLengthSeconds = length;
            extractorOverviewBar.showRange (length, visibleStart, visibleEnd);
        }

        repaint (fullTrackTimelineArea);
        repaint (zoomedWaveformArea);
        return;
    }

    const int index = laneThumbnails.indexOf (static_cast<juce::AudioThumbnail*> (source));
    if (index < 0)
        return; // the bass, instrumental and vocals stems change nothing here

    // Patterns hang on kick, snare and toms: their lanes redraw, and once all
    // three stems are complete the patterns are extracted again.
    const auto instrument = orderAt<AnalysisInstrument> (index);
    if (instrument == analysisKick || instrument == analysisSnare || instrument == analysisToms)
    {
        for (auto lane : {laneKick, laneSnare, laneToms})
            if (auto* view = drumEditor.lanes[indexOf (lane)])
                view->paintCache = juce::Image();

        auto loading = [this] (AnalysisInstrument a)
        {
            const auto* t = laneThumbnails[indexOf (a)];
            return t->getTotalLength() > 0.0 && !t->isFullyLoaded();
        };
        const bool anyLoading = loading (analysisKick) || loading (analysisSnare) || loading (analysisToms);
        if (!anyLoading && appState == AppState::results && !patternsUserEdited && !patternRecalcGuard)
            drumEditor.updateArchetypes (drumEditor.patternBars);
    }

    drumEditor.updateViewRange (drumEditor.rangeStartSeconds, drumEditor.rangeEndSeconds);
    drumEditor.repaint();
}
