// The processor's shell: construction and destruction, the device set-up
// calls (prepareToPlay and releaseResources, which the host never runs at the
// same time as processBlock), the plain AudioProcessor answers and the plug-in
// host state. Entered by the message thread and the device set-up; a plug-in
// host may call the state operations from any thread. Never by the audio
// thread's render.

#include "app/PluginProcessor.h"
#include "app/HostStateBlock.h"
#include "editor/PluginEditor.h"
#include "platform/AudioFormats.h"

using namespace tamril;

VexlorAudioProcessor::VexlorAudioProcessor()
    : juce::AudioProcessor (BusesProperties().withOutput ("Output", juce::AudioChannelSet::stereo(), true))
{
    for (auto& p : laneEnvelopePeak)
        p = 1.0f;
    for (auto& g : laneGain)
        g = 1.0f;
    for (auto& l : stemLoaded)
        l = false;
    for (auto& l : laneLoaded)
        l = false;
    resetLaneAndStemSettings();
    tamril::platform::registerAudioFormats (formatManager);
    loadMetronomeFiles (0.0);
    readAheadThread.startThread (juce::Thread::Priority::high);
}

VexlorAudioProcessor::~VexlorAudioProcessor()
{
    // Transports go before the read-ahead buffers they play, those before
    // their reader sources, and the read-ahead thread last. No audio callback
    // runs any more, so the transports are not stopped (a stop would wait
    // for one).
    auto release = [] (juce::AudioTransportSource& transport, ReadAheadSlot& readAhead,
                       std::unique_ptr<juce::AudioFormatReaderSource>& source)
    {
        transport.setSource (nullptr);
        readAhead.reset();
        source.reset();
    };
    for (int i = 0; i < numStems; ++i)
        release (stemTransports[(size_t)i], stemReadAhead[(size_t)i], stemReaderSources[(size_t)i]);
    for (auto l : drums::allOf<Lane>)
        release (laneTransports[l], laneReadAhead[l], laneReaderSources[l]);
    release (previewTransport, previewReadAhead, previewReaderSource);
    readAheadThread.stopThread (4000);
}

void VexlorAudioProcessor::resetLaneAndStemSettings()
{
    for (int i = 0; i < numStems; ++i)
    {
        stemOn[(size_t)i] = true;
        stemGain[(size_t)i] = 1.0f;
        stemPan[(size_t)i] = 0.0f;
        stemMeter[(size_t)i] = 0.0f;
    }
    for (auto l : drums::allOf<Lane>)
    {
        laneMute[l] = false;
        laneSolo[l] = false;
        lanePan[l] = 0.0f;
        laneAttackMs[l] = 2.0f;
        laneReleaseMs[l] = 50.0f;
        laneThreshold[l] = (l == drums::analysisHiHats ? 0.04f : 0.05f);
        laneGateGain[l] = 0.0f;
        laneHoldSamples[l] = 0;
    }
}

//==============================================================================
const juce::String VexlorAudioProcessor::getName() const
{
    return "TAMRIL";
}

void VexlorAudioProcessor::prepareToPlay (double sampleRate, int samplesPerBlock)
{
    if (clickHigh.getNumSamples() == 0 || clickLow.getNumSamples() == 0 || (sampleRate > 0.0 && std::abs (sampleRate - clickSampleRate) >= 1.0))
        loadMetronomeFiles (sampleRate);

    const bool adopt = adoptDeviceRate.exchange (false);
    if (sampleRate > 0.0 && adopt)
    {
        materialSampleRate = sampleRate;
        sampleRateChangePending = false;
    }
    else if (sampleRate > 0.0 && materialSampleRate.load() > 0.0 && std::abs (sampleRate - materialSampleRate.load()) >= 1.0 && memoryBuffers[0].getNumSamples() > 0)
    {
        previousSampleRate = materialSampleRate.load();
        newSampleRate = sampleRate;
        sampleRateChangePending = true;
    }

    // Generous scratch space: a longer device block is rendered in chunks of
    // this size, and the transports are prepared for it too, so neither our
    // code nor JUCE's resamplers allocate on the audio thread.
    const int samples = juce::jmax (minScratchSamples, samplesPerBlock);
    const int channels = juce::jmax (2, getTotalNumOutputChannels());
    for (auto* b : {&analyserBus, &stemRender, &laneRender, &filePreviewRender})
        if (b->getNumChannels() != channels || b->getNumSamples() != samples)
        {
            b->setSize (channels, samples);
            b->clear();
        }
    if (scratchSamples != samples)
        gateGains.allocate ((size_t)samples, true);
    scratchSamples = samples;
    scratchChannels = channels;

    // Positions in seconds, taken while the transports still know the old rate.
    std::array<double, numStems> stemPositions;
    LaneArray<double> lanePositions;
    for (int i = 0; i < numStems; ++i)
        stemPositions[(size_t)i] = stemTransports[(size_t)i].getCurrentPosition();
    for (auto l : drums::allOf<Lane>)
        lanePositions[l] = laneTransports[l].getCurrentPosition();

    for (auto& t : stemTransports)
        t.prepareToPlay (samples, sampleRate);
    for (auto& t : laneTransports)
        t.prepareToPlay (samples, sampleRate);
    previewTransport.prepareToPlay (samples, sampleRate);

    if (sampleRate > 0.0)
    {
        currentSampleRate = sampleRate;
        for (int i = 0; i < numStems; ++i)
            matchDeviceRate (stemTransports[(size_t)i], stemReadAhead[(size_t)i].get(), stemRates[(size_t)i],
                             stemPositions[(size_t)i]);
        for (auto l : drums::allOf<Lane>)
            matchDeviceRate (laneTransports[l], laneReadAhead[l].get(), laneRates[l], lanePositions[l]);
    }

    cpuLoadSmoothed = 0.0;
    cpuLoadPercent = 0.0f;
    outputPeakLeft = 0.0f;
    outputPeakRight = 0.0f;
}

void VexlorAudioProcessor::releaseResources()
{
    for (auto& t : stemTransports)
        t.releaseResources();
    for (auto& t : laneTransports)
        t.releaseResources();
    previewTransport.releaseResources();
}

//==============================================================================
double VexlorAudioProcessor::getTailLengthSeconds() const
{
    return 0.0;
}
bool VexlorAudioProcessor::acceptsMidi() const
{
    return true;
}
bool VexlorAudioProcessor::producesMidi() const
{
    return false;
}
bool VexlorAudioProcessor::isMidiEffect() const
{
    return false;
}
juce::AudioProcessorEditor* VexlorAudioProcessor::createEditor()
{
    return new VexlorAudioProcessorEditor (*this);
}
bool VexlorAudioProcessor::hasEditor() const
{
    return true;
}
int VexlorAudioProcessor::getNumPrograms()
{
    return 1;
}
int VexlorAudioProcessor::getCurrentProgram()
{
    return 0;
}
void VexlorAudioProcessor::setCurrentProgram (int) {}
const juce::String VexlorAudioProcessor::getProgramName (int)
{
    return {};
}
void VexlorAudioProcessor::changeProgramName (int, const juce::String&) {}

bool VexlorAudioProcessor::isHosted() const
{
    return wrapperType != wrapperType_Standalone && juce::JUCEApplicationBase::getInstance() == nullptr;
}

void VexlorAudioProcessor::getStateInformation (juce::MemoryBlock& destData)
{
    if (!isHosted())
        return;

    if (auto* mm = juce::MessageManager::getInstanceWithoutCreating(); mm != nullptr && mm->isThisTheMessageThread())
        if (auto* editor = dynamic_cast<VexlorAudioProcessorEditor*> (getActiveEditor()))
            editor->exportSnapshotToProcessor();

    engine::HostStateBlock::write (getSessionSnapshot(), destData);
}

void VexlorAudioProcessor::setStateInformation (const void* data, int sizeInBytes)
{
    if (!isHosted())
        return;

    const auto snapshot = engine::HostStateBlock::read (data, sizeInBytes);
    if (snapshot.isEmpty())
        return;
    {
        // The flag goes up with the text, so the editor timer never restores
        // an older snapshot than the one flagged.
        const juce::ScopedLock sl (sessionLock);
        sessionJson = snapshot;
        pendingSessionRestore = true;
    }

    if (auto* mm = juce::MessageManager::getInstanceWithoutCreating(); mm != nullptr && mm->isThisTheMessageThread())
        if (auto* editor = dynamic_cast<VexlorAudioProcessorEditor*> (getActiveEditor()))
            editor->restoreSnapshotFromProcessor();
}

bool VexlorAudioProcessor::isBusesLayoutSupported (const BusesLayout& layouts) const
{
    if (wrapperType == wrapperType_Standalone && layouts.getMainInputChannels() > 0)
        return false;
    const auto out = layouts.getMainOutputChannelSet();
    return out == juce::AudioChannelSet::mono() || out == juce::AudioChannelSet::stereo();
}
