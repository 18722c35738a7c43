/*
 * Fills and outlines a plain rectangle and centres the caption on it, looking up both colours
 * through the button so that its own settings win.
 */
#include "lookandfeel/TabButtonStyleLF.h"

void TabButtonStyleLF::drawButtonBackground (juce::Graphics& g, juce::Button& button, const juce::Colour&,
                                             bool highlighted, bool down)
{
    const juce::Rectangle<float> bounds ((float)button.getWidth(), (float)button.getHeight());
    const auto colour = button.findColour (juce::TextButton::buttonColourId);
    // The two lifts do not add up: a button held under the pointer gets 0.2 only.
    g.setColour (down ? colour.brighter (0.2f) : (highlighted ? colour.brighter (0.1f) : colour));
    g.fillRect (bounds);
    g.setColour (juce::Colours::white.withAlpha ((juce::uint8)0x0D));
    g.drawRect (bounds, 1.0f);
}

void TabButtonStyleLF::drawButtonText (juce::Graphics& g, juce::TextButton& button, bool, bool)
{
    g.setFont (juce::Font (juce::FontOptions (11.5f, juce::Font::bold)));
    // The toggle state shows here alone, as the background ignores it.
    g.setColour (button.findColour (button.getToggleState() ? juce::TextButton::textColourOnId
                                                            : juce::TextButton::textColourOffId));
    g.drawText (button.getButtonText(), juce::Rectangle<float> ((float)button.getWidth(), (float)button.getHeight()),
                juce::Justification::centred, true);
}
