/*
 * Paints a text button whose look follows the press: background and text both switch on the down
 * flag, so they change together. Toggle state plays no part, so a switched-on button looks
 * released once the mouse lets go.
 */
#include "lookandfeel/HitBrowserScreenBtnLF.h"
#include "lookandfeel/ColourText.h"
#include "lookandfeel/RecessedFace.h"

using ColourText::fromText;

namespace SampleExtractorLooks
{
void HitBrowserScreenBtnLF::drawButtonBackground (juce::Graphics& g, juce::Button& button, const juce::Colour&,
                                                  bool highlighted, bool down)
{
    const auto w = (float)button.getWidth(), h = (float)button.getHeight();
    if (!down)
    {
        // Hover reaches the recessed face only here; the pressed face below looks the same with or
        // without it.
        RecessedFace::draw (g, {0.0f, 0.0f, w, h}, fromText ("#FF1A1C23"), highlighted, false);
        return;
    }
    g.setColour (fromText ("#FF0B2421"));
    g.fillRect (juce::Rectangle<float> (w, h));
    g.setColour (fromText ("#FF45A29E").withAlpha ((juce::uint8)0x66));
    g.drawRect (juce::Rectangle<float> (1.5f, 1.5f, w - 3.0f, h - 3.0f), 1.0f);
}

void HitBrowserScreenBtnLF::drawButtonText (juce::Graphics& g, juce::TextButton& button, bool, bool down)
{
    g.setFont (juce::Font (juce::FontOptions ("Arial", 14.0f, juce::Font::bold)));
    g.setColour (down ? fromText ("#FF66FCF1") : juce::Colours::white.withAlpha ((juce::uint8)0xE6));
    // The text stays centred while pressed, as the face doesn't shift either.
    g.drawText (button.getButtonText(), juce::Rectangle<float> ((float)button.getWidth(), (float)button.getHeight()),
                juce::Justification::centred, false);
}
} // namespace SampleExtractorLooks
