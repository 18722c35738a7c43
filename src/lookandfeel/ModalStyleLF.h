/*
 * Declares the drawing hooks that JUCE calls while painting or laying out a control that uses this
 * look. The class adds no data of its own to its base, so one object can dress many controls, but
 * it must outlive their use of it.
 */
#pragma once

#include "lookandfeel/KitLookAndFeel.h"

// The controls inside the modal overlays: flat, dark, square-cornered text
// buttons, tick boxes, combo boxes with their drop-down lists, and horizontal
// sliders. Enabled and disabled controls look alike.
class ModalStyleLF : public KitLookAndFeel
{
public:
    void drawButtonBackground (juce::Graphics&, juce::Button&, const juce::Colour& backgroundColour, bool highlighted,
                               bool down) override;
    void drawButtonText (juce::Graphics&, juce::TextButton&, bool highlighted, bool down) override;
    void drawToggleButton (juce::Graphics&, juce::ToggleButton&, bool highlighted, bool down) override;
    void drawPopupMenuBackground (juce::Graphics&, int width, int height) override;
    // The tick, sub-menu, shortcut, icon and text colour arguments are ignored, so a ticked item
    // looks like any other.
    void drawPopupMenuItem (juce::Graphics&, const juce::Rectangle<int>& area, bool isSeparator, bool isActive,
                            bool isHighlighted, bool isTicked, bool hasSubMenu, const juce::String& text,
                            const juce::String& shortcutKeyText, const juce::Drawable* icon,
                            const juce::Colour* textColour) override;
    // The button rectangle is ignored; the arrow's place is fixed from the right edge.
    void drawComboBox (juce::Graphics&, int width, int height, bool isButtonDown, int buttonX, int buttonY, int buttonW,
                       int buttonH, juce::ComboBox&) override;
    void positionComboBoxText (juce::ComboBox&, juce::Label&) override;
    void drawLinearSlider (juce::Graphics&, int x, int y, int width, int height, float sliderPos, float minSliderPos,
                           float maxSliderPos, juce::Slider::SliderStyle, juce::Slider&) override;
};
