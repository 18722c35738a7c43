#include "app/PluginProcessor.h"
#include "editor/PluginEditor.h"
#include "platform/AudioFormats.h"

VexlorAudioProcessor::VexlorAudioProcessor()
    : juce::AudioProcessor (BusesProperties().withOutput ("Output", juce::AudioChannelSet::stereo(), true))
{
    for (auto& p : laneEnvelopePeak)
        p = 1.0f;
    resetLaneAndStemSettings();
    tamril::platform::registerAudioFormats (formatManager);
    loadMetronomeFiles (0.0);
    for (int i = 0; i < numStems; ++i)
    {
        stemGain[(size_t) i] = 1.0f;
        stemOn[(size_t) i] = true;
    }
}

VexlorAudioProcessor::~VexlorAudioProcessor() = default;

void VexlorAudioProcessor::resetLaneAndStemSettings()
{
    for (int i = 0; i < numStems; ++i)
    {
        stemOn[(size_t) i] = true;
        stemGain[(size_t) i] = 1.0f;
        stemPan[(size_t) i] = 0.0f;
        stemMeter[(size_t) i] = 0.0f;
    }
    for (int i = 0; i < numLanes; ++i)
    {
        laneMute[(size_t) i] = false;
        laneSolo[(size_t) i] = false;
        lanePan[(size_t) i] = 0.0f;
        laneAttackMs[(size_t) i] = 2.0f;
        laneReleaseMs[(size_t) i] = 50.0f;
        laneThreshold[(size_t) i] = (i == 2 ? 0.04f : 0.05f);
        laneGateGain[(size_t) i] = 0.0f;
        laneHoldSamples[(size_t) i] = 0;
    }
}

const juce::String VexlorAudioProcessor::getName() const { return "TAMRIL"; }

void VexlorAudioProcessor::prepareToPlay (double sampleRate, int)
{
    if (sampleRate > 0.0)
        currentSampleRate = sampleRate;
}

void VexlorAudioProcessor::releaseResources() {}

void VexlorAudioProcessor::processBlock (juce::AudioBuffer<float>& buffer, juce::MidiBuffer&)
{
    buffer.clear();
}

double VexlorAudioProcessor::getTailLengthSeconds() const { return 0.0; }
bool VexlorAudioProcessor::acceptsMidi() const { return true; }
bool VexlorAudioProcessor::producesMidi() const { return false; }
bool VexlorAudioProcessor::isMidiEffect() const { return false; }
juce::AudioProcessorEditor* VexlorAudioProcessor::createEditor() { return new VexlorAudioProcessorEditor (*this); }
bool VexlorAudioProcessor::hasEditor() const { return true; }
int VexlorAudioProcessor::getNumPrograms() { return 1; }
int VexlorAudioProcessor::getCurrentProgram() { return 0; }
void VexlorAudioProcessor::setCurrentProgram (int) {}
const juce::String VexlorAudioProcessor::getProgramName (int) { return {}; }
void VexlorAudioProcessor::changeProgramName (int, const juce::String&) {}
void VexlorAudioProcessor::getStateInformation (juce::MemoryBlock&) {}
void VexlorAudioProcessor::setStateInformation (const void*, int) {}

bool VexlorAudioProcessor::isBusesLayoutSupported (const BusesLayout& layouts) const
{
    if (wrapperType == wrapperType_Standalone && layouts.getMainInputChannels() > 0)
        return false;
    const auto out = layouts.getMainOutputChannelSet();
    return out == juce::AudioChannelSet::mono() || out == juce::AudioChannelSet::stereo();
}

void VexlorAudioProcessor::loadAudioFile (const juce::String&) {}
void VexlorAudioProcessor::loadStemFiles (const juce::String&, const juce::String&, const juce::String&, const juce::String&) {}
void VexlorAudioProcessor::loadDrumStems (const juce::StringArray&) {}
void VexlorAudioProcessor::loadDrumStemIntoMemory (int, const juce::String&) {}
void VexlorAudioProcessor::clearAllAudioSources() { resetLaneAndStemSettings(); }
void VexlorAudioProcessor::setPlaybackState (bool play) { isPlaying = play; }
void VexlorAudioProcessor::setPlaybackPosition (double) {}
void VexlorAudioProcessor::stopPreview() { previewPosition = -1; }
void VexlorAudioProcessor::stopAllPlayback()
{
    isPlaying = false;
    sequencerPlaying = false;
    stopPreview();
}
void VexlorAudioProcessor::setSequencerPattern (const int[numLanes][numSequencerSteps]) {}
void VexlorAudioProcessor::setSequencerPlaying (bool play) { sequencerPlaying = play; }
void VexlorAudioProcessor::loadMetronomeFiles (double sampleRate)
{
    clickSampleRate = sampleRate > 0.0 ? sampleRate : 44100.0;
}

// JUCE's plug-in wrappers create the processor through this hook.
juce::AudioProcessor* JUCE_CALLTYPE createPluginFilter()
{
    return new VexlorAudioProcessor();
}
