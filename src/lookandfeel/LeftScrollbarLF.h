#pragma once

#include "lookandfeel/KitLookAndFeel.h"

namespace SampleExtractorLooks
{
// The extractor's slim vertical scroll bar (always drawn upright).
class LeftScrollbarLF : public KitLookAndFeel
{
public:
    void drawScrollbar (juce::Graphics&, juce::ScrollBar&, int x, int y, int width, int height, bool isVertical,
                        int thumbStart, int thumbSize, bool isMouseOver, bool isMouseDown) override;
};
} // namespace SampleExtractorLooks
