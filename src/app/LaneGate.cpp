#include "app/LaneGate.h"

#include <cmath>
#include <limits>

namespace tamril::engine
{
LaneGate::Coefficients LaneGate::coefficientsFor (float attackMs, float releaseMs, double sampleRate) noexcept
{
    const float a = juce::jmax (0.0f, attackMs);
    const float r = juce::jmax (0.0f, releaseMs);
    const float sr = (float) sampleRate;
    const float riseSeconds = a < 5.0f ? minRiseSeconds : a * 0.001f;
    const float fallSeconds = r < 30.0f ? minFallSeconds : r * 0.001f;

    Coefficients c;
    c.rise = 1.0f / (riseSeconds * sr);
    c.fall = 1.0f / (fallSeconds * sr);
    c.lookFrames = (int) (((double) a * 0.001) / frameSeconds);
    c.holdSamples = (int) ((double) r * 0.001 * sampleRate);
    return c;
}

void LaneGate::run (State& state, const Coefficients& c, float threshold, const Envelope& env,
                    double startSeconds, double sampleRate, float* gainsOut, int numSamples) noexcept
{
    float g = state.gain;
    int hold = state.hold;

    // The hit test only changes when a sample enters a new envelope frame,
    // so it is evaluated once per frame rather than once per sample.
    juce::int64 testedFrame = std::numeric_limits<juce::int64>::min();
    bool frameHit = false;

    for (int j = 0; j < numSamples; ++j)
    {
        float target;
        if (! env.available)
        {
            target = g > 0.5f ? 1.0f : 0.0f;
        }
        else if (env.size <= 0)
        {
            target = 1.0f;
        }
        else
        {
            const double t = startSeconds + (double) j / sampleRate;
            const auto k = (juce::int64) (t / frameSeconds);
            if (k != testedFrame)
            {
                testedFrame = k;
                frameHit = false;
                for (juce::int64 f = k; f <= k + c.lookFrames; ++f)
                {
                    if (f < 0 || f >= env.size)
                        continue;
                    if ((float) (env.values[f] / (double) env.peak) >= threshold)
                    {
                        frameHit = true;
                        break;
                    }
                }
            }

            if (frameHit)
            {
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
        }

        if (target > g)
            g = juce::jmin (g + c.rise, 1.0f);
        else if (g > target)
            g = juce::jmax (g - c.fall, 0.0f);
        gainsOut[j] = g;
    }

    state.gain = g;
    state.hold = hold;
}
} // namespace tamril::engine
