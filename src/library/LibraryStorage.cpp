/*
 * Adds up the files below a folder and words the total for display.
 */
#include "library/LibraryStorage.h"

namespace tamril::library
{
LibraryStorage measureLibraryStorage (const juce::File& folder)
{
    LibraryStorage s;
    if (!folder.isDirectory())
        return s;
    // Hidden files take space too; a folder linked into itself is walked once.
    for (const auto& entry : juce::RangedDirectoryIterator (folder, true, "*", juce::File::findFiles, juce::File::FollowSymlinks::noCycles))
    {
        ++s.files;
        // A negative size would lower the total, so it is raised to 0; the file is still counted.
        s.bytes += juce::jmax<juce::int64> (0, entry.getFileSize());
    }
    return s;
}

juce::String formatStorageSize (juce::int64 bytes)
{
    // 1048576 is 1024 * 1024, so 314572800 bytes read "300.0 MB", and 1610612736 bytes are 1536 MB
    // and read "1.50 GB".
    const double megabytes = (double)bytes / 1048576.0;
    if (megabytes >= 1024.0)
        return juce::String (megabytes / 1024.0, 2) + " GB";
    return juce::String (megabytes, 1) + " MB";
}

juce::String describeLibraryStorage (const juce::File& folder, const LibraryStorage& storage)
{
    return "Location: " + folder.getFullPathName() + "\nTotal Files: " + juce::String (storage.files) + "\nTotal Size on Disk: " + formatStorageSize (storage.bytes);
}
} // namespace tamril::library
