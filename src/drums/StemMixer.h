#pragma once

#include <juce_core/juce_core.h>

// The arithmetic of the four stem strips (drums, bass, instrumental, vocals).
namespace tamril::drums
{
constexpr double kStemGainMinDb = -60.0, kStemGainMaxDb = 6.0;

// Linear gain of a gain-knob value in dB; the bottom of the range is silence.
float stemGainForDecibels (double dB) noexcept;

// Whether a gain-knob value lies close enough to 0 dB to snap to unity. The
// knob's 0.1 dB steps are counted from -60, so "0.2" arrives as
// 0.20000000000000284: the comparison allows for that.
bool stemGainSnapsToUnity (double dB) noexcept;

// A pan value as the knob shows it: "C", "R 25 %", "L 100 %".
juce::String stemPanText (double pan);
} // namespace tamril::drums
