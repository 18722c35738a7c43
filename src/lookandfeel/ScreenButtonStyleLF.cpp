/*
 * Paints a small button whose face depends only on hover and press, while its text colour depends
 * only on the toggle state. A toggled button at rest therefore keeps the recessed face.
 */
#include "lookandfeel/ScreenButtonStyleLF.h"
#include "lookandfeel/ColourText.h"
#include "lookandfeel/RecessedFace.h"

using ColourText::fromText;

void ScreenButtonStyleLF::drawButtonBackground (juce::Graphics& g, juce::Button& button, const juce::Colour&,
                                                bool highlighted, bool down)
{
    const auto w = (float)button.getWidth(), h = (float)button.getHeight();
    const auto colour = fromText ("#FF1A1C23");
    if (!down)
    {
        RecessedFace::draw (g, {0.0f, 0.0f, w, h}, colour, highlighted, false);
        return;
    }
    // The base fill covers the whole button and stays put; only the inner face is shifted down 1
    // px, so the dark rim is thicker at the top.
    g.setColour (colour);
    g.fillRect (juce::Rectangle<float> (w, h));
    const auto lit = RecessedFace::inset ({0.0f, 1.0f, w, h}, 1.5f);
    g.setColour (fromText ("#FF0B2421"));
    g.fillRect (lit);
    g.setColour (fromText ("#FF45A29E").withAlpha ((juce::uint8)0x66));
    g.drawRect (lit, 1.0f);
}

void ScreenButtonStyleLF::drawButtonText (juce::Graphics& g, juce::TextButton& button, bool, bool)
{
    g.setFont (juce::Font (juce::FontOptions ("Arial", 14.0f, juce::Font::bold)));
    g.setColour (button.findColour (button.getToggleState() ? juce::TextButton::textColourOnId
                                                            : juce::TextButton::textColourOffId));
    // With ellipsis turned off, a label that is too long is not shortened with dots.
    g.drawText (button.getButtonText(), juce::Rectangle<float> ((float)button.getWidth(), (float)button.getHeight()),
                juce::Justification::centred, false);
}
