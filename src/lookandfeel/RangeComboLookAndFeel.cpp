/*
 * Draws the closed range box and its popup list. The box shortens its text through shownText at
 * paint time only, so the combo box keeps its full item text. Popup rows go to PopupListItem,
 * which picks its own text colours.
 */
#include "lookandfeel/RangeComboLookAndFeel.h"
#include "lookandfeel/ColourText.h"
#include "lookandfeel/InsetFrame.h"
#include "lookandfeel/PopupListItem.h"

using ColourText::fromText;

namespace DrumEditorLooks
{
RangeComboLookAndFeel::RangeComboLookAndFeel()
{
    setColour (juce::PopupMenu::backgroundColourId, fromText ("#FF030406"));
    setColour (juce::PopupMenu::textColourId, fromText ("#FFC0C8D0"));
}

// None of these words is a prefix of another, so their order does not matter: "16/4 ..." can only
// match "16/4". The test is case-sensitive, and text that matches none is shown whole.
juce::String RangeComboLookAndFeel::shownText (const juce::String& comboText)
{
    for (const auto* word : {"4/4", "8/4", "16/4", "32/4", "Free"})
        if (comboText.startsWith (word))
            return word;
    return comboText;
}

void RangeComboLookAndFeel::drawPopupMenuBackground (juce::Graphics& g, int width, int height)
{
    g.setColour (fromText ("#FF030406"));
    g.fillRect (0, 0, width, height);
}

void RangeComboLookAndFeel::drawPopupMenuItem (juce::Graphics& g, const juce::Rectangle<int>& area, bool isSeparator,
                                               bool isActive, bool isHighlighted, bool, bool, const juce::String& text,
                                               const juce::String&, const juce::Drawable*, const juce::Colour*)
{
    PopupListItem::draw (g, area, isSeparator, isActive, isHighlighted, text);
}

void RangeComboLookAndFeel::drawComboBox (juce::Graphics& g, int width, int height, bool, int, int, int, int,
                                          juce::ComboBox& box)
{
    const auto w = (float)width, h = (float)height;
    InsetFrame::draw (g, w, h);
    g.setColour (juce::Colours::white);
    g.setFont (juce::Font (juce::FontOptions ("Arial", 14.0f, juce::Font::plain)));
    g.drawText (shownText (box.getText()), juce::Rectangle<float> (w, h), juce::Justification::centred, true);

    juce::Path arrow;
    // A small downward triangle near the right edge: in a 100 x 24 box it runs from x = 87.5 to
    // 92.5 at y = 11, with its tip at (90, 14).
    arrow.addTriangle (w - 12.5f, h / 2.0f - 1.0f, w - 7.5f, h / 2.0f - 1.0f, w - 10.0f, h / 2.0f + 2.0f);
    g.setColour (fromText ("#99FFFFFF"));
    g.fillPath (arrow);
}
} // namespace DrumEditorLooks
