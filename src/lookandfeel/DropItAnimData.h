#pragma once

#include <juce_core/juce_core.h>
#include <juce_graphics/juce_graphics.h>
#include <vector>

// The start page's drop animation: 400 PNG frames of 600 x 360 stored as one
// byte sequence split into chunks of 16384 bytes (the last one shorter).
// offsets and sizes give each frame's place in the joined sequence. The
// frames are rendered at build time (assets/generators); the editor decodes
// them from the joined buffer.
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

// Decodes the frames that offsets and sizes list in blob, one image per
// listed frame (as many as both tables list). A frame that is empty, reaches
// beyond the blob or is no image stays an invalid image, so the frame count
// never shifts.
std::vector<juce::Image> decodeFrames (const juce::MemoryBlock& blob, const std::vector<juce::uint32>& offsets,
                                       const std::vector<juce::uint32>& sizes);
} // namespace DropItAnimData
