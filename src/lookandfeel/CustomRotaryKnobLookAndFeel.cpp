/*
 * Paints the knob and its value box. The knob is built outwards in: caption, ring, value arc,
 * body, cap, pointer, all placed from one centre and one radius taken from the space the caption
 * leaves. The same angle drives arc and pointer, so they cannot disagree. State is read from the
 * slider or label at each paint.
 */
#include "lookandfeel/CustomRotaryKnobLookAndFeel.h"
#include "lookandfeel/ColourText.h"

#include <cmath>
#include "lookandfeel/InsetFrame.h"

using ColourText::fromText;

namespace TrackLaneLooks
{
void CustomRotaryKnobLookAndFeel::drawLabel (juce::Graphics& g, juce::Label& label)
{
    const auto w = (float)label.getWidth(), h = (float)label.getHeight();
    InsetFrame::draw (g, w, h);
    InsetFrame::drawInnerOutline (g, w, h, fromText ("#1AFFFFFF"));
    g.setColour (label.findColour (juce::Label::textColourId));
    g.setFont (label.getFont());
    g.drawText (label.getText(), juce::Rectangle<float> (w, h), juce::Justification::centred, false);
}

void CustomRotaryKnobLookAndFeel::drawRotarySlider (juce::Graphics& g, int xi, int yi, int widthi, int heighti,
                                                    float sliderPos, float startAngle, float endAngle,
                                                    juce::Slider& slider)
{
    juce::Rectangle<float> area ((float)xi, (float)yi, (float)widthi, (float)heighti);
    const auto name = slider.getName();
    if (name.isNotEmpty())
    {
        // Cutting the caption off also shrinks the area, which moves the knob's centre down and
        // may reduce its radius. An unnamed slider gives the knob the full height.
        const auto caption = area.removeFromTop (juce::jmin (area.getHeight(), 14.0f));
        g.setColour (fromText ("#99FFFFFF"));
        g.setFont (juce::Font (juce::FontOptions (10.0f, juce::Font::bold)));
        g.drawText (name, caption, juce::Justification::centred, false);
    }

    const bool hovered = slider.isMouseOverOrDragging();
    const auto c = area.getCentre();
    // The 2 px margin holds the outer half of the 3 px ring. A 60 x 74 knob with a caption has 60
    // x 60 left, so r is 28.
    const auto r = juce::jmin (area.getWidth(), area.getHeight()) / 2.0f - 2.0f;
    // Hovering shrinks body, cap and pointer by 8%; the ring keeps its size.
    const auto s = hovered ? 0.92f : 1.0f;

    juce::Path ring;
    ring.addCentredArc (c.x, c.y, r, r, 0.0f, 0.0f, juce::MathConstants<float>::twoPi, true);
    g.setColour (fromText ("#FF0B0C10"));
    g.strokePath (ring, juce::PathStrokeType (3.0f));

    const auto angle = startAngle + sliderPos * (endAngle - startAngle);
    // The slider's name decides the arc's origin, so renaming a pan knob changes how it fills.
    const auto arcStart = name.containsIgnoreCase ("Pan") ? (startAngle + endAngle) / 2.0f : startAngle;
    // At the origin the arc is skipped, since rounded ends would leave a dot.
    if (std::abs (angle - arcStart) > 0.01f)
    {
        const auto t = hovered ? 6.0f : 3.5f;
        // Keeps the outer edge at r + 1.75 for both widths, so the hovered arc thickens inwards
        // only.
        const auto radius = r - (t - 3.5f) / 2.0f;
        juce::Path arc;
        // Left of centre a pan angle is smaller than the origin, hence the ordering.
        arc.addCentredArc (c.x, c.y, radius, radius, 0.0f, juce::jmin (angle, arcStart), juce::jmax (angle, arcStart),
                           true);
        const auto fill = slider.findColour (juce::Slider::rotarySliderFillColourId);
        auto strokeArc = [&] (juce::Colour colour, float width)
        {
            g.setColour (colour);
            g.strokePath (arc,
                          juce::PathStrokeType (width, juce::PathStrokeType::curved, juce::PathStrokeType::rounded));
        };
        // Widest first: a faint halo, the coloured arc, then a thin white core that the others
        // would hide.
        strokeArc (fill.withAlpha ((juce::uint8)0x26), t + 2.0f);
        strokeArc (fill.withMultipliedBrightness (1.2f).withAlpha ((juce::uint8)0xCC), t);
        strokeArc (fromText ("#CCFFFFFF"), 1.0f);
    }

    const auto bodyD = 1.5f * r * s;
    const auto body = juce::Rectangle<float> (bodyD, bodyD).withCentre (c);
    g.setGradientFill (juce::ColourGradient (fromText ("#FF5B636C"), c.x, body.getY(), fromText ("#FF1F2433"), c.x,
                                             body.getBottom(), false));
    g.fillEllipse (body);
    g.setColour (fromText ("#99000000"));
    g.drawEllipse (body.reduced (1.0f), 1.0f);
    g.setColour (fromText ("#1AFFFFFF"));
    g.drawEllipse (body.reduced (2.0f), 1.0f);

    const auto capD = 1.35f * r * s;
    const auto cap = juce::Rectangle<float> (capD, capD).withCentre (c);
    g.setGradientFill (juce::ColourGradient (fromText ("#D9000000"), c.x, cap.getY(), fromText ("#59000000"), c.x,
                                             cap.getBottom(), false));
    g.fillEllipse (cap);

    const auto d = hovered ? 4.0f : 3.0f;
    juce::Path pointer;
    // Drawn upright, then turned about the centre; JUCE measures both arc and rotation clockwise
    // from the top. With r 28 and no hover it runs from 25 px to 15.2 px above the centre.
    pointer.addRectangle (c.x + 0.5f, c.y - r * s + d, 1.0f, 0.35f * r * s);
    g.setColour (fromText ("#FF9BA4AF"));
    g.fillPath (pointer, juce::AffineTransform::rotation (angle, c.x, c.y));
}
} // namespace TrackLaneLooks
