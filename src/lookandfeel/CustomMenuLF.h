#pragma once

#include "lookandfeel/KitLookAndFeel.h"

// The main window's popup menus (File with its recent tracks, Library,
// Help): flat, borderless and shadowless on the window colour, with 24-px
// rows, a faint highlight and no tick marks or sub-menu arrows.
class CustomMenuLF : public KitLookAndFeel
{
public:
    CustomMenuLF();

    void drawPopupMenuBackground (juce::Graphics&, int width, int height) override;
    void drawPopupMenuItem (juce::Graphics&, const juce::Rectangle<int>& area, bool isSeparator, bool isActive,
                            bool isHighlighted, bool isTicked, bool hasSubMenu, const juce::String& text,
                            const juce::String& shortcutKeyText, const juce::Drawable* icon,
                            const juce::Colour* textColour) override;
    juce::Font getPopupMenuFont() override;
    void getIdealPopupMenuItemSize (const juce::String& text, bool isSeparator, int standardMenuItemHeight,
                                    int& idealWidth, int& idealHeight) override;
    int getMenuWindowFlags() override;
    int getPopupMenuBorderSize() override;
    int getPopupMenuBorderSizeWithOptions (const juce::PopupMenu::Options&) override;
};
