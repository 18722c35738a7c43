/*
 * Draws a level meter as a cached still backdrop, moving sparkles over it and a thin outline on
 * top. The constructor scatters the sparkles in fractions of the meter's size, so a resize needs
 * no new ones. Each paint derives their positions from phase and their size and brightness from
 * level, storing no movement, so the same inputs give the same picture.
 */
#include "lookandfeel/VolumeMeter.h"
#include "lookandfeel/Star.h"

#include <cmath>

namespace
{
juce::uint8 alphaByte (float fraction)
{
    return (juce::uint8)juce::jlimit (0, 255, juce::roundToInt (fraction * 255.0f));
}
} // namespace

VolumeMeter::VolumeMeter()
{
    auto& random = juce::Random::getSystemRandom();
    sparkles.reserve (20);
    for (int i = 0; i < 20; ++i)
    {
        // One angle gives both direction parts, so the direction has length 1 and speed alone sets
        // the pace.
        const auto angle = juce::MathConstants<float>::twoPi * random.nextFloat();
        Star s{};
        s.x = random.nextFloat();
        s.y = random.nextFloat();
        s.size = 0.5f + 1.5f * random.nextFloat();
        s.speed = 0.1f + 0.5f * random.nextFloat();
        s.brightness = 0.5f + 0.5f * random.nextFloat();
        s.dirX = std::cos (angle);
        s.dirY = std::sin (angle);
        sparkles.push_back (s);
    }
}

// Defined here because the header merely declares Star, and destroying the vector needs the
// complete type.
VolumeMeter::~VolumeMeter() = default;

void VolumeMeter::paint (juce::Graphics& g)
{
    const auto W = (float)getWidth(), H = (float)getHeight();
    if (getWidth() > 0 && getHeight() > 0)
    {
        // A changed size makes the cached image stale; otherwise the earlier one is reused.
        if (!backdrop.isValid() || backdrop.getWidth() != getWidth() || backdrop.getHeight() != getHeight())
        {
            backdrop = juce::Image (juce::Image::ARGB, getWidth(), getHeight(), true);
            juce::Graphics bg (backdrop);
            bg.setColour (juce::Colours::white.withAlpha ((juce::uint8)0x05));
            bg.fillRect (juce::Rectangle<float> (W, H));
            bg.setGradientFill (juce::ColourGradient (juce::Colours::white.withAlpha ((juce::uint8)0x0A), 0.0f, 0.0f,
                                                      juce::Colours::transparentWhite, 0.0f, H, false));
            bg.fillRect (juce::Rectangle<float> (W, H));
            ++backdropBuilds;
        }
        // Images are drawn with the context's current opacity, so it is set to full first.
        g.setOpacity (1.0f);
        g.drawImageAt (backdrop, 0, 0);
    }

    // A meter without area has nowhere to wrap its sparkles to.
    if (W > 0.0f && H > 0.0f)
    {
        for (const auto& s : sparkles)
        {
            const auto t = phase * s.speed;
            // fmod keeps the sign of its input, so a sparkle drifting left or up can come out
            // negative and is moved up by one width or height. With W = 100, s.x = 0.5, dirX = -1
            // and t = 5, 50 - 100 = -50 becomes 50.
            auto px = std::fmod (s.x * W + s.dirX * t * 20.0f, W);
            auto py = std::fmod (s.y * H + s.dirY * t * 10.0f, H);
            if (px < 0.0f)
                px += W;
            if (py < 0.0f)
                py += H;

            const auto d = s.size + s.size * level * 0.5f;
            const auto a = juce::jlimit (0.0f, 1.0f, level * 0.2f + s.brightness);
            g.setColour (juce::Colours::white.withAlpha (alphaByte (a * 0.8f)));
            g.fillEllipse (px, py, d, d);
            // Larger sparkles get a faint halo 1.5 times as wide, shifted by a quarter of d so
            // that both circles share a centre. At level 1 a size of 2 gives d = 3 and qualifies.
            if (d > 2.0f && level > 0.1f)
            {
                g.setColour (juce::Colours::white.withAlpha (alphaByte (a * 0.15f)));
                g.fillEllipse (px - 0.25f * d, py - 0.25f * d, 1.5f * d, 1.5f * d);
            }
        }
    }

    // The outline runs half a pixel inside the edge. A meter one pixel wide
    // or high (or without size) has no room for it, and a rectangle of
    // negative size must not be drawn.
    const auto outline = juce::Rectangle<float> (W, H).reduced (0.5f);
    if (!outline.isEmpty())
    {
        g.setColour (juce::Colours::white.withAlpha ((juce::uint8)0x0F));
        g.drawRect (outline, 1.0f);
    }
}
