/*
 * Paints a pad in two passes, background and label, that must agree on one layout. Each pass asks
 * ExtractorPadFace::stateOf for the button's state, picks the face's top edge from it and hands
 * that to geometry, so face, icon and name shift together. Nothing is kept between the passes.
 */
#include "lookandfeel/PadGridLF.h"
#include "lookandfeel/ColourText.h"
#include "lookandfeel/ExtractorPadFace.h"
#include "lookandfeel/PadIcons.h"

namespace SampleExtractorLooks
{
namespace
{
float faceTopFor (const ExtractorPadFace::State& s)
{
    return s.d > 0.0f ? 6.0f : 4.0f;
}
} // namespace

// For a 100 x 100 pad with t = 4 the face is 92 x 92 at (4, 4), the name strip is 16 high from y =
// 80, and the icon is 41 px square at (29, 21), centred in the space above the strip. On a very
// low pad the strip shrinks to the face's height.
PadGridLF::Geometry PadGridLF::geometry (float w, float h, float t)
{
    const auto fw = w - 8.0f, fh = h - 8.0f;
    const auto th = juce::jmin (fh, 16.0f);
    const auto s = juce::jmin (fw, fh - th) * 0.55f;
    Geometry geo;
    geo.face = {4.0f, t, fw, fh};
    geo.nameStrip = {4.0f, t + fh - th, juce::jmax (w - 8.0f, 0.0f), th};
    geo.icon = {(int)(4.0f + fw / 2.0f - s / 2.0f), (int)(t + (fh - th) / 2.0f - s / 2.0f), (int)s, (int)s};
    return geo;
}

void PadGridLF::drawButtonBackground (juce::Graphics& g, juce::Button& button, const juce::Colour& backgroundColour,
                                      bool highlighted, bool down)
{
    const auto w = (float)button.getWidth(), h = (float)button.getHeight();
    const auto s = ExtractorPadFace::stateOf (button, highlighted, down);
    const auto face = geometry (w, h, faceTopFor (s)).face;

    g.setColour (ColourText::fromText ("#FF12141A"));
    // The shadow stays at y = 4 while the face may start at 6, so a lowered face uncovers 2 px of
    // it. It also shows through the translucent face fill.
    g.fillRoundedRectangle (4.0f, 4.0f, w - 8.0f, h - 8.0f, 6.0f);

    if (s.unavailable)
    {
        g.setColour (ColourText::fromText ("#FF07080B"));
        g.fillRoundedRectangle (face, 6.0f);
        g.setColour (juce::Colours::white.withAlpha ((juce::uint8)0x0F));
        g.drawRoundedRectangle (face, 6.0f, 1.0f);
        return;
    }

    const bool lit = down || button.getToggleState();
    // Pressed or selected outranks hovered, so a lit pad looks the same with or without the
    // pointer on it.
    g.setColour (backgroundColour.withAlpha ((juce::uint8) (lit ? 0xD9 : (highlighted ? 0x59 : 0x1F))));
    g.fillRoundedRectangle (face, 6.0f);
    g.setColour (backgroundColour.withAlpha ((juce::uint8) (lit ? 0xFF : 0x66)));
    g.drawRoundedRectangle (face, 6.0f, 1.5f);
}

void PadGridLF::drawButtonText (juce::Graphics& g, juce::TextButton& button, bool highlighted, bool down)
{
    const auto w = (float)button.getWidth(), h = (float)button.getHeight();
    const auto s = ExtractorPadFace::stateOf (button, highlighted, down);
    const auto geo = geometry (w, h, faceTopFor (s));

    g.setFont (juce::Font (juce::FontOptions ("Arial", 10.0f, juce::Font::bold)));
    g.setColour (s.active ? juce::Colours::white
                          : juce::Colours::white.withAlpha ((juce::uint8) (s.unavailable ? 0x33 : 0xB2)));
    g.drawText (button.getButtonText(), geo.nameStrip, juce::Justification::centred, true);

    const auto icon = PadIcons::imageForPadName (button.getButtonText());
    if (!icon.isValid())
        return;
    g.setOpacity (s.unavailable ? 0.2f : (s.active ? 1.0f : (s.highlighted ? 0.9f : 0.5f)));
    g.setImageResamplingQuality (juce::Graphics::highResamplingQuality);
    g.drawImage (icon, geo.icon.getX(), geo.icon.getY(), geo.icon.getWidth(), geo.icon.getHeight(), 0, 0,
                 icon.getWidth(), icon.getHeight());
}
} // namespace SampleExtractorLooks
