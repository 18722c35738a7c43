#pragma once

#include <juce_core/juce_core.h>

namespace tamril::platform
{
// Files handed to other applications by drag and drop are written into a
// folder of this user's own under the system temporary folder, never
// straight into the shared one: another user cannot plant or read them
// there. Each drag gets a fresh sub-folder, because the application that
// received the previous drop may still be reading its files.
struct DragFolder
{
    // The user's folder's name in the temporary folder.
    static juce::String rootName();

    // The user's folder (not created).
    static juce::File root();
    static juce::File root (const juce::File& tempFolder);

    // A new, empty sub-folder of the user's folder, created, or an invalid
    // File when none could be made (or the user's folder is not a private
    // folder of this user). Sub-folders left by drags more than a day ago
    // are removed first.
    static juce::File fresh();
    static juce::File fresh (const juce::File& tempFolder);
};
} // namespace tamril::platform
