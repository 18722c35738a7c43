/*
 * Picks a lit, resting or dimmed look for a button from its enabled, unavailable, toggle and
 * pressed states. The background and the text each make the enabled and unavailable test for
 * themselves, so a change to one has to be repeated in the other or face and caption will
 * disagree. The constructor's colours are defaults: they are looked up through the button, so a
 * colour set on the button itself wins.
 */
#include "lookandfeel/SiliconeToggleLF.h"
#include "lookandfeel/RecessedFace.h"
#include "lookandfeel/SiliconeText.h"

SiliconeToggleLF::SiliconeToggleLF()
{
    setColour (juce::TextButton::buttonColourId, juce::Colours::black.withAlpha ((juce::uint8)0x66));
    setColour (juce::TextButton::textColourOffId, juce::Colours::white.withAlpha ((juce::uint8)0x80));
    setColour (juce::TextButton::textColourOnId, juce::Colours::white);
}

void SiliconeToggleLF::drawButtonBackground (juce::Graphics& g, juce::Button& button, const juce::Colour&,
                                             bool highlighted, bool down)
{
    const auto w = (float)button.getWidth(), h = (float)button.getHeight();
    const auto colour = button.findColour (juce::TextButton::buttonColourId);
    const bool live = button.isEnabled() && !RecessedFace::isUnavailable (button);

    // A press lights the face even while the toggle is off, but the text colour follows the toggle
    // alone.
    if (live && (button.getToggleState() || down))
        RecessedFace::drawLit (g, w, h, colour, down ? 1.0f : 0.0f);
    else
        RecessedFace::draw (g, {0.0f, 0.0f, w, h}, colour, live && highlighted, !live);
}

juce::Font SiliconeToggleLF::getTextButtonFont (juce::TextButton&, int)
{
    return juce::Font (juce::FontOptions (13.0f, juce::Font::bold));
}

void SiliconeToggleLF::drawButtonText (juce::Graphics& g, juce::TextButton& button, bool, bool down)
{
    g.setFont (getTextButtonFont (button, button.getHeight()));
    if (!button.isEnabled() || RecessedFace::isUnavailable (button))
    {
        SiliconeText::drawDimmed (g, button);
        return;
    }
    const bool on = button.getToggleState();
    SiliconeText::draw (g, button, down ? 1.0f : 0.0f, on,
                        button.findColour (on ? juce::TextButton::textColourOnId : juce::TextButton::textColourOffId));
}
