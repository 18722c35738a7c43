/*
 * Paints the modal controls from fixed colours, with teal marking what is on or filled. The
 * methods keep nothing between calls: hover, press and toggle state come from the arguments or the
 * control itself. A combo box is spread over several of them, with drawComboBox painting the box
 * and arrow, positionComboBoxText placing the text, and the two popup methods painting the list.
 */
#include "lookandfeel/ModalStyleLF.h"
#include "lookandfeel/ColourText.h"

using ColourText::fromText;

void ModalStyleLF::drawButtonBackground (juce::Graphics& g, juce::Button& button, const juce::Colour&, bool highlighted,
                                         bool down)
{
    const juce::Rectangle<float> bounds ((float)button.getWidth(), (float)button.getHeight());
    juce::Colour fill, outline;
    // The toggle state wins over everything else, so a button that is on looks the same hovered or
    // pressed. Pressed comes before hovered, and there the hover changes only the outline.
    if (button.getToggleState())
    {
        fill = fromText ("#FF0B2421");
        outline = fromText ("#8045A29E");
    }
    else if (down)
    {
        fill = fromText ("#FF161922");
        outline = fromText (highlighted ? "#24FFFFFF" : "#12FFFFFF");
    }
    else if (highlighted)
    {
        fill = fromText ("#FF11141C");
        outline = fromText ("#24FFFFFF");
    }
    else
    {
        fill = fromText ("#FF090B10");
        outline = fromText ("#12FFFFFF");
    }
    g.setColour (fill);
    g.fillRect (bounds);
    g.setColour (outline);
    g.drawRect (bounds, 1.0f);
}

void ModalStyleLF::drawButtonText (juce::Graphics& g, juce::TextButton& button, bool highlighted, bool)
{
    const bool on = button.getToggleState();
    juce::Colour colour = (on || highlighted) ? juce::Colours::white : fromText ("#FFB0B8C4");
    // A text colour set on the button itself replaces even the white of the on and hovered states.
    // Unless hovered, its alpha is then forced to 0xD9, about 85%, whatever it was before.
    if (button.isColourSpecified (juce::TextButton::textColourOffId))
    {
        colour = button.findColour (juce::TextButton::textColourOffId);
        if (!highlighted)
            colour = colour.withAlpha ((juce::uint8)0xD9);
    }
    g.setFont (juce::Font (juce::FontOptions (12.0f, on ? juce::Font::bold : juce::Font::plain)));
    g.setColour (colour);
    g.drawText (button.getButtonText(), juce::Rectangle<float> ((float)button.getWidth(), (float)button.getHeight()),
                juce::Justification::centred, true);
}

void ModalStyleLF::drawToggleButton (juce::Graphics& g, juce::ToggleButton& button, bool highlighted, bool)
{
    const auto w = (float)button.getWidth(), h = (float)button.getHeight();
    const bool on = button.getToggleState();
    // The 14 pixel box is centred vertically: in a button 24 high its top is at 5. Its right edge
    // at 16 leaves 8 pixels before the label, which starts at 24.
    const juce::Rectangle<float> box (2.0f, (h - 14.0f) * 0.5f, 14.0f, 14.0f);

    g.setColour (fromText (on ? "#FF0B2421" : "#FF07090D"));
    g.fillRect (box);
    g.setColour (on ? fromText ("#FF45A29E") : fromText (highlighted ? "#40FFFFFF" : "#1FFFFFFF"));
    g.drawRect (box, 1.0f);

    if (on)
    {
        const auto by = box.getY();
        juce::Path tick;
        // The tick's x values are absolute and rely on the box starting at x = 2, while its y
        // values follow the box. Moving the box sideways means moving these points too.
        tick.startNewSubPath (5.0f, by + 7.0f);
        tick.lineTo (8.0f, by + 10.5f);
        tick.lineTo (13.0f, by + 3.5f);
        g.setColour (juce::Colours::white);
        g.strokePath (tick, juce::PathStrokeType (1.5f, juce::PathStrokeType::mitered, juce::PathStrokeType::butt));
    }

    g.setFont (juce::Font (juce::FontOptions (12.5f)));
    g.setColour (highlighted ? juce::Colours::white : fromText ("#FFC0C8D0"));
    // The width is held at zero or more, since a button narrower than 24 pixels would otherwise
    // give a negative one.
    g.drawText (button.getButtonText(), juce::Rectangle<float> (24.0f, 0.0f, juce::jmax (0.0f, w - 24.0f), h),
                juce::Justification::centredLeft, true);
}

void ModalStyleLF::drawPopupMenuBackground (juce::Graphics& g, int width, int height)
{
    g.setColour (fromText ("#FF030406"));
    g.fillRect (0, 0, width, height);
}

void ModalStyleLF::drawPopupMenuItem (juce::Graphics& g, const juce::Rectangle<int>& area, bool isSeparator,
                                      bool isActive, bool isHighlighted, bool, bool, const juce::String& text,
                                      const juce::String&, const juce::Drawable*, const juce::Colour*)
{
    // A separator shows as an empty gap, as no line is drawn for it.
    if (isSeparator)
        return;
    // The wash needs an item that is both active and highlighted, but the white text below needs
    // only the highlight.
    if (isActive && isHighlighted)
    {
        g.setColour (fromText ("#14FFFFFF"));
        g.fillRect (area);
    }
    g.setFont (juce::Font (juce::FontOptions (12.5f)));
    g.setColour (isHighlighted ? juce::Colours::white : fromText ("#FFC0C8D0"));
    g.drawText (text,
                juce::Rectangle<int> (area.getX() + 10, area.getY(), juce::jmax (0, area.getWidth() - 20),
                                      juce::jmax (0, area.getHeight())),
                juce::Justification::centredLeft, true);
}

void ModalStyleLF::drawComboBox (juce::Graphics& g, int width, int height, bool, int, int, int, int, juce::ComboBox&)
{
    const auto w = (float)width, h = (float)height;
    g.setColour (fromText ("#FF07090D"));
    g.fillRect (juce::Rectangle<float> (w, h));
    g.setColour (fromText ("#14FFFFFF"));
    g.drawRect (juce::Rectangle<float> (w, h), 1.0f);

    // The arrow is centred 12 pixels from the right edge, inside the 20 pixels that
    // positionComboBoxText keeps free. In a box 120 wide the text ends at 100 and the arrow runs
    // from 104.5 to 111.5.
    const auto cx = w - 12.0f, cy = h * 0.5f;
    juce::Path arrow;
    arrow.addTriangle (cx - 3.5f, cy - 2.0f, cx + 3.5f, cy - 2.0f, cx, cy + 2.5f);
    g.setColour (fromText ("#FFC0C8D0"));
    g.fillPath (arrow);
}

void ModalStyleLF::positionComboBoxText (juce::ComboBox& box, juce::Label& label)
{
    label.setBounds (8, 0, box.getWidth() - 28, box.getHeight());
    label.setFont (juce::Font (juce::FontOptions (12.5f)));
    label.setColour (juce::Label::textColourId, fromText ("#FFE0E6EE"));
    label.setJustificationType (juce::Justification::centredLeft);
}

void ModalStyleLF::drawLinearSlider (juce::Graphics& g, int xi, int yi, int widthi, int heighti, float sliderPos, float,
                                     float, juce::Slider::SliderStyle, juce::Slider&)
{
    const auto x = (float)xi, y = (float)yi, width = (float)widthi, height = (float)heighti;
    const juce::Rectangle<float> track (x, y + (height - 4.0f) * 0.5f, width, 4.0f);
    g.setColour (fromText ("#FF0A0C12"));
    g.fillRect (track);
    g.setColour (fromText ("#12FFFFFF"));
    g.drawRect (track, 1.0f);

    g.setColour (fromText ("#FF45A29E"));
    // The fill runs from the left end to the thumb's centre, and jmax keeps it empty should
    // sliderPos fall left of x. It is painted after the track's outline and so covers it there.
    g.fillRect (juce::Rectangle<float> (x, track.getY(), juce::jmax (0.0f, sliderPos - x), 4.0f));

    // The thumb is centred on sliderPos, so it overhangs the track by 4 pixels at either end. In
    // an area 24 high the track spans 10 to 14 and the thumb 5 to 19.
    const juce::Rectangle<float> thumb (sliderPos - 4.0f, y + (height - 14.0f) * 0.5f, 8.0f, 14.0f);
    g.setColour (fromText ("#FFD0D8E0"));
    g.fillRect (thumb);
    g.setColour (juce::Colours::black.withAlpha ((juce::uint8)0x99));
    g.drawRect (thumb, 1.0f);
}
