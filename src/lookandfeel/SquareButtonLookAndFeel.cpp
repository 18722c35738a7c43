/*
 * Splits a button into a lamp strip on the left and a face filling the rest, and draws one of
 * three states: disabled, on or off. The disabled test comes first, so a disabled button that is
 * switched on shows no lit lamp. Background and text work out the strip and the pressed offset
 * separately, and the two must stay equal for the caption to remain centred on its face.
 */
#include "lookandfeel/SquareButtonLookAndFeel.h"
#include "lookandfeel/ColourText.h"
#include "lookandfeel/IndicatorLamp.h"
#include "lookandfeel/RecessedFace.h"

using ColourText::fromText;

SquareButtonLookAndFeel::SquareButtonLookAndFeel()
{
    setColour (juce::TextButton::buttonColourId, juce::Colours::black.withAlpha ((juce::uint8)0x66));
    setColour (juce::TextButton::buttonOnColourId, juce::Colours::white.withAlpha ((juce::uint8)0x1A));
    setColour (juce::TextButton::textColourOffId, juce::Colours::white.withAlpha ((juce::uint8)0x80));
    setColour (juce::TextButton::textColourOnId, juce::Colours::white.withAlpha ((juce::uint8)0xE6));
}

void SquareButtonLookAndFeel::drawButtonBackground (juce::Graphics& g, juce::Button& button, const juce::Colour&,
                                                    bool highlighted, bool down)
{
    const auto w = (float)button.getWidth(), h = (float)button.getHeight();
    const auto d = down ? 1.0f : 0.0f;
    // A button 60 wide gets an 18-px strip and a 42-px face; one of 18 or less is all strip, with
    // a face of zero width.
    const auto strip = stripWidth (w);
    const juce::Rectangle<float> face (strip, d, w - strip, h);
    // With h = 30 and no press this gives 15 - 4 = 11, so the lamp spans 11 to 19, centred on the
    // button.
    const auto y0 = lampTop (h, d);

    if (!button.isEnabled())
    {
        g.setColour (fromText ("#FF050608"));
        g.fillRect (face);
        g.setColour (juce::Colours::white.withAlpha ((juce::uint8)0x05));
        g.drawRect (face, 1.0f);
        IndicatorLamp::drawSquareLampDisabled (g, y0);
    }
    else if (button.getToggleState())
    {
        g.setColour (fromText ("#FF0B2421"));
        g.fillRect (face);
        g.setColour (fromText ("#FF45A29E").withAlpha ((juce::uint8)0x66));
        g.drawRect (RecessedFace::inset (face, 1.5f), 1.0f);
        IndicatorLamp::drawSquareLampLit (g, y0);
    }
    else
    {
        // Hover reaches only this branch, so a lit or disabled button looks the same under the
        // pointer.
        RecessedFace::draw (g, face, button.findColour (juce::TextButton::buttonColourId), highlighted, false);
        IndicatorLamp::drawSquareLampDark (g, y0);
    }
}

juce::Font SquareButtonLookAndFeel::getTextButtonFont (juce::TextButton&, int)
{
    return juce::Font (juce::FontOptions (13.0f, juce::Font::bold));
}

void SquareButtonLookAndFeel::drawButtonText (juce::Graphics& g, juce::TextButton& button, bool, bool down)
{
    auto colour = button.findColour (button.getToggleState() ? juce::TextButton::textColourOnId
                                                             : juce::TextButton::textColourOffId);
    // Scales the alpha the colour already has: the default off text drops from 128 to 26, the on
    // text from 230 to 46.
    if (!button.isEnabled())
        colour = colour.withAlpha ((juce::uint8)juce::jmin (255, juce::roundToInt (colour.getAlpha() * 0.2f)));

    const auto w = (float)button.getWidth(), h = (float)button.getHeight();
    const auto strip = stripWidth (w);
    g.setFont (getTextButtonFont (button, button.getHeight()));
    g.setColour (colour);
    g.drawText (button.getButtonText(), juce::Rectangle<float> (strip, down ? 1.0f : 0.0f, w - strip, h),
                juce::Justification::centred, true);
}
