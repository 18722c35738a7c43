#pragma once

#include <juce_graphics/juce_graphics.h>

#include <string>
#include <vector>

namespace tamril::assets
{
constexpr int dropAnimationFrameCount = 400;
constexpr int dropAnimationWidth = 600;
constexpr int dropAnimationHeight = 360;
constexpr int dropAnimationChunkSize = 16384;

// Draws frame `index` (0..399) of the start page's loop: an audio file falls
// into the drop zone, lands at frame 200 (where the editor slows the
// playback down), and splits into four coloured stem waves. Frames 0 and 399
// meet seamlessly. The background stays transparent.
void drawDropAnimationFrame (juce::Graphics& g, int index);

// Every frame as PNG bytes, in order.
std::vector<juce::MemoryBlock> renderDropAnimationFrames();

// A C++ source defining DropItAnimData's chunks and frame tables for the
// given PNG frames.
std::string dropAnimationSource (const std::vector<juce::MemoryBlock>& pngFrames);
} // namespace tamril::assets
