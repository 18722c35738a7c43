// The transport row and the playback the sample extractor asks for: play,
// stop, repeat, the metronome and its volume, the AUDIO pattern preview and
// the extractor's region play. Every handler talks to the processor through
// its calls and atomics; the editor timer keeps the loop region in step with
// the tab and ends region plays.

#include "editor/PluginEditor.h"
#include "app/PluginProcessor.h"
#include "drums/DrumInstruments.h"
#include "grid/DynamicBpmDebugWindow.h"

namespace
{
using namespace tamril::drums;
using Editor = VexlorAudioProcessorEditor;

// The processor loops a region only when it is longer than 0.05 s.
void setLoop (VexlorAudioProcessor& p, double start, double end)
{
    p.setLoopRegion (end > start + 0.05, start, end);
}

void stopSequencer (Editor& e)
{
    e.audioProcessor.setSequencerPlaying (false);
    e.sequencerCurrentStep = -1;
}

// The metronome's beats: the grid of the current mode (or the one given).
void handMetronomeBeats (Editor& e, bool on, const juce::Array<double>& grid)
{
    e.audioProcessor.setMetronomeGrid (on, grid);
}
} // namespace

double VexlorAudioProcessorEditor::getMasterPositionSeconds() const
{
    return audioProcessor.stemTransports[0].getCurrentPosition();
}

//==============================================================================
void VexlorAudioProcessorEditor::handlePlayClicked()
{
    // The song transport takes over from a pattern preview.
    activePlayButton = &playButton;
    if (sequencerPlayButton.activeState)
    {
        sequencerPlayButton.activeState = false;
        sequencerPlayButton.repaint();
    }
    if (sequencerPreviewPlaying)
    {
        sequencerPreviewPlaying = false;
        stopSequencer (*this);
        repaint();
    }

    // A region play runs with the play button lit: this click stops it.
    if (regionPlayActive)
    {
        const bool wasPlaying = songPlaying;
        finishRegionPlay();
        if (wasPlaying)
            return;
    }

    songPlaying = !songPlaying;
    playButton.activeState = songPlaying;

    if (songPlaying)
    {
        double position = playheadSeconds;
        if (activeTab == editorExportTab || activeTab == sampleExtractorTab)
        {
            setLoop (audioProcessor, drumEditor.rangeStartSeconds, drumEditor.rangeEndSeconds);
            position = drumEditor.rangeStartSeconds;
        }
        else
        {
            double length = getSongLengthSeconds();
            if (!(length > 0.0))
                length = audioProcessor.stemTransports[0].getLengthInSeconds();

            if (length > 0.0)
            {
                if (trimEnd <= trimStart + 0.05)
                {
                    trimStart = 0.0;
                    trimEnd = length;
                }
                else if ((trimStart > 0.0 || trimEnd < length - 0.05) && repeatButton.activeState && (playheadSeconds < trimStart || playheadSeconds >= trimEnd))
                {
                    playheadSeconds = trimStart;
                }
                setLoop (audioProcessor, trimStart, trimEnd);
            }
            else
            {
                audioProcessor.setLoopRegion (false, trimStart, trimEnd);
            }
            position = playheadSeconds;
        }
        audioProcessor.setPlaybackPosition (position);
    }

    audioProcessor.setPlaybackState (songPlaying);
    playButton.repaint();
}

void VexlorAudioProcessorEditor::handleStopClicked()
{
    // Stop returns the playhead; the play button is what stops playback.
    if (activeTab == editorExportTab || activeTab == sampleExtractorTab)
    {
        audioProcessor.setPlaybackPosition (drumEditor.rangeStartSeconds);
        drumEditor.setPlayheadPosition (drumEditor.rangeStartSeconds);
        return;
    }

    playheadSeconds = trimStart;
    audioProcessor.setPlaybackPosition (trimStart);
    if (auto* debug = bpmDebugWindow != nullptr ? bpmDebugWindow->visibleContent() : nullptr)
        debug->setPlayheadTime (playheadSeconds);
    repaint (fullTrackTimelineArea);
    repaint (zoomedWaveformArea);
}

void VexlorAudioProcessorEditor::handleRepeatClicked()
{
    repeatButton.activeState = !repeatButton.activeState;
    if (!repeatButton.activeState)
    {
        if (!sequencerPreviewPlaying)
        {
            sequencerPlayButton.activeState = false;
            sequencerPlayButton.repaint();
            activePlayButton = &playButton;
        }
        if (const auto length = getSongLengthSeconds(); length > 0.0)
        {
            trimStart = 0.0;
            trimEnd = length;
            setLoop (audioProcessor, 0.0, length);
            repaint (fullTrackTimelineArea);
        }
    }
    repeatButton.repaint();
}

void VexlorAudioProcessorEditor::handleAudioPreviewClicked()
{
    activePlayButton = &sequencerPlayButton;
    stopSequencer (*this);
    sequencerPreviewPlaying = false;

    // A running pattern preview goes on through the song's own audio,
    //    looping the pattern's first bar.
    if (sequencerPlayButton.activeState)
    {
        songPlaying = true;
        playButton.activeState = true;
        repeatButton.activeState = true;
        repeatButton.repaint();
        if (!currentPatterns.empty())
        {
            const auto& pattern = currentPatterns[(size_t)juce::jlimit (0, (int)currentPatterns.size() - 1, currentPatternIndex)];
            visibleStart = trimStart = pattern.firstBarStart;
            visibleEnd = trimEnd = pattern.firstBarEnd;
            setLoop (audioProcessor, pattern.firstBarStart, pattern.firstBarEnd);
            audioProcessor.setPlaybackPosition (pattern.firstBarStart);
        }
        audioProcessor.setPlaybackState (true);
    }
    else
    {
        audioProcessor.setPlaybackState (false);
        songPlaying = false;
    }

    sequencerPlayButton.repaint();
    repaint();
}

//==============================================================================
void VexlorAudioProcessorEditor::playExtractorRegion (double startSeconds, double endSeconds)
{
    if (activeTab != sampleExtractorTab)
        return;

    // Only the auditioned lane sounds: no stems, no clicks.
    audioProcessor.drumLaneMode = true;
    handMetronomeBeats (*this, false, gridBeatTimes[0]);

    for (size_t i = 0; i < (size_t)VexlorAudioProcessor::numStems; ++i)
    {
        audioProcessor.stemOn[i] = false;
        audioProcessor.stemGain[i] = 0.0f;
        audioProcessor.stemPan[i] = 0.0f;
    }

    // The extractor's instrument combo counts in AnalysisInstrument order.
    const int k = sampleExtractor.instrumentCombo.getSelectedId() - 1;
    regionPlayLaneIndex = k;
    for (auto a : allOf<AnalysisInstrument>)
    {
        auto settings = audioProcessor.getLaneSettings (a);
        const bool heard = indexOf (a) == k;
        if (heard)
            settings.threshold = 0.0f;
        settings.mute = !heard;
        settings.solo = heard;
        audioProcessor.setLaneSettings (a, settings);
    }

    // A second region play keeps the place the first one started from.
    if (!regionPlayActive)
        regionReturnPosition = playheadSeconds;

    playheadSeconds = startSeconds;
    regionPlayEnd = endSeconds;
    regionPlayActive = true;
    songPlaying = true;
    playButton.activeState = true;
    playButton.repaint();
    audioProcessor.setPlaybackPosition (startSeconds);
    audioProcessor.setPlaybackState (true);
}

void VexlorAudioProcessorEditor::finishRegionPlay()
{
    // Stop.
    audioProcessor.setPlaybackState (false);
    songPlaying = false;
    regionPlayActive = false;
    regionPlayLaneIndex = -1;

    playButton.activeState = false;
    playButton.repaint();
    sequencerPlayButton.activeState = false;
    sequencerPlayButton.repaint();
    sequencerCurrentStep = -1;

    // Back to where the song was before the region play.
    playheadSeconds = regionReturnPosition;
    audioProcessor.setPlaybackPosition (regionReturnPosition);
    repaint();

    // Gates, mute and solo from the drum editor's lanes, matched by
    //       instrument (the processor counts in AnalysisInstrument order).
    auto& lanes = drumEditor.lanes;
    for (int l = 0; l < lanes.size() && l < numInstruments; ++l)
    {
        const auto a = laneToAnalysis[orderAt<InstrumentLane> (l)];
        auto settings = audioProcessor.getLaneSettings (a);
        settings.threshold = lanes[l]->threshold;
        audioProcessor.setLaneSettings (a, settings);
    }

    // The stems as the mixer says; drum lanes only on EDITOR & EXPORT.
    audioProcessor.drumLaneMode = activeTab == editorExportTab;
    notifyProcessorOfMixerState();
    copyLaneMuteSoloToProcessor();

    // The metronome as its button says, on the grid of the current mode.
    handMetronomeBeats (*this, metronomeEnabled, gridBeatTimes[dynamicGridMode ? 1 : 0]);
}

void VexlorAudioProcessorEditor::handleMetronomeClicked()
{
    metronomeEnabled = !metronomeEnabled;
    metronomeButton.activeState = metronomeEnabled;
    handMetronomeBeats (*this, metronomeEnabled, gridBeatTimes[dynamicGridMode ? 1 : 0]);
    if (metronomeEnabled)
        audioProcessor.clickRestartRequest = true;
    markSessionEdited();
    metronomeButton.repaint();
}

void VexlorAudioProcessorEditor::handleMetronomeVolumeChanged()
{
    const auto volume = metronomeVolumeSlider.getValue();
    audioProcessor.metronomeVolume = (float)volume;
    settingsOverlay.metronomeVolumeSlider.setValue (volume, juce::dontSendNotification);
}

void VexlorAudioProcessorEditor::centreExtractorViewOn (double seconds)
{
    // The compact view and the summary tab keep their own view.
    if (sampleExtractor.summaryPresentation || activeTab == aiSummaryTab)
        return;

    const auto length = getSongLengthSeconds();
    const auto width = visibleEnd - visibleStart;
    auto start = seconds - width * 0.5;
    auto end = start + width;
    if (start < 0.0)
    {
        // A view wider than the song shows the whole song, as on a tab switch.
        start = 0.0;
        end = length > 0.0 ? juce::jmin (length, width) : width;
    }
    else if (end > length)
    {
        end = length;
        start = juce::jmax (0.0, length - width);
    }
    visibleStart = start;
    visibleEnd = end;

    extractorOverviewBar.showRange (length, start, end);
    repaint();
}

void VexlorAudioProcessorEditor::paintExtractorTimeline (juce::Graphics& g, juce::Rectangle<int> area)
{
    g.setColour (juce::Colour (0xff080a0e));
    g.fillRect (area);
    const int labels = juce::jmin (area.getHeight(), 12);
    const int below = labels + juce::jmin (area.getHeight() - labels, 16);
    drawFullTrackTimeline (g, area.withHeight (labels), {}, area.withTrimmedTop (below));
}
