/*
 * Converts between the equaliser display's pixels and its frequencies and gains, and works out the
 * levels and curve drawn there. Frequencies are handled as base 10 logarithms, so equal ratios
 * take equal widths. bandAt places nodes with the same conversions used for drawing positions, so
 * both must change together. The functions keep no state: decayLevel alone changes its argument,
 * and the caller holds the levels.
 */
#include "extractor/EqMaths.h"

#include <algorithm>
#include <cmath>

namespace tamril::extractor::eq
{
namespace
{
constexpr float log20 = 1.30103f;

float bell (float gain, float frequency, float centre)
{
    // Distance in decades, so the bell is symmetrical on the logarithmic axis. One decade away
    // about 2 % remains: 6 dB becomes 0.11 dB.
    const float dx = std::log10 (frequency) - std::log10 (centre);
    return gain * std::exp (-4.0f * dx * dx);
}
} // namespace

float frequencyToX (float frequency, float width)
{
    const float x = (std::log10 (std::max (frequency, 1.0e-6f)) - log20) / 3.0f * width;
    return std::clamp (x, 0.0f, std::max (width, 0.0f));
}

float xToFrequency (float x, float width)
{
    float t = 0.0f;
    if (width > 0.0f)
        t = std::clamp (std::clamp (x, 0.0f, width) / width, 0.0f, 1.0f);
    return std::pow (10.0f, t * 3.0f + log20);
}

float gainToY (float gainDb, float height)
{
    return (gainDb - maxGainDb) * height / (-2.0f * maxGainDb);
}

float yToGain (float y, float height)
{
    // Written as a negation so that a NaN height also returns 0 instead of reaching the division.
    if (!(height > 0.0f))
        return 0.0f;
    return std::clamp (y * (-2.0f * maxGainDb) / height + maxGainDb, -maxGainDb, maxGainDb);
}

float limitBandFrequency (int band, float f, const std::array<float, 3>& fr)
{
    float lo = minFrequency, hi = maxFrequency;
    if (band == 0)
        hi = fr[1] - nodeSpacingHz;
    else if (band == 1)
    {
        lo = fr[0] + nodeSpacingHz;
        hi = fr[2] - nodeSpacingHz;
    }
    else
        lo = fr[1] + nodeSpacingHz;
    // The lower limit is applied last and so wins: with the peak at 60 Hz, band 0 has limits 20
    // and 10 and gets 20.
    return std::max (std::min (f, hi), lo);
}

int bandAt (const std::array<float, 3>& frequencies, const std::array<float, 3>& gains, float width, float height,
            float mouseX, float mouseY)
{
    for (int b = 0; b < 3; ++b)
    {
        const float x = frequencyToX (frequencies[(size_t)b], width), y = gainToY (gains[(size_t)b], height);
        if (std::hypot (x - mouseX, y - mouseY) < 20.0f)
            return b;
    }
    return -1;
}

float spectrumLevel (const float* magnitudes, int i)
{
    const float fc = 20.0f * std::pow (1000.0f, (float)i / 127.0f);
    const int centre = std::clamp ((int)(fc / 22050.0f * 1024.0f), 0, 1023);
    const int halfWidth = i < 30 ? 1 : (i < 80 ? 2 : 4);
    float sum = 0.0f;
    int count = 0;
    // Bins outside the block are left out of the count too, so the average at the edges is not
    // pulled down.
    for (int b = centre - halfWidth; b <= centre + halfWidth; ++b)
        if (b >= 0 && b <= 1023)
        {
            sum += magnitudes[b];
            ++count;
        }
    const float a = (count > 0 ? sum / (float)count : 0.0f) / (float)fftSize;
    // -60 dB maps to 0 and -10 dB to 1; silence takes the -80 dB floor's value, avoiding the
    // logarithm of zero.
    const float level = a > 0.0f ? (std::max (20.0f * std::log10 (a), -80.0f) + 60.0f) / 50.0f : -0.4f;
    return std::clamp (level, 0.0f, 1.0f);
}

bool decayLevel (float& level)
{
    if (!(level > 0.0f))
        return false;
    level *= 0.9f;
    if (level < 0.005f)
        level = 0.0f;
    return true;
}

float responseGain (float f, const std::array<float, 3>& fr, const std::array<float, 3>& g)
{
    const float low = f <= fr[0] ? g[0] : bell (g[0], f, fr[0]);
    const float peak = bell (g[1], f, fr[1]);
    const float high = f >= fr[2] ? g[2] : bell (g[2], f, fr[2]);
    return low + peak + high;
}
} // namespace tamril::extractor::eq
