/*
 * Paints a label as a read-out in layers: frame, outline, then text, so the text stays on top.
 */
#include "lookandfeel/HitBrowserDigitalScreenLF.h"
#include "lookandfeel/InsetFrame.h"

namespace SampleExtractorLooks
{
void HitBrowserDigitalScreenLF::drawLabel (juce::Graphics& g, juce::Label& label)
{
    const auto w = (float)label.getWidth(), h = (float)label.getHeight();
    InsetFrame::draw (g, w, h);
    // withAlpha replaces the colour's own alpha, so even a fully transparent outline colour is
    // drawn faintly.
    g.setColour (label.findColour (juce::Label::outlineColourId).withAlpha ((juce::uint8)0x26));
    g.drawRect (juce::Rectangle<float> (1.0f, 1.0f, w - 2.0f, h - 2.0f), 1.0f);
    g.setColour (label.findColour (juce::Label::textColourId));
    g.setFont (label.getFont());
    g.drawText (label.getText(), juce::Rectangle<float> (w, h), juce::Justification::centred, false);
}
} // namespace SampleExtractorLooks
