#pragma once

#include <juce_core/juce_core.h>

namespace tamril::service
{
// The results ZIP: every file below a project folder, stored under its path
// relative to the library root ('/' separators, nothing else). Also the
// deliberately bad archives the fault-injection control serves.
class ResultsArchive
{
public:
    // Writes the ZIP of every file under projectFolder (which lies inside
    // libraryRoot) to target, through a temporary file next to it.
    static juce::Result write (const juce::File& libraryRoot, const juce::File& projectFolder, const juce::File& target);

    // A valid archive without entries.
    static juce::MemoryBlock emptyArchive();

    // The given archive (or a small one when it is empty) with entries whose
    // paths climb out of the extraction folder ("../" at the top, and one
    // that climbs out through a category folder), added after its entries.
    static juce::MemoryBlock hostileArchive (const juce::MemoryBlock& original);

    // The first half of an archive: its central directory is gone.
    static juce::MemoryBlock brokenArchive (const juce::MemoryBlock& original);
};
} // namespace tamril::service
