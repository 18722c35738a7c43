/*
 * Builds an open arc and a triangular head as one path, then strokes it in a colour chosen from
 * the button's state.
 */
#include "lookandfeel/VectorArrowButtonLF.h"
#include "lookandfeel/ColourText.h"

namespace DrumEditorLooks
{
void VectorArrowButtonLF::drawButtonBackground (juce::Graphics& g, juce::Button& button, const juce::Colour&,
                                                bool highlighted, bool down)
{
    const auto w = (float)button.getWidth(), h = (float)button.getHeight();
    const auto cx = w / 2.0f, cy = h / 2.0f, r = juce::jmin (w, h) * 0.3f;
    // The caption is never shown but picks the direction, so renaming or translating it turns an
    // undo arrow into a redo one.
    const bool undo = button.getButtonText() == "Undo";

    juce::Path arrow;
    float hx;
    if (undo)
    {
        // Angles are in radians clockwise from the top; the other branch negates them and the 2-px
        // shift for a mirror image.
        arrow.addCentredArc (cx + 2.0f, cy, r, r, 0.0f, 0.6f, 5.0f, true);
        hx = cx - r;
    }
    else
    {
        arrow.addCentredArc (cx - 2.0f, cy, r, r, 0.0f, -0.6f, -5.0f, true);
        hx = cx + r;
    }
    arrow.addTriangle (hx - 3.5f, cy - 2.0f, hx + 3.5f, cy - 2.0f, hx, cy - 7.0f);

    juce::Colour colour;
    if (!button.isEnabled())
    {
        colour = juce::Colours::grey.withAlpha ((juce::uint8)0x66);
    }
    else
    {
        colour = ColourText::fromText ("#FF66FCF1");
        // Both changes can apply: pressing under the pointer brightens first, then darkens.
        if (highlighted)
            colour = colour.brighter (0.4f);
        if (down)
            colour = colour.darker (0.2f);
    }
    g.setColour (colour);
    g.strokePath (arrow, juce::PathStrokeType (2.0f, juce::PathStrokeType::curved, juce::PathStrokeType::rounded));
}

void VectorArrowButtonLF::drawButtonText (juce::Graphics&, juce::TextButton&, bool, bool) {}
} // namespace DrumEditorLooks
