/*
 * Turns raw timer values into what the editor shows: a clock text, a load percentage and an eased
 * progress fraction. The functions are independent, keep no state and deal with out-of-range input
 * before calculating.
 */
#include "editor/TimerReadouts.h"

#include <cmath>

namespace tamril::editor
{
juce::String formatTimeReadout (double seconds)
{
    // Written as a negated comparison so that NaN ends up as 0 too.
    if (!(seconds > 0.0))
        seconds = 0.0;

    const auto hundredths = (long long)std::llround (seconds * 100.0);
    const auto minutes = (int)(hundredths / 6000);
    const auto rest = (double)(hundredths % 6000) / 100.0;
    return juce::String::formatted ("%02d:%05.2f", minutes, rest);
}

int cpuReadoutPercent (float loadPercent, juce::int64 lastBlockTicks, juce::int64 nowTicks, juce::int64 ticksPerSecond)
{
    if (lastBlockTicks <= 0 || ticksPerSecond <= 0)
        return 0;
    if ((double)(nowTicks - lastBlockTicks) >= 0.5 * (double)ticksPerSecond)
        return 0;
    if (!std::isfinite (loadPercent))
        return 0;
    return juce::jlimit (0, 100, (int)std::nearbyint (loadPercent));
}

float analysisProgressCurve (float reportedProgress, float u)
{
    const float target = juce::jlimit (0.0f, 1.0f, reportedProgress);
    if (target >= 1.0f)
        return 1.0f;
    if (reportedProgress < 0.0f)
        return target;
    // The last term caps the early rise: at u = 1 with 0.5 reported, max(0.047, 0.225) is cut to
    // 0.065.
    if (u < 3.5f)
        return juce::jmin (juce::jmax (0.65f * (1.0f - std::exp (-0.075f * u)), 0.45f * target), 0.05f * u + 0.015f * u * u);
    // Stops at 0.96, so only a reported 1 shows as complete.
    return juce::jmin (juce::jmax (0.28f + 0.68f * (1.0f - std::exp (-0.065f * (u - 3.5f))), target), 0.96f);
}
} // namespace tamril::editor
