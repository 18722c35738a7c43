/*
 * Paints a flat dark face and gives it a bevel with translucent edge lines, white along the top
 * and left and black along the bottom and right. The background colour passed in and the toggle
 * state play no part.
 */
#include "lookandfeel/MediaButtonStyleLF.h"
#include "lookandfeel/ColourText.h"

using ColourText::fromText;

void MediaButtonStyleLF::drawButtonBackground (juce::Graphics& g, juce::Button& button, const juce::Colour&,
                                               bool highlighted, bool down)
{
    const auto w = (float)button.getWidth(), h = (float)button.getHeight();
    const juce::Rectangle<float> bounds (w, h);
    const auto base = fromText ("#FF101218");
    // Disabled is tested first, and pressed beats hovered, so a pressed button under the mouse
    // brightens by 0.2, not 0.1.
    g.setColour (!button.isEnabled() ? fromText ("#FF050608")
                                     : (down ? base.brighter (0.2f) : (highlighted ? base.brighter (0.1f) : base)));
    g.fillRect (bounds);
    g.setColour (fromText ("#FF252830"));
    g.drawRect (bounds, 1.0f);

    g.setColour (juce::Colours::white.withAlpha ((juce::uint8)0x0A));
    g.drawLine (1.0f, 1.0f, w - 1.0f, 1.0f);
    g.drawLine (1.0f, 1.0f, 1.0f, h - 1.0f);
    g.setColour (juce::Colours::black.withAlpha ((juce::uint8)0x4C));
    g.drawLine (1.0f, h - 1.0f, w - 1.0f, h - 1.0f);
    g.drawLine (w - 1.0f, 1.0f, w - 1.0f, h - 1.0f);
}
