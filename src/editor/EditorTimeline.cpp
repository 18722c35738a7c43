// The whole-song timeline: time labels, bar numbers and the waveform of the
// visible range. Before results it is the import and trim view; with results
// the tabs bring their own timelines.

#include "editor/PluginEditor.h"

void VexlorAudioProcessorEditor::drawFullTrackTimeline (juce::Graphics& g, juce::Rectangle<int> timeLabelStrip,
                                                        juce::Rectangle<int> barStrip, juce::Rectangle<int> waveformArea)
{
    const bool results = appState == AppState::results;
    if (results && activeTab != sampleExtractorTab)
        return; // the results timeline of the summary tab paints itself

    if (results)
    {
        // The extractor's timeline starts like the import view: labels, or
        // the notice while the song's length is not known yet.
        if (visibleEnd - visibleStart > 0.0)
            ImportTimelinePainter::paintTimeLabels (g, timeLabelStrip, visibleStart, visibleEnd);
        if (!(trackThumbnail.getTotalLength() > 0.0))
            ImportTimelinePainter::paintLoadingNotice (g, waveformArea);
        return;
    }

    ImportTimelineView view;
    view.visibleStart = visibleStart;
    view.visibleEnd = visibleEnd;
    view.playheadSeconds = playheadSeconds;
    view.songPlaying = songPlaying;
    view.trimStart = trimStart;
    view.trimEnd = trimEnd;
    view.startMarkerDragged = timelineMouseState[0];
    view.endMarkerDragged = timelineMouseState[1];
    view.startMarkerHovered = timelineMouseState[2];
    view.endMarkerHovered = timelineMouseState[3];
    view.thumbnail = &trackThumbnail;
    view.threeBandPoints = &threeBandPoints;
    view.threeBandSampleRate = threeBandSampleRate;
    view.threeBandSamplesPerPoint = threeBandSamplesPerPoint;
    view.threeBandReady = threeBandReady.load();
    view.threeBandRequestId = threeBandRequestId->load();

    importTimelinePainter.paint (g, timeLabelStrip, barStrip, waveformArea, view, threeBandLayerCache);
}
