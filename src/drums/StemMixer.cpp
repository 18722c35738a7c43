/*
 * Turns gain and pan knob values into a linear gain, a snap decision and a display text.
 */
#include "drums/StemMixer.h"

#include <cmath>

namespace tamril::drums
{
float stemGainForDecibels (double dB) noexcept
{
    const auto g = (float)dB;
    // The factor 0.05 is 1/20: -20 dB gives about 0.1, and -60 dB gives 0.
    return g > (float)kStemGainMinDb ? std::pow (10.0f, 0.05f * g) : 0.0f;
}

bool stemGainSnapsToUnity (double dB) noexcept
{
    return dB != 0.0 && std::abs (dB) <= 0.2 + 1.0e-6;
}

juce::String stemPanText (double pan)
{
    const auto n = juce::roundToInt (pan * 100.0);
    if (n == 0)
        return "C";
    return (n > 0 ? "R " : "L ") + juce::String (std::abs (n)) + " %";
}
} // namespace tamril::drums
