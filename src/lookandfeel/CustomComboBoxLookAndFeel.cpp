/*
 * Draws the closed combo box from back to front: body, outline, shortened choice, arrow. Only the
 * drawn text is shortened; the box keeps its own.
 */
#include "lookandfeel/CustomComboBoxLookAndFeel.h"
#include "lookandfeel/ColourText.h"

using ColourText::fromText;

namespace TrackLaneLooks
{
juce::String CustomComboBoxLookAndFeel::shownText (const juce::String& comboText)
{
    // The two-space form is tried first so that brackets within a name survive: "Kit (A)  (note)"
    // gives "Kit (A)". Otherwise the first bracket cuts: "Kit (A)" gives "Kit", and "(none)" gives
    // an empty text.
    if (comboText.contains ("  ("))
        return comboText.upToFirstOccurrenceOf ("  (", false, false).trim();
    return comboText.upToFirstOccurrenceOf ("(", false, false).trim();
}

void CustomComboBoxLookAndFeel::drawComboBox (juce::Graphics& g, int width, int height, bool, int, int, int, int,
                                              juce::ComboBox& box)
{
    const auto w = (float)width, h = (float)height;
    g.setColour (fromText ("#FF1A1C23"));
    g.fillRoundedRectangle (0.0f, 0.0f, w, h, 4.0f);
    g.setColour (fromText ("#FF303642"));
    g.drawRoundedRectangle (0.0f, 0.0f, w, h, 4.0f, 1.0f);

    g.setColour (juce::Colours::white);
    g.setFont (g.getCurrentFont().withHeight (11.0f));
    // The text ends at w - 12, one pixel before the arrow begins.
    g.drawText (shownText (box.getText()), juce::Rectangle<float> (4.0f, 0.0f, w - 16.0f, h),
                juce::Justification::centredLeft, true);

    juce::Path arrow;
    arrow.addTriangle (w - 11.0f, h / 2.0f - 1.5f, w - 5.0f, h / 2.0f - 1.5f, w - 8.0f, h / 2.0f + 2.5f);
    g.setColour (juce::Colours::grey);
    g.fillPath (arrow);
}
} // namespace TrackLaneLooks
