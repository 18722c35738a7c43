/*
 * Paints a sunken box from the component's origin, then optionally an outline one pixel in, which
 * leaves the edge lines visible. Call draw first, since its fill covers the whole area.
 */
#include "lookandfeel/InsetFrame.h"
#include "lookandfeel/ColourText.h"

using ColourText::fromText;

namespace InsetFrame
{
void draw (juce::Graphics& g, float w, float h)
{
    g.setGradientFill (
        juce::ColourGradient (fromText ("#FF050608"), 0.0f, 0.0f, fromText ("#FF10121A"), 0.0f, h, false));
    g.fillRect (juce::Rectangle<float> (0.0f, 0.0f, w, h));

    g.setColour (fromText ("#FF020203"));
    g.drawLine (0.0f, 0.0f, w, 0.0f);
    g.drawLine (0.0f, 0.0f, 0.0f, h);
    // Drawn after the dark lines, so the light colour wins where they cross.
    g.setColour (fromText ("#FF2A2D35"));
    g.drawLine (0.0f, h - 1.0f, w, h - 1.0f);
    g.drawLine (w - 1.0f, 0.0f, w - 1.0f, h);
}

void drawInnerOutline (juce::Graphics& g, float w, float h, juce::Colour colour)
{
    g.setColour (colour);
    g.drawRect (juce::Rectangle<float> (1.0f, 1.0f, juce::jmax (0.0f, w - 2.0f), juce::jmax (0.0f, h - 2.0f)), 1.0f);
}
} // namespace InsetFrame
