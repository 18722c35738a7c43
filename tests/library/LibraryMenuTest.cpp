// The Library menu: its items and what each does, restoring the default
// library folder, the storage count and custom metronome clicks.

#include "editor/EditorRig.h"
#include "library/LibraryStorage.h"
#include "platform/Workers.h"

#include <gtest/gtest.h>

#include <unistd.h>

using namespace tamril::test;
using Kind = FakePlatformServices::Kind;
using Icon = tamril::platform::PlatformServices::Icon;

namespace
{
// These tests drive the Library menu and its storage count through an editor whose notices,
// choosers and reveals are recorded by a fake platform. The usual pattern is to note how many
// calls of a kind exist, trigger a menu id, shortcut or method, then compare the count and read
// the newest call. Scans, storage counts and click loading finish later, so their tests pump
// messages until the result arrives. State passes between test and editor through files on disk:
// the location file, the library's folders and the metronome clicks.
constexpr juce::int64 MiB = 1048576;

// A file that reports `bytes` as its size without taking the disk space.
bool makeSparseFile (const juce::File& file, juce::int64 bytes)
{
    // The steps run in this order because truncate only sets the length of a file that already
    // exists; any failure stops the chain and returns false.
    return file.getParentDirectory().createDirectory() && file.create() && ::truncate (file.getFullPathName().toRawUTF8(), (off_t)bytes) == 0;
}

// The menu as lines: "<id> <text>", "(off)" for a disabled item, "-" for a
// separator, "> <text>" for a submenu followed by its items indented.
juce::String describeMenu (const juce::PopupMenu& menu, const juce::String& indent = {})
{
    // Submenus are handled by recursion with two more spaces of indent. A submenu line shows no id
    // and no "(off)", since that branch is taken before either is looked at.
    juce::StringArray lines;
    for (juce::PopupMenu::MenuItemIterator it (menu); it.next();)
    {
        const auto& item = it.getItem();
        if (item.isSeparator)
            lines.add (indent + "-");
        else if (item.subMenu != nullptr)
            lines.add (indent + "> " + item.text + "\n" + describeMenu (*item.subMenu, indent + "  "));
        else
            lines.add (indent + juce::String (item.itemID) + " " + item.text + (item.isEnabled ? "" : " (off)"));
    }
    return lines.joinIntoString ("\n");
}

// The text of this file names the custom library folder. Tests write it directly to put the editor
// into the custom state, and the reset test expects it to be gone.
juce::File locationFile()
{
    return juce::File::getSpecialLocation (juce::File::userApplicationDataDirectory).getChildFile ("TAMRIL_LibraryPath.txt");
}
} // namespace

TEST (LibraryStorage, SizeTexts)
{
    struct Case
    {
        juce::int64 bytes;
        const char* text;
    };
    // Below 1024 MiB the text is in MB with one decimal, from there in GB with two. Half a MiB
    // under the limit gives "1023.5 MB", the limit itself "1.00 GB", and 5130 MiB / 1024 = 5.0098
    // gives "5.01 GB".
    const Case cases[] = {{0, "0.0 MB"}, {300 * MiB, "300.0 MB"}, {1024 * MiB - MiB / 2, "1023.5 MB"}, {1024 * MiB, "1.00 GB"}, {1536 * MiB, "1.50 GB"}, {5 * 1024 * MiB + 10 * MiB, "5.01 GB"}};
    for (const auto& c : cases)
        EXPECT_EQ (tamril::library::formatStorageSize (c.bytes), c.text) << c.bytes;
}

TEST (LibraryStorage, CountsEveryFileBelowTheFolderHiddenOnesToo)
{
    TempDir dir;
    const auto root = dir["Library"];
    // The three sizes add up to exactly 1536 MiB: 1000 bytes are held back here and returned by
    // the 600 and 400 bytes of the hidden files. Skipping a hidden file would still round to "1.50
    // GB", so the exact byte count below is what catches it.
    ASSERT_TRUE (makeSparseFile (root.getChildFile ("Full_Mixes/Song/Whole_Song/drums.flac"), 1536 * MiB - 1000));
    ASSERT_TRUE (root.getChildFile (".hidden_index").replaceWithText (juce::String::repeatedString ("x", 600)));
    // The create call makes the Metronome/.cache folders first; replaceWithText needs its folder
    // to be there already.
    ASSERT_TRUE (root.getChildFile ("Metronome/.cache/click.wav").create());
    ASSERT_TRUE (root.getChildFile ("Metronome/.cache/click.wav").replaceWithText (juce::String::repeatedString ("y", 400)));
    ASSERT_TRUE (root.getChildFile ("Isolated_Drums").createDirectory()); // an empty folder counts nothing

    const auto storage = tamril::library::measureLibraryStorage (root);
    EXPECT_EQ (storage.files, 3);
    EXPECT_EQ (storage.bytes, 1536 * MiB);
    EXPECT_EQ (tamril::library::describeLibraryStorage (root, storage),
               "Location: " + root.getFullPathName() + "\nTotal Files: 3\nTotal Size on Disk: 1.50 GB");

    // A folder that does not exist is measured as zero files and zero bytes, not reported as an
    // error.
    const auto missing = dir["Nowhere"];
    EXPECT_EQ (tamril::library::describeLibraryStorage (missing, tamril::library::measureLibraryStorage (missing)),
               "Location: " + missing.getFullPathName() + "\nTotal Files: 0\nTotal Size on Disk: 0.0 MB");
}

//==============================================================================
class LibraryMenu : public ::testing::Test
{
protected:
    VexlorAudioProcessorEditor& ed() { return rig.ed(); }
    FakePlatformServices& fake() { return rig.fake(); }

    // The newest notice, once it has arrived.
    const FakePlatformServices::Call* waitForNotice (int count)
    {
        // The count is the total recorded so far, not the number of new notices, so a caller
        // passes the number it saw before plus one. Null means the wait ran out, which is why
        // callers assert on the result before reading it.
        if (!pumpUntil ([&]
                        { return fake().count (Kind::notice) >= count; }))
            return nullptr;
        return fake().lastOf (Kind::notice);
    }

    // GoogleTest builds a new fixture for each test, so folders, settings and calls changed
    // through one rig are not carried on by this member into the next test.
    EditorRig rig;
};

TEST_F (LibraryMenu, ItemsInOrderWithResetOnlyForACustomLocation)
{
    // Comparing the whole menu as one text catches a changed id, order, wording or enabled state
    // together. The ids are the same numbers that handleLibraryMenuResult receives, so submenu
    // items must not reuse a top-level id.
    EXPECT_EQ (describeMenu (ed().buildLibraryMenu()), "1 Rescan Local Library\n"
                                                       "2 Open Library in Finder\n"
                                                       "> Open Subfolders\n"
                                                       "  10 Full Mixes\n"
                                                       "  11 Isolated Drums\n"
                                                       "  12 Metronome Sounds\n"
                                                       "-\n"
                                                       "3 Change Library Folder...\n"
                                                       "4 Reset to Default Folder (off)\n"
                                                       "-\n"
                                                       "> Load Custom Metronome Click\n"
                                                       "  20 High Click (Beat 1)...\n"
                                                       "  21 Low Click (Beats 2-4)...\n"
                                                       "5 Show Library Storage Size");

    // The menu is built anew on each call, so the answer follows the location file as it is on
    // disk at that moment.
    const auto resetEnabled = [this]
    {
        // The iterator only refers to its menu, so the menu must outlive it.
        const auto menu = ed().buildLibraryMenu();
        for (juce::PopupMenu::MenuItemIterator it (menu); it.next();)
            if (it.getItem().itemID == 4)
                return it.getItem().isEnabled;
        // A menu without item 4 would also end here; the text comparison above has already shown
        // that the item exists.
        return false;
    };
    ASSERT_TRUE (locationFile().getParentDirectory().createDirectory());
    ASSERT_TRUE (locationFile().createDirectory());
    EXPECT_FALSE (resetEnabled()); // a folder of that name is no location
    // The folder has to go before a file of the same name can be written in its place.
    ASSERT_TRUE (locationFile().deleteRecursively());
    ASSERT_TRUE (locationFile().replaceWithText (rig.dir.get().getFullPathName()));
    EXPECT_TRUE (resetEnabled());

    // The menu opens and hides the notifications flyout, except while an
    // analysis runs.
    ed().notificationsFlyout.setVisible (true);
    ed().showLibraryMenu();
    EXPECT_FALSE (ed().notificationsFlyout.isVisible());
    // This call returns true only if a menu was open, so it both proves that the menu came up and
    // starts closing it.
    EXPECT_TRUE (juce::PopupMenu::dismissAllActiveMenus());
    // Menus close as messages are handled. Without waiting for the call to return false, the last
    // check of this test could still see this first menu.
    ASSERT_TRUE (pumpUntil ([]
                            { return !juce::PopupMenu::dismissAllActiveMenus(); }));
    rig.setState (AppState::analysing);
    ed().showLibraryMenu();
    // False means there was nothing to dismiss, so no menu opened during the analysis.
    EXPECT_FALSE (juce::PopupMenu::dismissAllActiveMenus());
}

TEST_F (LibraryMenu, EachItemRevealsScansOrAsks)
{
    const auto root = ed().libraryFolder;
    struct Case
    {
        int id;
        Kind kind;
        juce::String expected; // revealed path or chooser title
    };
    const Case cases[] = {
        {2, Kind::reveal, root.getFullPathName()},
        {10, Kind::reveal, root.getChildFile ("Full_Mixes").getFullPathName()},
        {11, Kind::reveal, root.getChildFile ("Isolated_Drums").getFullPathName()},
        {12, Kind::reveal, root.getChildFile ("Metronome").getFullPathName()},
        {3, Kind::chooser, "Choose Custom TAMRIL Library Folder..."},
        {20, Kind::chooser, "Select Custom Metronome High Click (Beat 1) WAV..."},
        {21, Kind::chooser, "Select Custom Metronome Low Click (Beats 2-4) WAV..."},
    };
    for (const auto& c : cases)
    {
        // A folder deleted behind the program's back is there again first.
        root.deleteRecursively();
        const int before = fake().count (c.kind);
        ed().handleLibraryMenuResult (c.id);
        // Nothing is pumped between the menu result and this check, so the reveal or chooser
        // request must be made before the handler returns.
        ASSERT_EQ (fake().count (c.kind), before + 1) << c.id;
        const auto* call = fake().lastOf (c.kind);
        EXPECT_EQ (c.kind == Kind::reveal ? call->files[0] : call->title, c.expected) << c.id;
        if (c.kind == Kind::reveal)
        {
            // The root was deleted at the start of this round, so the folder can exist only if the
            // handler made it again.
            EXPECT_TRUE (juce::File (c.expected).isDirectory()) << c.id;
        }
    }
    // This is the chooser of id 21, the last case in the table. With no file patterns any file can
    // be picked, so unsuitable ones have to be turned down after the choice.
    const auto* clickChooser = fake().lastOf (Kind::chooser);
    EXPECT_EQ (clickChooser->chooser.mode, tamril::platform::PlatformServices::ChooserRequest::Mode::openFile);
    EXPECT_TRUE (clickChooser->chooser.filePatterns.isEmpty());

    // A dismissed menu still leaves the library's folders in place.
    root.deleteRecursively();
    // JUCE reports 0 when a menu is closed without a choice.
    ed().handleLibraryMenuResult (0);
    for (auto* name : {"Full_Mixes", "Isolated_Drums", "Metronome"})
        EXPECT_TRUE (root.getChildFile (name).isDirectory()) << name;

    // Rescan starts a scan.
    const int generation = ed().libraryScanGeneration->load();
    ed().handleLibraryMenuResult (1);
    // The generation counter rises by one when a scan starts, so this holds without waiting for
    // the scan to finish.
    EXPECT_EQ (ed().libraryScanGeneration->load(), generation + 1);
}

TEST_F (LibraryMenu, ShortcutsRescanAndShowTheLibrary)
{
    const auto command = juce::ModifierKeys::commandModifier;
    const int generation = ed().libraryScanGeneration->load();
    // One shortcut is tried with an upper-case letter and the other with a lower-case one, both
    // with the command modifier.
    EXPECT_TRUE (ed().keyPressed (juce::KeyPress ('R', command, 0)));
    EXPECT_EQ (ed().libraryScanGeneration->load(), generation + 1);

    // The library is deleted first so that the shortcut, like the menu items, has to restore the
    // folders before revealing them.
    ed().libraryFolder.deleteRecursively();
    EXPECT_TRUE (ed().keyPressed (juce::KeyPress ('l', command, 0)));
    ASSERT_EQ (fake().count (Kind::reveal), 1);
    EXPECT_EQ (fake().lastOf (Kind::reveal)->files[0], ed().libraryFolder.getFullPathName());
    EXPECT_TRUE (ed().libraryFolder.getChildFile ("Full_Mixes").isDirectory());

    EXPECT_FALSE (ed().keyPressed (juce::KeyPress ('r')));
    EXPECT_FALSE (ed().keyPressed (juce::KeyPress ('l', juce::ModifierKeys::shiftModifier, 0)));
    // Still one above the start: neither showing the library nor the two refused key presses
    // started another scan.
    EXPECT_EQ (ed().libraryScanGeneration->load(), generation + 1);
}

TEST_F (LibraryMenu, ResetToDefaultForgetsTheCustomFolder)
{
    // Remembered before any location file is written, so that the reset has a known folder to
    // return to.
    const auto defaultRoot = ed().libraryFolder;
    const auto custom = rig.dir["Custom Library"];
    ASSERT_TRUE (custom.createDirectory());
    ASSERT_TRUE (locationFile().replaceWithText (custom.getFullPathName()));
    // A location file under the other name also points to the custom folder; the reset has to
    // delete both.
    const auto legacy = locationFile().getSiblingFile ("Vexlor_LibraryPath.txt");
    ASSERT_TRUE (legacy.replaceWithText (custom.getFullPathName()));
    ed().setupLibraryFolder();
    // Without this check the test could pass with the custom folder never in use, as the default
    // would simply have stayed.
    ASSERT_EQ (ed().libraryFolder, custom);

    ed().handleLibraryMenuResult (4);
    EXPECT_FALSE (locationFile().exists());
    EXPECT_FALSE (legacy.exists());
    EXPECT_EQ (ed().libraryFolder, defaultRoot);
    const auto* notice = fake().lastOf (Kind::notice);
    ASSERT_NE (notice, nullptr);
    EXPECT_EQ (notice->icon, Icon::info);
    EXPECT_EQ (notice->title, "Default Folder Restored");
    EXPECT_EQ (notice->message, "TAMRIL Library reset to default path:\n" + defaultRoot.getFullPathName());
}

TEST_F (LibraryMenu, StorageSizeIsToldWhileTheEditorLives)
{
    const auto root = ed().libraryFolder;
    ASSERT_TRUE (makeSparseFile (root.getChildFile ("Full_Mixes/Song/Whole_Song/mix.flac"), 300 * MiB));

    ed().handleLibraryMenuResult (5);
    const auto* notice = waitForNotice (1);
    ASSERT_NE (notice, nullptr);
    EXPECT_EQ (notice->icon, Icon::info);
    EXPECT_EQ (notice->title, "TAMRIL Library Storage");
    // The number of files is left open and only the start and end of the message are compared. A
    // few small extra files would not change the rounded size either.
    EXPECT_TRUE (notice->message.startsWith ("Location: " + root.getFullPathName() + "\nTotal Files: "));
    EXPECT_TRUE (notice->message.endsWith ("\nTotal Size on Disk: 300.0 MB")) << notice->message;

    // The count's box came up after its window had closed.
    ed().showLibraryStorageSize();
    rig.audio.whileAudioRuns ([&]
                              { rig.editor.reset(); });
    // The worker must finish first, and pumping then delivers anything it posted. Checking the
    // count without both steps could pass before a late notice had its chance to appear.
    ASSERT_TRUE (tamril::platform::waitForWorkers (10000));
    pumpFor (50);
    EXPECT_EQ (fake().count (Kind::notice), 1);
}

//==============================================================================
namespace
{
// One file offered as a click and what should come of it. The field bits is both the export
// setting and the depth expected in the stored file, and written also decides between the info and
// the warning icon. Cases that are not audio leave seconds, rate and channels at zero.
struct ClickCase
{
    const char* what;
    juce::String fileName;
    double seconds, rate;
    int channels;
    bool high;
    int bits;
    const char* noticeTitle;
    const char* noticeMessage; // "" = not checked
    bool written;
};
} // namespace

TEST_F (LibraryMenu, CustomClicksAreCopiedWholeAtTheExportBitDepth)
{
    const auto metronome = ed().libraryFolder.getChildFile ("Metronome");
    const ClickCase cases[] = {
        {"an upper-case extension", "Click.WAV", 0.1, 48000.0, 2, true, 16, "Metronome Updated",
         "High Click (Beat 1) updated successfully from:\nClick.WAV", true},
        {"a 48 kHz stereo MP3", "beep.mp3", 0.5, 48000.0, 2, false, 32, "Metronome Updated",
         "Low Click (Beats 2-4) updated successfully from:\nbeep.mp3", true},
        {"a FLAC at 24 bits", "tick.flac", 0.05, 44100.0, 1, false, 24, "Metronome Updated", "", true},
        {"a text file", "notes.txt", 0.0, 0.0, 0, true, 24, "Unsupported Audio File",
         "Please choose a WAV, AIFF, MP3, or FLAC file for the metronome click.", false},
        {"no audio inside", "broken.wav", 0.0, 0.0, 0, true, 24, "Read Error", "Could not read the selected audio file.", false},
        // A sound over 10 s used to be refused; any length is the user's to choose.
        {"a 12 s drone", "drone.wav", 12.0, 8000.0, 1, false, 24, "Metronome Updated",
         "Low Click (Beats 2-4) updated successfully from:\ndrone.wav", true},
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        const auto chosen = rig.dir[c.fileName];
        // Both files hold plain text but fail at different points: notes.txt is refused as an
        // unsupported type, while broken.wav has an accepted extension and fails when it is read.
        if (c.fileName.endsWith (".txt") || c.fileName == "broken.wav")
        {
            ASSERT_TRUE (chosen.replaceWithText ("not audio"));
        }
        else if (c.fileName.endsWith (".mp3"))
        {
            // The MP3 is encoded from a temporary WAV by the ffmpeg command, so this case needs
            // ffmpeg with libmp3lame on the machine running the tests.
            const auto wav = rig.dir["mp3-source.wav"];
            ASSERT_TRUE (writeAudioFile (wav, makeSine (1000.0, c.seconds, c.rate, c.channels), c.rate, 16));
            ASSERT_TRUE (runCommand ({"ffmpeg", "-nostdin", "-y", "-loglevel", "error", "-i", wav.getFullPathName(), "-c:a",
                                      "libmp3lame", "-b:a", "128k", chosen.getFullPathName()}));
        }
        else
        {
            // Sources are written at 16 bits in each case, so a stored click of 24 or 32 bits can
            // only get its depth from the export setting.
            ASSERT_TRUE (writeAudioFile (chosen, makeSine (1000.0, c.seconds, c.rate, c.channels), c.rate, 16));
        }

        // Whatever the outcome, a click already there is either replaced
        // whole or left exactly as it was.
        const auto target = metronome.getChildFile (c.high ? "click_high.wav" : "click_low.wav");
        ASSERT_TRUE (metronome.createDirectory());
        // The old click is 882 samples long (0.02 s at 44100 Hz), shorter than any of the new
        // ones, so the length checks below cannot be met by a file left unreplaced.
        ASSERT_TRUE (writeAudioFile (target, makeSine (300.0, 0.02, 44100.0, 1), 44100.0, 16));
        const auto oldBytes = target.loadFileAsString();

        ed().exportBitDepthId = c.bits;
        const int notices = fake().count (Kind::notice);
        // The answer must be scripted before the call that opens the chooser.
        fake().scriptChooserResult ({chosen});
        ed().loadCustomMetronomeClick (c.high);
        const auto* notice = waitForNotice (notices + 1);
        ASSERT_NE (notice, nullptr);
        EXPECT_EQ (notice->title, c.noticeTitle);
        EXPECT_EQ (notice->icon, c.written ? Icon::info : Icon::warning);
        if (juce::String (c.noticeMessage).isNotEmpty())
        {
            EXPECT_EQ (notice->message, c.noticeMessage);
        }

        if (!c.written)
        {
            EXPECT_EQ (target.loadFileAsString(), oldBytes);
            continue;
        }
        // The released stream now belongs to createReaderFor; passing true makes it delete the
        // stream if no reader can be made.
        std::unique_ptr<juce::AudioFormatReader> reader (juce::WavAudioFormat().createReaderFor (target.createInputStream().release(), true));
        ASSERT_NE (reader, nullptr);
        EXPECT_EQ (reader->sampleRate, c.rate);
        EXPECT_EQ ((int)reader->numChannels, c.channels);
        EXPECT_EQ ((int)reader->bitsPerSample, c.bits);
        // A depth of 32 bits is stored as floating point, 16 and 24 bits as integers.
        EXPECT_EQ (reader->usesFloatingPointData, c.bits == 32);
        // Whole: an MP3 decodes with its encoder's padding, never shorter.
        EXPECT_GE ((double)reader->lengthInSamples, c.seconds * c.rate - 1);
        // For the half-second MP3 at 48000 Hz, 24000 samples are expected and 23999 to 28000
        // accepted.
        EXPECT_LE ((double)reader->lengthInSamples, c.seconds * c.rate + 4000);

        // The processor plays the new click, at its own rate.
        const auto& click = c.high ? rig.processor().clickHigh : rig.processor().clickLow;
        // The length is scaled to 44100 Hz: the 12 s drone has 96000 samples at 8000 Hz and
        // becomes 529200. The margin of 64 samples allows for resampling.
        EXPECT_NEAR (click.getNumSamples(), (double)reader->lengthInSamples * 44100.0 / c.rate, 64.0);
    }

    // A cancelled chooser does nothing.
    const int notices = fake().count (Kind::notice);
    fake().scriptChooserResult ({});
    ed().loadCustomMetronomeClick (true);
    // Without this pause a notice that arrived late would go unnoticed by the count below.
    pumpFor (30);
    EXPECT_EQ (fake().count (Kind::notice), notices);
}
