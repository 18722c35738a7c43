// The render pipeline: processBlock and everything it calls. Audio thread
// only. Nothing here waits on the message thread: the shared spin locks are
// only tried, shared scalars are atomics, no file is opened or decoded (the
// file sources are read ahead on their own thread) and nothing is allocated
// (a device block longer than the scratch buffers is rendered in chunks).

#include "app/PluginProcessor.h"
#include "app/LaneGate.h"
#include "app/MetronomeClicks.h"
#include "app/PanLaw.h"
#include "app/StepSequencer.h"

using namespace tamril;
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
        stemMeter[(size_t)i] = blockStemPeak[(size_t)i];

    const float left = buffer.getMagnitude (0, 0, numSamples);
    outputPeakLeft = left;
    outputPeakRight = numChannels > 1 ? buffer.getMagnitude (1, 0, numSamples) : left;

    const auto endTicks = juce::Time::getHighResolutionTicks();
    if (currentSampleRate > 0.0)
    {
        const double elapsed = juce::Time::highResolutionTicksToSeconds (endTicks - startTicks);
        const double load = juce::jlimit (0.0, 100.0, elapsed / ((double)numSamples / currentSampleRate) * 100.0);
        const double k = load > cpuLoadSmoothed ? 0.25 : 0.05;
        cpuLoadSmoothed += (load - cpuLoadSmoothed) * k;
        cpuLoadPercent = (float)cpuLoadSmoothed;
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
        for (auto l : drums::allOf<Lane>)
            if (laneLoaded[l])
                return &laneTransports[l];
    }
    else
    {
        for (int i = 1; i < numStems; ++i)
            if (stemLoaded[(size_t)i])
                return &stemTransports[(size_t)i];
    }
    return nullptr;
}

void VexlorAudioProcessor::repositionAll (double seconds)
{
    stemTransports[0].setPosition (seconds);
    if (drumLaneMode)
    {
        for (auto l : drums::allOf<Lane>)
        {
            laneTransports[l].setPosition (seconds);
            laneGateGain[l] = 0.0f;
            laneHoldSamples[l] = 0;
        }
    }
    else
    {
        for (int i = 1; i < numStems; ++i)
            stemTransports[(size_t)i].setPosition (seconds);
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

    // Loop jump, when the end was reached since the last block looked.
    if (jumpToLoopStartIfDue (drumMode))
        somethingPlays = true;

    const double tempo = bpm;
    const bool clicksOn = metronomeOn;
    const float clickVolume = metronomeVolume;

    // Stems and lanes.
    bool anySolo = false;
    for (auto& s : laneSolo)
        anySolo = anySolo || s.load();

    for (int i = 0; i < numLanes; ++i)
    {
        if (i < numStems && (!drumMode || i == 0))
        {
            juce::AudioBuffer<float> stem (stemRender.getArrayOfWritePointers(), numChannels, n);
            stem.clear();
            stemTransports[(size_t)i].getNextAudioBlock (juce::AudioSourceChannelInfo (&stem, 0, n));

            if (!drumMode)
            {
                if (!stemOn[(size_t)i])
                {
                    blockStemPeak[(size_t)i] = 0.0f;
                }
                else
                {
                    const auto gains = engine::stemPanGains (stemPan[(size_t)i], stemGain[(size_t)i]);
                    float meter = 0.0f;
                    if (!stem.hasBeenCleared())
                    {
                        for (int c = 0; c < numChannels; ++c)
                        {
                            const float g = c == 0 ? gains.left : gains.right;
                            out.addFrom (c, 0, stem, c, 0, n, g);
                            meter = juce::jmax (meter, stem.getMagnitude (c, 0, n) * g);
                        }
                    }
                    blockStemPeak[(size_t)i] = juce::jmax (blockStemPeak[(size_t)i], meter, 0.0f);
                }
            }
        }

        if (drumMode)
        {
            if (i < numStems)
                blockStemPeak[(size_t)i] = 0.0f;

            // The loop counts stems and lanes alike; from here on i is a lane.
            const auto ln = drums::orderAt<Lane> (i);

            juce::AudioBuffer<float> lane (laneRender.getArrayOfWritePointers(), numChannels, n);
            lane.clear();
            auto& transport = laneTransports[ln];
            transport.getNextAudioBlock (juce::AudioSourceChannelInfo (&lane, 0, n));

            const bool sounds = anySolo ? laneSolo[ln].load() : !laneMute[ln].load();
            if (!sounds)
                continue;

            // Each sample of the block reads the envelope at its own song time.
            const double blockStart = transport.getCurrentPosition() - (double)n / sr;
            const auto coeffs = engine::LaneGate::coefficientsFor (laneAttackMs[ln], laneReleaseMs[ln], sr);
            engine::LaneGate::State state{laneGateGain[ln], laneHoldSamples[ln]};
            engine::LaneGate::Envelope env;
            env.available = laneEnvelopeLock.tryEnter();
            if (env.available)
            {
                env.values = laneEnvelope[ln].begin();
                env.size = laneEnvelope[ln].size();
                env.peak = laneEnvelopePeak[ln];
            }
            engine::LaneGate::run (state, coeffs, laneThreshold[ln], env, blockStart, sr, gateGains.get(), n);
            if (env.available)
                laneEnvelopeLock.exit();
            laneGateGain[ln] = state.gain;
            if (env.available)
                laneHoldSamples[ln] = state.hold;

            if (lane.hasBeenCleared())
                continue;
            const auto pan = engine::lanePanGains (lanePan[ln]);
            const float volume = laneGain[ln];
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
                stemTransports[(size_t)i].getNextAudioBlock (juce::AudioSourceChannelInfo (&discard, 0, n));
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

    // A loop end reached in this block is jumped now rather than at the
    // start of the next one: the read-ahead then has a block's time to fetch
    // the loop start. The next block is the same either way. A block that
    // ended a faded seek leaves the loop to the next block, as the seek's
    // target is where playback now stands.
    if (!applyFades (out))
        jumpToLoopStartIfDue (drumMode);
}

bool VexlorAudioProcessor::jumpToLoopStartIfDue (bool drumMode)
{
    const double loopStart = loopStartSeconds, loopEnd = loopEndSeconds;
    if (!(isPlaying && loopEnabled && !seekPending && loopEnd > loopStart + 0.05))
        return false;
    auto* master = positionMaster();
    if (master == nullptr || (master->getCurrentPosition() < loopEnd && master->isPlaying()))
        return false;

    auto jump = [loopStart] (juce::AudioTransportSource& t)
    {
        t.setPosition (loopStart);
        if (!t.isPlaying())
            t.start();
    };
    jump (stemTransports[0]);
    if (drumMode)
    {
        for (auto l : drums::allOf<Lane>)
        {
            jump (laneTransports[l]);
            laneGateGain[l] = 0.0f;
            laneHoldSamples[l] = 0;
        }
    }
    else
    {
        for (int i = 1; i < numStems; ++i)
            jump (stemTransports[(size_t)i]);
    }
    // Not faded out; what follows the jump fades in over 4 ms.
    seekFadeGain = 1.0f;
    startFadeGain = 0.0f;
    return true;
}

void VexlorAudioProcessor::renderSequencer (juce::AudioBuffer<float>& out, double tempo, bool clicksOn,
                                            int& clickHighIndex, int& clickLowIndex)
{
    if (!sequencerPlaying || !sequencerLock.tryEnter())
        return;

    engine::StepSequencer::Block block;
    block.position = sequencerPosition;
    block.length = sequencerLength;
    block.increment = engine::StepSequencer::incrementFor (tempo, blockRate());
    block.metronomeOn = clicksOn;
    const int n = out.getNumSamples();
    engine::StepSequencer::render (sequencerLanes.data(), sequencerHits.data(), block, out.getWritePointer (0),
                                   out.getNumChannels() > 1 ? out.getWritePointer (1) : nullptr, n);
    sequencerPosition = block.position;
    clickHighIndex = block.clickHigh;
    clickLowIndex = block.clickLow;
    sequencerLock.exit();
}

void VexlorAudioProcessor::placeSongClicks (int n, bool drumMode, double tempo, int& clickHighIndex, int& clickLowIndex)
{
    if (!beatTimesLock.tryEnter())
        return;

    juce::AudioTransportSource* master = nullptr;
    if (drumMode && laneTransports[drums::analysisKick].isPlaying())
        master = &laneTransports[drums::analysisKick];
    else if (stemLoaded[0])
        master = &stemTransports[0];
    else
        master = positionMaster();

    if (master != nullptr)
    {
        const double sr = blockRate();
        const double end = master->getCurrentPosition();
        const double start = juce::jmax (end - (double)n / sr, 0.0);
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
    if (!clickLock.tryEnter())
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
    int cuts[4] = {0, n, n, n};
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
    if (!file.hasBeenCleared())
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
    const float scale = 1.0f / (float)numChannels;
    for (int j = 0; j < n; ++j)
    {
        float mono = 0.0f;
        for (int c = 0; c < numChannels; ++c)
            mono += analyser.getSample (c, j);
        mono *= scale;

        if (analyserWriteIndex >= analyserSize)
        {
            if (!analyserReady)
            {
                std::copy (analyserRing.begin(), analyserRing.end(), analyserFftBuffer.begin());
                std::fill (analyserFftBuffer.begin() + analyserSize, analyserFftBuffer.end(), 0.0f);
                analyserReady = true;
            }
            analyserWriteIndex = 0;
        }
        analyserRing[(size_t)analyserWriteIndex++] = mono;
    }
}

bool VexlorAudioProcessor::applyFades (juce::AudioBuffer<float>& out)
{
    bool repositioned = false;
    const int n = out.getNumSamples();
    const int numChannels = out.getNumChannels();
    const float sr = (float)blockRate();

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
            {
                repositionAll (target);
                repositioned = true;
            }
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
    return repositioned;
}
