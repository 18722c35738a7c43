// The three-band waveform of the loaded track: the editor starts a worker per
// request and takes the newest request's points back on the message thread.

#include "editor/PluginEditor.h"
#include "editor/ThreeBandWorker.h"

void VexlorAudioProcessorEditor::analyzeTrackThreeBand (const juce::File& file)
{
    // An empty path, a missing file or a folder: nothing starts.
    if (!file.existsAsFile())
        return;

    threeBandReady = false;
    const int request = threeBandRequestId->fetch_add (1) + 1;

    juce::Component::SafePointer<VexlorAudioProcessorEditor> safe (this);
    const bool started = ThreeBandWorker::start (file, threeBandRequestId, request,
                                                 [safe] (ThreeBandWorkerResult&& result)
                                                 {
                                                     // The worker already dropped results of older requests.
                                                     auto* editor = safe.getComponent();
                                                     if (editor == nullptr || editor->threeBandRequestId->load() != result.requestId)
                                                         return;
                                                     editor->threeBandPoints = std::move (result.points);
                                                     editor->threeBandSampleRate = result.sampleRate;
                                                     editor->threeBandSamplesPerPoint = result.samplesPerPoint;
                                                     editor->threeBandReady = true;
                                                     editor->threeBandLayerCache = juce::Image();
                                                     editor->repaint();
                                                 });

    // Without a thread the request stays without points and the timeline
    // keeps showing the track thumbnail, as for a file it cannot read.
    if (!started)
        juce::Logger::writeToLog ("Three-band analysis: no thread could be started for " + file.getFullPathName());
}
