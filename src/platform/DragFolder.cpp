/*
 * Makes one private folder per user in the temporary folder and a new, randomly named sub-folder
 * in it for a drag. fresh() has the user's folder created or checked first, and neither cleans up
 * nor creates anything inside it when that fails.
 */
#include "platform/DragFolder.h"

#if JUCE_LINUX || JUCE_MAC || JUCE_BSD
#include <cerrno>
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace tamril::platform
{
namespace
{
// The folder must be a real folder (not a link someone placed there) that
// only this user can enter.
bool isPrivateFolder (const juce::File& folder)
{
#if JUCE_LINUX || JUCE_MAC || JUCE_BSD
    struct stat info
    {
    };
    // lstat looks at the name itself and does not follow a link, so a link fails the folder test.
    if (lstat (folder.getFullPathName().toRawUTF8(), &info) != 0 || !S_ISDIR (info.st_mode) || info.st_uid != getuid())
        return false;
    // 077 covers the group and other bits: a folder of this user with mode 0755 is narrowed to
    // 0700.
    if ((info.st_mode & 077) != 0 && chmod (folder.getFullPathName().toRawUTF8(), 0700) != 0)
        return false;
    return true;
#else
    return folder.isDirectory();
#endif
}

bool makePrivateFolder (const juce::File& folder)
{
#if JUCE_LINUX || JUCE_MAC || JUCE_BSD
    // A folder that already exists is no failure here; isPrivateFolder() decides whether it may be
    // used.
    if (mkdir (folder.getFullPathName().toRawUTF8(), 0700) != 0 && errno != EEXIST)
        return false;
#else
    if (!folder.createDirectory())
        return false;
#endif
    return isPrivateFolder (folder);
}
} // namespace

juce::String DragFolder::rootName()
{
#if JUCE_LINUX || JUCE_MAC || JUCE_BSD
    return "TAMRIL_Drag_" + juce::String ((juce::int64)getuid());
#else
    return "TAMRIL_Drag_" + juce::File::createLegalFileName (juce::SystemStats::getLogonName());
#endif
}

juce::File DragFolder::root()
{
    return root (juce::File::getSpecialLocation (juce::File::tempDirectory));
}

juce::File DragFolder::root (const juce::File& tempFolder)
{
    return tempFolder.getChildFile (rootName());
}

juce::File DragFolder::fresh()
{
    return fresh (juce::File::getSpecialLocation (juce::File::tempDirectory));
}

juce::File DragFolder::fresh (const juce::File& tempFolder)
{
    const auto base = root (tempFolder);
    if (!makePrivateFolder (base))
        return {};

    const auto dayAgo = juce::Time::getCurrentTime() - juce::RelativeTime::days (1.0);
    for (const auto& old : base.findChildFiles (juce::File::findDirectories, false, "drag_*"))
        if (old.getLastModificationTime() < dayAgo)
            old.deleteRecursively();

    for (int attempt = 0; attempt < 100; ++attempt)
    {
        const auto folder = base.getChildFile ("drag_" + juce::String::toHexString (juce::Random::getSystemRandom().nextInt64()));
        // createDirectory() also succeeds for an existing folder, so exists() is asked first to
        // get a new one.
        if (!folder.exists() && folder.createDirectory())
            return folder;
    }
    return {};
}
} // namespace tamril::platform
