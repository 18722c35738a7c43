#include "lookandfeel/DropItAnimData.h"

// The chunks and the frame tables are generated at build time.

namespace DropItAnimData
{
const juce::MemoryBlock& getContiguousBlob()
{
    static const juce::MemoryBlock joined = []
    {
        size_t total = 0;
        for (auto& c : blobChunks)
            total += c.size;

        juce::MemoryBlock block (total, false);
        size_t pos = 0;
        for (auto& c : blobChunks)
        {
            block.copyFrom (c.data, (int)pos, c.size);
            pos += c.size;
        }
        return block;
    }();
    return joined;
}

std::vector<juce::Image> decodeFrames (const juce::MemoryBlock& blob, const std::vector<juce::uint32>& offsets,
                                       const std::vector<juce::uint32>& sizes)
{
    const auto numFrames = juce::jmin (offsets.size(), sizes.size());
    std::vector<juce::Image> frames (numFrames);
    for (size_t i = 0; i < numFrames; ++i)
    {
        const auto offset = (size_t)offsets[i];
        const auto size = (size_t)sizes[i];
        // Compared without adding, so a huge offset cannot wrap around.
        if (size == 0 || offset > blob.getSize() || size > blob.getSize() - offset)
            continue;
        frames[i] = juce::ImageFileFormat::loadFrom (static_cast<const char*> (blob.getData()) + offset, size);
    }
    return frames;
}
} // namespace DropItAnimData
