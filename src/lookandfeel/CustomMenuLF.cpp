/*
 * Supplies the sizes, window flags and painting for popup menus. JUCE measures each row through
 * the ideal-size method and later has it painted in the area it was given, so the font and side
 * margins must agree between the two. Nothing changes after the constructor.
 */
#include "lookandfeel/CustomMenuLF.h"
#include "lookandfeel/ColourText.h"

#include <cmath>

using ColourText::fromText;

CustomMenuLF::CustomMenuLF()
{
    // These ids serve code that looks colours up. The painting below uses its own literals, so a
    // new colour has to be set in both places.
    setColour (juce::PopupMenu::backgroundColourId, fromText ("#FF030406"));
    setColour (juce::PopupMenu::textColourId, fromText ("#FFC0C8D0"));
    setColour (juce::PopupMenu::headerTextColourId, juce::Colours::white);
}

void CustomMenuLF::drawPopupMenuBackground (juce::Graphics& g, int width, int height)
{
    g.setColour (fromText ("#FF030406"));
    g.fillRect (0, 0, width, height);
}

void CustomMenuLF::drawPopupMenuItem (juce::Graphics& g, const juce::Rectangle<int>& area, bool isSeparator,
                                      bool isActive, bool isHighlighted, bool, bool, const juce::String& text,
                                      const juce::String& shortcutKeyText, const juce::Drawable*, const juce::Colour*)
{
    const auto x = area.getX(), y = area.getY(), w = area.getWidth(), h = area.getHeight();
    // A separator carries no text, so it is finished here; in a 7 px row its line lies 3 px below
    // the top.
    if (isSeparator)
    {
        const auto midY = (float)(y + h / 2);
        g.setColour (juce::Colours::white.withAlpha ((juce::uint8)0x0F));
        g.drawLine ((float)(x + 10), midY, (float)(x + 10 + juce::jmax (w - 20, 0)), midY, 1.0f);
        return;
    }

    if (isActive && isHighlighted)
    {
        g.setColour (juce::Colours::white.withAlpha ((juce::uint8)0x14));
        g.fillRect (area);
    }
    g.setColour (!isActive ? fromText ("#FF555B66") : (isHighlighted ? juce::Colours::white : fromText ("#FFC0C8D0")));
    g.setFont (getPopupMenuFont());
    // Name and shortcut share this area, one at each end. The lower limits keep a tiny row from
    // giving a negative size.
    const juce::Rectangle<int> textArea (x + 12, y, juce::jmax (w - 24, 0), juce::jmax (h, 0));
    g.drawText (text, textArea, juce::Justification::centredLeft, true);

    if (shortcutKeyText.isNotEmpty())
    {
        g.setColour (isHighlighted ? juce::Colours::white.withAlpha ((juce::uint8)0xD9) : fromText ("#FF8892A0"));
        g.drawText (shortcutKeyText, textArea, juce::Justification::centredRight, true);
    }
}

juce::Font CustomMenuLF::getPopupMenuFont()
{
    return juce::Font (juce::FontOptions (12.5f));
}

void CustomMenuLF::getIdealPopupMenuItemSize (const juce::String& text, bool isSeparator, int standardMenuItemHeight,
                                              int& idealWidth, int& idealHeight)
{
    if (isSeparator)
    {
        idealWidth = 50;
        idealHeight = 7;
        return;
    }
    // Rows may grow but not shrink: a standard height of 0 gives 24, and 30 stays 30.
    idealHeight = juce::jmax (standardMenuItemHeight, 24);
    // 24 px cover the two 12 px margins used when painting and 4 px are spare; rounding up keeps a
    // fractional width from cutting the text.
    idealWidth = (int)std::ceil (juce::GlyphArrangement::getStringWidth (getPopupMenuFont(), text)) + 28;
}

int CustomMenuLF::getMenuWindowFlags()
{
    // Leaves out the drop-shadow flag that JUCE's stock look sets.
    return 0;
}

int CustomMenuLF::getPopupMenuBorderSize()
{
    return 0;
}

// Answers the same as the plain border query, so rows reach the window's edge whichever one is
// asked.
int CustomMenuLF::getPopupMenuBorderSizeWithOptions (const juce::PopupMenu::Options&)
{
    return 0;
}
