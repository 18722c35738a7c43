/*
 * Draws a filter combo box and its popup list. The closed box is an inset frame with an arrow at
 * the right, and positionComboBoxText keeps the label clear of that arrow, so the two methods'
 * pixel offsets belong together.
 */
#include "lookandfeel/HitBrowserComboLF.h"
#include "lookandfeel/InsetFrame.h"

namespace SampleExtractorLooks
{
void HitBrowserComboLF::drawPopupMenuBackground (juce::Graphics& g, int width, int height)
{
    g.setColour (juce::Colours::black.withAlpha ((juce::uint8)0xD9));
    g.fillRect (0, 0, width, height);
}

// Active, ticked, submenu, shortcut, icon and text colour arguments are ignored, so items differ
// only by text and highlight. A separator leaves its row blank.
void HitBrowserComboLF::drawPopupMenuItem (juce::Graphics& g, const juce::Rectangle<int>& area, bool isSeparator, bool,
                                           bool isHighlighted, bool, bool, const juce::String& text,
                                           const juce::String&, const juce::Drawable*, const juce::Colour*)
{
    if (isSeparator)
        return;
    if (isHighlighted)
    {
        g.setColour (juce::Colours::white.withAlpha ((juce::uint8)0x1A));
        g.fillRect (area);
        g.setColour (juce::Colours::white);
    }
    else
    {
        g.setColour (juce::Colours::white.withAlpha ((juce::uint8)0xB2));
    }
    g.setFont (juce::Font (juce::FontOptions ("Arial", 13.0f, juce::Font::bold)));
    // Pads the text by 8 px on each side; the clamp turns a row narrower than 16 px into zero
    // width instead of a negative one. Text that doesn't fit ends in an ellipsis.
    g.drawText (text,
                juce::Rectangle<int> (area.getX() + 8, area.getY(), juce::jmax (area.getWidth() - 16, 0),
                                      juce::jmax (area.getHeight(), 0)),
                juce::Justification::centredLeft, true);
}

void HitBrowserComboLF::drawComboBox (juce::Graphics& g, int width, int height, bool, int, int, int, int,
                                      juce::ComboBox&)
{
    const auto w = (float)width, h = (float)height;
    InsetFrame::draw (g, w, h);
    const auto cx = w - 8.0f;
    juce::Path arrow;
    // Points down and spans w - 10.5 to w - 5.5.
    arrow.addTriangle (cx - 2.5f, h / 2.0f - 1.0f, cx + 2.5f, h / 2.0f - 1.0f, cx, h / 2.0f + 2.0f);
    g.setColour (juce::Colours::white.withAlpha ((juce::uint8)0x99));
    g.fillPath (arrow);
}

void HitBrowserComboLF::positionComboBoxText (juce::ComboBox& box, juce::Label& label)
{
    // Stops 12 px short of the right edge: in a box 100 px wide the label ends at 88 and the arrow
    // starts at 89.5.
    label.setBounds (0, 0, box.getWidth() - 12, box.getHeight());
    label.setFont (juce::Font (juce::FontOptions ("Arial", 13.0f, juce::Font::bold)));
    label.setColour (juce::Label::textColourId, juce::Colours::white.withAlpha ((juce::uint8)0xE6));
}
} // namespace SampleExtractorLooks
