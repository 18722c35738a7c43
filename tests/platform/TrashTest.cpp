/*
 * Moves two folders of the same name out of a temporary home and checks that both reach its trash,
 * with a record of the first one's origin.
 */
#include "platform/Trash.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

using namespace tamril;

// Before: JUCE's Linux Trash gave up when ~/.local/share/Trash/files did not
// exist yet, so re-analysing a song in a fresh home could never replace it.
TEST (Trash, CreatesTheTrashAndRecordsWhereEachItemCameFrom)
{
    test::ScopedTestHome home;
    auto a = home.music().getChildFile ("Song A/Whole Song");
    // Shares its last name with the first folder, so the two collide in the trash. The first one
    // moved keeps the plain name, which the checks below rely on.
    auto b = home.desktop().getChildFile ("Whole Song");
    ASSERT_TRUE (a.createDirectory());
    ASSERT_TRUE (a.getChildFile ("analysis_data.json").replaceWithText ("{}"));
    ASSERT_TRUE (b.createDirectory());

    ASSERT_TRUE (platform::moveToTrash (a));
    ASSERT_TRUE (platform::moveToTrash (b));
    EXPECT_FALSE (a.exists());
    EXPECT_FALSE (b.exists());

    auto trash = home.home().getChildFile (".local/share/Trash");
    EXPECT_TRUE (trash.getChildFile ("files/Whole Song/analysis_data.json").existsAsFile());
    ASSERT_EQ (trash.getChildFile ("files").getNumberOfChildFiles (juce::File::findDirectories), 2);

    // In the record's path spaces become %20 while the slashes stay as they are.
    const auto record = trash.getChildFile ("info/Whole Song.trashinfo").loadFileAsString();
    EXPECT_TRUE (record.startsWith ("[Trash Info]\nPath=" + home.music().getFullPathName() + "/Song%20A/Whole%20Song\n"));
    EXPECT_TRUE (record.contains ("DeletionDate="));
    EXPECT_TRUE (platform::moveToTrash (a)) << "an item that is already gone counts as trashed";
}
