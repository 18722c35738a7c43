/*
 * Paints one popup row: an optional highlight bar, then the text, with separators left blank.
 */
#include "lookandfeel/PopupListItem.h"
#include "lookandfeel/ColourText.h"

namespace PopupListItem
{
void draw (juce::Graphics& g, const juce::Rectangle<int>& area, bool isSeparator, bool isActive, bool isHighlighted,
           const juce::String& text)
{
    if (isSeparator)
        return;
    // An inactive row gets no bar, yet its text still turns white when highlighted.
    if (isActive && isHighlighted)
    {
        g.setColour (juce::Colours::white.withAlpha ((juce::uint8)0x14));
        g.fillRect (area);
    }
    g.setColour (isHighlighted ? juce::Colours::white : ColourText::fromText ("#FFC0C8D0"));
    g.setFont (juce::Font (juce::FontOptions (12.5f)));
    // Clamping keeps the text box from going negative: a row 12 px wide gets width 0, not -8.
    g.drawText (text,
                juce::Rectangle<int> (area.getX() + 10, area.getY(), juce::jmax (area.getWidth() - 20, 0),
                                      juce::jmax (area.getHeight(), 0)),
                juce::Justification::centredLeft, true);
}
} // namespace PopupListItem
