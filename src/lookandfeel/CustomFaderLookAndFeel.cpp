/*
 * Paints a vertical fader from back to front in a single call: track, value fill, tick scale, then
 * the cap, which must come last to cover the others where it sits. Position comes from the slider
 * positions passed in, colour and mouse state from the slider itself, and nothing is kept between
 * paints.
 */
#include "lookandfeel/CustomFaderLookAndFeel.h"
#include "lookandfeel/ColourText.h"

#include <cmath>

using ColourText::fromText;

namespace TrackLaneLooks
{
void CustomFaderLookAndFeel::drawLinearSlider (juce::Graphics& g, int xi, int yi, int widthi, int heighti,
                                               float sliderPos, float minSliderPos, float maxSliderPos,
                                               juce::Slider::SliderStyle, juce::Slider& slider)
{
    const auto x = (float)xi, y = (float)yi, w = (float)widthi, h = (float)heighti;
    const auto f = slider.findColour (juce::Slider::thumbColourId);
    const bool pressed = slider.isMouseButtonDown();
    const bool hovered = slider.isMouseOverOrDragging();

    const auto tx = x + (w - 5.0f) / 2.0f;
    g.setColour (fromText ("#FF050608"));
    g.fillRoundedRectangle (tx, y, 5.0f, h, 2.5f);
    g.setColour (fromText ("#FF1A1C23"));
    g.drawRoundedRectangle (tx + 0.5f, y + 0.5f, 4.0f, juce::jmax (h - 1.0f, 0.0f), 2.5f, 1.0f);

    // Draws a translucent 3 px bar inside the 5 px track with a brighter 1 px line down its
    // middle. Callers pass only positive lengths.
    auto fill = [&] (float top, float length)
    {
        g.setColour (f.withAlpha ((juce::uint8)0xD9));
        g.fillRoundedRectangle (tx + 1.0f, top, 3.0f, length, 1.5f);
        g.setColour (f.brighter (0.5f));
        g.fillRect (tx + 2.0f, top, 1.0f, length);
    };
    // The sign of the range's minimum picks the style. Without negative values the fill runs down
    // from the cap: sliderPos 40 and maxSliderPos 100 give 60 px from 40.
    if (slider.getMinimum() >= 0.0)
    {
        if (maxSliderPos - sliderPos > 0.0f)
            fill (sliderPos, maxSliderPos - sliderPos);
    }
    else
    {
        // The zero mark is the midpoint of the two end positions. With ends at 20 and 120 it lies
        // at 70; a cap at 50 fills 50 to 70, a cap at 90 fills 70 to 90. Within half a pixel of
        // the mark nothing is filled.
        const auto m = (minSliderPos + maxSliderPos) / 2.0f;
        if (std::abs (sliderPos - m) > 0.5f)
            fill (juce::jmin (sliderPos, m), std::abs (sliderPos - m));
        g.setColour (f.brighter (0.2f));
        g.fillRect (tx - 3.0f, m - 0.5f, 11.0f, 1.0f);
    }

    g.setColour (fromText ("#FF3A424A"));
    for (int i = 0; i <= 10; ++i)
    {
        // Half a pixel is taken off so that the 1 px tick is centred on its position.
        const auto ty = y + (h * (float)i) / 10.0f - 0.5f;
        if (i % 5 == 0)
        {
            // Long and short ticks both stop 4 px from the track, on either side.
            g.fillRect (tx - 10.0f, ty, 6.0f, 1.0f);
            g.fillRect (tx + 9.0f, ty, 6.0f, 1.0f);
        }
        else
        {
            g.fillRect (tx - 7.0f, ty, 3.0f, 1.0f);
            g.fillRect (tx + 9.0f, ty, 3.0f, 1.0f);
        }
    }

    const auto cx = x + (w - 16.0f) / 2.0f, cy = sliderPos - 11.0f;
    g.setColour (fromText ("#80000000"));
    g.fillRoundedRectangle (cx, cy + 2.0f, 16.0f, 22.0f, 3.0f);
    g.setColour (juce::Colours::black);
    g.fillRoundedRectangle (cx, cy, 16.0f, 22.0f, 3.0f);
    const auto bodyTop = fromText ("#FF5B636C").brighter (pressed ? 0.2f : (hovered ? 0.1f : 0.0f));
    g.setGradientFill (juce::ColourGradient (bodyTop, cx, cy, fromText ("#FF1A1C23"), cx, cy + 22.0f, false));
    // The next layer covers all but a 1 px rim of this one, so the hover and press brightening
    // shows only there.
    g.fillRoundedRectangle (cx + 1.0f, cy + 1.0f, 14.0f, 20.0f, 3.0f);
    g.setGradientFill (
        juce::ColourGradient (fromText ("#FF7A8593"), cx, cy, fromText ("#FF2B3036"), cx, cy + 22.0f, false));
    g.fillRoundedRectangle (cx + 2.0f, cy + 2.0f, 12.0f, 18.0f, 3.0f);
    g.setColour (fromText ("#D9000000"));
    g.fillRect (cx + 1.5f, sliderPos - 1.0f, 13.0f, 2.0f);
    const auto indicator = (hovered || pressed) ? f.withMultipliedBrightness (1.4f) : f;
    g.setColour (indicator);
    g.fillRect (cx + 2.5f, sliderPos - 0.5f, 11.0f, 1.0f);
    if (hovered || pressed)
    {
        g.setColour (indicator.withAlpha ((juce::uint8)0x80));
        g.fillRect (cx + 2.5f, sliderPos - 2.0f, 11.0f, 4.0f);
    }
}
} // namespace TrackLaneLooks
