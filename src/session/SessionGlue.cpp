/*
 * Takes the editor from one session to the next: it ends a running analysis job, puts lanes,
 * extractor and transport back to a starting state, and brings a new analysis into view. The
 * functions keep no state of their own; they work on the editor passed in, its child components
 * and its audio processor. Analysis data goes in two steps, first into the editor's model by
 * applyAnalysisData, then from the model to the lanes by showAnalysisInLanes, so the calls must
 * come in that order. Since components are changed directly, those calls belong on JUCE's message
 * thread.
 */
#include "session/SessionGlue.h"
#include "app/PluginProcessor.h"
#include "cloud/CloudHttp.h"
#include "drums/DrumInstruments.h"
#include "grid/BeatGrid.h"
#include "session/AnalysisFile.h"

#include <cmath>

namespace tamril::session::glue
{
TrackLaneComponent& laneOfInstrument (VexlorAudioProcessorEditor& e, drums::AnalysisInstrument instrument)
{
    // The lanes are stored in lane order, not in instrument order, so the instrument is mapped to
    // its lane before indexing.
    return *e.drumEditor.lanes[drums::indexOf (drums::analysisToLane[instrument])];
}

bool hasSampleFor (VexlorAudioProcessorEditor& e, const juce::String& instrument)
{
    auto& ask = e.sampleExtractor.hasSampleForInstrument;
    return ask != nullptr && ask (instrument);
}

void discardTemporaryUpload (VexlorAudioProcessorEditor& e)
{
    // The deletion needs the path, so it comes before the member is reset.
    cloud::deleteTemporaryUpload (e.tempAudioFile);
    e.tempAudioFile = juce::File();
}

void endRunningJob (VexlorAudioProcessorEditor& e)
{
    // Read before polling is switched off below: a job that is only being polled would otherwise
    // look idle and its upload would stay on disk. appState is not changed here, so that is left
    // to the caller.
    const bool wasRunning = e.appState == AppState::analysing || e.statusPollingActive.load();
    e.analysisGeneration->fetch_add (1);
    e.statusPollingActive = false;
    e.statusRequestInFlight = false;
    e.statusPollFailureCount = 0;
    e.pollingStartMs = 0;
    if (wasRunning)
        discardTemporaryUpload (e);
}

void resetLanesToDefaults (VexlorAudioProcessorEditor& e)
{
    auto& p = e.audioProcessor;
    for (auto i : drums::allOf<drums::AnalysisInstrument>)
    {
        auto& lane = laneOfInstrument (e, i);
        const auto name = lane.laneName.toRawUTF8();
        const bool hats = drums::isLaneNamed (name, drums::laneHiHats);
        const bool shaker = drums::isLaneNamed (name, drums::laneShaker);

        lane.threshold = hats ? 0.04f : 0.05f;
        // Set without notification, so no listener runs on half-reset controls; the processor gets
        // the whole set at once at the end of the loop.
        lane.volumeSlider.setValue (1.0, juce::dontSendNotification);
        lane.panSlider.setValue (0.0, juce::dontSendNotification);
        lane.muteButton.setToggleState (shaker, juce::dontSendNotification);
        lane.soloButton.setToggleState (false, juce::dontSendNotification);
        lane.attackSlider.setValue (2.0, juce::dontSendNotification);
        lane.releaseSlider.setValue (50.0, juce::dontSendNotification);
        lane.snapCombo.setSelectedId (hats ? 3 : 6, juce::dontSendNotification);
        lane.snapEnabled = true;
        lane.repaint();

        VexlorAudioProcessor::LaneSettings settings;
        // Values are read back from the controls, so anything a slider's range has limited reaches
        // the processor as it is displayed. The snap choice stays in the lane and is not part of
        // these settings.
        settings.threshold = lane.threshold;
        settings.gain = (float)lane.volumeSlider.getValue();
        settings.pan = (float)lane.panSlider.getValue();
        settings.mute = lane.muteButton.getToggleState();
        settings.solo = false;
        settings.attackMs = (float)lane.attackSlider.getValue();
        settings.releaseMs = (float)lane.releaseSlider.getValue();
        p.setLaneSettings (i, settings);
    }
}

void clearDrumEditorHistory (VexlorAudioProcessorEditor& e)
{
    auto& d = e.drumEditor;
    d.undoStack.clear();
    d.redoStack.clear();
    d.undoButton.setEnabled (!d.undoStack.empty());
    d.redoButton.setEnabled (!d.redoStack.empty());
    d.undoButton.repaint();
    d.redoButton.repaint();
    if (d.onUndoRedoStateChanged)
        d.onUndoRedoStateChanged (false, false);
}

void resetExtractorState (VexlorAudioProcessorEditor& e)
{
    auto& x = e.sampleExtractor;
    x.thresholds = {0.4f, 0.4f, 0.4f, 0.4f, 0.2f, 0.2f, 0.4f, 0.2f, 0.4f};
    x.lastAnalyzedThresholds = x.thresholds;
    x.lastAnalyzedUserNotesCount.fill (0);
    x.hitStartPct = 0.0;
    x.hitEndPct = 1.0;
    x.hitInspectorBuffer.setSize (1, 0);
    // A negative time cannot be mistaken for a hit at 0 s.
    x.lastExtractedTime = -1.0;
    x.history.clear();
    x.undoButton.setEnabled (false);
    x.redoButton.setEnabled (false);
    if (x.onUndoRedoStateChanged)
        x.onUndoRedoStateChanged (false, false);
}

void stopTransportDisplay (VexlorAudioProcessorEditor& e)
{
    e.audioProcessor.setPlaybackState (false);
    e.audioProcessor.setSequencerPlaying (false);
    e.songPlaying = false;
    e.sequencerPreviewPlaying = false;
    // Step 0 is a real step, so -1 stands for none.
    e.sequencerCurrentStep = -1;
    for (auto* b : {&e.playButton, &e.sequencerPlayButton, &e.repeatButton})
    {
        b->activeState = false;
        b->repaint();
    }
}

void applyAnalysisData (VexlorAudioProcessorEditor& e, const AnalysisData& analysis)
{
    // The arrays are replaced even by empty ones, which clears the previous song's hits; tempo and
    // grid below keep their old values when the analysis has none.
    e.rawPeaks = analysis.rawPeaks;
    e.onsetEnvelope = analysis.onsetEnvelope;
    for (auto i : drums::allOf<drums::AnalysisInstrument>)
    {
        e.instrumentAnalysis[i].peaks = analysis.peaks[i];
        e.instrumentAnalysis[i].onset = analysis.onsets[i];
    }

    if (analysis.hasBpm)
    {
        e.analysedBpm = e.sessionBpm = e.baseGridBpm = analysis.bpm;
        // Only the box gets the limited tempo; the editor's three tempo fields keep the analysed
        // one. With a bpm of 0 those fields become 0, while the processor keeps its previous
        // tempo.
        e.bpmBox.value = clampBoxBpm (analysis.bpm);
        e.bpmBox.repaint();
        if (e.sessionBpm > 0.0)
            e.audioProcessor.bpm = e.sessionBpm;
    }

    if (analysis.gridKey != AnalysisData::GridKey::absent)
        e.analysedGrid = analysis.grid;
    e.anchorTime = analysis.anchorTime;
}

// The extractor receives pointers to the model's hit lists, not copies, so later edits to those
// lists show through, and the lists must stay at their addresses while the extractor uses them.
void showAnalysisInLanes (VexlorAudioProcessorEditor& e)
{
    using namespace drums;
    for (auto i : allOf<AnalysisInstrument>)
    {
        auto& lane = laneOfInstrument (e, i);
        // Thumbnails are indexed by instrument, unlike the lanes themselves.
        lane.stemThumbnail = e.laneThumbnails[indexOf (i)];
        lane.repaint();
    }
    for (auto i : allOf<AnalysisInstrument>)
        laneOfInstrument (e, i).setPeaks (e.instrumentAnalysis[i].peaks);
    // Hits of kick, snare, hi-hats and toms tell the instruments apart.
    e.sampleExtractor.otherPeakLists = {&e.instrumentAnalysis[analysisKick].peaks, &e.instrumentAnalysis[analysisSnare].peaks,
                                        &e.instrumentAnalysis[analysisHiHats].peaks, &e.instrumentAnalysis[analysisToms].peaks};
    for (auto i : allOf<AnalysisInstrument>)
        laneOfInstrument (e, i).setOnsetEnvelope (e.instrumentAnalysis[i].onset);
}

double songLengthSeconds (VexlorAudioProcessorEditor& e)
{
    // The file behind the first stem transport: its length does not depend on
    // whether an audio device has prepared the transport yet.
    if (auto& source = e.audioProcessor.stemReaderSources[0])
        if (auto* reader = source->getAudioFormatReader(); reader != nullptr && reader->sampleRate > 0.0)
            return (double)reader->lengthInSamples / reader->sampleRate;
    // Reached when the first stem has no source, no reader or no positive sample rate. With a
    // reader, 441000 samples at 44100 Hz would have given 10 s above.
    return juce::jmax (0.0, e.trackThumbnail.getTotalLength());
}

bool isPresent (const juce::var& object, const juce::Identifier& key)
{
    // A missing key yields the void default, and JUCE parses a JSON null to void as well, so one
    // test covers both. A stored 0, false or empty string counts as present.
    return !object.getProperty (key, {}).isVoid();
}

double number (const juce::var& object, const juce::Identifier& key)
{
    // A missing key reads as 0 here; isPresent tells it from a stored 0.
    return session::analysisNumber (object.getProperty (key, {}));
}

int integer (const juce::var& object, const juce::Identifier& key)
{
    return integer (object.getProperty (key, {}));
}

int integer (const juce::var& value)
{
    return session::analysisInteger (value);
}
} // namespace tamril::session::glue
