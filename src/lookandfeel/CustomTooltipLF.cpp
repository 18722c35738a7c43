/*
 * Places and paints tooltips. The bounds are measured with the same font that later draws the
 * text, so a font change has to go through the shared helper.
 */
#include "lookandfeel/CustomTooltipLF.h"

#include <cmath>

namespace
{
juce::Font tooltipFont()
{
    return juce::Font (juce::FontOptions (12.0f, juce::Font::bold));
}
} // namespace

juce::Rectangle<int> CustomTooltipLF::getTooltipBounds (const juce::String& tipText, juce::Point<int> screenPos,
                                                        juce::Rectangle<int> parentArea)
{
    // The drawing insets take 12 of the 18 px; 6 are spare.
    const auto naturalWidth = (int)std::ceil (juce::GlyphArrangement::getStringWidth (tooltipFont(), tipText)) + 18;
    const auto px = parentArea.getX(), py = parentArea.getY(), pw = parentArea.getWidth(), ph = parentArea.getHeight();
    const auto height = juce::jmin (24, ph);
    const auto width = juce::jmin (naturalWidth, pw);
    // Raising the upper limit to at least the lower one keeps the clamp valid when the tip is
    // wider than its parent. In a parent from 0 to 400, a 100 px tip at pointer x 390 moves from
    // 340 to 300.
    const auto left = juce::jlimit (px, px + juce::jmax (pw - naturalWidth, 0), screenPos.x - naturalWidth / 2);
    const auto top = juce::jlimit (py, py + juce::jmax (ph, 24) - 24, screenPos.y - 36);
    return {left, top, width, height};
}

void CustomTooltipLF::drawTooltip (juce::Graphics& g, const juce::String& text, int width, int height)
{
    g.setColour (juce::Colours::black.withAlpha ((juce::uint8)0xD9));
    g.fillRect (0, 0, width, height);
    g.setColour (juce::Colours::white);
    g.setFont (tooltipFont());
    g.drawFittedText (text, juce::Rectangle<int> (6, 2, width - 12, height - 4), juce::Justification::centred, 1, 0.0f);
}
