// The step sequencer plays what the pads sound like in their raw version:
// renders of the pads' V1 settings, handed to the lanes under the sequencer
// lock in one hold, after all rendering is done.

#include "editor/PluginEditor.h"
#include "analysis/PadRenderer.h"
#include "app/PluginProcessor.h"
#include "drums/SequencerSync.h"

using namespace tamril::drums;

void VexlorAudioProcessorEditor::syncRawVersionsToSequencer (int padIndex)
{
    auto& p = audioProcessor;
    const double rate = p.getSampleRate() > 0.0 ? p.getSampleRate() : 44100.0;

    std::vector<std::pair<SequencerRow, juce::AudioBuffer<float>>> renders;
    for (const auto& [row, pad] : padsToSync (padIndex, sampleExtractor.selectedPad))
    {
        auto audio = tamril::analysis::renderPadAudio (p.padVersionBuffers, p.rawSampleBuffers, kSeqInstNames[row], 0,
                                                       sampleExtractor.padSettings[(size_t)pad][0], rate);
        if (audio.getNumSamples() > 0)
            renders.emplace_back (row, std::move (audio));
    }
    if (renders.empty())
        return;

    const juce::SpinLock::ScopedLockType lock (p.sequencerLock);
    for (auto& [row, audio] : renders)
        installOneShot (p.sequencerLanes[row], audio);
}
