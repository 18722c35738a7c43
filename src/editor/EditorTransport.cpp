// The transport row and the playback the sample extractor asks for. Play,
// stop, repeat, the AUDIO pattern preview and the extractor's region play are
// completed with the transport; the rest is already what it will stay.

#include "editor/PluginEditor.h"
#include "app/PluginProcessor.h"

void VexlorAudioProcessorEditor::handlePlayClicked() {}
void VexlorAudioProcessorEditor::handleStopClicked() {}
void VexlorAudioProcessorEditor::handleRepeatClicked() {}
void VexlorAudioProcessorEditor::handleAudioPreviewClicked() {}
void VexlorAudioProcessorEditor::playExtractorRegion (double, double) {}

void VexlorAudioProcessorEditor::handleMetronomeClicked()
{
    metronomeEnabled = ! metronomeEnabled;
    metronomeButton.activeState = metronomeEnabled;
    auto beats = gridBeatTimes[dynamicGridMode ? 1 : 0]; // copied before the lock
    {
        const juce::SpinLock::ScopedLockType sl (audioProcessor.beatTimesLock);
        audioProcessor.metronomeOn = metronomeEnabled;
        audioProcessor.metronomeBeatTimes.swapWith (beats);
        audioProcessor.beatTimesOffset = 0.0;
    }
    if (metronomeEnabled)
        audioProcessor.clickRestartRequest = true;
    markSessionEdited();
    metronomeButton.repaint();
}

void VexlorAudioProcessorEditor::handleMetronomeVolumeChanged()
{
    const auto volume = metronomeVolumeSlider.getValue();
    audioProcessor.metronomeVolume = (float) volume;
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
        start = 0.0;
        end = width;
    }
    else if (end > length)
    {
        end = length;
        start = juce::jmax (0.0, length - width);
    }
    visibleStart = start;
    visibleEnd = end;

    auto& bar = extractorOverviewBar;
    if (std::abs (bar.totalStart) >= 1e-6 || std::abs (bar.totalEnd - length) >= 1e-6
        || std::abs (bar.viewStart - start) >= 1e-6 || std::abs (bar.viewEnd - end) >= 1e-6)
    {
        bar.totalStart = 0.0;
        bar.totalEnd = length;
        bar.viewStart = start;
        bar.viewEnd = end;
        bar.repaint();
    }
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
