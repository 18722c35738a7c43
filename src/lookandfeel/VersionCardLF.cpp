/*
 * Paints a version button in two passes: the background pass draws the pad face and a row of bars,
 * and the text pass puts the button's name and a caption over it. Both passes compute the same
 * state from the button and its mouse flags, so face, bars and text react together. The caption is
 * derived from the button's text, so renaming a button can change it.
 */
#include "lookandfeel/VersionCardLF.h"
#include "lookandfeel/ColourText.h"
#include "lookandfeel/ExtractorPadFace.h"

#include <cmath>

namespace SampleExtractorLooks
{
// The tests run in order and the first digit found wins, so "Version 2" gives "RECONSTRUCT A", a
// text holding both 2 and 3 does too, and a text without 2, 3 or 4 gives "RAW".
juce::String VersionCardLF::captionFor (const juce::String& text)
{
    if (text.contains ("2"))
        return "RECONSTRUCT A";
    if (text.contains ("3"))
        return "RECONSTRUCT B";
    if (text.contains ("4"))
        return "RECONSTRUCT C";
    return "RAW";
}

void VersionCardLF::drawButtonBackground (juce::Graphics& g, juce::Button& button, const juce::Colour&,
                                          bool highlighted, bool down)
{
    const auto w = (float)button.getWidth(), h = (float)button.getHeight();
    const auto s = ExtractorPadFace::stateOf (button, highlighted, down);
    ExtractorPadFace::draw (g, w, h, s);
    if (s.unavailable)
        return;

    const auto W = w - 2.0f > 0.0f ? (int)(w - 2.0f) : 0;
    if (W < 15)
        return;
    const auto cy = s.d + 1.0f + juce::jmax (h - 2.0f, 0.0f) / 2.0f + 4.0f;
    g.setColour (s.active ? ColourText::fromText ("#FF66FCF1").withAlpha ((juce::uint8)0x26)
                          : juce::Colours::white.withAlpha ((juce::uint8)0x0A));
    // Bars stand 5 pixels apart and end short of the right edge: W = 100 gives i = 1 to 18, so x
    // runs from 6 to 91. W = 15, the least allowed above, gives one bar. Heights depend on x
    // alone, so repaints repeat the same shape, with a half-height between 2 and 7.
    for (int i = 1; i <= W / 5 - 2; ++i)
    {
        const auto x = (float)(5 * i + 1);
        const auto a = std::abs (std::sin (0.2f * x)) * 5.0f + 2.0f;
        g.drawRoundedRectangle (x, cy - a, 1.5f, 2.0f * a, 0.5f, 1.0f);
    }
}

void VersionCardLF::drawButtonText (juce::Graphics& g, juce::TextButton& button, bool highlighted, bool down)
{
    const auto w = (float)button.getWidth(), h = (float)button.getHeight();
    const auto s = ExtractorPadFace::stateOf (button, highlighted, down);
    const auto dim = juce::Colours::white.withAlpha ((juce::uint8)0x33);

    g.setFont (juce::Font (juce::FontOptions ("Arial", 11.0f, juce::Font::bold)));
    g.setColour (s.unavailable ? dim : (s.active ? juce::Colours::white : juce::Colours::lightgrey));
    g.drawText (button.getButtonText(), juce::Rectangle<float> (0.0f, s.d + h / 2.0f - 10.0f, w, 12.0f),
                juce::Justification::centredTop, true);

    g.setFont (juce::Font (juce::FontOptions ("Arial", 9.0f, juce::Font::plain)));
    g.setColour (s.unavailable ? dim
                               : (s.active ? ColourText::fromText ("#FF66FCF1").withAlpha ((juce::uint8)0xCC)
                                           : juce::Colours::grey.withAlpha ((juce::uint8)0xB2)));
    g.drawText (captionFor (button.getButtonText()), juce::Rectangle<float> (0.0f, s.d + h / 2.0f + 4.0f, w, 12.0f),
                juce::Justification::centredTop, true);
}
} // namespace SampleExtractorLooks
