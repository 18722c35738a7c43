/*
 * Paints the arrow buttons in two passes: JUCE asks for the background first, then for the
 * lettering on top of it. Both passes work from their arguments alone and keep nothing between
 * paints.
 */
#include "lookandfeel/ArrowBtnLF.h"
#include "lookandfeel/ColourText.h"

using ColourText::fromText;

namespace SampleExtractorLooks
{
void ArrowBtnLF::drawButtonBackground (juce::Graphics& g, juce::Button& button, const juce::Colour&, bool highlighted,
                                       bool down)
{
    const juce::Rectangle<float> bounds ((float)button.getWidth(), (float)button.getHeight());
    // Pressed wins over highlighted, so a held button keeps its tint while the pointer rests on
    // it; alpha 0x4C is 76 of 255, about 30%.
    g.setColour (down ? fromText ("#FF66FCF1").withAlpha ((juce::uint8)0x4C)
                      : fromText (highlighted ? "#FF2A2A35" : "#FF1F222A"));
    g.fillRoundedRectangle (bounds, 3.0f);
    g.setColour (fromText ("#FF3A3C45"));
    g.drawRoundedRectangle (bounds, 3.0f, 1.0f);
}

void ArrowBtnLF::drawButtonText (juce::Graphics& g, juce::TextButton& button, bool, bool down)
{
    g.setFont (juce::Font (juce::FontOptions ("Arial", 14.0f, juce::Font::bold)));
    g.setColour (down ? fromText ("#FF66FCF1") : juce::Colours::white);
    g.drawText (button.getButtonText(), juce::Rectangle<float> ((float)button.getWidth(), (float)button.getHeight()),
                juce::Justification::centred, true);
}
} // namespace SampleExtractorLooks
