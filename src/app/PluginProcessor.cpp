#include "app/PluginProcessor.h"
#include "app/AudioDecoding.h"
#include "app/HostStateBlock.h"
#include "app/LaneGate.h"
#include "app/MetronomeClicks.h"
#include "app/OneShotLookup.h"
#include "app/PanLaw.h"
#include "app/StepSequencer.h"
#include "drums/DrumInstruments.h"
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
}

VexlorAudioProcessor::~VexlorAudioProcessor()
{
    // Transports go before the sources they play.
    for (auto& t : stemTransports)
        t.setSource (nullptr);
    for (auto& t : laneTransports)
        t.setSource (nullptr);
    previewTransport.setSource (nullptr);
}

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

//==============================================================================
const juce::String VexlorAudioProcessor::getName() const { return "TAMRIL"; }

void VexlorAudioProcessor::prepareToPlay (double sampleRate, int samplesPerBlock)
{
    if (clickHigh.getNumSamples() == 0 || clickLow.getNumSamples() == 0
        || (sampleRate > 0.0 && std::abs (sampleRate - clickSampleRate) >= 1.0))
        loadMetronomeFiles (sampleRate);

    const bool adopt = adoptDeviceRate.exchange (false);
    if (sampleRate > 0.0 && adopt)
    {
        materialSampleRate = sampleRate;
        sampleRateChangePending = false;
    }
    else if (sampleRate > 0.0 && materialSampleRate.load() > 0.0
             && std::abs (sampleRate - materialSampleRate.load()) >= 1.0
             && memoryBuffers[0].getNumSamples() > 0)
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
    for (auto* b : { &analyserBus, &stemRender, &laneRender, &filePreviewRender })
        if (b->getNumChannels() != channels || b->getNumSamples() != samples)
        {
            b->setSize (channels, samples);
            b->clear();
        }
    if (scratchSamples != samples)
        gateGains.allocate ((size_t) samples, true);
    scratchSamples = samples;
    scratchChannels = channels;

    // Positions in seconds, taken while the transports still know the old rate.
    std::array<double, numStems> stemPositions;
    std::array<double, numLanes> lanePositions;
    for (int i = 0; i < numStems; ++i)
        stemPositions[(size_t) i] = stemTransports[(size_t) i].getCurrentPosition();
    for (int i = 0; i < numLanes; ++i)
        lanePositions[(size_t) i] = laneTransports[(size_t) i].getCurrentPosition();

    for (auto& t : stemTransports)
        t.prepareToPlay (samples, sampleRate);
    for (auto& t : laneTransports)
        t.prepareToPlay (samples, sampleRate);
    previewTransport.prepareToPlay (samples, sampleRate);

    if (sampleRate > 0.0)
    {
        currentSampleRate = sampleRate;
        for (int i = 0; i < numStems; ++i)
            matchDeviceRate (stemTransports[(size_t) i], stemReaderSources[(size_t) i].get(), stemRates[(size_t) i],
                             stemPositions[(size_t) i]);
        for (int i = 0; i < numLanes; ++i)
            matchDeviceRate (laneTransports[(size_t) i], laneReaderSources[(size_t) i].get(), laneRates[(size_t) i],
                             lanePositions[(size_t) i]);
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
void VexlorAudioProcessor::processBlock (juce::AudioBuffer<float>& buffer, juce::MidiBuffer&)
{
    juce::ScopedNoDenormals noDenormals;
    const auto startTicks = juce::Time::getHighResolutionTicks();

    const int numChannels = buffer.getNumChannels();
    const int numSamples = buffer.getNumSamples();
    if (numChannels <= 0 || numSamples <= 0)
        return;
    // Cleared through the write pointers: the chunks below write through views
    // of this buffer, which must not stay flagged as silent.
    for (int c = 0; c < numChannels; ++c)
        juce::FloatVectorOperations::clear (buffer.getWritePointer (c), numSamples);

    if (scratchSamples == 0)
        return; // never prepared: nothing can play yet

    blockStemPeak.fill (0.0f);
    const int channels = juce::jmin (numChannels, scratchChannels);
    for (int start = 0; start < numSamples; start += scratchSamples)
        renderChunk (buffer.getArrayOfWritePointers(), channels, start, juce::jmin (scratchSamples, numSamples - start));

    for (int i = 0; i < numStems; ++i)
        stemMeter[(size_t) i] = blockStemPeak[(size_t) i];

    const float left = buffer.getMagnitude (0, 0, numSamples);
    outputPeakLeft = left;
    outputPeakRight = numChannels > 1 ? buffer.getMagnitude (1, 0, numSamples) : left;

    const auto endTicks = juce::Time::getHighResolutionTicks();
    if (currentSampleRate > 0.0)
    {
        const double elapsed = juce::Time::highResolutionTicksToSeconds (endTicks - startTicks);
        const double load = juce::jlimit (0.0, 100.0, elapsed / ((double) numSamples / currentSampleRate) * 100.0);
        const double k = load > cpuLoadSmoothed ? 0.25 : 0.05;
        cpuLoadSmoothed += (load - cpuLoadSmoothed) * k;
        cpuLoadPercent = (float) cpuLoadSmoothed;
    }
    lastBlockTicks = endTicks;
}

juce::AudioTransportSource* VexlorAudioProcessor::positionMaster()
{
    // Stem 0 leads when it is loaded. Without it (drum stems alone, say) the
    // first loaded transport of the sounding mode takes over, so the loop and
    // the metronome never follow a transport that has nothing to play.
    if (stemLoaded[0])
        return &stemTransports[0];
    if (drumLaneMode)
    {
        for (int i = 0; i < numLanes; ++i)
            if (laneLoaded[(size_t) i])
                return &laneTransports[(size_t) i];
    }
    else
    {
        for (int i = 1; i < numStems; ++i)
            if (stemLoaded[(size_t) i])
                return &stemTransports[(size_t) i];
    }
    return nullptr;
}

void VexlorAudioProcessor::repositionAll (double seconds)
{
    stemTransports[0].setPosition (seconds);
    if (drumLaneMode)
    {
        for (int i = 0; i < numLanes; ++i)
        {
            laneTransports[(size_t) i].setPosition (seconds);
            laneGateGain[(size_t) i] = 0.0f;
            laneHoldSamples[(size_t) i] = 0;
        }
    }
    else
    {
        for (int i = 1; i < numStems; ++i)
            stemTransports[(size_t) i].setPosition (seconds);
    }
}

void VexlorAudioProcessor::renderChunk (float* const* output, int numChannels, int startSample, int n)
{
    juce::AudioBuffer<float> out (output, numChannels, startSample, n);
    juce::AudioBuffer<float> analyser (analyserBus.getArrayOfWritePointers(), numChannels, n);
    analyser.clear();

    const double sr = blockRate();
    const bool drumMode = drumLaneMode;

    // Whether anything plays (for the song-mode metronome).
    bool somethingPlays = false;
    if (drumMode)
    {
        for (auto& t : laneTransports)
            somethingPlays = somethingPlays || t.isPlaying();
    }
    else
    {
        for (auto& t : stemTransports)
            somethingPlays = somethingPlays || t.isPlaying();
    }

    // Loop jump.
    const double loopStart = loopStartSeconds, loopEnd = loopEndSeconds;
    if (isPlaying && loopEnabled && ! seekPending && loopEnd > loopStart + 0.05)
    {
        if (auto* master = positionMaster())
        {
            if (master->getCurrentPosition() >= loopEnd || ! master->isPlaying())
            {
                auto jump = [loopStart] (juce::AudioTransportSource& t)
                {
                    t.setPosition (loopStart);
                    if (! t.isPlaying())
                        t.start();
                };
                jump (stemTransports[0]);
                if (drumMode)
                {
                    for (int i = 0; i < numLanes; ++i)
                    {
                        jump (laneTransports[(size_t) i]);
                        laneGateGain[(size_t) i] = 0.0f;
                        laneHoldSamples[(size_t) i] = 0;
                    }
                }
                else
                {
                    for (int i = 1; i < numStems; ++i)
                        jump (stemTransports[(size_t) i]);
                }
                seekFadeGain = 1.0f;
                startFadeGain = 0.0f;
                somethingPlays = true;
            }
        }
    }

    const double tempo = bpm;
    const bool clicksOn = metronomeOn;
    const float clickVolume = metronomeVolume;

    // Stems and lanes.
    bool anySolo = false;
    for (auto& s : laneSolo)
        anySolo = anySolo || s.load();

    for (int i = 0; i < numLanes; ++i)
    {
        if (i < numStems && (! drumMode || i == 0))
        {
            juce::AudioBuffer<float> stem (stemRender.getArrayOfWritePointers(), numChannels, n);
            stem.clear();
            stemTransports[(size_t) i].getNextAudioBlock (juce::AudioSourceChannelInfo (&stem, 0, n));

            if (! drumMode)
            {
                if (! stemOn[(size_t) i])
                {
                    blockStemPeak[(size_t) i] = 0.0f;
                }
                else
                {
                    const auto gains = engine::stemPanGains (stemPan[(size_t) i], stemGain[(size_t) i]);
                    float meter = 0.0f;
                    if (! stem.hasBeenCleared())
                    {
                        for (int c = 0; c < numChannels; ++c)
                        {
                            const float g = c == 0 ? gains.left : gains.right;
                            out.addFrom (c, 0, stem, c, 0, n, g);
                            meter = juce::jmax (meter, stem.getMagnitude (c, 0, n) * g);
                        }
                    }
                    blockStemPeak[(size_t) i] = juce::jmax (blockStemPeak[(size_t) i], meter, 0.0f);
                }
            }
        }

        if (drumMode)
        {
            if (i < numStems)
                blockStemPeak[(size_t) i] = 0.0f;

            juce::AudioBuffer<float> lane (laneRender.getArrayOfWritePointers(), numChannels, n);
            lane.clear();
            auto& transport = laneTransports[(size_t) i];
            transport.getNextAudioBlock (juce::AudioSourceChannelInfo (&lane, 0, n));

            const bool sounds = anySolo ? laneSolo[(size_t) i].load() : ! laneMute[(size_t) i].load();
            if (! sounds)
                continue;

            // Each sample of the block reads the envelope at its own song time.
            const double blockStart = transport.getCurrentPosition() - (double) n / sr;
            const auto coeffs = engine::LaneGate::coefficientsFor (laneAttackMs[(size_t) i], laneReleaseMs[(size_t) i], sr);
            engine::LaneGate::State state { laneGateGain[(size_t) i], laneHoldSamples[(size_t) i] };
            engine::LaneGate::Envelope env;
            env.available = laneEnvelopeLock.tryEnter();
            if (env.available)
            {
                env.values = laneEnvelope[(size_t) i].begin();
                env.size = laneEnvelope[(size_t) i].size();
                env.peak = laneEnvelopePeak[(size_t) i];
            }
            engine::LaneGate::run (state, coeffs, laneThreshold[(size_t) i], env, blockStart, sr, gateGains.get(), n);
            if (env.available)
                laneEnvelopeLock.exit();
            laneGateGain[(size_t) i] = state.gain;
            if (env.available)
                laneHoldSamples[(size_t) i] = state.hold;

            if (lane.hasBeenCleared())
                continue;
            const auto pan = engine::lanePanGains (lanePan[(size_t) i]);
            const float volume = laneGain[(size_t) i];
            auto* l = lane.getWritePointer (0);
            juce::FloatVectorOperations::multiply (l, gateGains.get(), n);
            juce::FloatVectorOperations::multiply (l, pan.left * volume, n);
            if (numChannels > 1)
            {
                auto* r = lane.getWritePointer (1);
                juce::FloatVectorOperations::multiply (r, gateGains.get(), n);
                juce::FloatVectorOperations::multiply (r, pan.right * volume, n);
            }
            for (int c = 0; c < numChannels; ++c)
                out.addFrom (c, 0, lane, c, 0, n);
        }
    }

    // Transports of the other mode sound nothing, but are pulled all the same
    // (a stopped one only clears the scratch): JUCE's stop waits, up to a
    // second per transport, until the audio side has seen it, and the mode
    // may have been switched while they played.
    {
        juce::AudioBuffer<float> discard (stemRender.getArrayOfWritePointers(), numChannels, n);
        if (drumMode)
            for (int i = 1; i < numStems; ++i)
                stemTransports[(size_t) i].getNextAudioBlock (juce::AudioSourceChannelInfo (&discard, 0, n));
        else
            for (auto& t : laneTransports)
                t.getNextAudioBlock (juce::AudioSourceChannelInfo (&discard, 0, n));
    }

    // Sequencer, then the song-mode metronome on top of its clicks.
    int clickHighIndex = -1, clickLowIndex = -1;
    renderSequencer (out, tempo, clicksOn, clickHighIndex, clickLowIndex);
    if (somethingPlays && clicksOn)
        placeSongClicks (n, drumMode, tempo, clickHighIndex, clickLowIndex);

    if (clickRestartRequest.exchange (false))
        clickHighPosition = 0;
    mixClicks (out, clicksOn, clickVolume, clickHighIndex, clickLowIndex);

    mixPreviews (out, analyser);
    feedAnalyser (analyser);
    applyFades (out);
}

void VexlorAudioProcessor::renderSequencer (juce::AudioBuffer<float>& out, double tempo, bool clicksOn,
                                            int& clickHighIndex, int& clickLowIndex)
{
    if (! sequencerPlaying || ! sequencerLock.tryEnter())
        return;

    engine::StepSequencer::Block block;
    block.position = sequencerPosition;
    block.length = sequencerLength;
    block.increment = engine::StepSequencer::incrementFor (tempo, blockRate());
    block.metronomeOn = clicksOn;
    const int n = out.getNumSamples();
    engine::StepSequencer::render (sequencerLanes.data(), sequencerHits, block, out.getWritePointer (0),
                                   out.getNumChannels() > 1 ? out.getWritePointer (1) : nullptr, n);
    sequencerPosition = block.position;
    clickHighIndex = block.clickHigh;
    clickLowIndex = block.clickLow;
    sequencerLock.exit();
}

void VexlorAudioProcessor::placeSongClicks (int n, bool drumMode, double tempo, int& clickHighIndex, int& clickLowIndex)
{
    if (! beatTimesLock.tryEnter())
        return;

    juce::AudioTransportSource* master = nullptr;
    if (drumMode && laneTransports[0].isPlaying())
        master = &laneTransports[0];
    else if (stemLoaded[0])
        master = &stemTransports[0];
    else
        master = positionMaster();

    if (master != nullptr)
    {
        const double sr = blockRate();
        const double end = master->getCurrentPosition();
        const double start = juce::jmax (end - (double) n / sr, 0.0);
        const auto placement = metronomeBeatTimes.isEmpty()
                                   ? engine::MetronomeClicks::fromTempo (tempo, start, end, sr, n)
                                   : engine::MetronomeClicks::fromBeatTimes (metronomeBeatTimes.begin(), metronomeBeatTimes.size(),
                                                                             beatTimesOffset, start, end, sr, n);
        if (placement.high >= 0)
            clickHighIndex = placement.high;
        if (placement.low >= 0)
            clickLowIndex = placement.low;
    }
    beatTimesLock.exit();
}

void VexlorAudioProcessor::mixClicks (juce::AudioBuffer<float>& out, bool clicksOn, float volume,
                                      int clickHighIndex, int clickLowIndex)
{
    if (! clickLock.tryEnter())
        return;

    const int n = out.getNumSamples();
    const bool stereo = out.getNumChannels() > 1;

    // Plays one click from sample `from` up to `to`, from its position on.
    auto play = [&] (const juce::AudioBuffer<float>& click, int& pos, int from, int to)
    {
        const int len = click.getNumChannels() > 0 ? click.getNumSamples() : 0;
        if (pos < 0)
            return;
        if (pos >= len)
        {
            pos = -1;
            return;
        }
        const int m = juce::jmin (len - pos, to - from);
        if (m <= 0)
            return;
        const float* src = click.getReadPointer (0, pos);
        out.addFrom (0, from, src, m, volume);
        if (stereo)
            out.addFrom (1, from, src, m, volume);
        pos += m;
        if (pos >= len)
            pos = -1;
    };

    const int high = clicksOn && clickHigh.getNumSamples() > 0 ? clickHighIndex : -1;
    const int low = clicksOn && clickLow.getNumSamples() > 0 ? clickLowIndex : -1;

    // Cut the block where a click (re)starts; between cuts each click plays on.
    int cuts[4] = { 0, n, n, n };
    int numCuts = 1;
    if (high > 0)
        cuts[numCuts++] = high;
    if (low > 0 && low != high)
        cuts[numCuts++] = low;
    if (numCuts == 3 && cuts[1] > cuts[2])
        std::swap (cuts[1], cuts[2]);

    for (int s = 0; s < numCuts; ++s)
    {
        const int from = cuts[s], to = cuts[s + 1];
        if (from == high)
            clickHighPosition = 0;
        if (from == low)
            clickLowPosition = 0;
        play (clickHigh, clickHighPosition, from, to);
        play (clickLow, clickLowPosition, from, to);
    }
    clickLock.exit();
}

void VexlorAudioProcessor::mixPreviews (juce::AudioBuffer<float>& out, juce::AudioBuffer<float>& analyser)
{
    const int n = out.getNumSamples();
    const int numChannels = out.getNumChannels();

    if (previewPosition.load() >= 0 && previewLock.tryEnter())
    {
        int p = previewPosition.load();
        const int len = previewBuffer.getNumSamples();
        if (p >= 0 && p < len)
        {
            const int m = juce::jmin (len - p, n);
            const int srcChannels = previewBuffer.getNumChannels();
            if (srcChannels > 0)
            {
                const bool toAnalyser = previewFeedsAnalyser;
                for (int c = 0; c < numChannels; ++c)
                {
                    const float* src = previewBuffer.getReadPointer (juce::jmin (c, srcChannels - 1), p);
                    out.addFrom (c, 0, src, m);
                    if (toAnalyser)
                        analyser.addFrom (c, 0, src, m);
                }
            }
            // If stopPreview set -1 meanwhile, it stays -1.
            previewPosition.compare_exchange_strong (p, p + m >= len ? -1 : p + m);
        }
        else if (p >= len)
        {
            previewPosition.compare_exchange_strong (p, -1); // nothing left to play
        }
        previewLock.exit();
    }

    // The file preview is pulled every block, playing or not: its transport
    // only reports a stop once the audio side has seen it, and stopPreview
    // waits for that.
    juce::AudioBuffer<float> file (filePreviewRender.getArrayOfWritePointers(), numChannels, n);
    file.clear();
    previewTransport.getNextAudioBlock (juce::AudioSourceChannelInfo (&file, 0, n));
    if (! file.hasBeenCleared())
        for (int c = 0; c < numChannels; ++c)
        {
            out.addFrom (c, 0, file, c, 0, n);
            analyser.addFrom (c, 0, file, c, 0, n);
        }
}

void VexlorAudioProcessor::feedAnalyser (const juce::AudioBuffer<float>& analyser)
{
    const int n = analyser.getNumSamples();
    const int numChannels = analyser.getNumChannels();
    const float scale = 1.0f / (float) numChannels;
    for (int j = 0; j < n; ++j)
    {
        float mono = 0.0f;
        for (int c = 0; c < numChannels; ++c)
            mono += analyser.getSample (c, j);
        mono *= scale;

        if (analyserWriteIndex >= analyserSize)
        {
            if (! analyserReady)
            {
                std::copy (analyserRing.begin(), analyserRing.end(), analyserFftBuffer.begin());
                std::fill (analyserFftBuffer.begin() + analyserSize, analyserFftBuffer.end(), 0.0f);
                analyserReady = true;
            }
            analyserWriteIndex = 0;
        }
        analyserRing[(size_t) analyserWriteIndex++] = mono;
    }
}

void VexlorAudioProcessor::applyFades (juce::AudioBuffer<float>& out)
{
    const int n = out.getNumSamples();
    const int numChannels = out.getNumChannels();
    const float sr = (float) blockRate();

    auto ramp = [&] (float gain, float step, bool down)
    {
        for (int j = 0; j < n; ++j)
        {
            gain = down ? juce::jmax (gain - step, 0.0f) : juce::jmin (gain + step, 1.0f);
            for (int c = 0; c < numChannels; ++c)
                out.getWritePointer (c)[j] *= gain;
        }
        return gain;
    };

    const float seekStep = 1.0f / juce::jmax (0.006f * sr, 1.0f);
    if (seekPending)
    {
        const float g = ramp (seekFadeGain, seekStep, true);
        seekFadeGain = g;
        if (g <= 0.0f && seekLock.tryEnter())
        {
            // Target and flag are taken together: a target written after this
            // raises the flag again and is served by the next blocks.
            const bool pending = seekPending.exchange (false);
            const double target = pendingSeekSeconds;
            seekLock.exit();
            if (pending && target >= 0.0)
                repositionAll (target);
        }
    }
    else if (seekFadeGain < 1.0f)
    {
        seekFadeGain = ramp (seekFadeGain, seekStep, false);
    }

    if (startFadeGain < 1.0f)
    {
        const float step = 1.0f / juce::jmax (0.004f * sr, 1.0f);
        startFadeGain = ramp (startFadeGain, step, false);
    }
}

//==============================================================================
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

bool VexlorAudioProcessor::isHosted() const
{
    return wrapperType != wrapperType_Standalone && juce::JUCEApplicationBase::getInstance() == nullptr;
}

void VexlorAudioProcessor::getStateInformation (juce::MemoryBlock& destData)
{
    if (! isHosted())
        return;

    if (auto* mm = juce::MessageManager::getInstanceWithoutCreating(); mm != nullptr && mm->isThisTheMessageThread())
        if (auto* editor = dynamic_cast<VexlorAudioProcessorEditor*> (getActiveEditor()))
            editor->exportSnapshotToProcessor();

    juce::String snapshot;
    {
        const juce::ScopedLock sl (sessionLock);
        snapshot = sessionJson;
    }
    engine::HostStateBlock::write (snapshot, destData);
}

void VexlorAudioProcessor::setStateInformation (const void* data, int sizeInBytes)
{
    if (! isHosted())
        return;

    const auto snapshot = engine::HostStateBlock::read (data, sizeInBytes);
    if (snapshot.isEmpty())
        return;
    {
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

//==============================================================================
// Loading and transport (message thread)

double VexlorAudioProcessor::loadingSampleRate() const
{
    const double r = getSampleRate();
    return r > 0.0 ? r : 44100.0;
}

void VexlorAudioProcessor::detach (juce::AudioTransportSource& transport, std::unique_ptr<juce::AudioFormatReaderSource>& slot,
                                   std::atomic<bool>& loaded)
{
    loaded = false;
    transport.stop();
    transport.setSource (nullptr);
    slot.reset();
}

bool VexlorAudioProcessor::attachFile (juce::AudioTransportSource& transport, std::unique_ptr<juce::AudioFormatReaderSource>& slot,
                                       std::atomic<bool>& loaded, SourceRate& rate, std::unique_ptr<juce::AudioFormatReader> reader)
{
    detach (transport, slot, loaded);
    if (reader == nullptr)
        return false;
    rate.fileRate = reader->sampleRate;
    rate.corrected = rate.fileRate != currentSampleRate;
    auto source = std::make_unique<juce::AudioFormatReaderSource> (reader.release(), true);
    source->setLooping (false);
    transport.setSource (source.get(), 0, nullptr, rate.corrected ? rate.fileRate : 0.0);
    slot = std::move (source);
    loaded = true;
    return true;
}

void VexlorAudioProcessor::matchDeviceRate (juce::AudioTransportSource& transport, juce::AudioFormatReaderSource* source,
                                            SourceRate& rate, double position)
{
    if (source == nullptr || rate.corrected == (rate.fileRate != currentSampleRate))
        return;
    // Re-attaching stops and rewinds the transport: keep its place and state.
    const bool wasPlaying = transport.isPlaying();
    rate.corrected = ! rate.corrected;
    transport.setSource (source, 0, nullptr, rate.corrected ? rate.fileRate : 0.0);
    transport.setPosition (position);
    if (wasPlaying)
        transport.start();
}

bool VexlorAudioProcessor::loadAudioFile (const juce::String& path)
{
    return loadStemFiles (path, {}, {}, {});
}

bool VexlorAudioProcessor::loadStemFiles (const juce::String& drums, const juce::String& bass,
                                          const juce::String& other, const juce::String& vocals)
{
    clearAllAudioSources();

    bool allLoaded = true;
    const juce::String paths[numStems] = { drums, bass, other, vocals };
    for (int i = 0; i < numStems; ++i)
    {
        if (paths[i].isEmpty())
            continue;
        auto reader = engine::openAudioFile (formatManager, juce::File (paths[i]));
        if (reader == nullptr)
        {
            allLoaded = false;
            continue;
        }

        stemHeadroomDb[(size_t) i] = engine::measureHeadroomDb (*reader);

        if (i == 0)
        {
            engine::readAndResampleBuffer (*reader, memoryBuffers[0], loadingSampleRate());
            adoptDeviceRate = ! (getSampleRate() > 0.0);
            materialSampleRate = loadingSampleRate();
            sampleRateChangePending = false;
        }

        attachFile (stemTransports[(size_t) i], stemReaderSources[(size_t) i], stemLoaded[(size_t) i], stemRates[(size_t) i],
                    std::move (reader));
    }
    return allLoaded;
}

bool VexlorAudioProcessor::loadDrumStems (const juce::StringArray& paths)
{
    bool allLoaded = true;
    for (int i = 0; i < numLanes; ++i)
    {
        if (i < numStems)
            stemMeter[(size_t) i] = 0.0f;
        detach (laneTransports[(size_t) i], laneReaderSources[(size_t) i], laneLoaded[(size_t) i]);
        const auto path = paths[i];
        if (path.isEmpty())
            continue;
        auto reader = engine::openAudioFile (formatManager, juce::File (path));
        if (reader == nullptr)
        {
            allLoaded = false;
            continue;
        }
        attachFile (laneTransports[(size_t) i], laneReaderSources[(size_t) i], laneLoaded[(size_t) i], laneRates[(size_t) i],
                    std::move (reader));
    }
    return allLoaded;
}

bool VexlorAudioProcessor::loadDrumStemIntoMemory (int laneIndex, const juce::String& path)
{
    if (laneIndex < 0 || laneIndex >= numLanes)
        return false;
    auto& dest = memoryBuffers[(size_t) laneIndex + 1];
    const juce::File file (path);
    if (path.isEmpty() || ! file.existsAsFile())
    {
        dest.setSize (0, 0);
        return path.isEmpty();
    }
    auto reader = engine::openAudioFile (formatManager, file);
    if (reader == nullptr)
        return false; // keeps what it held
    juce::AudioBuffer<float> decoded;
    if (! engine::readAndResampleBuffer (*reader, decoded, loadingSampleRate()))
        return false;
    dest = std::move (decoded);
    return true;
}

void VexlorAudioProcessor::clearAllAudioSources()
{
    for (int i = 0; i < numStems; ++i)
    {
        detach (stemTransports[(size_t) i], stemReaderSources[(size_t) i], stemLoaded[(size_t) i]);
        stemHeadroomDb[(size_t) i] = 6.0;
    }
    for (int i = 0; i < numLanes; ++i)
    {
        detach (laneTransports[(size_t) i], laneReaderSources[(size_t) i], laneLoaded[(size_t) i]);
        memoryBuffers[(size_t) i + 1].setSize (0, 0);
    }
    resetLaneAndStemSettings();
    for (int i = 0; i < numLanes; ++i)
    {
        const juce::SpinLock::ScopedLockType sl (laneEnvelopeLock);
        laneEnvelope[(size_t) i].clear();
        laneEnvelopePeak[(size_t) i] = 1.0f;
    }

    drumLaneMode = false;
    isPlaying = false;
    loopEnabled = false;
    loopStartSeconds = 0.0;
    loopEndSeconds = 0.0;
    cancelPendingSeek();
    seekFadeGain = 1.0f;

    {
        const juce::SpinLock::ScopedLockType sl (beatTimesLock);
        metronomeOn = false;
        metronomeBeatTimes.clear();
        beatTimesOffset = 0.0;
    }
    {
        const juce::SpinLock::ScopedLockType sl (previewLock);
        previewPosition = -1;
        previewBuffer.setSize (0, 0);
    }
    {
        const juce::SpinLock::ScopedLockType sl (sequencerLock);
        sequencerPlaying = false;
        sequencerPosition = 0.0;
        sequencerLength = 16;
        for (int l = 0; l < numLanes; ++l)
        {
            sequencerLanes[(size_t) l].oneShot.setSize (0, 0);
            for (auto& v : sequencerLanes[(size_t) l].voicePos)
                v = -1;
            for (auto& h : sequencerHits[l])
                h = 0;
        }
    }

    padVersionBuffers.clear();
    originalPadVersionBuffers.clear();
    rawSampleBuffers.clear();
    originalRawSampleBuffers.clear();
    customV1Times.clear();
    originalV1Times.clear();
    memoryBuffers[0].setSize (0, 0);

    materialSampleRate = 0.0;
    adoptDeviceRate = false;
    sampleRateChangePending = false;
}

void VexlorAudioProcessor::cancelPendingSeek()
{
    const juce::SpinLock::ScopedLockType sl (seekLock);
    seekPending = false;
    pendingSeekSeconds = -1.0;
}

bool VexlorAudioProcessor::anyTransportPlaying() const
{
    for (auto& t : stemTransports)
        if (t.isPlaying())
            return true;
    for (auto& t : laneTransports)
        if (t.isPlaying())
            return true;
    return false;
}

void VexlorAudioProcessor::startModeTransports()
{
    stemTransports[0].start();
    if (drumLaneMode)
    {
        for (int i = 1; i < numStems; ++i)
            stemTransports[(size_t) i].stop();
        for (int i = 0; i < numLanes; ++i)
        {
            laneTransports[(size_t) i].start();
            laneGateGain[(size_t) i] = 0.0f;
        }
    }
    else
    {
        for (int i = 1; i < numStems; ++i)
            stemTransports[(size_t) i].start();
        for (int i = 0; i < numLanes; ++i)
        {
            laneTransports[(size_t) i].stop();
            laneGateGain[(size_t) i] = 0.0f;
        }
    }
}

void VexlorAudioProcessor::setPlaybackState (bool play)
{
    isPlaying = play;
    if (play)
    {
        startModeTransports();
        seekFadeGain = 1.0f;
        startFadeGain = 0.0f;
        return;
    }

    cancelPendingSeek();
    for (auto& t : stemTransports)
        t.stop();
    for (int i = 0; i < numLanes; ++i)
    {
        laneTransports[(size_t) i].stop();
        laneGateGain[(size_t) i] = 0.0f;
    }
}

void VexlorAudioProcessor::setPlaybackPosition (double seconds)
{
    if (anyTransportPlaying())
    {
        const juce::SpinLock::ScopedLockType sl (seekLock);
        pendingSeekSeconds = seconds;
        seekPending = true;
        return;
    }

    cancelPendingSeek();
    for (auto& t : stemTransports)
        t.setPosition (seconds);
    for (int i = 0; i < numLanes; ++i)
    {
        laneTransports[(size_t) i].setPosition (seconds);
        laneGateGain[(size_t) i] = 0.0f;
        laneHoldSamples[(size_t) i] = 0;
    }

    if (isPlaying)
    {
        stemTransports[0].start();
        if (drumLaneMode)
        {
            for (auto& t : laneTransports)
                t.start();
        }
        else
        {
            for (int i = 1; i < numStems; ++i)
                stemTransports[(size_t) i].start();
        }
        startFadeGain = 0.0f;
    }
}

void VexlorAudioProcessor::stopPreview()
{
    previewPosition = -1;
    previewTransport.stop();
    previewTransport.setSource (nullptr);
    previewReaderSource.reset();
}

void VexlorAudioProcessor::stopAllPlayback()
{
    setPlaybackState (false);
    stopPreview();
    const juce::SpinLock::ScopedLockType sl (sequencerLock);
    sequencerPlaying = false;
}

//==============================================================================
// Step sequencer (message thread)

void VexlorAudioProcessor::setSequencerPattern (const int hits[numLanes][numSequencerSteps])
{
    // The lookups copy buffers; do them before taking the lock so the audio
    // thread finds it busy only for the hand-over.
    std::array<juce::AudioBuffer<float>, numLanes> oneShots;
    for (int l = 0; l < numLanes; ++l)
    {
        juce::StringArray names;
        for (const char* name : drums::kRowSampleNames[(size_t) l])
            if (name != nullptr)
                names.add (name);
        oneShots[(size_t) l] = engine::findOneShotBuffer (names, padVersionBuffers, rawSampleBuffers,
                                                          originalPadVersionBuffers, originalRawSampleBuffers);
    }

    const juce::SpinLock::ScopedLockType sl (sequencerLock);
    for (int l = 0; l < numLanes; ++l)
    {
        for (int s = 0; s < numSequencerSteps; ++s)
            sequencerHits[l][s] = hits[l][s];
        std::swap (sequencerLanes[(size_t) l].oneShot, oneShots[(size_t) l]);
    }
}

void VexlorAudioProcessor::setSequencerPlaying (bool play)
{
    const juce::SpinLock::ScopedLockType sl (sequencerLock);
    if (play && ! sequencerPlaying)
    {
        sequencerPosition = 0.0;
        for (auto& lane : sequencerLanes)
            for (auto& v : lane.voicePos)
                v = -1;
    }
    sequencerPlaying = play;
}

//==============================================================================
// Metronome

void VexlorAudioProcessor::loadMetronomeFiles (double sampleRate)
{
    double rate = sampleRate;
    if (! (rate > 0.0))
        rate = currentSampleRate > 0.0 ? currentSampleRate : 44100.0;

    const auto library = resolveLibraryFolder().getChildFile ("Metronome");
    const auto fallback = juce::File::getSpecialLocation (juce::File::userDesktopDirectory)
                              .getChildFile ("TAMRIL_Library")
                              .getChildFile ("Metronome");

    auto loadClick = [&] (const char* fileName, bool downbeat)
    {
        for (const auto& folder : { library, fallback })
        {
            if (auto reader = engine::openAudioFile (formatManager, folder.getChildFile (fileName)))
            {
                juce::AudioBuffer<float> decoded;
                if (engine::readAndResampleBuffer (*reader, decoded, rate) && decoded.getNumSamples() > 0)
                    return decoded;
            }
        }
        return engine::MetronomeClicks::synthesise (downbeat, rate);
    };

    auto high = loadClick ("click_high.wav", true);
    auto low = loadClick ("click_low.wav", false);
    {
        const juce::SpinLock::ScopedLockType sl (clickLock);
        std::swap (clickHigh, high);
        std::swap (clickLow, low);
    }
    clickSampleRate = rate;
}

// JUCE's plug-in wrappers create the processor through this hook.
juce::AudioProcessor* JUCE_CALLTYPE createPluginFilter()
{
    return new VexlorAudioProcessor();
}
