#include "app/PluginProcessor.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

namespace
{
struct Location
{
    tamril::test::ScopedTestHome home;

    juce::File dataDir() const { return juce::File::getSpecialLocation (juce::File::userApplicationDataDirectory); }
    juce::File pathFile() const { return dataDir().getChildFile ("TAMRIL_LibraryPath.txt"); }
    juce::File legacyPathFile() const { return dataDir().getChildFile ("Vexlor_LibraryPath.txt"); }
    juce::File defaultFolder() const { return home.music().getChildFile ("TAMRIL_Library"); }
    juce::File legacyFolder() const { return home.music().getChildFile ("Vexlor_Library"); }
};

// Makes a folder the working folder for the lifetime of this object, so a
// relative path can name something that exists without touching the folder
// the tests were started in.
class ScopedWorkingFolder
{
public:
    explicit ScopedWorkingFolder (const juce::File& folder)
        : previous (juce::File::getCurrentWorkingDirectory())
    {
        folder.createDirectory();
        folder.setAsCurrentWorkingDirectory();
    }
    ~ScopedWorkingFolder() { previous.setAsCurrentWorkingDirectory(); }
    ScopedWorkingFolder (const ScopedWorkingFolder&) = delete;
    ScopedWorkingFolder& operator= (const ScopedWorkingFolder&) = delete;

private:
    juce::File previous;
};
} // namespace

TEST (LibraryLocation, RecordedFolderWithSurroundingBlanksIsUsed)
{
    Location l;
    const auto chosen = l.home.home().getChildFile ("My Library");
    ASSERT_TRUE (chosen.createDirectory());
    ASSERT_TRUE (l.pathFile().replaceWithText (" " + chosen.getFullPathName() + "\n"));
    EXPECT_EQ (VexlorAudioProcessor::resolveLibraryFolder(), chosen);
}

TEST (LibraryLocation, LegacyPathFileIsMovedOnlyWhenItIsTheOnlyOne)
{
    Location l;
    const auto a = l.home.home().getChildFile ("A"), b = l.home.home().getChildFile ("B");
    a.createDirectory();
    b.createDirectory();

    // Only the legacy file: moved to the current name and used.
    ASSERT_TRUE (l.legacyPathFile().replaceWithText (a.getFullPathName()));
    EXPECT_EQ (VexlorAudioProcessor::getCustomLibraryConfigFile(), l.pathFile());
    EXPECT_TRUE (l.pathFile().existsAsFile());
    EXPECT_FALSE (l.legacyPathFile().exists());
    EXPECT_EQ (VexlorAudioProcessor::resolveLibraryFolder(), a);

    // Both files: the current one wins and the legacy one stays untouched.
    ASSERT_TRUE (l.legacyPathFile().replaceWithText (b.getFullPathName()));
    EXPECT_EQ (VexlorAudioProcessor::resolveLibraryFolder(), a);
    EXPECT_EQ (l.legacyPathFile().loadFileAsString(), b.getFullPathName());
}

TEST (LibraryLocation, DefaultFolderAndItsLegacyName)
{
    {
        // Neither exists: the default path, not created.
        Location l;
        EXPECT_EQ (VexlorAudioProcessor::resolveLibraryFolder(), l.defaultFolder());
        EXPECT_FALSE (l.defaultFolder().exists());
    }
    {
        // Only the legacy folder: it is renamed, with its content.
        Location l;
        ASSERT_TRUE (l.legacyFolder().getChildFile ("Full_Mixes").createDirectory());
        EXPECT_EQ (VexlorAudioProcessor::resolveLibraryFolder(), l.defaultFolder());
        EXPECT_TRUE (l.defaultFolder().getChildFile ("Full_Mixes").isDirectory());
        EXPECT_FALSE (l.legacyFolder().exists());
    }
    {
        // Both: the current one, the legacy folder stays.
        Location l;
        l.defaultFolder().createDirectory();
        l.legacyFolder().createDirectory();
        EXPECT_EQ (VexlorAudioProcessor::resolveLibraryFolder(), l.defaultFolder());
        EXPECT_TRUE (l.legacyFolder().isDirectory());
    }
    {
        // A file named like the default folder blocks the migration.
        Location l;
        ASSERT_TRUE (l.defaultFolder().replaceWithText ("not a folder"));
        l.legacyFolder().createDirectory();
        EXPECT_EQ (VexlorAudioProcessor::resolveLibraryFolder(), l.defaultFolder());
        EXPECT_TRUE (l.legacyFolder().isDirectory());
    }
}

// A path file that names nothing usable falls back to the default and is
// left exactly as it was.
TEST (LibraryLocation, UnusablePathFileFallsBackToTheDefault)
{
    const char* const contents[] = {
        "",                            // empty
        "   \n\t",                     // blank
        "\x01\xff\xfe garbage \x7f\n", // garbage
        "relative/Library",            // relative: would depend on the working folder
        "/no/such/folder/anywhere",    // missing folder
        // Before: bytes JUCE took for UTF-8 ("\xe7//") gave a path whose File never finished.
        "/home/Library\xe7//Songs",
    };
    for (auto* text : contents)
    {
        Location l;
        l.pathFile().getParentDirectory().createDirectory();
        ASSERT_TRUE (l.pathFile().replaceWithData (text, std::strlen (text)));
        const auto before = l.pathFile().loadFileAsString();

        // The relative path names a real folder below the working folder.
        const auto working = l.home.temp().getChildFile ("working");
        ScopedWorkingFolder cwd (working);
        ASSERT_TRUE (working.getChildFile ("relative/Library").createDirectory());
        EXPECT_EQ (VexlorAudioProcessor::resolveLibraryFolder(), l.defaultFolder()) << juce::String (text).quoted();
        EXPECT_EQ (l.pathFile().loadFileAsString(), before);
    }

    // A path file naming a plain file is ignored too.
    Location l;
    const auto plain = l.home.home().getChildFile ("plain.txt");
    plain.replaceWithText ("x");
    l.pathFile().replaceWithText (plain.getFullPathName());
    EXPECT_EQ (VexlorAudioProcessor::resolveLibraryFolder(), l.defaultFolder());
}

TEST (LibraryLocation, UnwritableDataFolderStillResolves)
{
    Location l;
    // The application-data folder is a plain file: nothing can be moved or written there.
    l.dataDir().deleteRecursively();
    ASSERT_TRUE (l.dataDir().replaceWithText ("blocked"));
    l.legacyFolder().createDirectory();
    EXPECT_FALSE (VexlorAudioProcessor::getCustomLibraryConfigFile().existsAsFile());
    EXPECT_EQ (VexlorAudioProcessor::resolveLibraryFolder(), l.defaultFolder());
    EXPECT_EQ (l.dataDir().loadFileAsString(), "blocked");
}
