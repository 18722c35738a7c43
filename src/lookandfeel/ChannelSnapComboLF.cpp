/*
 * Draws the closed snap selector in one pass: the frame, the shortened choice, then the arrow. The
 * combo box keeps its full text.
 */
#include "lookandfeel/ChannelSnapComboLF.h"
#include "lookandfeel/ColourText.h"
#include "lookandfeel/InsetFrame.h"

namespace TrackLaneLooks
{
juce::String ChannelSnapComboLF::shownText (const juce::String& comboText)
{
    // Only two spaces before a bracket mark an explanation: "1/4  (beat)" gives "1/4", while
    // "(none)" passes uncut and is matched below.
    auto text = comboText.contains ("  (") ? comboText.upToFirstOccurrenceOf ("  (", false, false) : comboText;
    text = text.trim();
    return text == "(none)" ? juce::String ("Off") : text;
}

void ChannelSnapComboLF::drawComboBox (juce::Graphics& g, int width, int height, bool, int, int, int, int,
                                       juce::ComboBox& box)
{
    const auto w = (float)width, h = (float)height;
    InsetFrame::draw (g, w, h);
    g.setColour (juce::Colours::white);
    g.setFont (juce::Font (juce::FontOptions ("Arial", 14.0f, juce::Font::plain)));
    g.drawText (shownText (box.getText()), juce::Rectangle<float> (0.0f, 0.0f, w - 10.0f, h),
                juce::Justification::centred, true);

    juce::Path arrow;
    // Points down, 5 px wide and 3 px tall, centred 10 px from the right edge.
    arrow.addTriangle (w - 12.5f, h / 2.0f - 1.0f, w - 7.5f, h / 2.0f - 1.0f, w - 10.0f, h / 2.0f + 2.0f);
    g.setColour (ColourText::fromText ("#99FFFFFF"));
    g.fillPath (arrow);
}
} // namespace TrackLaneLooks
