#include "app/StepSequencer.h"

#include <cmath>

namespace tamril::engine
{
int StepSequencer::beatCrossing (double prev, double next) noexcept
{
    const double b = std::floor (next / 4.0) * 4.0;
    if (! (prev <= b && b < next))
        return -1;
    const auto beat = (juce::int64) (b / 4.0);
    return beat % 4 == 0 ? 1 : 0;
}

void StepSequencer::mixVoices (SequencerLane* lanes, float* left, float* right, int from, int to) noexcept
{
    if (to <= from)
        return;
    for (int l = 0; l < numLanes; ++l)
    {
        auto& lane = lanes[l];
        const int len = lane.oneShot.getNumSamples();
        const int chans = lane.oneShot.getNumChannels();
        if (chans < 1 || len < 1)
            continue;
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
            const int m = juce::jmin (len - p, to - from);
            juce::FloatVectorOperations::add (left + from, srcL + p, m);
            if (right != nullptr)
                juce::FloatVectorOperations::add (right + from, srcR + p, m);
            p += m;
            voice.store (p >= len ? -1 : p, std::memory_order_relaxed);
        }
    }
}

void StepSequencer::render (SequencerLane* lanes, const int (*hits)[numSteps], Block& block,
                            float* left, float* right, int numSamples) noexcept
{
    double pos = block.position;
    const int len = block.length;
    int mixedUpTo = 0;

    for (int j = 0; j < numSamples; ++j)
    {
        double prev = pos;
        double next = pos + block.increment;
        if (len > 0 && next >= len)
        {
            next -= len;
            prev -= len;
        }

        if (block.metronomeOn)
        {
            const int kind = beatCrossing (prev, next);
            if (kind == 1)
                block.clickHigh = j;
            else if (kind == 0)
                block.clickLow = j;
        }

        const auto step = (int) next;
        if (next >= 0.0 && step < len && step < numSteps)
        {
            for (int l = 0; l < numLanes; ++l)
            {
                const int h = hits[l][step];
                if (h <= 0)
                    continue;
                // Only the triggers between prev and next can fire; start the
                // search just below the first of them.
                int k = juce::jmax (0, (int) std::ceil ((prev - step) * h) - 1);
                for (; k < h; ++k)
                {
                    const double trigger = step + (double) k / h;
                    if (trigger >= next)
                        break;
                    if (prev <= trigger)
                    {
                        // Everything before this sample plays with the old voices.
                        mixVoices (lanes, left, right, mixedUpTo, j);
                        mixedUpTo = j;
                        auto& lane = lanes[l];
                        const int slot = juce::jlimit (0, SequencerLane::numVoices - 1, lane.nextVoice.load (std::memory_order_relaxed));
                        lane.voicePos[(size_t) slot].store (0, std::memory_order_relaxed);
                        lane.nextVoice.store ((slot + 1) % SequencerLane::numVoices, std::memory_order_relaxed);
                    }
                }
            }
        }
        pos = next;
    }

    mixVoices (lanes, left, right, mixedUpTo, numSamples);
    block.position = pos;
}
} // namespace tamril::engine
