/*
 * Draws a tab that is lit while on or pressed and recessed otherwise. The constructor supplies
 * default colours, and the drawing methods look them up through the button, so a colour set on a
 * single button wins. A disabled button takes the dimmed route in both background and text,
 * whatever its toggle state.
 */
#include "lookandfeel/SiliconeTabLF.h"
#include "lookandfeel/RecessedFace.h"
#include "lookandfeel/SiliconeText.h"

SiliconeTabLF::SiliconeTabLF()
{
    setColour (juce::TextButton::buttonColourId, juce::Colours::black.withAlpha ((juce::uint8)0x66));
    setColour (juce::TextButton::textColourOffId, juce::Colours::white.withAlpha ((juce::uint8)0x80));
    setColour (juce::TextButton::textColourOnId, juce::Colours::white);
}

void SiliconeTabLF::drawButtonBackground (juce::Graphics& g, juce::Button& button, const juce::Colour&,
                                          bool highlighted, bool down)
{
    const auto w = (float)button.getWidth(), h = (float)button.getHeight();
    const auto colour = button.findColour (juce::TextButton::buttonColourId);
    const bool enabled = button.isEnabled();

    // The enabled test comes first, so a disabled tab that is still switched on is drawn recessed
    // and dimmed, not lit.
    if (enabled && (button.getToggleState() || down))
        RecessedFace::drawLit (g, w, h, colour, down ? 1.0f : 0.0f);
    else
        RecessedFace::draw (g, {0.0f, 0.0f, w, h}, colour, enabled && highlighted, !enabled);
}

juce::Font SiliconeTabLF::getTextButtonFont (juce::TextButton&, int)
{
    return juce::Font (juce::FontOptions (12.5f, juce::Font::bold));
}

void SiliconeTabLF::drawButtonText (juce::Graphics& g, juce::TextButton& button, bool highlighted, bool down)
{
    // The height argument has no effect, since the font size is fixed.
    g.setFont (getTextButtonFont (button, button.getHeight()));
    if (!button.isEnabled())
    {
        SiliconeText::drawDimmed (g, button);
        return;
    }

    const bool on = button.getToggleState();
    juce::Colour text;
    // Self-toggling buttons choose their text colour by on or off state, the others by hover.
    // isColourSpecified sees only colours set on the button itself, so the default from the
    // constructor does not lead into the second branch; such buttons get white, slightly faded
    // until hovered.
    if (button.getClickingTogglesState())
        text = button.findColour (on ? juce::TextButton::textColourOnId : juce::TextButton::textColourOffId);
    else if (button.isColourSpecified (juce::TextButton::textColourOffId))
        text = highlighted ? button.findColour (juce::TextButton::textColourOffId)
                           : button.findColour (juce::TextButton::textColourOffId).withAlpha ((juce::uint8)0xE0);
    else
        text = highlighted ? juce::Colours::white : juce::Colours::white.withAlpha ((juce::uint8)0xD9);

    SiliconeText::draw (g, button, down ? 1.0f : 0.0f, on, text);
}
