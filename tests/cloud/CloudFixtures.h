#pragma once

#include <juce_core/juce_core.h>

#include <map>

namespace tamril::test
{
// A mono 16-bit WAV of a quiet sine, `seconds` long at `sampleRate`.
juce::File writeTestWav (const juce::File& file, double seconds, double sampleRate = 8000.0);

// A ZIP archive in memory with the given entries (stored path -> content).
juce::MemoryBlock makeZip (const std::map<juce::String, juce::String>& entries);

// The files in the temporary "TAMRIL_Cache" folder right now.
juce::Array<juce::File> cacheFiles();

// Every file below a folder, as relative paths, sorted.
juce::StringArray filesBelow (const juce::File& folder);
} // namespace tamril::test
