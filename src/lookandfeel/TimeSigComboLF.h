#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

// The time-signature combo box of the pattern panel and its popup.
class TimeSigComboLF : public juce::LookAndFeel_V4
{
public:
    TimeSigComboLF()
    {
        setColour (juce::PopupMenu::backgroundColourId, juce::Colour (0xff030406));
        setColour (juce::PopupMenu::textColourId, juce::Colour (0xffc0c8d0));
    }

    // The box is only 45 pixels wide: a smaller font and a narrow arrow
    // keep "4/4" and "8/4" readable.
    juce::Font getComboBoxFont (juce::ComboBox& box) override
    {
        return juce::Font (juce::FontOptions (juce::jmin (12.0f, (float) box.getHeight() * 0.6f)));
    }

    void positionComboBoxText (juce::ComboBox& box, juce::Label& label) override
    {
        label.setBounds (1, 1, juce::jmax (0, box.getWidth() - 14), box.getHeight() - 2);
        label.setFont (getComboBoxFont (box));
        label.setBorderSize ({ 1, 3, 1, 1 });
    }

    void drawComboBox (juce::Graphics& g, int width, int height, bool, int, int, int, int, juce::ComboBox& box) override
    {
        const auto bounds = juce::Rectangle<int> (width, height).toFloat();
        g.setColour (box.findColour (juce::ComboBox::backgroundColourId));
        g.fillRoundedRectangle (bounds, 3.0f);
        g.setColour (box.findColour (juce::ComboBox::outlineColourId));
        g.drawRoundedRectangle (bounds.reduced (0.5f), 3.0f, 1.0f);

        const auto cx = (float) width - 8.0f, cy = (float) height * 0.5f;
        juce::Path arrow;
        arrow.startNewSubPath (cx - 3.0f, cy - 1.5f);
        arrow.lineTo (cx, cy + 1.5f);
        arrow.lineTo (cx + 3.0f, cy - 1.5f);
        g.setColour (box.findColour (juce::ComboBox::arrowColourId).withAlpha (box.isEnabled() ? 0.9f : 0.2f));
        g.strokePath (arrow, juce::PathStrokeType (1.5f));
    }
};
