#pragma once

#include <juce_graphics/juce_graphics.h>

// The slim scroll bar shared by the main window's and the extractor's looks:
// a 6-px rounded track centred across the bar, and a thumb (when at least
// 1 px long) in translucent cyan, brighter while `lit`.
namespace SlimScrollbar
{
void draw (juce::Graphics& g, int x, int y, int width, int height, bool isVertical, int thumbStart, int thumbSize,
           bool lit);
} // namespace SlimScrollbar
