/*
 * Draws a pad button as a face on the left with a round lamp in a strip on the right. Both drawing
 * methods take their geometry from layout with the same arguments, which keeps the text on the
 * face. Pressed or toggled on counts as lit, but only pressing shifts everything down by a pixel.
 */
#include "lookandfeel/ActionPadButtonLF.h"
#include "lookandfeel/ColourText.h"
#include "lookandfeel/IndicatorLamp.h"
#include "lookandfeel/RecessedFace.h"

using ColourText::fromText;

namespace
{
bool isLit (const juce::Button& button, bool down)
{
    return down || button.getToggleState();
}
} // namespace

ActionPadButtonLF::Layout ActionPadButtonLF::layout (float w, float h, float d)
{
    Layout l{};
    // Sizes follow the height within fixed bounds: at 40 pixels the strip is 20.8, the lamp 9.2
    // and the font 11.2.
    l.strip = juce::jlimit (18.0f, 32.0f, 0.52f * h);
    l.lampDiameter = juce::jlimit (8.0f, 13.0f, 0.23f * h);
    l.fontHeight = juce::jlimit (9.5f, 13.5f, 0.28f * h);
    // The strip is capped at the button's width, so the face of a very narrow button shrinks to
    // nothing and not below.
    l.face = {0.0f, d, w - juce::jmin (w, l.strip), h};
    // The lamp sits nearer the face than the right edge: for 120 x 40 its centre is at about 105,
    // with the face ending at 99.2.
    const auto cx = w - 0.72f * l.strip, cy = d + h / 2.0f;
    l.lamp = {cx - l.lampDiameter / 2.0f, cy - l.lampDiameter / 2.0f, l.lampDiameter, l.lampDiameter};
    return l;
}

void ActionPadButtonLF::drawButtonBackground (juce::Graphics& g, juce::Button& button, const juce::Colour&,
                                              bool highlighted, bool down)
{
    const auto l = layout ((float)button.getWidth(), (float)button.getHeight(), down ? 1.0f : 0.0f);
    const auto teal = fromText ("#FF45A29E");
    const auto D = l.lampDiameter;
    const auto q = l.lamp;

    if (isLit (button, down))
    {
        g.setColour (teal.withAlpha ((juce::uint8)0x40));
        g.fillRect (l.face);
        // Covers all but a 1.5 pixel rim of the teal fill.
        const auto inner = RecessedFace::inset (l.face, 1.5f);
        g.setColour (fromText ("#FF0B2421"));
        g.fillRect (inner);
        g.setColour (teal.withAlpha ((juce::uint8)0xD9));
        g.drawRect (inner, 1.2f);

        // Painted before the lamp, which then covers the middle of the glow.
        IndicatorLamp::drawRedGlow (g, {q.getX() - 2.0f, q.getY() - 2.0f, D + 4.0f, D + 4.0f}, q.getCentre(),
                                    {q.getCentreX(), q.getY() - 0.8f * D});
        g.setColour (juce::Colours::red.brighter (0.2f));
        g.fillEllipse (q);
        g.setColour (juce::Colours::white.withAlpha ((juce::uint8)0x66));
    }
    else
    {
        RecessedFace::draw (g, l.face, fromText ("#FF2C333D"), highlighted, false);
        g.setColour (fromText ("#FF4A0000"));
        g.fillEllipse (q);
        g.setColour (juce::Colours::white.withAlpha ((juce::uint8)0x33));
    }
    // The highlight, in the colour each branch set last; a colour change added after that would
    // tint it. It is 4 pixels smaller than the lamp and sits towards its top.
    g.fillEllipse (q.getX() + 2.0f, q.getY() + 1.0f, juce::jmax (0.0f, D - 4.0f), juce::jmax (0.0f, D - 4.0f));
}

void ActionPadButtonLF::drawButtonText (juce::Graphics& g, juce::TextButton& button, bool highlighted, bool down)
{
    const auto l = layout ((float)button.getWidth(), (float)button.getHeight(), down ? 1.0f : 0.0f);
    g.setFont (juce::Font (juce::FontOptions ("Arial", l.fontHeight, juce::Font::bold)));
    const auto text = button.getButtonText();

    if (isLit (button, down))
    {
        g.setColour (juce::Colours::black.withAlpha ((juce::uint8)0xBF));
        g.drawText (text, l.face.translated (0.0f, 1.0f), juce::Justification::centred, false);
        g.setColour (juce::Colours::white.withAlpha ((juce::uint8)0xF2));
    }
    else
    {
        g.setColour (juce::Colours::black.withAlpha ((juce::uint8)0xCC));
        g.drawText (text, l.face.translated (0.0f, -1.0f), juce::Justification::centred, false);
        g.setColour (highlighted ? juce::Colours::white : juce::Colours::white.withAlpha ((juce::uint8)0xBF));
    }
    // Painted over the shadow, again in the last colour set by the branch taken.
    g.drawText (text, l.face, juce::Justification::centred, false);
}
