#pragma once

// How much disk space the library takes: every file below its root counted
// and summed, for the "TAMRIL Library Storage" notice.

#include <juce_core/juce_core.h>

namespace tamril::library
{
struct LibraryStorage
{
    int files = 0;
    juce::int64 bytes = 0;
};

// Walks every file below the folder, hidden ones included (none for an empty
// or missing folder). A size that cannot be read counts 0. Any thread.
LibraryStorage measureLibraryStorage (const juce::File& folder);

// "1.50 GB" from 1024 MiB up (two decimals), else "300.0 MB" (one decimal).
juce::String formatStorageSize (juce::int64 bytes);

// "Location: <path>\nTotal Files: <n>\nTotal Size on Disk: <size>".
juce::String describeLibraryStorage (const juce::File& folder, const LibraryStorage& storage);
} // namespace tamril::library
