#pragma once

#include <juce_core/juce_core.h>

namespace tamril::overlays
{
// The folders the program leaves in the system's temporary folder: files
// written for drag and drop and exports, and the analysis download cache.
struct TemporaryCache
{
    // Their names, in the order they are cleared.
    static const juce::StringArray& folderNames();

    // Deletes every one of them that exists in `tempFolder` (the system's
    // temporary folder when none is given), with everything inside. Returns
    // whether at least one existed; a failed deletion is not reported.
    static bool clear();
    static bool clear (const juce::File& tempFolder);
};
} // namespace tamril::overlays
