/*
 * Paints a vertical fader from back to front: slot, glow below the cap, dB scale, then the cap
 * over all of them. The slot's left edge tx anchors the glow, ticks and labels, while sliderPos
 * anchors the cap and the top of the glow. The value box is styled separately, when the slider
 * asks for one.
 */
#include "lookandfeel/MixerFaderLookAndFeel.h"
#include "lookandfeel/ColourText.h"

using ColourText::fromText;

void MixerFaderLookAndFeel::drawLinearSlider (juce::Graphics& g, int xi, int yi, int widthi, int heighti,
                                              float sliderPos, float minSliderPos, float maxSliderPos,
                                              juce::Slider::SliderStyle, juce::Slider&)
{
    const auto x = (float)xi, y = (float)yi, width = (float)widthi, height = (float)heighti;
    const auto cyan = fromText ("#FF66FCF1");

    const auto tx = x + (width - 5.0f) / 2.0f;
    g.setColour (fromText ("#FF0A0B0E").darker (0.3f));
    g.fillRoundedRectangle (tx, y, 5.0f, height, 2.0f);
    g.setColour (juce::Colours::black);
    g.drawRoundedRectangle (tx, y, 5.0f, height, 2.0f, 1.0f);

    // With the cap at or past the lower end there is no height left to fill, so the glow is
    // skipped.
    if (maxSliderPos - sliderPos > 0.0f)
    {
        g.setGradientFill (juce::ColourGradient (cyan.withAlpha ((juce::uint8)0xB2), tx, sliderPos,
                                                 fromText ("#FF45A29E").withAlpha ((juce::uint8)0x1A), tx, maxSliderPos,
                                                 false));
        g.fillRoundedRectangle (tx + 1.0f, sliderPos, 3.0f, maxSliderPos - sliderPos, 1.0f);
    }

    g.setFont (juce::Font (juce::FontOptions (10.0f, juce::Font::bold)));
    for (const int mark : {6, 0, -12, -24, -40, -60})
    {
        // Maps the 66 dB from -60 to +6 linearly, with maxSliderPos as the -60 end and
        // minSliderPos as the +6 end. With ends at 20 and 350, the 0 mark lands at 350 - 330 * 60
        // / 66 = 50.
        const auto yb = maxSliderPos - (maxSliderPos - minSliderPos) * (float)(mark + 60) / 66.0f;
        const bool zero = mark == 0;
        const auto length = zero ? 10.0f : 5.0f, thickness = zero ? 2.0f : 1.0f;
        g.setColour (zero ? juce::Colours::white : fromText ("#FF4A525A"));
        g.fillRect (tx - length - 4.0f, yb - thickness / 2.0f, length, thickness);
        // The slot is 5 pixels wide, so an offset of 9 leaves the same 4 pixel gap as on the left.
        g.fillRect (tx + 9.0f, yb - thickness / 2.0f, length, thickness);

        g.setColour (zero ? juce::Colours::white : fromText ("#FF6A7582"));
        // The box ends 2 pixels short of the left tick. The plus sign is added by hand because
        // String writes only a minus.
        g.drawText (mark > 0 ? "+" + juce::String (mark) : juce::String (mark),
                    juce::Rectangle<int> ((int)(tx - length - 26.0f), (int)(yb - 6.0f), 20, 12),
                    juce::Justification::centredRight, false);
    }

    // The cap is 40 pixels tall and centred on sliderPos, so at either end of the travel it
    // reaches 20 pixels beyond it.
    const auto cx = x + (width - 26.0f) / 2.0f, cy = sliderPos - 20.0f;
    g.setColour (juce::Colours::black);
    g.fillRoundedRectangle (cx, cy, 26.0f, 40.0f, 5.0f);
    g.setGradientFill (
        juce::ColourGradient (fromText ("#FF5B636C"), cx, cy, fromText ("#FF202429"), cx, cy + 40.0f, false));
    g.fillRoundedRectangle (cx + 1.0f, cy + 1.0f, 24.0f, 38.0f, 4.0f);
    g.setGradientFill (
        juce::ColourGradient (fromText ("#FF747D88"), cx, cy, fromText ("#FF2B3036"), cx, cy + 40.0f, false));
    g.fillRoundedRectangle (cx + 2.5f, cy + 2.5f, 21.0f, 35.0f, 3.0f);

    g.setColour (juce::Colours::black.withAlpha ((juce::uint8)0xD9));
    g.fillRect (cx + 1.0f, sliderPos - 1.5f, 24.0f, 3.0f);
    g.setColour (fromText ("#FF9BA4AF").withAlpha ((juce::uint8)0x99));
    g.fillRect (cx + 1.0f, sliderPos + 1.5f, 24.0f, 1.0f);
    g.setColour (cyan);
    g.fillRect (cx + 3.0f, sliderPos - 0.5f, 20.0f, 1.5f);
    // This wider translucent band goes over the thin cyan line and spreads 2 pixels to each side
    // of sliderPos, giving the line a glow.
    g.setColour (cyan.withAlpha ((juce::uint8)0x66));
    g.fillRect (cx + 3.0f, sliderPos - 2.0f, 20.0f, 4.0f);
}

juce::Label* MixerFaderLookAndFeel::createSliderTextBox (juce::Slider& slider)
{
    auto* label = juce::LookAndFeel_V4::createSliderTextBox (slider);
    label->setColour (juce::Label::outlineColourId, juce::Colours::transparentBlack);
    label->setColour (juce::Label::backgroundColourId, juce::Colours::transparentBlack);
    label->setColour (juce::Label::textColourId, fromText ("#FFC0C8D0"));
    const juce::Font font (juce::FontOptions (13.0f, juce::Font::bold));
    if (label->getFont() != font)
        label->setFont (font);
    return label;
}
