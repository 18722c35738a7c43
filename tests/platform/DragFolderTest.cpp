// The folder that files dragged out to other applications are written into:
// the user's own under the temporary folder, a fresh sub-folder per drag.

#include "platform/DragFolder.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

using tamril::platform::DragFolder;
using tamril::test::TempDir;

TEST (DragFolder, EachDragGetsAFreshFolderOfTheUsersOwn)
{
    TempDir temp;
    const auto first = DragFolder::fresh (temp.get());
    const auto second = DragFolder::fresh (temp.get());
    ASSERT_TRUE (first.isDirectory());
    ASSERT_TRUE (second.isDirectory());
    EXPECT_NE (first, second);
    EXPECT_EQ (first.getParentDirectory(), DragFolder::root (temp.get()));
    EXPECT_EQ (second.getParentDirectory(), DragFolder::root (temp.get()));

    // Only this user can enter it.
    struct stat info
    {
    };
    ASSERT_EQ (stat (DragFolder::root (temp.get()).getFullPathName().toRawUTF8(), &info), 0);
    EXPECT_EQ (info.st_mode & 0777, 0700u);

    // A previous drag's files stay for the application still reading them;
    // folders a day old go.
    ASSERT_TRUE (first.getChildFile ("KICK.mid").create());
    const auto stale = DragFolder::root (temp.get()).getChildFile ("drag_old");
    ASSERT_TRUE (stale.createDirectory());
    ASSERT_TRUE (stale.setLastModificationTime (juce::Time::getCurrentTime() - juce::RelativeTime::days (2.0)));
    EXPECT_TRUE (DragFolder::fresh (temp.get()).isDirectory());
    EXPECT_TRUE (first.getChildFile ("KICK.mid").existsAsFile());
    EXPECT_FALSE (stale.exists());
}

TEST (DragFolder, APlantedLinkOrFileIsNotUsed)
{
    TempDir temp, elsewhere;
    const auto root = DragFolder::root (temp.get());

    // Someone else's link in the shared temporary folder: no folder is made
    // through it.
    ASSERT_TRUE (elsewhere.get().createSymbolicLink (root, true));
    EXPECT_EQ (DragFolder::fresh (temp.get()), juce::File());
    EXPECT_TRUE (elsewhere.get().findChildFiles (juce::File::findFilesAndDirectories, false).isEmpty());

    ASSERT_TRUE (root.deleteFile());
    ASSERT_TRUE (root.create());
    EXPECT_EQ (DragFolder::fresh (temp.get()), juce::File());
}
