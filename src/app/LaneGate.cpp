/*
 * Turns a lane's envelope into one gain per sample. Times in milliseconds first become per-sample
 * steps and frame counts, which must be computed for the same sample rate that run is given. The
 * run then walks the block in stretches that share an envelope frame, decides open or closed for
 * each, and ramps the gain towards it. Gain and remaining hold travel from block to block in
 * State.
 */
#include "app/LaneGate.h"

#include <cmath>

namespace tamril::engine
{
LaneGate::Coefficients LaneGate::coefficientsFor (float attackMs, float releaseMs, double sampleRate) noexcept
{
    const float a = juce::jmax (0.0f, attackMs);
    const float r = juce::jmax (0.0f, releaseMs);
    const float sr = (float)sampleRate;
    // The minimum times bound only the ramps; look-ahead and hold use the times as set. At 48 kHz
    // an attack of 2 ms ramps over 240 samples and looks 0 frames ahead, while 12 ms ramps over
    // 576 and looks 2 (2.25 truncated).
    const float riseSeconds = a < 5.0f ? minRiseSeconds : a * 0.001f;
    const float fallSeconds = r < 30.0f ? minFallSeconds : r * 0.001f;

    Coefficients c;
    c.rise = 1.0f / (riseSeconds * sr);
    c.fall = 1.0f / (fallSeconds * sr);
    c.lookFrames = (int)(((double)a * 0.001) / frameSeconds);
    c.holdSamples = (int)((double)r * 0.001 * sampleRate);
    return c;
}

void LaneGate::run (State& state, const Coefficients& c, float threshold, const Envelope& env,
                    double startSeconds, double sampleRate, float* gainsOut, int numSamples) noexcept
{
    float g = state.gain;
    int hold = state.hold;

    auto move = [&] (float target)
    {
        if (target > g)
            g = juce::jmin (g + c.rise, 1.0f);
        else if (g > target)
            g = juce::jmax (g - c.fall, 0.0f);
    };

    if (!env.available || env.size <= 0)
    {
        // Lock busy: drift toward the nearer end. Empty envelope: open.
        const float target = !env.available ? (g > 0.5f ? 1.0f : 0.0f) : 1.0f;
        for (int j = 0; j < numSamples; ++j)
        {
            move (target);
            gainsOut[j] = g;
        }
        // The remaining hold stays as it was, so it resumes once the envelope can be read again.
        state.gain = g;
        return;
    }

    // The frame a sample reads: its song time divided into envelope frames.
    auto frameOf = [&] (int j)
    { return (juce::int64) ((startSeconds + (double)j / sampleRate) / frameSeconds); };

    int j = 0;
    while (j < numSamples)
    {
        // All samples up to `end` read the same frame, so they share one hit
        // test; the end is found from an estimate and checked with the exact
        // per-sample formula.
        const auto k = frameOf (j);
        int end = (int)juce::jlimit ((double)j + 1.0, (double)numSamples,
                                     std::ceil (((double)(k + 1) * frameSeconds - startSeconds) * sampleRate));
        // Rounding can put the estimate a sample off at a frame edge, hence both corrections. The
        // end stays above j, so the outer loop always advances. At 48 kHz a full frame is 256
        // samples.
        while (end > j + 1 && frameOf (end - 1) != k)
            --end;
        while (end < numSamples && frameOf (end) == k)
            ++end;

        bool hit = false;
        // Before the song's start the scan begins at frame 0; past the envelope's end nothing
        // hits, so the gate runs out its hold and closes.
        for (juce::int64 f = juce::jmax ((juce::int64)0, k); f <= k + c.lookFrames && f < env.size; ++f)
        {
            if ((float)(env.values[f] / (double)env.peak) >= threshold)
            {
                hit = true;
                break;
            }
        }

        for (; j < end; ++j)
        {
            float target;
            if (hit)
            {
                // Refilled on every hit sample, so the hold counts from the last one.
                hold = c.holdSamples;
                target = 1.0f;
            }
            else if (hold > 0)
            {
                --hold;
                target = 1.0f;
            }
            else
            {
                target = 0.0f;
            }
            move (target);
            gainsOut[j] = g;
        }
    }

    state.gain = g;
    state.hold = hold;
}
} // namespace tamril::engine
