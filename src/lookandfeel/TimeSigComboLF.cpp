/*
 * Styles both halves of a combo box. The closed box is the recess and arrow from drawComboBox plus
 * the label set up by positionComboBoxText; the open list is a flat fill with rows painted by
 * PopupListItem.
 */
#include "lookandfeel/TimeSigComboLF.h"
#include "lookandfeel/ColourText.h"
#include "lookandfeel/InsetFrame.h"
#include "lookandfeel/PopupListItem.h"

using ColourText::fromText;

TimeSigComboLF::TimeSigComboLF()
{
    setColour (juce::PopupMenu::backgroundColourId, fromText ("#FF030406"));
    setColour (juce::PopupMenu::textColourId, fromText ("#FFC0C8D0"));
}

void TimeSigComboLF::drawPopupMenuBackground (juce::Graphics& g, int width, int height)
{
    // Painted from its own literal, so changing the menu's background colour id does not change
    // this fill.
    g.setColour (fromText ("#FF030406"));
    g.fillRect (0, 0, width, height);
}

void TimeSigComboLF::drawPopupMenuItem (juce::Graphics& g, const juce::Rectangle<int>& area, bool isSeparator,
                                        bool isActive, bool isHighlighted, bool, bool, const juce::String& text,
                                        const juce::String&, const juce::Drawable*, const juce::Colour*)
{
    // Tick, submenu, shortcut, icon and item colour are dropped and never show in a row.
    PopupListItem::draw (g, area, isSeparator, isActive, isHighlighted, text);
}

void TimeSigComboLF::drawComboBox (juce::Graphics& g, int width, int height, bool, int, int, int, int, juce::ComboBox&)
{
    const auto W = (float)width, H = (float)height;
    InsetFrame::draw (g, W, H);
    juce::Path arrow;
    // In a 60 x 20 box the corners are (49.5, 9), (54.5, 9) and (52, 12), a small arrow pointing
    // down.
    arrow.addTriangle (W - 10.5f, H / 2.0f - 1.0f, W - 5.5f, H / 2.0f - 1.0f, W - 8.0f, H / 2.0f + 2.0f);
    g.setColour (juce::Colours::white.withAlpha ((juce::uint8)0x99));
    g.fillPath (arrow);
}

void TimeSigComboLF::positionComboBoxText (juce::ComboBox& box, juce::Label& label)
{
    // Ends 12 px before the right edge to clear the arrow, which starts 10.5 px from it.
    label.setBounds (0, 0, box.getWidth() - 12, box.getHeight());
    const juce::Font font (juce::FontOptions (12.0f, juce::Font::bold));
    if (label.getFont() != font)
    {
        label.setFont (font);
        label.repaint();
    }
    label.setColour (juce::Label::textColourId, juce::Colours::white.withAlpha ((juce::uint8)0xE6));
    label.setJustificationType (juce::Justification::centred);
}
