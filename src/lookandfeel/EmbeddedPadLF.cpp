/*
 * Draws a pad in two passes: the face first, then an image looked up by the button's text. Both
 * passes take their state from ExtractorPadFace::stateOf, so face and icon dim, light up and move
 * down together.
 */
#include "lookandfeel/EmbeddedPadLF.h"
#include "lookandfeel/ColourText.h"
#include "lookandfeel/ExtractorPadFace.h"
#include "lookandfeel/PadIcons.h"

namespace SampleExtractorLooks
{
// Centres a square on the pad, sized from the shorter side, with a larger share below 48 px. The
// casts truncate: a 40 x 40 pad with d = 2 gives s = 28.8 and the area (5, 7, 28, 28).
juce::Rectangle<int> EmbeddedPadLF::iconArea (float w, float h, float d)
{
    const auto m = juce::jmin (w, h);
    const auto s = m < 48.0f ? m * 0.72f : m * 0.65f;
    return {(int)(w / 2.0f - s / 2.0f), (int)(d + h / 2.0f - s / 2.0f), (int)s, (int)s};
}

void EmbeddedPadLF::drawButtonBackground (juce::Graphics& g, juce::Button& button, const juce::Colour&,
                                          bool highlighted, bool down)
{
    ExtractorPadFace::draw (g, (float)button.getWidth(), (float)button.getHeight(),
                            ExtractorPadFace::stateOf (button, highlighted, down));
}

void EmbeddedPadLF::drawButtonText (juce::Graphics& g, juce::TextButton& button, bool highlighted, bool down)
{
    const auto icon = PadIcons::imageForPadName (button.getButtonText());
    if (!icon.isValid())
        return;
    const auto s = ExtractorPadFace::stateOf (button, highlighted, down);
    const auto area = iconArea ((float)button.getWidth(), (float)button.getHeight(), s.d);

    const auto cyan = ColourText::fromText ("#FF66FCF1");
    g.setColour (s.unavailable ? juce::Colours::white.withAlpha ((juce::uint8)0x2E)
                               : (s.active ? cyan : cyan.withAlpha ((juce::uint8) (s.highlighted ? 0xE6 : 0xBF))));
    g.setImageResamplingQuality (juce::Graphics::highResamplingQuality);
    // The final true makes the image's alpha a mask for the current colour, so its own colours
    // don't show.
    g.drawImage (icon, area.getX(), area.getY(), area.getWidth(), area.getHeight(), 0, 0, icon.getWidth(),
                 icon.getHeight(), true);
}
} // namespace SampleExtractorLooks
