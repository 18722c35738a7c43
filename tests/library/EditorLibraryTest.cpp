// The editor's library glue: the folder and its location, the scan's
// hand-back to the tables, and the loaded track's title, artist and artwork.

#include "app/PluginProcessor.h"
#include "editor/PluginEditor.h"
#include "library/LibraryScanner.h"
#include "library/LibraryTableModel.h"
#include "support/EditorSupport.h"
#include "support/FakePlatformServices.h"
#include "support/TagFixtures.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

using tamril::test::FakePlatformServices;
using tamril::test::makeEditor;
using tamril::test::pumpUntil;
using Kind = FakePlatformServices::Kind;

namespace
{
juce::File pathFile()
{
    return juce::File::getSpecialLocation (juce::File::userApplicationDataDirectory).getChildFile ("TAMRIL_LibraryPath.txt");
}

juce::File makeProject (const juce::File& root, const juce::String& relative, const juce::String& analysis = "{}")
{
    const auto folder = root.getChildFile (relative);
    folder.createDirectory();
    folder.getChildFile ("analysis_data.json").replaceWithText (analysis);
    folder.getChildFile ("no_cover.flag").create();
    return folder;
}

// Library scans of different tests must not meet in the process-wide cache.
void forgetCachedRows()
{
    auto& cache = libraryScanCache();
    const juce::ScopedLock locked (cache.lock);
    cache.valid = false;
    cache.rootPath.clear();
    cache.fullMixesEntries.clear();
    cache.isolatedDrumsEntries.clear();
}
} // namespace

// A plain file where the library folder belongs once silently became the
// library, and nothing could be stored in it. Now the user is told, the
// editor goes on without a library, and the file stays exactly as it was.
TEST (EditorLibrary, FileInTheLibrarysPlaceIsToldAndLeftAlone)
{
    tamril::test::ScopedTestHome home;
    tamril::test::ScopedFakePlatformServices fake;
    forgetCachedRows();
    const auto blocker = home.music().getChildFile ("TAMRIL_Library");
    ASSERT_TRUE (blocker.replaceWithText ("my notes"));

    VexlorAudioProcessor p;
    auto ed = makeEditor (p);
    ASSERT_EQ (fake->count (Kind::notice), 1);
    const auto* notice = fake->lastOf (Kind::notice);
    EXPECT_EQ (notice->icon, tamril::platform::PlatformServices::Icon::warning);
    EXPECT_TRUE (notice->message.contains (blocker.getFullPathName()));

    // Every later set-up finds it again without telling twice.
    ed->setupLibraryFolder();
    EXPECT_EQ (fake->count (Kind::notice), 1);

    ed->scanLibrary (true);
    const int generation = ed->libraryScanGeneration->load();
    ASSERT_TRUE (pumpUntil ([&]
                            {
        auto& cache = libraryScanCache();
        const juce::ScopedLock locked (cache.lock);
        return cache.valid && cache.rootPath == blocker.getFullPathName(); }));
    EXPECT_EQ (ed->libraryScanGeneration->load(), generation);
    EXPECT_EQ (ed->fullMixesModel->entries.size(), 0);
    EXPECT_EQ (ed->isolatedDrumsModel->entries.size(), 0);

    EXPECT_TRUE (blocker.existsAsFile());
    EXPECT_EQ (blocker.loadFileAsString(), "my notes");
    EXPECT_EQ (home.music().getNumberOfChildFiles (juce::File::findFilesAndDirectories), 1);
}

TEST (EditorLibrary, ChangingTheLibraryFolder)
{
    tamril::test::ScopedTestHome home;
    tamril::test::ScopedFakePlatformServices fake;
    forgetCachedRows();
    VexlorAudioProcessor p;
    auto ed = makeEditor (p);
    const auto base = home.home();

    const auto existing = base.getChildFile ("Disk/TAMRIL_Library");
    makeProject (existing, "Full_Mixes/Song/Whole_Song");
    const auto legacy = base.getChildFile ("Old/Vexlor_Library");
    legacy.createDirectory();

    struct Case
    {
        juce::File chosen, expectedRoot;
    };
    const Case cases[] = {
        {existing.getParentDirectory(), existing}, // the parent of a library uses it
        {existing, existing},                      // so does the library itself
        {legacy, legacy},                          // a legacy name is used unchanged
        {base.getChildFile ("Empty"), base.getChildFile ("Empty/TAMRIL_Library")},
    };
    base.getChildFile ("Empty").createDirectory();
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.chosen.getFullPathName());
        const int notices = fake->count (Kind::notice);
        fake->scriptChooserResult ({c.chosen});
        ed->changeLibraryFolder();
        ASSERT_TRUE (pumpUntil ([&]
                                { return fake->count (Kind::notice) > notices; }));

        const auto* chooser = fake->lastOf (Kind::chooser);
        EXPECT_EQ (chooser->chooser.title, "Choose Custom TAMRIL Library Folder...");
        const auto* notice = fake->lastOf (Kind::notice);
        EXPECT_EQ (notice->title, "Library Folder Updated");
        EXPECT_EQ (notice->message, "TAMRIL Library location has been set to:\n" + c.expectedRoot.getFullPathName());
        EXPECT_EQ (ed->libraryFolder, c.expectedRoot);
        EXPECT_EQ (pathFile().loadFileAsString(), c.expectedRoot.getFullPathName()); // no line end
        for (auto* sub : {"Full_Mixes", "Isolated_Drums", "Metronome"})
            EXPECT_TRUE (c.expectedRoot.getChildFile (sub).isDirectory()) << sub;
        EXPECT_EQ (VexlorAudioProcessor::resolveLibraryFolder(), c.expectedRoot);
    }

    // The chosen library's project is listed once its scan is back.
    fake->scriptChooserResult ({existing});
    ed->changeLibraryFolder();
    ASSERT_TRUE (pumpUntil ([&]
                            { return ed->fullMixesModel->entries.size() == 1; }));

    // Cancelling, or a file instead of a folder, changes and shows nothing.
    const int notices = fake->count (Kind::notice);
    const auto recorded = pathFile().loadFileAsString();
    const auto aFile = base.getChildFile ("file.txt");
    aFile.replaceWithText ("x");
    for (const auto& result : {juce::Array<juce::File>(), juce::Array<juce::File>{aFile}})
    {
        fake->scriptChooserResult (result);
        ed->changeLibraryFolder();
        tamril::test::pumpFor (50);
    }
    EXPECT_EQ (fake->count (Kind::notice), notices);
    EXPECT_EQ (pathFile().loadFileAsString(), recorded);
    EXPECT_EQ (ed->libraryFolder, existing);

    // A folder whose "TAMRIL_Library" is a plain file: told, nothing recorded.
    const auto blocked = base.getChildFile ("Blocked");
    blocked.createDirectory();
    ASSERT_TRUE (blocked.getChildFile ("TAMRIL_Library").replaceWithText ("keep"));
    fake->scriptChooserResult ({blocked});
    ed->changeLibraryFolder();
    ASSERT_TRUE (pumpUntil ([&]
                            { return fake->count (Kind::notice) > notices; }));
    EXPECT_EQ (fake->lastOf (Kind::notice)->title, "Library Folder Unavailable");
    EXPECT_EQ (blocked.getChildFile ("TAMRIL_Library").loadFileAsString(), "keep");
    EXPECT_EQ (pathFile().loadFileAsString(), recorded);
    EXPECT_EQ (ed->libraryFolder, existing);
}

TEST (EditorLibrary, TablesShowCachedRowsAtOnceAndOnlyTheNewestScan)
{
    tamril::test::ScopedTestHome home;
    tamril::test::ScopedFakePlatformServices fake;
    forgetCachedRows();
    const auto root = home.music().getChildFile ("TAMRIL_Library");
    makeProject (root, "Full_Mixes/Song/Whole_Song", R"({"bpm": 100})");
    makeProject (root, "Isolated_Drums/Loop/Whole_Song", R"({"bpm": 90})");

    VexlorAudioProcessor p;
    {
        auto ed = makeEditor (p);
        ASSERT_TRUE (pumpUntil ([&]
                                { return ed->fullMixesModel->entries.size() == 1 && ed->isolatedDrumsModel->entries.size() == 1; }));
        EXPECT_EQ (ed->fullMixesModel->entries[0].bpm, "100.0");
    }

    // A later editor shows the last rows before its own scan is back.
    auto ed = makeEditor (p);
    EXPECT_EQ (ed->fullMixesModel->entries.size(), 1);
    EXPECT_EQ (ed->isolatedDrumsModel->entries[0].bpm, "90.0");

    // A scan superseded before it delivers never reaches the tables.
    makeProject (root, "Full_Mixes/Second/Whole_Song");
    ed->scanLibrary (false);
    ed->libraryScanGeneration->fetch_add (1);
    tamril::test::pumpFor (300);
    EXPECT_EQ (ed->fullMixesModel->entries.size(), 1);

    // A preview mark does not survive a scan.
    ed->fullMixesModel->previewPlaying = true;
    ed->fullMixesModel->previewRow = 0;
    ed->scanLibrary (false);
    EXPECT_FALSE (ed->fullMixesModel->previewPlaying);
    EXPECT_EQ (ed->fullMixesModel->previewRow, -1);
    ASSERT_TRUE (pumpUntil ([&]
                            { return ed->fullMixesModel->entries.size() == 2; }));

    // Another root empties the tables at once.
    const auto other = home.home().getChildFile ("Other/TAMRIL_Library");
    makeProject (other, "Full_Mixes/Elsewhere/Whole_Song");
    ed->libraryFolder = other;
    ed->scanLibrary (false);
    EXPECT_EQ (ed->fullMixesModel->entries.size(), 0);
    EXPECT_EQ (ed->isolatedDrumsModel->entries.size(), 0);
    ASSERT_TRUE (pumpUntil ([&]
                            { return ed->fullMixesModel->entries.size() == 1; }));
    EXPECT_EQ (ed->fullMixesModel->entries[0].title, "Elsewhere");
}

// A rescan used to put the rows back in scan order while the header still
// showed the user's sort arrow.
TEST (EditorLibrary, ARescanKeepsTheSortTheHeaderShows)
{
    tamril::test::ScopedTestHome home;
    tamril::test::ScopedFakePlatformServices fake;
    forgetCachedRows();
    const auto root = home.music().getChildFile ("TAMRIL_Library");
    for (auto [song, bpm] : {std::make_pair ("Alpha", 140), std::make_pair ("Bravo", 90), std::make_pair ("Charlie", 120),
                             std::make_pair ("Delta", 100)})
        makeProject (root, juce::String ("Full_Mixes/") + song + "/Whole_Song", "{\"bpm\": " + juce::String (bpm) + "}");

    VexlorAudioProcessor p;
    auto ed = makeEditor (p);
    auto& model = *ed->fullMixesModel;
    ASSERT_TRUE (pumpUntil ([&]
                            { return model.entries.size() == 4; }));
    auto bpms = [&]
    {
        juce::StringArray texts;
        for (const auto& e : model.entries)
            texts.add (e.bpm);
        return texts.joinIntoString (" ");
    };

    // Whatever order the scan found, one of the two directions differs from it.
    const bool forwards = bpms() != "90.0 100.0 120.0 140.0";
    const juce::String sorted = forwards ? "90.0 100.0 120.0 140.0" : "140.0 120.0 100.0 90.0";
    ed->fullMixesTable.getHeader().setSortColumnId (LibraryTableModel::bpmColumn, forwards);
    ASSERT_TRUE (pumpUntil ([&]
                            { return bpms() == sorted; }));

    // The cached rows shown at once, and the rows the scan delivers.
    ed->scanLibrary (true);
    EXPECT_EQ (bpms(), sorted);
    makeProject (root, "Full_Mixes/Echo/Whole_Song", R"({"bpm": 110})");
    ed->scanLibrary (true);
    ASSERT_TRUE (pumpUntil ([&]
                            { return model.entries.size() == 5; }));
    EXPECT_EQ (bpms(), forwards ? "90.0 100.0 110.0 120.0 140.0" : "140.0 120.0 110.0 100.0 90.0");
    EXPECT_EQ (ed->fullMixesTable.getHeader().getSortColumnId(), LibraryTableModel::bpmColumn);
}

TEST (EditorLibrary, LoadedTrackTitleArtistAndArtwork)
{
    using namespace tamril::test::tags;
    tamril::test::ScopedTestHome home;
    tamril::test::ScopedFakePlatformServices fake;
    VexlorAudioProcessor p;
    auto ed = makeEditor (p);

    tamril::test::TempDir dir;
    const auto tagged = dir["12_file name.mp3"];
    ASSERT_TRUE (write (tagged, id3Tag (3, 0, join ({id3Frame ("TPE1", latin1 ("Tag Artist")), id3Frame ("TIT2", latin1 ("Tag Title")), id3Frame ("APIC", apic (3, pngPicture (7, 5)))}))));
    ed->extractTrackMetadataAndArtwork (tagged);
    EXPECT_EQ (ed->trackTitle, "Tag Title");
    EXPECT_EQ (ed->trackArtist, "Tag Artist");
    ASSERT_TRUE (ed->trackArtwork.isValid());
    EXPECT_EQ (ed->trackArtwork.getWidth(), 7);

    // An untagged file: the file name, and no artwork left from before.
    const auto plain = dir["Someone - Something.wav"];
    ASSERT_TRUE (tamril::test::writeAudioFile (plain, tamril::test::makeConstant (0.0f, 100, 1), 8000.0, 16));
    ed->extractTrackMetadataAndArtwork (plain);
    EXPECT_EQ (ed->trackTitle, "Something");
    EXPECT_EQ (ed->trackArtist, "Someone");
    EXPECT_FALSE (ed->trackArtwork.isValid());
}

TEST (EditorLibrary, SongExportFolder)
{
    tamril::test::ScopedTestHome home;
    tamril::test::ScopedFakePlatformServices fake;
    VexlorAudioProcessor p;
    auto ed = makeEditor (p);
    const auto root = ed->libraryFolder;
    const auto project = makeProject (root, "Full_Mixes/Real Song/Whole_Song");

    struct Case
    {
        juce::File projectFolder;
        const char* mode;
        const char* song;
        juce::File expected;
    };
    const Case cases[] = {
        {project, "DRUMS_ONLY", "ignored", project.getParentDirectory()},
        {root.getChildFile ("Full_Mixes/Gone/Whole_Song"), "DRUMS_ONLY", "My Song!", root.getChildFile ("Isolated_Drums/My Song")},
        {{}, "FULL_MIX", "a/../b:c", root.getChildFile ("Full_Mixes/abc")},
        {{}, "", "???", root.getChildFile ("Full_Mixes/Unknown_Song")},
        {{}, "FULL_MIX", "   ", root.getChildFile ("Full_Mixes/Unknown_Song")},
    };
    for (const auto& c : cases)
    {
        ed->projectFolder = c.projectFolder;
        ed->analysisMode = c.mode;
        ed->activeSongName = c.song;
        EXPECT_EQ (ed->getSongExportFolder(), c.expected) << c.song;
    }
}
