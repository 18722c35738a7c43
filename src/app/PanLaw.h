#pragma once

#include <juce_core/juce_core.h>

#include <cmath>

namespace tamril::engine
{
// Constant-power pan: the angle a = (pan + 1) x pi/4 gives cos a to the left
// and sin a to the right. Stems are scaled by sqrt 2 so that a centred stem
// plays at its own level on both sides; drum lanes are not compensated and
// sit 3 dB lower when centred.
struct PanGains
{
    float left = 0.0f, right = 0.0f;
};

constexpr float stemPanCompensation = 1.4142135f;

inline PanGains constantPowerPan (float pan, float scale) noexcept
{
    const float a = (pan + 1.0f) * juce::MathConstants<float>::pi / 4.0f;
    return {std::cos (a) * scale, std::sin (a) * scale};
}

// Stem mixer: gain g at pan p.
inline PanGains stemPanGains (float pan, float gain) noexcept
{
    return constantPowerPan (pan, stemPanCompensation * gain);
}

// Drum lane: pan only, no compensation.
inline PanGains lanePanGains (float pan) noexcept
{
    return constantPowerPan (pan, 1.0f);
}
} // namespace tamril::engine
