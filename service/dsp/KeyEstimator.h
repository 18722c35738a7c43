#pragma once

#include <juce_core/juce_core.h>

#include <array>

namespace tamril::service
{
// The musical key of a pitch-class profile, by correlation with the
// Krumhansl-Kessler major and minor key profiles in all twelve keys.
class KeyEstimator
{
public:
    // chroma: energy per pitch class, C first. Returns e.g. "A minor"; empty
    // when the profile holds no energy.
    static juce::String estimate (const std::array<double, 12>& chroma);
};
} // namespace tamril::service
