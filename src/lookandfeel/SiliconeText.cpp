/*
 * Paints a button's caption twice through one shared helper, so the two public functions differ
 * only in shadow strength, shadow direction, offset and text colour; neither sets a font, so the
 * caller has to do that first.
 */
#include "lookandfeel/SiliconeText.h"
#include "lookandfeel/ColourText.h"

namespace SiliconeText
{
namespace
{
void twoPass (juce::Graphics& g, const juce::Button& button, float d, juce::Colour shadow, float shadowShift,
              juce::Colour text)
{
    // The area keeps the full button height when moved down by d, so a pressed caption shifts by
    // exactly d instead of being centred again in a smaller box.
    const juce::Rectangle<float> area (0.0f, d, (float)button.getWidth(), (float)button.getHeight());
    g.setColour (shadow);
    g.drawText (button.getButtonText(), area.translated (0.0f, shadowShift), juce::Justification::centred, false);
    g.setColour (text);
    g.drawText (button.getButtonText(), area, juce::Justification::centred, false);
}
} // namespace

void draw (juce::Graphics& g, const juce::Button& button, float pressedOffset, bool toggledOn, juce::Colour text)
{
    if (toggledOn)
        twoPass (g, button, pressedOffset, juce::Colours::black.withAlpha ((juce::uint8)0xB2), 1.0f, text);
    else
        twoPass (g, button, pressedOffset, juce::Colours::black.withAlpha ((juce::uint8)0xCC), -1.0f, text);
}

void drawDimmed (juce::Graphics& g, const juce::Button& button)
{
    twoPass (g, button, 0.0f, juce::Colours::black.withAlpha ((juce::uint8)0xF2), -1.0f,
             ColourText::fromText ("#FF1A1C23").darker (0.3f));
}
} // namespace SiliconeText
