#pragma once

#include <juce_core/juce_core.h>

namespace tamril::platform
{
// Moves a file or folder to the user's Trash; true on success (and when it
// does not exist). Safe on any thread.
//
// On Linux this follows the freedesktop.org Trash layout: the item goes to
// ~/.local/share/Trash/files (created when missing) with a ".trashinfo"
// record in ../info, so desktop file managers can restore it. Elsewhere it is
// JUCE's own File::moveToTrash.
bool moveToTrash (const juce::File& file);
} // namespace tamril::platform
