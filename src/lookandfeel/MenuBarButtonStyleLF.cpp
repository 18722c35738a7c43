/*
 * Paints a menu bar button in two steps that JUCE calls in turn, the wash and then the label over
 * it. At rest the first step draws nothing, so whatever lies behind the button shows through.
 */
#include "lookandfeel/MenuBarButtonStyleLF.h"
#include "lookandfeel/ColourText.h"

void MenuBarButtonStyleLF::drawButtonBackground (juce::Graphics& g, juce::Button& button, const juce::Colour&,
                                                 bool highlighted, bool down)
{
    const juce::Rectangle<float> bounds ((float)button.getWidth(), (float)button.getHeight());
    // Tested before hover, so an open button under the mouse gets this wash alone, not both.
    if (down || button.getToggleState())
    {
        g.setColour (juce::Colours::white.withAlpha ((juce::uint8)0x1A));
        g.fillRect (bounds);
    }
    else if (highlighted)
    {
        g.setColour (juce::Colours::white.withAlpha ((juce::uint8)0x0D));
        g.fillRect (bounds);
    }
}

void MenuBarButtonStyleLF::drawButtonText (juce::Graphics& g, juce::TextButton& button, bool highlighted, bool)
{
    g.setFont (juce::Font (juce::FontOptions (14.0f)));
    g.setColour (highlighted ? juce::Colours::white : ColourText::fromText ("#FFC0C8D0"));
    g.drawText (button.getButtonText(), juce::Rectangle<float> ((float)button.getWidth(), (float)button.getHeight()),
                juce::Justification::centred, true);
}
