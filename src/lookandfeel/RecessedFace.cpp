/*
 * Builds button faces by filling nested rectangles from the outside in, each fill leaving a rim of
 * the one before. The order of the fills therefore matters, and inset supplies every smaller
 * rectangle.
 */
#include "lookandfeel/RecessedFace.h"
#include "lookandfeel/ColourText.h"

using ColourText::fromText;

namespace RecessedFace
{
juce::Rectangle<float> inset (juce::Rectangle<float> r, float n)
{
    // The origin moves by n even when the size is clamped: a 2 px wide rectangle inset by 1.5 gets
    // width 0, not -1.
    return {r.getX() + n, r.getY() + n, juce::jmax (0.0f, r.getWidth() - 2.0f * n),
            juce::jmax (0.0f, r.getHeight() - 2.0f * n)};
}

void draw (juce::Graphics& g, juce::Rectangle<float> outer, juce::Colour buttonColour, bool hovered, bool dimmed,
           float brightness)
{
    g.setColour (juce::Colours::black);
    g.fillRect (outer);

    const auto i1 = inset (outer, 1.0f);
    auto top = fromText ("#FF2A3038");
    auto bottom = buttonColour.withMultipliedBrightness (brightness);
    if (dimmed)
    {
        top = top.darker (0.5f);
        bottom = bottom.darker (0.8f);
    }
    // Alpha is set after any darkening, so dimmed and normal faces are equally translucent over
    // the black fill. The inner face below is mixed from this same colour.
    bottom = bottom.withAlpha ((juce::uint8)0xE6);
    g.setGradientFill (juce::ColourGradient (top, i1.getX(), i1.getY(), bottom, i1.getX(), i1.getBottom(), false));
    g.fillRect (i1);

    const auto i2 = inset (i1, 1.5f);
    g.setColour (fromText ("#FF0C0E12").interpolatedWith (bottom, 0.4f));
    g.fillRect (i2);

    if (hovered && !dimmed)
    {
        g.setColour (buttonColour.withAlpha ((juce::uint8)0x26));
        g.fillRect (i2);
        g.setColour (buttonColour.withAlpha ((juce::uint8)0x4C));
        g.drawRect (i2, 1.0f);
    }
}

void drawLit (juce::Graphics& g, float w, float h, juce::Colour buttonColour, float pressedOffset)
{
    g.setColour (buttonColour);
    g.fillRect (juce::Rectangle<float> (0.0f, 0.0f, w, h));
    // Only the inner face moves. At 100 x 30 with an offset of 1 it spans y = 2.5 to 29.5, leaving
    // a thicker rim above than below.
    const auto face = inset ({0.0f, pressedOffset, w, h}, 1.5f);
    g.setColour (fromText ("#FF0B2421"));
    g.fillRect (face);
    g.setColour (fromText ("#FF45A29E").withAlpha ((juce::uint8)0x66));
    g.drawRect (face, 1.0f);
}

bool isUnavailable (const juce::Component& c)
{
    const auto* v = c.getProperties().getVarPointer ("unavailable");
    // A property that is missing and one set to false both count as available.
    return v != nullptr && (bool)*v;
}
} // namespace RecessedFace
