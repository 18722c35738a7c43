/*
 * Paints an accent-tinted button, face and text in separate calls. At rest the face is left to
 * RecessedFace; pressed, it is built here from a translucent rim, a solid centre and a bright
 * outline. draw applies pressedOffset only when down, but drawText applies it in both states, so
 * it has to be 0 at rest for text and face to line up.
 */
#include "lookandfeel/AccentButtonFace.h"
#include "lookandfeel/RecessedFace.h"

namespace AccentButtonFace
{
void draw (juce::Graphics& g, const juce::Button& button, juce::Colour accent, bool highlighted, bool down,
           float pressedOffset)
{
    const auto w = (float)button.getWidth(), h = (float)button.getHeight();
    if (!down)
    {
        RecessedFace::draw (g, {0.0f, 0.0f, w, h}, accent, highlighted, false, 0.4f);
        return;
    }
    g.setColour (accent.withAlpha ((juce::uint8)0x80));
    g.fillRect (juce::Rectangle<float> (0.0f, pressedOffset, w, h));
    // The inset leaves 1.5 pixels of the half-transparent fill showing as a rim.
    const auto inner = RecessedFace::inset ({0.0f, pressedOffset, w, h}, 1.5f);
    g.setColour (accent);
    g.fillRect (inner);
    g.setColour (accent.brighter (0.4f));
    g.drawRect (inner, 1.0f);
}

void drawText (juce::Graphics& g, const juce::Button& button, bool highlighted, bool down, float pressedOffset)
{
    const juce::Rectangle<float> area (0.0f, pressedOffset, (float)button.getWidth(), (float)button.getHeight());
    const auto text = button.getButtonText();
    g.setFont (juce::Font (juce::FontOptions (13.0f, juce::Font::bold)));
    if (down)
    {
        g.setColour (juce::Colours::black.withAlpha ((juce::uint8)0xB2));
        // The shadow is drawn first so that the text covers it, below the text when pressed and
        // above it at rest.
        g.drawText (text, area.translated (0.0f, 1.0f), juce::Justification::centred, false);
        g.setColour (juce::Colours::white);
    }
    else
    {
        g.setColour (juce::Colours::black.withAlpha ((juce::uint8)0xCC));
        g.drawText (text, area.translated (0.0f, -1.0f), juce::Justification::centred, false);
        g.setColour (juce::Colours::white.withAlpha ((juce::uint8) (highlighted ? 0xB2 : 0x80)));
    }
    g.drawText (text, area, juce::Justification::centred, false);
}
} // namespace AccentButtonFace
