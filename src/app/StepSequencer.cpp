/*
 * Turns a play position in steps into mixed audio, one block at a time. render walks the block
 * sample by sample, queues the triggers it passes and marks metronome clicks through beatCrossing;
 * its flush then mixes each lane with mixVoices and restarts voices at their trigger samples.
 * Nothing is kept in the class: position lives in the Block and voices in the lanes, so both must
 * carry over from block to block.
 */
#include "app/StepSequencer.h"

#include <cmath>

namespace tamril::engine
{
int StepSequencer::beatCrossing (double prev, double next) noexcept
{
    // Takes the last beat line at or below next. The test includes prev but not next, so a beat
    // landed on exactly counts once, in the following move. From 3.9 to 4.1 gives beat 1, a normal
    // click; from 15.9 to 16.1 gives beat 4, a downbeat.
    const double b = std::floor (next / 4.0) * 4.0;
    if (!(prev <= b && b < next))
        return -1;
    const auto beat = (juce::int64) (b / 4.0);
    return beat % 4 == 0 ? 1 : 0;
}

void StepSequencer::mixVoices (SequencerLane& lane, float* left, float* right, int from, int to) noexcept
{
    if (to <= from)
        return;
    {
        const int len = lane.oneShot.getNumSamples();
        const int chans = lane.oneShot.getNumChannels();
        if (chans < 1 || len < 1)
            return;
        const float* srcL = lane.oneShot.getReadPointer (0);
        const float* srcR = lane.oneShot.getReadPointer (chans >= 2 ? 1 : 0);
        for (auto& voice : lane.voicePos)
        {
            int p = voice.load (std::memory_order_relaxed);
            if (p < 0)
                continue;
            if (p >= len)
            {
                voice.store (-1, std::memory_order_relaxed);
                continue;
            }
            // With 100 samples of the sound left and 256 to fill, only 100 are added and the voice
            // goes idle.
            const int m = juce::jmin (len - p, to - from);
            juce::FloatVectorOperations::add (left + from, srcL + p, m);
            if (right != nullptr)
                juce::FloatVectorOperations::add (right + from, srcR + p, m);
            p += m;
            voice.store (p >= len ? -1 : p, std::memory_order_relaxed);
        }
    }
}

void StepSequencer::render (SequencerLane* lanes, const std::array<int, numSteps>* hits, Block& block,
                            float* left, float* right, int numSamples) noexcept
{
    double pos = block.position;
    const int len = block.length;

    // Triggers are collected first and the voices mixed lane by lane after,
    // each lane cut only where one of its own voices restarts. A full event
    // list is flushed early, so any number of triggers fits.
    struct Trigger
    {
        int sample, lane;
    };
    constexpr int maxTriggers = 256;
    Trigger triggers[maxTriggers];
    int numTriggers = 0;
    int mixedUpTo = 0;

    // Triggers are queued in sample order, so each lane's cuts run forward. A trigger at 100 in a
    // 512 block mixes 0 to 100, restarts a slot, then mixes 100 to 512. The slot is taken even if
    // still sounding, so a 33rd overlapping trigger replaces the oldest voice.
    auto flush = [&] (int upTo)
    {
        for (int l = 0; l < numLanes; ++l)
        {
            int from = mixedUpTo;
            for (int t = 0; t < numTriggers; ++t)
            {
                if (triggers[t].lane != l)
                    continue;
                const int at = triggers[t].sample;
                mixVoices (lanes[l], left, right, from, at);
                from = at;
                auto& lane = lanes[l];
                const int slot = juce::jlimit (0, SequencerLane::numVoices - 1, lane.nextVoice.load (std::memory_order_relaxed));
                lane.voicePos[(size_t)slot].store (0, std::memory_order_relaxed);
                lane.nextVoice.store ((slot + 1) % SequencerLane::numVoices, std::memory_order_relaxed);
            }
            mixVoices (lanes[l], left, right, from, upTo);
        }
        mixedUpTo = upTo;
        numTriggers = 0;
    };

    // The step being played, and per lane the next of its triggers in it.
    int currentStep = -1;
    int hitCount[numLanes]{};
    int nextIndex[numLanes]{};
    double nextTime[numLanes]{};
    int activeLanes[numLanes];
    int numActive = 0;

    for (int j = 0; j < numSamples; ++j)
    {
        double prev = pos;
        double next = pos + block.increment;
        bool wrapped = false;
        // Shifting prev as well keeps the move continuous: with length 16, 15.95 to 16.05 becomes
        // -0.05 to 0.05, which still crosses the trigger and beat at 0.
        if (len > 0 && next >= len)
        {
            next -= len;
            prev -= len;
            wrapped = true;
        }

        if (block.metronomeOn)
        {
            const int kind = beatCrossing (prev, next);
            if (kind == 1)
                block.clickHigh = j;
            else if (kind == 0)
                block.clickLow = j;
        }

        const auto step = (int)next;
        const bool inPattern = next >= 0.0 && step < len && step < numSteps;
        if (!inPattern)
        {
            currentStep = -1;
            numActive = 0;
        }
        else
        {
            // The wrap check matters for a one-step pattern, where the step number never changes.
            if (step != currentStep || wrapped)
            {
                currentStep = step;
                numActive = 0;
                for (int l = 0; l < numLanes; ++l)
                {
                    const int h = hits[l][step];
                    if (h <= 0)
                        continue;
                    hitCount[l] = h;
                    // Start just below the first trigger that can still fire.
                    nextIndex[l] = juce::jmax (0, (int)std::ceil ((prev - step) * h) - 1);
                    // With 4 hits and prev at 5.6, the index is 2 and the time 5.5, which the loop
                    // below passes over before reaching 5.75.
                    nextTime[l] = step + (double)nextIndex[l] / h;
                    activeLanes[numActive++] = l;
                }
            }

            for (int a = 0; a < numActive; ++a)
            {
                const int l = activeLanes[a];
                while (nextIndex[l] < hitCount[l] && nextTime[l] < next)
                {
                    if (prev <= nextTime[l])
                    {
                        // Mixing stops short of sample j, so the trigger about to be queued there
                        // is still ahead of the mixed part.
                        if (numTriggers == maxTriggers)
                            flush (j);
                        triggers[numTriggers++] = {j, l};
                    }
                    ++nextIndex[l];
                    nextTime[l] = step + (double)nextIndex[l] / hitCount[l];
                }
            }
        }
        pos = next;
    }

    // Runs even with no triggers queued, since voices from earlier blocks may still be sounding.
    flush (numSamples);
    block.position = pos;
}
} // namespace tamril::engine
