/*
 * Paints round lamps at a fixed x, with y0 as their top edge. Each one is built up in order: glow
 * if lit, body, a small highlight except when disabled, then the outline where there is one. Later
 * layers cover earlier ones, so the order matters.
 */
#include "lookandfeel/IndicatorLamp.h"
#include "lookandfeel/ColourText.h"

using ColourText::fromText;

namespace IndicatorLamp
{
namespace
{
juce::Rectangle<float> lampArea (float y0)
{
    return {4.0f, y0, 8.0f, 8.0f};
}

void drawStripGlow (juce::Graphics& g, float y0)
{
    // The circle reaches 2 px beyond the lamp on every side. Its radius is 6 but the gradient runs
    // for 10.4, so the glow is cut off before it has faded out.
    drawRedGlow (g, {2.0f, y0 - 2.0f, 12.0f, 12.0f}, {8.0f, y0 + 4.0f}, {8.0f, y0 - 6.4f});
}

void outline (juce::Graphics& g, float y0, juce::uint8 alpha)
{
    g.setColour (juce::Colours::black.withAlpha (alpha));
    g.drawEllipse (lampArea (y0), 0.5f);
}
} // namespace

// The distance from centre to edge sets the gradient's radius; circle only limits what is painted,
// so the two can differ.
void drawRedGlow (juce::Graphics& g, juce::Rectangle<float> circle, juce::Point<float> centre, juce::Point<float> edge)
{
    g.setGradientFill (
        juce::ColourGradient (fromText ("#66FF0000"), centre, juce::Colours::transparentBlack, edge, true));
    g.fillEllipse (circle);
}

void drawSquareLampLit (juce::Graphics& g, float y0)
{
    drawStripGlow (g, y0);
    g.setColour (fromText ("#FFFF1A1A"));
    g.fillEllipse (lampArea (y0));
    g.setColour (juce::Colours::white.withAlpha ((juce::uint8)0x99));
    // An off-centre spot in the upper half, which reads as a reflection.
    g.fillEllipse (6.0f, y0 + 1.5f, 2.8f, 2.0f);
    outline (g, y0, 0xE6);
}

void drawSquareLampDark (juce::Graphics& g, float y0)
{
    g.setColour (fromText ("#FF2A0808"));
    g.fillEllipse (lampArea (y0));
    g.setColour (juce::Colours::white.withAlpha ((juce::uint8)0x1A));
    g.fillEllipse (6.0f, y0 + 1.5f, 2.8f, 2.0f);
    outline (g, y0, 0xE6);
}

// Has neither glow nor highlight, which sets it apart from the dark lamp of an enabled button.
void drawSquareLampDisabled (juce::Graphics& g, float y0)
{
    g.setColour (fromText ("#FF100000"));
    g.fillEllipse (lampArea (y0));
    outline (g, y0, 0xE6);
}

void drawChannelLampLit (juce::Graphics& g, float y0)
{
    drawStripGlow (g, y0);
    g.setColour (juce::Colours::red.brighter (0.2f));
    g.fillEllipse (lampArea (y0));
    g.setColour (juce::Colours::white.withAlpha ((juce::uint8)0x66));
    // Rounder and larger than the square lamp's highlight.
    g.fillEllipse (6.0f, y0 + 1.0f, 4.0f, 4.0f);
}

void drawChannelLampOff (juce::Graphics& g, float y0)
{
    g.setColour (fromText ("#FF4A0000"));
    g.fillEllipse (lampArea (y0));
    g.setColour (juce::Colours::white.withAlpha ((juce::uint8)0x33));
    g.fillEllipse (6.0f, y0 + 1.0f, 4.0f, 4.0f);
    outline (g, y0, 0xCC);
}
} // namespace IndicatorLamp
