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
} // namespace DropItAnimData
