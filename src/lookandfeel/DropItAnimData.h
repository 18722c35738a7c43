#pragma once

#include <juce_core/juce_core.h>
#include <juce_graphics/juce_graphics.h>
#include <vector>

// The drop animation's frames: PNG images stored as one byte sequence split
// into chunks. offsets and sizes give each frame's place in the joined
// sequence. The tables hold no frames until the artwork is added; the editor
// decodes whatever they list.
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
