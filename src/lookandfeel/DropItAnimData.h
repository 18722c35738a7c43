#pragma once

#include <juce_core/juce_core.h>
#include <juce_graphics/juce_graphics.h>
#include <vector>

// The start page's drop animation: 400 PNG frames of 600 x 360 stored as one
// byte sequence split into chunks of 16384 bytes (the last one shorter).
// offsets and sizes give each frame's place in the joined sequence. The
// frames are rendered at build time (assets/generators); DropAnimationFrames
// decodes them from the joined buffer.
namespace DropItAnimData
{
struct Chunk
{
    const unsigned char* data;
    size_t size;
};

extern const std::vector<Chunk> blobChunks;
extern const std::vector<juce::uint32> offsets;
extern const std::vector<juce::uint32> sizes;

// The chunks joined into one buffer, built on the first call and shared by
// the whole process.
const juce::MemoryBlock& getContiguousBlob();
} // namespace DropItAnimData
