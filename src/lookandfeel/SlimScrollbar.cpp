/*
 * Draws the track first and the thumb over it, the thumb borrowing the track's position across the
 * bar.
 */
#include "lookandfeel/SlimScrollbar.h"
#include "lookandfeel/ColourText.h"

using ColourText::fromText;

namespace SlimScrollbar
{
void draw (juce::Graphics& g, int x, int y, int width, int height, bool isVertical, int thumbStart, int thumbSize,
           bool lit)
{
    // A vertical bar 10 wide at x = 20 puts its track at 20 + (10 - 6) / 2 = 22.
    const auto track =
        isVertical ? juce::Rectangle<float> ((float)x + (float)(width - 6) / 2.0f, (float)y, 6.0f, (float)height)
                   : juce::Rectangle<float> ((float)x, (float)y + (float)(height - 6) / 2.0f, (float)width, 6.0f);
    g.setColour (fromText ("#FF0A0B0E"));
    g.fillRoundedRectangle (track, 3.0f);
    g.setColour (fromText ("#FF2A2D35").withAlpha ((juce::uint8)0x99));
    g.drawRoundedRectangle (track, 3.0f, 1.0f);

    // Leaving only now keeps the empty track visible when there is no thumb.
    if (thumbSize < 1)
        return;
    // thumbStart is used without adding x or y, so it must already be in the same coordinates as
    // they are.
    const auto thumb = isVertical ? juce::Rectangle<float> (track.getX(), (float)thumbStart, 6.0f, (float)thumbSize)
                                  : juce::Rectangle<float> ((float)thumbStart, track.getY(), (float)thumbSize, 6.0f);
    const auto cyan = fromText ("#FF66FCF1");
    g.setColour (cyan.withAlpha ((juce::uint8) (lit ? 0x59 : 0x26)));
    g.fillRoundedRectangle (thumb, 3.0f);
    g.setColour (cyan.withAlpha ((juce::uint8)0x99));
    g.drawRoundedRectangle (thumb, 3.0f, 1.0f);
}
} // namespace SlimScrollbar
