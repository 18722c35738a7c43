#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

namespace tamril::engine
{
// The state block a plug-in host stores for the processor: JUCE's binary XML
// block ("VC2!", a 32-bit little-endian length, the XML text, a zero byte)
// around one element "TAMRIL_STATE" that carries the session snapshot.
struct HostStateBlock
{
    static constexpr const char* tagName = "TAMRIL_STATE";

    static void write (const juce::String& sessionJson, juce::MemoryBlock& dest);

    // The snapshot text of a block, or an empty string when the block is
    // malformed, of another kind, or carries no snapshot.
    static juce::String read (const void* data, int sizeInBytes);
};
} // namespace tamril::engine
