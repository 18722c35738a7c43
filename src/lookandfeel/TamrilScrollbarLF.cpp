/*
 * Passes the bar's geometry on unchanged and folds hover and press into the single lit flag, so
 * the thumb stays bright during a drag that leaves the bar.
 */
#include "lookandfeel/TamrilScrollbarLF.h"
#include "lookandfeel/SlimScrollbar.h"

namespace EditorLooks
{
void TamrilScrollbarLF::drawScrollbar (juce::Graphics& g, juce::ScrollBar&, int x, int y, int width, int height,
                                       bool isVertical, int thumbStart, int thumbSize, bool isMouseOver,
                                       bool isMouseDown)
{
    SlimScrollbar::draw (g, x, y, width, height, isVertical, thumbStart, thumbSize, isMouseOver || isMouseDown);
}
} // namespace EditorLooks
