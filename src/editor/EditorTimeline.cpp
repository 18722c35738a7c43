// The whole-song timeline: time labels, bar numbers and the waveform of the
// visible range. Before results it is the import and trim view; with results
// the tabs bring their own timelines.

#include "editor/ExtractorTimelinePainter.h"
#include "editor/PluginEditor.h"

namespace
{
using Editor = VexlorAudioProcessorEditor;

// Gathers the editor's state into a fresh view for each paint. Thumbnails and beats go in as
// pointers to the editor's own objects, so the view must not outlive the paint call.
void paintResultsTimeline (Editor& e, juce::Graphics& g, juce::Rectangle<int> timeLabelStrip, juce::Rectangle<int> barStrip,
                           juce::Rectangle<int> waveformArea)
{
    ResultsTimelineView view;
    view.visibleStart = e.visibleStart;
    view.visibleEnd = e.visibleEnd;
    view.playheadSeconds = e.playheadSeconds;
    view.songPlaying = e.songPlaying;
    view.appState = e.appState;
    view.activeTab = e.activeTab;
    view.summaryTab = e.activeTab == Editor::aiSummaryTab;
    // Slot 0 is the whole track and slots 1 to 3 are stems 0 to 2, so a stem's slot is one above
    // its index in stemThumbnails.
    view.thumbnails = {&e.trackThumbnail, e.stemThumbnails[0], e.stemThumbnails[1], e.stemThumbnails[2]};
    for (size_t i = 0; i < 4; ++i)
    {
        view.stemOn[i] = e.stemButtons[i].getToggleState();
        // The mixer scales the stems on the summary tab only.
        view.stemGains[i] = view.summaryTab ? ResultsTimelinePainter::stemGainForDecibels (e.stemVolumeSliders[i].getValue()) : 0.0f;
    }
    // List 1 belongs to the dynamic grid, list 0 to the other. Binding a reference matters,
    // because the view keeps this address and a local copy would be gone after the return.
    const auto& beats = e.gridBeatTimes[e.dynamicGridMode ? 1 : 0];
    view.beatTimes = &beats;
    view.tempo = e.bpmBox.getValue();
    // getFirst() on an empty array gives 0.0, which would pass for a real beat at 0 s, so an empty
    // list yields -999.0 instead.
    view.gridReference = e.dynamicGridMode ? e.primaryAnchor : (beats.isEmpty() ? -999.0 : beats.getFirst());
    view.dynamicGrid = e.dynamicGridMode;
    view.secondaryAnchorCount = e.secondaryAnchors.size();

    e.resultsTimelinePainter.paint (g, timeLabelStrip, barStrip, waveformArea, view, e.timelineLayerCache, e.timelineCacheStamp);
}

ExtractorTimelineView extractorTimelineView (const Editor& e)
{
    const auto& ex = e.sampleExtractor;
    ExtractorTimelineView view;
    view.visibleStart = e.visibleStart;
    view.visibleEnd = e.visibleEnd;
    view.instrument = ex.currentInstrument;
    view.thumbnail = ex.currentThumbnail;
    view.envelope = ex.currentEnvelope;
    view.peaks = ex.currentPeaks;
    view.otherPeaks = ex.otherPeakLists;
    view.threshold = ex.currentThreshold;
    view.peakIndex = ex.currentPeakIndex;
    view.attackMs = ex.attackKnob.getValue();
    view.releaseMs = ex.releaseKnob.getValue();
    // A drag of the overview moves the view under the inspected hit.
    view.followLock = e.extractorOverviewDragging;
    // Both bounds are needed, as the number of lanes and the view's fixed slots may differ. Slots
    // without a lane keep their initial value.
    for (int i = 0; i < e.drumEditor.lanes.size() && i < (int)view.laneNotes.size(); ++i)
        view.laneNotes[(size_t)i] = &e.drumEditor.lanes[i]->notes;
    return view;
}
} // namespace

void VexlorAudioProcessorEditor::drawFullTrackTimeline (juce::Graphics& g, juce::Rectangle<int> timeLabelStrip,
                                                        juce::Rectangle<int> barStrip, juce::Rectangle<int> waveformArea)
{
    const bool results = appState == AppState::results;
    // Every results tab but the extractor's leaves here. The extractor tab takes the next branch,
    // and all states before results fall through to the import view.
    if (results && activeTab != sampleExtractorTab)
    {
        paintResultsTimeline (*this, g, timeLabelStrip, barStrip, waveformArea);
        return;
    }

    if (results)
    {
        // The extractor's timeline starts like the import view: labels, or
        // the notice while the song's length is not known yet.
        if (visibleEnd - visibleStart > 0.0)
            ImportTimelinePainter::paintTimeLabels (g, timeLabelStrip, visibleStart, visibleEnd);
        // Written as a negation so that a NaN length also brings up the notice, not just zero.
        if (!(trackThumbnail.getTotalLength() > 0.0))
            ImportTimelinePainter::paintLoadingNotice (g, waveformArea);
        else
            ExtractorTimelinePainter::paint (g, waveformArea, extractorTimelineView (*this));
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
    // A new request clears threeBandReady but leaves the previous points in place until its result
    // arrives, so these points count only while the ready flag below is true.
    view.threeBandPoints = &threeBandPoints;
    view.threeBandSampleRate = threeBandSampleRate;
    view.threeBandSamplesPerPoint = threeBandSamplesPerPoint;
    view.threeBandReady = threeBandReady.load();
    view.threeBandRequestId = threeBandRequestId->load();

    // The cache outlives this paint, and the result callback empties it when new points arrive, so
    // a layer drawn from older points is not reused.
    importTimelinePainter.paint (g, timeLabelStrip, barStrip, waveformArea, view, threeBandLayerCache);
}
