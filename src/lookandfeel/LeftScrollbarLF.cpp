/*
 * Forwards scroll bar drawing to SlimScrollbar, passing true in place of the orientation flag and
 * treating hover and press as one highlighted state.
 */
#include "lookandfeel/LeftScrollbarLF.h"
#include "lookandfeel/SlimScrollbar.h"

namespace SampleExtractorLooks
{
void LeftScrollbarLF::drawScrollbar (juce::Graphics& g, juce::ScrollBar&, int x, int y, int width, int height, bool,
                                     int thumbStart, int thumbSize, bool isMouseOver, bool isMouseDown)
{
    SlimScrollbar::draw (g, x, y, width, height, true, thumbStart, thumbSize, isMouseOver || isMouseDown);
}
} // namespace SampleExtractorLooks
