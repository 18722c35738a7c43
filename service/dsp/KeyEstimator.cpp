/*
 * Correlates a twelve-value pitch profile with a major and a minor reference profile at each of
 * twelve tonics and names the best match.
 */
#include "dsp/KeyEstimator.h"

#include <cmath>

namespace tamril::service
{
juce::String KeyEstimator::estimate (const std::array<double, 12>& chroma)
{
    static constexpr double kMajor[12] = {6.35, 2.23, 3.48, 2.33, 4.38, 4.09, 2.52, 5.19, 2.39, 3.66, 2.29, 2.88};
    static constexpr double kMinor[12] = {6.33, 2.68, 3.52, 5.38, 2.60, 3.53, 2.54, 4.75, 3.98, 2.69, 3.34, 3.17};
    static const char* kNames[12] = {"C", "C#", "D", "D#", "E", "F", "F#", "G", "G#", "A", "A#", "B"};

    double total = 0.0;
    for (const double c : chroma)
        total += std::isfinite (c) ? c : 0.0;
    if (total <= 0.0)
        return {};

    auto correlation = [&chroma] (const double* profile, int tonic)
    {
        double mx = 0, my = 0;
        for (int i = 0; i < 12; ++i)
        {
            mx += chroma[(size_t)i];
            my += profile[i];
        }
        mx /= 12.0;
        my /= 12.0;
        double sxy = 0, sxx = 0, syy = 0;
        for (int i = 0; i < 12; ++i)
        {
            // Turns the chroma so that the tonic meets profile entry 0: for tonic 9, entry 0 is
            // compared with A and entry 3 with C.
            const double x = chroma[(size_t)((i + tonic) % 12)] - mx, y = profile[i] - my;
            sxy += x * y;
            sxx += x * x;
            syy += y * y;
        }
        // A flat profile has no variance, and -1 stands in for the division by zero.
        return (sxx > 0 && syy > 0) ? sxy / std::sqrt (sxx * syy) : -1.0;
    };

    // Starts below the lowest correlation, so the first candidate is taken. Ties keep the earlier
    // one: twelve equal values of 1 give C major.
    double best = -2.0;
    juce::String key;
    for (int tonic = 0; tonic < 12; ++tonic)
    {
        const double maj = correlation (kMajor, tonic), min = correlation (kMinor, tonic);
        if (maj > best)
        {
            best = maj;
            key = juce::String (kNames[tonic]) + " major";
        }
        if (min > best)
        {
            best = min;
            key = juce::String (kNames[tonic]) + " minor";
        }
    }
    return key;
}
} // namespace tamril::service
