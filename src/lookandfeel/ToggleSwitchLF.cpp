/*
 * Draws a toggle whose outline depends on which sides are joined to other buttons, so a connected
 * row reads as one strip. outlineFor supplies that shape to each background state. Hover and press
 * are ignored throughout; only the enabled and toggle states change the look, with disabled tested
 * first in both the face and the text.
 */
#include "lookandfeel/ToggleSwitchLF.h"
#include "lookandfeel/ColourText.h"

using ColourText::fromText;

juce::Path ToggleSwitchLF::outlineFor (const juce::Button& button, juce::Rectangle<float> area)
{
    const bool left = button.isConnectedOnLeft(), right = button.isConnectedOnRight();
    const bool top = button.isConnectedOnTop(), bottom = button.isConnectedOnBottom();
    juce::Path p;
    // The flags run top left, top right, bottom left, bottom right, and a corner is rounded only
    // if neither of its two edges is joined. A button connected on its right alone has square
    // right corners and round left ones.
    p.addRoundedRectangle (area.getX(), area.getY(), area.getWidth(), area.getHeight(), 4.0f, 4.0f, !(left || top),
                           !(right || top), !(left || bottom), !(right || bottom));
    return p;
}

void ToggleSwitchLF::drawButtonBackground (juce::Graphics& g, juce::Button& button, const juce::Colour&, bool, bool)
{
    const auto w = (float)button.getWidth(), h = (float)button.getHeight();
    const auto body = outlineFor (button, {0.0f, 0.0f, w, h});

    if (!button.isEnabled())
    {
        g.setColour (fromText ("#FF040507"));
        g.fillPath (body);
        g.setColour (juce::Colours::black.withAlpha ((juce::uint8)0xCC));
        g.strokePath (body, juce::PathStrokeType (1.0f));
    }
    else if (button.getToggleState())
    {
        g.setColour (fromText ("#FF0B2421"));
        g.fillPath (body);
        g.setColour (fromText ("#FF45A29E").withAlpha ((juce::uint8)0x66));
        // Half a pixel of inset keeps the 0.8-px stroke inside the button, and jmax stops a tiny
        // button from giving a negative size.
        g.strokePath (outlineFor (button, {0.5f, 0.5f, juce::jmax (0.0f, w - 1.0f), juce::jmax (0.0f, h - 1.0f)}),
                      juce::PathStrokeType (0.8f));
        g.setColour (juce::Colours::white.withAlpha ((juce::uint8)0x0A));
        // Faint white along the top and left, then black along the bottom and right, gives a
        // raised edge.
        g.drawLine (1.0f, 1.0f, w - 1.0f, 1.0f);
        g.drawLine (1.0f, 1.0f, 1.0f, h - 1.0f);
        g.setColour (juce::Colours::black.withAlpha ((juce::uint8)0x4C));
        g.drawLine (1.0f, h - 1.0f, w - 1.0f, h - 1.0f);
        g.drawLine (w - 1.0f, 1.0f, w - 1.0f, h - 1.0f);
    }
    else
    {
        g.setColour (fromText ("#FF050608"));
        g.fillPath (body);
        g.setColour (juce::Colours::black);
        g.strokePath (body, juce::PathStrokeType (1.5f));
    }
}

void ToggleSwitchLF::drawButtonText (juce::Graphics& g, juce::TextButton& button, bool, bool)
{
    const juce::Rectangle<float> bounds ((float)button.getWidth(), (float)button.getHeight());
    const auto text = button.getButtonText();
    g.setFont (juce::Font (juce::FontOptions (13.0f, juce::Font::bold)));
    if (!button.isEnabled())
    {
        g.setColour (fromText ("#FF141619"));
    }
    else if (button.getToggleState())
    {
        g.setColour (juce::Colours::white);
    }
    else
    {
        // Only the off state has a shadow: a black copy one pixel higher, drawn before the shared
        // call below so that the caption lands on top.
        g.setColour (juce::Colours::black);
        g.drawText (text, bounds.translated (0.0f, -1.0f), juce::Justification::centred, false);
        g.setColour (fromText ("#FF2A3038"));
    }
    g.drawText (text, bounds, juce::Justification::centred, false);
}
