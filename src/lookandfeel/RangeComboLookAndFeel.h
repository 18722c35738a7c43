#pragma once

#include "lookandfeel/KitLookAndFeel.h"

namespace DrumEditorLooks
{
// The drum editor's range selector: a sunken display box showing the range's
// short name ("8/4 (2 Measures)" reads "8/4"), with a flat popup list.
class RangeComboLookAndFeel : public KitLookAndFeel
{
public:
    RangeComboLookAndFeel();

    void drawPopupMenuBackground (juce::Graphics&, int width, int height) override;
    void drawPopupMenuItem (juce::Graphics&, const juce::Rectangle<int>& area, bool isSeparator, bool isActive,
                            bool isHighlighted, bool isTicked, bool hasSubMenu, const juce::String& text,
                            const juce::String& shortcutKeyText, const juce::Drawable* icon,
                            const juce::Colour* textColour) override;
    void drawComboBox (juce::Graphics&, int width, int height, bool isButtonDown, int buttonX, int buttonY, int buttonW,
                       int buttonH, juce::ComboBox&) override;

    static juce::String shownText (const juce::String& comboText);
};
} // namespace DrumEditorLooks
