/*
 * Replaces only the enabled background of the square button; the caption, font, colours and
 * disabled look are inherited, and so is the strip and lamp geometry.
 */
#include "lookandfeel/StemButtonLookAndFeel.h"
#include "lookandfeel/IndicatorLamp.h"

void StemButtonLookAndFeel::drawButtonBackground (juce::Graphics& g, juce::Button& button,
                                                  const juce::Colour& backgroundColour, bool highlighted, bool down)
{
    if (!button.isEnabled())
    {
        SquareButtonLookAndFeel::drawButtonBackground (g, button, backgroundColour, highlighted, down);
        return;
    }

    const auto w = (float)button.getWidth(), h = (float)button.getHeight();
    const auto strip = stripWidth (w);
    const juce::Rectangle<float> face (strip, 0.0f, w - strip, h);
    const auto y0 = lampTop (h, 0.0f);
    const bool on = button.getToggleState();

    const auto centre = face.getCentre();
    // The larger side sets the radius: a face of 80 x 40 gives 48. The gradient ends that far
    // above the centre, and any point farther out keeps the rim colour.
    const auto radius = 0.6f * juce::jmax (w - strip, h);
    // Pressed wins over hover, and each step darkens the rim by 0x0D: 0x26, 0x33, 0x40 when on and
    // 0x80, 0x8D, 0x9A when off.
    const auto rimAlpha =
        on ? (down ? 0x40 : (highlighted ? 0x33 : 0x26)) : (down ? 0x9A : (highlighted ? 0x8D : 0x80));
    const auto inner = on ? juce::Colours::transparentBlack : juce::Colours::black.withAlpha ((juce::uint8)0x4C);
    g.setGradientFill (juce::ColourGradient (inner, centre, juce::Colours::black.withAlpha ((juce::uint8)rimAlpha),
                                             centre.translated (0.0f, -radius), true));
    g.fillRect (face);
    g.setColour (juce::Colours::white.withAlpha ((juce::uint8)0x0D));
    g.drawRect (face, 1.0f);

    if (on)
        IndicatorLamp::drawChannelLampLit (g, y0);
    else
        IndicatorLamp::drawChannelLampOff (g, y0);
}
