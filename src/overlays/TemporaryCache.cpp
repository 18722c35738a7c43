/*
 * Finds and deletes the program's own folders in a temporary folder, going by a fixed list of
 * names so that other content there is left alone.
 */
#include "overlays/TemporaryCache.h"
#include "platform/DragFolder.h"

namespace tamril::overlays
{
const juce::StringArray& TemporaryCache::folderNames()
{
    // Built once, on the first call, and then shared.
    static const juce::StringArray names{"AI_Best_Samples", "AI_Best_Samples_Drag", "AI_Frequent_Patterns",
                                         "Hit_Inspector_Export", "TAMRIL_Cache",
                                         platform::DragFolder::rootName()};
    return names;
}

bool TemporaryCache::clear()
{
    return clear (juce::File::getSpecialLocation (juce::File::tempDirectory));
}

bool TemporaryCache::clear (const juce::File& tempFolder)
{
    bool anyExisted = false;
    for (const auto& name : folderNames())
    {
        const auto folder = tempFolder.getChildFile (name);
        if (folder.exists())
        {
            // Set before the deletion, so the answer tells what was found.
            anyExisted = true;
            folder.deleteRecursively();
        }
    }
    return anyExisted;
}
} // namespace tamril::overlays
