// The File menu's stem exports: the session's four stems or nine drum stems
// copied unchanged into WAV files in a new folder inside a chosen one.

#include "editor/EditorRig.h"
#include "library/WavExport.h"

#include <gtest/gtest.h>

using namespace tamril::test;
using Kind = FakePlatformServices::Kind;
using Mode = tamril::platform::PlatformServices::ChooserRequest::Mode;

namespace
{
// The zero defaults stand for a file that could not be opened as WAV, so a failed read shows up as
// a mismatch in rate, channels, bits or length.
struct WavInfo
{
    double rate = 0.0;
    int channels = 0, bits = 0;
    bool isFloat = false;
    juce::int64 length = 0;
};

WavInfo readWavInfo (const juce::File& file)
{
    WavInfo info;
    // The release hands the stream to the reader, which then owns it. The final true makes JUCE
    // delete the stream itself when the content is not WAV and no reader comes back.
    std::unique_ptr<juce::AudioFormatReader> reader (juce::WavAudioFormat().createReaderFor (file.createInputStream().release(), true));
    if (reader != nullptr)
        info = {reader->sampleRate, (int)reader->numChannels, (int)reader->bitsPerSample, reader->usesFloatingPointData,
                reader->lengthInSamples};
    return info;
}
} // namespace

// The title is filtered, then the suffix is added: _4_Stems, or _Drum_Stems when drums is true.
// When the filter leaves nothing, TAMRIL_Track takes the title's place, so the folder name never
// starts with the bare suffix.
TEST (StemExportNames, FolderNamesKeepOnlyPlainCharacters)
{
    struct Case
    {
        const char* title;
        bool drums;
        const char* folder;
    };
    // Characters outside the plain set are dropped, not replaced. In the third case Ç, ?, both
    // brackets and # vanish while the spaces between the words stay, which gives "a va Remix 2".
    // Space, hyphen and underscore survive, as the first two cases show.
    const Case cases[] = {
        {"My Song", false, "My Song_4_Stems"},
        {"Beat_01-final", true, "Beat_01-final_Drum_Stems"},
        {"Ça va? (Remix) #2", false, "a va Remix 2_4_Stems"},
        {"???", false, "TAMRIL_Track_4_Stems"},
        {"", true, "TAMRIL_Track_Drum_Stems"},
    };
    // The title goes through CharPointer_UTF8 because juce::String takes a plain char pointer as
    // ASCII, and the Ç would not arrive as one character.
    for (const auto& c : cases)
        EXPECT_EQ (tamril::library::stemExportFolderName (juce::CharPointer_UTF8 (c.title), c.drums), c.folder) << c.title;
}

//==============================================================================
class StemExport : public ::testing::Test
{
protected:
    VexlorAudioProcessorEditor& ed() { return rig.ed(); }
    FakePlatformServices& fake() { return rig.fake(); }

    // Runs an export into `destination` and returns the notice it ends with.
    const FakePlatformServices::Call* exportInto (const juce::File& destination, bool drums)
    {
        // The count is taken before the export starts, so a notice left by an earlier export
        // cannot end the wait. If no new notice comes, the helper returns nullptr, which the
        // callers assert against before using it.
        const int notices = fake().count (Kind::notice);
        // The answer must be scripted before the export asks for a folder.
        fake().scriptChooserResult ({destination});
        ed().exportStemsToFolder (drums);
        if (!pumpUntil ([&]
                        { return fake().count (Kind::notice) > notices; }))
            return nullptr;
        return fake().lastOf (Kind::notice);
    }

    EditorRig rig;
};

TEST_F (StemExport, WritesEachStemUnchangedAtTheChosenBitDepth)
{
    // Drums: 48 kHz stereo FLAC; bass: 22.05 kHz mono WAV; the other stem is
    // missing and the vocals path names a folder.
    const auto drumsAudio = makeSine (200.0, 0.5, 48000.0, 2, 0.6f);
    const auto bassAudio = makeSine (55.0, 0.25, 22050.0, 1, 0.4f);
    ASSERT_TRUE (writeAudioFile (rig.dir["stems/drums.flac"], drumsAudio, 48000.0, 24));
    ASSERT_TRUE (writeAudioFile (rig.dir["stems/bass.wav"], bassAudio, 22050.0, 24));
    ASSERT_TRUE (rig.dir["stems/vocals"].createDirectory());
    // The slots run drums, bass, other, vocals. The third path was never created and the fourth
    // exists but is a directory, so two different kinds of unusable stem are covered.
    ed().stemPaths = {rig.dir["stems/drums.flac"].getFullPathName(), rig.dir["stems/bass.wav"].getFullPathName(),
                      rig.dir["stems/other.wav"].getFullPathName(), rig.dir["stems/vocals"].getFullPathName()};
    ed().activeSongName = "Demo Song";
    const auto destination = rig.home.desktop().getChildFile ("Exports");
    ASSERT_TRUE (destination.createDirectory());
    // The folder name says 4 for the kind of export, not for the number of files: only two stems
    // are written here.
    const auto folder = destination.getChildFile ("Demo Song_4_Stems");

    // Three exports into the same place: the folder is reused and the files
    // replaced, each time in the format then set.
    for (const int bits : {24, 32, 16})
    {
        SCOPED_TRACE (bits);
        // Each pass asks for a different depth than the one before, so a file left over from the
        // previous pass would fail the bit checks below.
        ed().exportBitDepthId = bits;
        const auto* notice = exportInto (destination, false);
        ASSERT_NE (notice, nullptr);
        EXPECT_EQ (notice->icon, tamril::platform::PlatformServices::Icon::info);
        EXPECT_EQ (notice->title, "Export Complete");
        // Skipped stems lower the count but do not turn the notice into a warning, as long as
        // something was written.
        EXPECT_EQ (notice->message, "2 stem WAV files exported to:\n" + folder.getFullPathName());

        const auto drums = readWavInfo (folder.getChildFile ("Drums.wav"));
        EXPECT_EQ (drums.rate, 48000.0);
        EXPECT_EQ (drums.channels, 2);
        EXPECT_EQ (drums.bits, bits);
        // Only the 32-bit export is floating point; 16 and 24 bits are integer PCM.
        EXPECT_EQ (drums.isFloat, bits == 32);
        EXPECT_EQ (drums.length, drumsAudio.getNumSamples());
        const auto bass = readWavInfo (folder.getChildFile ("Bass.wav"));
        // The bass keeps its own rate, channel count and length beside the 48 kHz stereo drums:
        // the stems are not brought to a common format or padded to equal length.
        EXPECT_EQ (bass.rate, 22050.0);
        EXPECT_EQ (bass.channels, 1);
        EXPECT_EQ (bass.bits, bits);
        EXPECT_EQ (bass.length, bassAudio.getNumSamples());
        EXPECT_FALSE (folder.getChildFile ("Instrumental.wav").exists());
        EXPECT_FALSE (folder.getChildFile ("Vocals.wav").exists());

        // No gain: the samples are the source's, to the format's precision.
        const auto copied = readAudioFile (folder.getChildFile ("Drums.wav"));
        // This has to be an assertion that stops the test, because the loop below uses the copy's
        // length to index the source buffer as well.
        ASSERT_EQ (copied.getNumSamples(), drumsAudio.getNumSamples());
        float worst = 0.0f;
        for (int ch = 0; ch < 2; ++ch)
            for (int i = 0; i < copied.getNumSamples(); ++i)
                worst = juce::jmax (worst, std::abs (copied.getSample (ch, i) - drumsAudio.getSample (ch, i)));
        // One 16-bit step is 1/32768, about 3.1e-5, so rounding stays below 1e-4. The source file
        // is 24-bit with steps of about 1.2e-7, which the 24-bit and float copies can hold within
        // 1e-6.
        EXPECT_LT (worst, bits == 16 ? 1.0e-4f : 1.0e-6f);
    }
    // Two entries after three exports: the replaced files left neither numbered duplicates nor
    // temporaries behind.
    EXPECT_EQ (folder.findChildFiles (juce::File::findFilesAndDirectories, false).size(), 2);

    const auto* chooser = fake().lastOf (Kind::chooser);
    EXPECT_EQ (chooser->title, "Select Destination Folder for Stems Export...");
    EXPECT_EQ (chooser->chooser.mode, Mode::chooseFolder);
    EXPECT_EQ (chooser->chooser.initialLocation, juce::File::getSpecialLocation (juce::File::userDesktopDirectory));
}

TEST_F (StemExport, DrumStemsNameTheirFilesAndCountOnlyWhatWasWritten)
{
    ASSERT_TRUE (writeAudioFile (rig.dir["kick.wav"], makeSine (60.0, 0.2, 44100.0, 1), 44100.0, 16));
    // The file exists and has the right extension but cannot be decoded, so checking for existence
    // alone would count it.
    ASSERT_TRUE (rig.dir["crash.wav"].replaceWithText ("no audio here"));
    // Every slot is emptied first, so that the count in the notice depends on the two paths set
    // below.
    for (auto& p : ed().drumPaths)
        p.clear();
    ed().drumPaths[tamril::drums::AnalysisInstrument::kick] = rig.dir["kick.wav"].getFullPathName();
    ed().drumPaths[tamril::drums::AnalysisInstrument::crash] = rig.dir["crash.wav"].getFullPathName();
    // No character of this title survives the filter, so the folder falls back to TAMRIL_Track.
    ed().activeSongName = "***";
    ed().exportBitDepthId = 24;

    const auto destination = rig.dir["out"];
    ASSERT_TRUE (destination.createDirectory());
    const auto* notice = exportInto (destination, true);
    ASSERT_NE (notice, nullptr);
    const auto folder = destination.getChildFile ("TAMRIL_Track_Drum_Stems");
    EXPECT_EQ (notice->message, "1 stem WAV files exported to:\n" + folder.getFullPathName());
    // The 16-bit source comes out at 24 bits: the export setting decides the depth, not the
    // source.
    EXPECT_EQ (readWavInfo (folder.getChildFile ("01_Kick.wav")).bits, 24);
    EXPECT_FALSE (folder.getChildFile ("08_Crash.wav").exists());

    // A cancelled chooser writes and tells nothing.
    const int notices = fake().count (Kind::notice);
    // An empty result list is how the fake reports a cancelled chooser.
    fake().scriptChooserResult ({});
    ed().exportStemsToFolder (true);
    // There is no event to wait for when nothing should happen, so the message loop runs for a
    // while to let an unwanted notice arrive.
    pumpFor (30);
    EXPECT_EQ (fake().count (Kind::notice), notices);
}

// An export that wrote nothing used to be announced as "Export Complete"
// with "0 stem WAV files exported".
TEST_F (StemExport, AnExportThatWritesNothingIsAFailure)
{
    ASSERT_TRUE (rig.dir["crash.wav"].replaceWithText ("no audio here"));
    const auto missing = rig.dir["gone/kick.wav"].getFullPathName();
    const auto unreadable = rig.dir["crash.wav"].getFullPathName();
    ed().activeSongName = "Song";

    struct Case
    {
        const char* what;
        juce::StringArray paths; // kick, crash; empty = the song has none
        bool blockFolder;        // a file where the export folder goes
        // The text after the folder path in the failure notice. The blocked-folder case has a
        // different message and does not use it.
        juce::String expectedEnd;
    };
    // Failed stems are listed by path in slot order, kick before crash. An empty path is not a
    // failure, so two of them give the "no stem files" text. In the last case the folder error is
    // reported in place of the missing kick.
    const Case cases[] = {
        {"missing and unreadable stems", {missing, unreadable}, false, "\n\nThese stem files could not be copied:\n" + missing + "\n" + unreadable},
        {"no stems at all", {"", ""}, false, "\n\nThis song has no stem files."},
        {"no folder to write into", {missing, ""}, true, ""},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        for (auto& p : ed().drumPaths)
            p.clear();
        ed().drumPaths[tamril::drums::AnalysisInstrument::kick] = c.paths[0];
        ed().drumPaths[tamril::drums::AnalysisInstrument::crash] = c.paths[1];
        // A new destination for each case, so a folder or blocking file from an earlier one cannot
        // affect the next.
        const auto destination = rig.dir.get().getNonexistentChildFile ("out", "");
        ASSERT_TRUE (destination.createDirectory());
        const auto folder = destination.getChildFile ("Song_Drum_Stems");
        if (c.blockFolder)
        {
            // A plain file already holding the folder's name makes it impossible to create the
            // directory.
            ASSERT_TRUE (folder.replaceWithText ("mine"));
        }

        const auto* notice = exportInto (destination, true);
        ASSERT_NE (notice, nullptr);
        EXPECT_EQ (notice->icon, tamril::platform::PlatformServices::Icon::warning);
        EXPECT_EQ (notice->title, "Export Failed");
        if (c.blockFolder)
        {
            EXPECT_EQ (notice->message, "Could not create the export folder:\n" + folder.getFullPathName());
            // The file in the way belongs to the user and must survive the failed export.
            EXPECT_EQ (folder.loadFileAsString(), "mine");
        }
        else
        {
            EXPECT_EQ (notice->message, "No stem WAV files could be exported to:\n" + folder.getFullPathName() + c.expectedEnd);
        }
    }
}

// Deleting the old file before writing the new one lost the user's stem
// whenever the new write failed (a full disk).
TEST_F (StemExport, AFailedWriteKeepsTheFileItWouldHaveReplaced)
{
    const auto source = rig.dir["drums.wav"];
    ASSERT_TRUE (writeAudioFile (source, makeSine (200.0, 1.0, 44100.0, 2), 44100.0, 16));
    const auto folder = rig.dir["out/TAMRIL_Track_4_Stems"];
    ASSERT_TRUE (folder.createDirectory());
    const auto existing = folder.getChildFile ("Drums.wav");
    // The old file is mono and very short while the source is stereo, so the channel count checked
    // at the end tells which of them is in place.
    ASSERT_TRUE (writeAudioFile (existing, makeSine (300.0, 0.01, 44100.0, 1), 44100.0, 16));
    const auto before = existing.getSize();

    juce::AudioFormatManager formats;
    formats.registerBasicFormats();
    int written = 0;
    {
        // The limit leaves room for the old file plus 2048 bytes, while a second of 24-bit stereo
        // needs 44100 x 2 x 3 = 264600 bytes, so the write fails partway. The block ends the limit
        // before the results are checked.
        ScopedFileSizeLimit full (before + 2048);
        written = tamril::library::exportStemFiles (formats, {source.getFullPathName()}, {"Drums"}, folder, 24);
    }
    EXPECT_EQ (written, 0);
    EXPECT_EQ (existing.getSize(), before);
    EXPECT_EQ (readWavInfo (existing).channels, 1);
    EXPECT_EQ (folder.findChildFiles (juce::File::findFiles, false).size(), 1); // no half-written leftovers
}
