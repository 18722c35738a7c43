/*
 * Shows one text in an inset frame. setText skips the repaint for an unchanged value, so it can be
 * called repeatedly at little cost; writing the public text field directly doesn't trigger one.
 */
#include "lookandfeel/LedDisplayBox.h"
#include "lookandfeel/ColourText.h"
#include "lookandfeel/InsetFrame.h"

void LedDisplayBox::setText (const juce::String& newText)
{
    if (newText == text)
        return;
    text = newText;
    repaint();
}

void LedDisplayBox::paint (juce::Graphics& g)
{
    const auto w = (float)getWidth(), h = (float)getHeight();
    InsetFrame::draw (g, w, h);
    InsetFrame::drawInnerOutline (g, w, h, ColourText::fromText ("#FF45A29E").withAlpha ((juce::uint8)0x26));
    g.setColour (juce::Colours::white);
    g.setFont (juce::FontOptions (13.0f, juce::Font::bold));
    g.drawText (text, juce::Rectangle<float> (w, h), juce::Justification::centred, false);
}
