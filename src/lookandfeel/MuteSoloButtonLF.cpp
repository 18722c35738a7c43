/*
 * Paints the lit and unlit forms of a mute or solo key, background first and label after. Both
 * steps get the key's hue from keyColourFor, which goes by the button's text, so face and label
 * agree without any colour being stored. The toggle state picks the form, and hover matters only
 * while the key is off.
 */
#include "lookandfeel/MuteSoloButtonLF.h"
#include "lookandfeel/ColourText.h"

using ColourText::fromText;

namespace TrackLaneLooks
{
// The match is exact, so a mute key relabelled "m" or "Mute" would turn gold.
juce::Colour MuteSoloButtonLF::keyColourFor (const juce::String& buttonText)
{
    return fromText (buttonText == "M" ? "#FFFF4C4C" : "#FFFFD700");
}

void MuteSoloButtonLF::drawButtonBackground (juce::Graphics& g, juce::Button& button, const juce::Colour&,
                                             bool highlighted, bool)
{
    const auto w = (float)button.getWidth(), h = (float)button.getHeight();
    const auto k = keyColourFor (button.getButtonText());

    if (button.getToggleState())
    {
        // A faint halo over the full bounds shows as a 1.5 pixel edge around the brighter inner
        // face.
        g.setColour (k.darker (0.45f).withAlpha ((juce::uint8)0x2E));
        g.fillRoundedRectangle (0.0f, 0.0f, w, h, 4.0f);
        const juce::Rectangle<float> inner (1.5f, 1.5f, juce::jmax (w - 3.0f, 0.0f), juce::jmax (h - 3.0f, 0.0f));
        g.setGradientFill (juce::ColourGradient (k.darker (0.45f), 0.0f, inner.getY(), k.darker (0.22f), 0.0f,
                                                 inner.getBottom(), false));
        g.fillRoundedRectangle (inner, 3.0f);
        g.setColour (k.withAlpha ((juce::uint8)0x8C));
        g.drawRoundedRectangle (inner, 3.0f, 1.0f);
        return;
    }

    g.setColour (juce::Colours::black);
    g.fillRoundedRectangle (0.0f, 0.0f, w, h, 4.0f);
    const juce::Rectangle<float> rim (1.0f, 1.0f, juce::jmax (w - 2.0f, 0.0f), juce::jmax (h - 2.0f, 0.0f));
    // The hue at 12% brightness is used twice, for the lower end of the rim and, at 40%, in the
    // face, which ties the two together.
    const auto bottom = k.withMultipliedBrightness (0.12f).withAlpha ((juce::uint8)0xE6);
    g.setGradientFill (
        juce::ColourGradient (fromText ("#FF2A3038"), 0.0f, rim.getY(), bottom, 0.0f, rim.getBottom(), false));
    g.fillRoundedRectangle (rim, 3.0f);
    // Black, rim and face are nested at insets of 0, 1 and 2.5. A key of 24 by 20 gets a rim of 22
    // by 18 and a face of 19 by 15; jmax stops tiny keys from going negative.
    const juce::Rectangle<float> face (2.5f, 2.5f, juce::jmax (w - 5.0f, 0.0f), juce::jmax (h - 5.0f, 0.0f));
    g.setColour (fromText ("#FF0C0E12").interpolatedWith (bottom, 0.4f));
    g.fillRoundedRectangle (face, 2.0f);
    if (highlighted)
    {
        g.setColour (k.withAlpha ((juce::uint8)0x26));
        g.fillRoundedRectangle (face, 2.0f);
        g.setColour (k.withAlpha ((juce::uint8)0x4C));
        g.drawRoundedRectangle (face, 2.0f, 1.0f);
    }
}

void MuteSoloButtonLF::drawButtonText (juce::Graphics& g, juce::TextButton& button, bool highlighted, bool)
{
    const juce::Rectangle<float> bounds ((float)button.getWidth(), (float)button.getHeight());
    const auto text = button.getButtonText();
    g.setFont (juce::Font (juce::FontOptions (14.0f, juce::Font::bold)));

    if (button.getToggleState())
    {
        // The dark copy sits one pixel below the lit label, but one pixel above the unlit one,
        // which makes that look engraved.
        g.setColour (fromText ("#B2000000"));
        g.drawText (text, bounds.translated (0.0f, 1.0f), juce::Justification::centred, false);
        g.setColour (juce::Colours::white);
    }
    else
    {
        auto colour = fromText ("#FF454B55").interpolatedWith (keyColourFor (text), 0.25f);
        if (highlighted)
            colour = colour.brighter (0.2f);
        g.setColour (fromText ("#CC000000"));
        g.drawText (text, bounds.translated (0.0f, -1.0f), juce::Justification::centred, false);
        g.setColour (colour);
    }
    // Both branches leave the label's own colour set for this last pass.
    g.drawText (text, bounds, juce::Justification::centred, false);
}
} // namespace TrackLaneLooks
