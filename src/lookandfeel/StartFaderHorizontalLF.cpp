/*
 * Draws a slider and its value box as one fader. getSliderLayout divides the slider between track
 * and box, createSliderTextBox styles the label that fills the box, and drawLabel paints that
 * label. drawLinearSlider paints in layers from back to front, namely track, filled part, ticks,
 * cap and indicator line, so the order of its steps decides what covers what.
 */
#include "lookandfeel/StartFaderHorizontalLF.h"
#include "lookandfeel/ColourText.h"
#include "lookandfeel/InsetFrame.h"

using ColourText::fromText;

void StartFaderHorizontalLF::drawLabel (juce::Graphics& g, juce::Label& label)
{
    const auto w = (float)label.getWidth(), h = (float)label.getHeight();
    InsetFrame::draw (g, w, h);
    // Passing true counts child components as well, so the outline stays stronger while the
    // pointer is over the open editor.
    InsetFrame::drawInnerOutline (
        g, w, h, fromText ("#FF45A29E").withAlpha ((juce::uint8) (label.isMouseOver (true) ? 0x40 : 0x1F)));
    if (label.isBeingEdited())
        return; // the editor draws the text
    g.setColour (juce::Colours::white);
    g.setFont (label.getFont());
    g.drawText (label.getText(), juce::Rectangle<float> (w, h), juce::Justification::centred, false);
}

void StartFaderHorizontalLF::drawLinearSlider (juce::Graphics& g, int xi, int yi, int widthi, int heighti,
                                               float sliderPos, float, float, juce::Slider::SliderStyle,
                                               juce::Slider& slider)
{
    const auto x = (float)xi, y = (float)yi, width = (float)widthi, height = (float)heighti;
    const auto thumb = slider.findColour (juce::Slider::thumbColourId);
    const bool pressed = slider.isMouseButtonDown();
    const bool over = slider.isMouseOverOrDragging();

    const auto ty = y + (height - 5.0f) / 2.0f;
    g.setColour (fromText ("#FF050608"));
    g.fillRoundedRectangle (x, ty, width, 5.0f, 2.5f);
    g.setColour (fromText ("#FF1A1C23"));
    // The half-pixel inset keeps the 1-px stroke inside the 5-px track, and jmax stops a very
    // narrow track from giving a negative width.
    g.drawRoundedRectangle (x + 0.5f, ty + 0.5f, juce::jmax (0.0f, width - 1.0f), 4.0f, 2.5f, 1.0f);

    // sliderPos is a coordinate, not a fraction: with x = 11 and sliderPos = 61, fw is 50 and the
    // fill runs from 12 to 61.
    const auto fw = juce::jmax (sliderPos - x, 0.0f);
    if (fw > 0.5f)
    {
        g.setColour (thumb.withAlpha ((juce::uint8)0xD9));
        g.fillRoundedRectangle (x + 1.0f, ty + 1.0f, fw - 1.0f, 3.0f, 1.5f);
        g.setColour (thumb.brighter (0.5f));
        g.fillRect (x + 1.0f, ty + 2.0f, fw - 1.0f, 1.0f);
    }

    g.setColour (fromText ("#FF3A424A"));
    // Eleven ticks mark the tenths of the track; numbers 0, 5 and 10 are 6 px long, the others 3.
    // Both rows keep 4 px clear of the track, the lower one starting at ty + 9 because the track
    // itself is 5 high.
    for (int i = 0; i <= 10; ++i)
    {
        const auto tx = x + (float)i * width / 10.0f - 0.5f;
        const bool major = i % 5 == 0;
        const auto len = major ? 6.0f : 3.0f;
        g.fillRect (tx, ty - 4.0f - len, 1.0f, len);
        g.fillRect (tx, ty + 9.0f, 1.0f, len);
    }

    // The cap is centred on sliderPos, so at either end of the track it reaches 10 px beyond it;
    // the layout's 11-px left margin leaves room for that.
    const auto cx = sliderPos - 10.0f, cy = y + (height - 16.0f) / 2.0f;
    g.setColour (juce::Colours::black.withAlpha ((juce::uint8)0x80));
    g.fillRoundedRectangle (cx, cy + 2.0f, 20.0f, 16.0f, 3.0f);
    g.setColour (juce::Colours::black);
    g.fillRoundedRectangle (cx, cy, 20.0f, 16.0f, 3.0f);

    // Pressed is tested before hover because isMouseOverOrDragging also holds during a drag, which
    // would otherwise hide the pressed shade.
    const auto bevelTop = pressed ? fromText ("#FF5B636C").brighter (0.2f)
                                  : (over ? fromText ("#FF5B636C").brighter (0.1f) : fromText ("#FF5B636C"));
    g.setGradientFill (juce::ColourGradient (bevelTop, cx, cy, fromText ("#FF1A1C23"), cx, cy + 16.0f, false));
    g.fillRoundedRectangle (cx + 1.0f, cy + 1.0f, 18.0f, 14.0f, 2.0f);
    g.setGradientFill (
        juce::ColourGradient (fromText ("#FF7A8593"), cx, cy, fromText ("#FF2B3036"), cx, cy + 16.0f, false));
    g.fillRoundedRectangle (cx + 2.0f, cy + 2.0f, 16.0f, 12.0f, 1.5f);

    g.setColour (juce::Colours::black.withAlpha ((juce::uint8)0xD9));
    g.fillRect (sliderPos - 1.0f, cy + 1.5f, 2.0f, 13.0f);
    const auto indicator =
        pressed ? thumb.withMultipliedBrightness (1.8f) : (over ? thumb.withMultipliedBrightness (1.4f) : thumb);
    g.setColour (indicator);
    g.fillRect (sliderPos - 0.5f, cy + 2.5f, 1.0f, 11.0f);
    if (over || pressed)
    {
        g.setColour (indicator.withAlpha ((juce::uint8)0x80));
        g.fillRect (sliderPos - 2.0f, cy + 2.5f, 4.0f, 11.0f);
    }
}

juce::Label* StartFaderHorizontalLF::createSliderTextBox (juce::Slider& slider)
{
    // The base class creates the label and the slider takes ownership of the returned pointer, so
    // nothing here may keep or delete it.
    auto* label = juce::LookAndFeel_V4::createSliderTextBox (slider);
    const juce::Font font (juce::FontOptions (16.0f, juce::Font::bold));
    if (label->getFont() != font)
    {
        label->setFont (font);
        label->repaint();
    }
    label->setJustificationType (juce::Justification::centred);
    label->setColour (juce::Label::textColourId, juce::Colours::white);
    label->setColour (juce::Label::outlineColourId, fromText ("#FF45A29E"));
    label->setColour (juce::TextEditor::backgroundColourId, fromText ("#FF050608"));
    label->setColour (juce::TextEditor::textColourId, juce::Colours::white);
    label->setColour (juce::TextEditor::outlineColourId, fromText ("#FF45A29E"));
    return label;
}

juce::Slider::SliderLayout StartFaderHorizontalLF::getSliderLayout (juce::Slider& slider)
{
    const auto w = slider.getWidth(), h = slider.getHeight();
    juce::Slider::SliderLayout layout;
    // From 153 px up the track takes w - 112, for example 188 at w = 300, and ends 23 px before
    // the value box, enough for the cap's 10-px overhang. Narrower sliders get a fixed 40-px
    // track.
    layout.sliderBounds = w >= 153 ? juce::Rectangle<int> (11, 0, w - 112, h) : juce::Rectangle<int> (11, 0, 40, h);
    layout.textBoxBounds = {w - 78, (h - 26) / 2, 78, 26};
    return layout;
}
