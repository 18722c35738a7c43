#pragma once

#include <juce_core/juce_core.h>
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
} // namespace DropItAnimData
