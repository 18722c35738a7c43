#include "library/RecentTracks.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

using namespace tamril::library;

namespace
{
juce::File dataDir()
{
    return juce::File::getSpecialLocation (juce::File::userApplicationDataDirectory);
}

juce::File recentFile()
{
    return dataDir().getChildFile ("TAMRIL_Recent.txt");
}

juce::File makeProject (const juce::File& root, const juce::String& name)
{
    const auto folder = root.getChildFile ("Full_Mixes/" + name + "/Whole_Song");
    folder.createDirectory();
    folder.getChildFile ("analysis_data.json").replaceWithText ("{}");
    return folder;
}
} // namespace

TEST (RecentTracks, NewestFirstDeduplicatedAtMostEight)
{
    tamril::test::ScopedTestHome home;
    const auto root = home.music().getChildFile ("TAMRIL_Library");
    const auto first = makeProject (root, "First");

    EXPECT_TRUE (addRecentTrack (first));
    EXPECT_EQ (recentFile().loadFileAsString(), first.getFullPathName()); // no final line break

    // A line naming the same folder in another case or with blanks, and blank
    // lines, give way to the new path.
    const auto second = makeProject (root, "Second");
    recentFile().replaceWithText ("  " + first.getFullPathName().toUpperCase() + " \n\n   \n" + second.getFullPathName() + "\n");
    EXPECT_TRUE (addRecentTrack (first));
    EXPECT_EQ (recentFile().loadFileAsString(), first.getFullPathName() + "\n" + second.getFullPathName());

    // Opening the same project again keeps one line, at the top.
    EXPECT_TRUE (addRecentTrack (second));
    EXPECT_EQ (recentFile().loadFileAsString(), second.getFullPathName() + "\n" + first.getFullPathName());

    // The ninth distinct project pushes the oldest out.
    juce::StringArray expected;
    for (int i = 0; i < 9; ++i)
    {
        const auto p = makeProject (root, "Song " + juce::String (i));
        addRecentTrack (p);
        expected.insert (0, p.getFullPathName());
    }
    expected.removeRange (8, 10);
    EXPECT_EQ (recentFile().loadFileAsString(), expected.joinIntoString ("\n"));

    // A folder that is no project leaves the file as it is.
    const auto before = recentFile().loadFileAsString();
    const auto notAProject = root.getChildFile ("Full_Mixes/Loose");
    notAProject.createDirectory();
    EXPECT_FALSE (addRecentTrack (notAProject));
    EXPECT_EQ (recentFile().loadFileAsString(), before);
}

TEST (RecentTracks, LegacyFileIsMovedFirst)
{
    tamril::test::ScopedTestHome home;
    const auto project = makeProject (home.music().getChildFile ("TAMRIL_Library"), "New");
    dataDir().createDirectory();
    const auto legacy = dataDir().getChildFile ("Vexlor_Recent.txt");
    ASSERT_TRUE (legacy.replaceWithText ("/old/project"));

    EXPECT_TRUE (addRecentTrack (project));
    EXPECT_FALSE (legacy.exists());
    EXPECT_EQ (recentFile().loadFileAsString(), project.getFullPathName() + "\n/old/project");

    // With both present the current file is used and the legacy one stays.
    ASSERT_TRUE (legacy.replaceWithText ("/legacy"));
    EXPECT_EQ (resolveRecentTracksFile(), recentFile());
    EXPECT_TRUE (legacy.existsAsFile());
}

TEST (RecentTracks, MenuOffersExistingProjectsOnce)
{
    tamril::test::ScopedTestHome home;
    const auto root = home.music().getChildFile ("TAMRIL_Library");
    const auto a = makeProject (root, "1a2b3c4d_Alpha_Song");
    const auto b = makeProject (root, "Beta");
    dataDir().createDirectory();
    recentFile().replaceWithText (" " + a.getFullPathName() + "\n/gone/project\nrelative/path\n" + b.getFullPathName() + "\n" + a.getFullPathName());
    // Before: bytes JUCE took for UTF-8 ("\xe7//") gave a path whose File never finished.
    juce::MemoryBlock broken;
    recentFile().loadFileAsData (broken);
    const char line[] = "\n/gone\xe7//project";
    broken.append (line, sizeof (line) - 1);
    ASSERT_TRUE (recentFile().replaceWithData (broken.getData(), broken.getSize()));

    const auto tracks = readRecentTracks();
    ASSERT_EQ (tracks.size(), 2u);
    EXPECT_EQ (tracks[0].projectFolder, a);
    EXPECT_EQ (tracks[0].title, "Alpha Song");
    EXPECT_EQ (tracks[1].projectFolder, b);
}
