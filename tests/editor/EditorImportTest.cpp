// Audio import: by drop and through the chooser, the checks on the way, and
// what a new track resets.

#include "editor/EditorRig.h"
#include "library/LibraryTableModel.h"

#include <gtest/gtest.h>

using tamril::test::EditorRig;
using tamril::test::FakePlatformServices;
using tamril::test::pumpUntil;

namespace
{
// The notice for unreadable content puts the file name before this sentence, while the notice for
// a wrong extension shows it alone.
const juce::String kValidFormats ("Please select a valid audio file (WAV, MP3, AIFF, FLAC, M4A, OGG, AAC).");

// Writes 4096 random bytes, so a file can carry an audio extension and still fail to decode. The
// fixed seed gives the same bytes on each run.
juce::File writeGarbage (const juce::File& file)
{
    juce::MemoryBlock bytes (4096);
    juce::Random random (11);
    random.fillBitsRandomly (bytes.getData(), bytes.getSize());
    file.replaceWithData (bytes.getData(), bytes.getSize());
    return file;
}

// Counts the notices since the rig was made. Nothing in these tests resets the count, so they
// expect running totals, such as 1, 2 and then 3.
int notices (EditorRig& rig)
{
    return rig.fake().count (FakePlatformServices::Kind::notice);
}
} // namespace

//==============================================================================
TEST (EditorImport, DropTakesTheFirstFileAndShowsTheModeCards)
{
    EditorRig rig;
    auto& ed = rig.ed();
    // The two lengths differ so that the result shows which file was taken: a trim end of 3.0 can
    // only come from the first, as the second would give 5.0.
    const auto first = rig.writeTone ("First Song (Official Video).wav", 3.0);
    const auto second = rig.writeTone ("second.wav", 5.0);

    EXPECT_TRUE (ed.isInterestedInFileDrag ({first.getFullPathName()}));
    ed.filesDropped ({first.getFullPathName(), second.getFullPathName()}, 5, 5);

    // Nothing is pumped between the drop and these checks, so the state, path, trim and transport
    // must be set before filesDropped returns. Only the view reset and the analysis may come
    // later.
    EXPECT_EQ (ed.appState, AppState::fileLoaded);
    EXPECT_EQ (ed.loadedFilePath, first.getFullPathName());
    EXPECT_NEAR (ed.trimEnd, 3.0, 1e-6);
    EXPECT_NEAR (ed.visibleEnd, 3.0, 1e-6);
    EXPECT_EQ (ed.trimStart, 0.0);
    EXPECT_TRUE (ed.pendingViewReset);
    EXPECT_EQ (ed.songTitleLabel.getText(), VexlorAudioProcessorEditor::cleanSongTitle ("First Song (Official Video)"));
    EXPECT_TRUE (ed.fullMixCardButton.isVisible());
    EXPECT_NEAR (rig.processor().stemTransports[0].getLengthInSeconds(), 3.0, 1e-3);
    EXPECT_EQ (notices (rig), 0);

    // The thumbnail and the three-band analysis of the track follow.
    ASSERT_TRUE (pumpUntil ([&]
                            { return !ed.pendingViewReset && ed.threeBandReady; }));
    EXPECT_NEAR (ed.trackThumbnail.getTotalLength(), 3.0, 1e-3);
    EXPECT_FALSE (ed.threeBandPoints.empty());
}

TEST (EditorImport, FoldersMissingFilesAndBusyStatesAreIgnoredSilently)
{
    EditorRig rig;
    auto& ed = rig.ed();
    const auto song = rig.writeTone ("song.wav", 1.0);

    // Four drops that hold no file to load: a folder, a path that does not exist, an empty path
    // and an empty list. None may change the state or raise a notice; the count at the end of the
    // next loop covers these drops too.
    ed.filesDropped ({rig.dir.get().getFullPathName()}, 0, 0);
    ed.filesDropped ({rig.dir["missing.wav"].getFullPathName()}, 0, 0);
    ed.filesDropped ({juce::String()}, 0, 0);
    ed.filesDropped ({}, 0, 0);
    EXPECT_EQ (ed.appState, AppState::empty);
    EXPECT_TRUE (ed.loadedFilePath.isEmpty());

    for (int state : {(int)AppState::analysing, (int)AppState::results})
    {
        rig.setState (state);
        EXPECT_FALSE (ed.isInterestedInFileDrag ({song.getFullPathName()})) << state;
        // Drops directly although interest was just denied, because filesDropped has to check the
        // state itself and not rely on the caller having asked first.
        ed.filesDropped ({song.getFullPathName()}, 0, 0);
        EXPECT_EQ (ed.appState, state);
        EXPECT_TRUE (ed.loadedFilePath.isEmpty());
    }
    EXPECT_EQ (notices (rig), 0);

    for (int state : {(int)AppState::empty, (int)AppState::fileLoaded, (int)AppState::modeChosen})
    {
        rig.setState (state);
        // Interest depends on the state and not on the name: this file does not exist and has no
        // audio extension. Whether it can be loaded is decided at the drop.
        EXPECT_TRUE (ed.isInterestedInFileDrag ({"anything.txt"})) << state;
    }
}

TEST (EditorImport, UnreadableAudioIsRefusedWithItsName)
{
    EditorRig rig;
    auto& ed = rig.ed();
    const auto garbage = writeGarbage (rig.dir["broken.wav"]);
    const auto expected = "Could not read \"broken.wav\". " + kValidFormats;

    // Dropped.
    ed.filesDropped ({garbage.getFullPathName()}, 0, 0);
    // An assertion and not an expectation, because the pointer fetched next is used without a null
    // check.
    ASSERT_EQ (notices (rig), 1);
    auto* notice = rig.fake().lastOf (FakePlatformServices::Kind::notice);
    EXPECT_EQ (notice->title, juce::String ("Unsupported Audio File"));
    EXPECT_EQ (notice->message, expected);
    EXPECT_EQ (notice->icon, tamril::platform::PlatformServices::Icon::warning);
    EXPECT_EQ (ed.appState, AppState::empty);

    // An empty WAV holds no sample.
    const auto empty = rig.dir["empty.wav"];
    // One channel with zero samples gives a file that exists and has an audio extension but no
    // length. It must be refused like the random bytes, which brings the count to 2.
    ASSERT_TRUE (tamril::test::writeAudioFile (empty, juce::AudioBuffer<float> (1, 0), 44100.0));
    ed.filesDropped ({empty.getFullPathName()}, 0, 0);
    EXPECT_EQ (notices (rig), 2);

    // Chosen: the extension passes, the content does not.
    rig.fake().scriptChooserResult ({garbage});
    // The scripted answer has to be in place before the browser opens. The result is then waited
    // for, as it may arrive through the message loop.
    ed.openFileBrowser();
    ASSERT_TRUE (pumpUntil ([&]
                            { return notices (rig) == 3; }));
    notice = rig.fake().lastOf (FakePlatformServices::Kind::notice);
    EXPECT_EQ (notice->title, juce::String ("Unsupported Audio File"));
    EXPECT_EQ (notice->message, expected);
    EXPECT_EQ (ed.appState, AppState::empty);
    EXPECT_TRUE (ed.loadedFilePath.isEmpty());
}

TEST (EditorImport, ChooserChecksTheExtensionADropOnlyTheContent)
{
    EditorRig rig;
    auto& ed = rig.ed();
    const auto wav = rig.writeTone ("song.wav", 1.0);
    // A WAV under its other name, which the chooser does not offer.
    const auto renamed = rig.dir["song.bwf"];
    // The copy keeps valid WAV content, so a refusal can only be due to the extension. That
    // separates the chooser's check from the drop's.
    ASSERT_TRUE (wav.copyFileTo (renamed));

    rig.fake().scriptChooserResult ({renamed});
    ed.openFileBrowser();
    ASSERT_TRUE (pumpUntil ([&]
                            { return notices (rig) == 1; }));
    const auto* chooser = rig.fake().lastOf (FakePlatformServices::Kind::chooser);
    ASSERT_NE (chooser, nullptr);
    EXPECT_EQ (chooser->title, juce::String ("Select an Audio File..."));
    EXPECT_EQ (chooser->chooser.mode, tamril::platform::PlatformServices::ChooserRequest::Mode::openFile);
    const auto* notice = rig.fake().lastOf (FakePlatformServices::Kind::notice);
    EXPECT_EQ (notice->title, juce::String ("Unsupported File Type"));
    EXPECT_EQ (notice->message, kValidFormats);
    EXPECT_EQ (ed.appState, AppState::empty);

    // The same file dropped is judged by what it holds.
    ed.filesDropped ({renamed.getFullPathName()}, 0, 0);
    EXPECT_EQ (ed.appState, AppState::fileLoaded);

    // Upper-case extensions pass; a cancelled chooser does nothing.
    const auto upper = rig.dir["LOUD.WAV"];
    ASSERT_TRUE (wav.copyFileTo (upper));
    rig.fake().scriptChooserResult ({upper});
    ed.openFileBrowser();
    ASSERT_TRUE (pumpUntil ([&]
                            { return ed.loadedFilePath == upper.getFullPathName(); }));
    rig.fake().scriptChooserResult ({});
    ed.openFileBrowser();
    // A cancelled chooser leaves no change to wait for, so the test lets a fixed time pass and
    // then checks that the previous song is still loaded.
    tamril::test::pumpFor (100);
    EXPECT_EQ (ed.loadedFilePath, upper.getFullPathName());
    EXPECT_EQ (notices (rig), 1);
}

TEST (EditorImport, ChooserInResultsClearsTheSessionFirstAndIsIgnoredWhileAnalysing)
{
    EditorRig rig;
    auto& ed = rig.ed();
    const auto song = rig.writeTone ("next.wav", 2.0);

    rig.setState (AppState::analysing);
    rig.fake().scriptChooserResult ({song});
    // The scripted song is valid and would load in another state, so an unchanged state and an
    // empty path show that the call was ignored.
    ed.openFileBrowser();
    tamril::test::pumpFor (100);
    EXPECT_EQ (ed.appState, AppState::analysing);
    EXPECT_TRUE (ed.loadedFilePath.isEmpty());

    // Results with a restored trim and a saved tab view: only clearing the session
    // forgets those; the import alone would keep them.
    rig.setState (AppState::results);
    ed.trimRestoredFromSnapshot = true;
    ed.tabViewStates[0].valid = true;
    ed.projectFolder = rig.dir.get();
    rig.fake().scriptChooserResult ({song});
    ed.openFileBrowser();
    // The state was forced to results above, so reaching fileLoaded means that the chosen song has
    // been imported and the checks below do not run too early.
    ASSERT_TRUE (pumpUntil ([&]
                            { return ed.appState == AppState::fileLoaded; }));
    EXPECT_FALSE (ed.trimRestoredFromSnapshot);
    EXPECT_FALSE (ed.tabViewStates[0].valid);
    EXPECT_EQ (ed.projectFolder, juce::File());
    EXPECT_EQ (ed.loadedFilePath, song.getFullPathName());
}

TEST (EditorImport, ANewTrackForgetsThePreviousOne)
{
    EditorRig rig;
    auto& ed = rig.ed();
    const auto song = rig.writeTone ("song.wav", 1.0);

    // A temporary upload in the cache folder is deleted, one elsewhere only forgotten.
    const auto cache = rig.home.temp().getChildFile ("TAMRIL_Cache");
    ASSERT_TRUE (cache.createDirectory());
    const auto cached = cache.getChildFile ("upload.flac");
    // The folder name contains the cache folder's name, so a plain text search for that name in
    // the path would wrongly count this file as cached and delete it.
    const auto elsewhere = rig.dir["TAMRIL_Cache_not"].getChildFile ("upload.flac");
    ASSERT_TRUE (cached.replaceWithText ("x"));
    ASSERT_TRUE (elsewhere.getParentDirectory().createDirectory() && elsewhere.replaceWithText ("x"));

    for (const auto& temp : {cached, elsewhere})
    {
        // Each field gets a value that differs from the one expected after the import, for
        // instance preview row 3 against -1 and playhead 9.0 against 0.0. A field added to the
        // reset needs both a line here and a check below.
        ed.tempAudioFile = temp;
        ed.hasUnsavedEdits = true;
        ed.activeSongName = "old";
        ed.analysisMode = "DRUMS_ONLY";
        ed.trimUserSet = true;
        ed.timelineMouseState = {true, true, true, true, true, true};
        ed.stemPaths[1] = "bass.wav";
        ed.drumPaths[tamril::drums::analysisToms] = "toms.wav";
        ed.patternCache[1].resize (1);
        ed.patternsUserEdited = true;
        ed.threeBandLayerCache = juce::Image (juce::Image::ARGB, 2, 2, true);
        ed.fullMixesModel->previewPlaying = true;
        ed.fullMixesModel->previewRow = 3;
        ed.libraryPreviewBusy = true;
        ed.playheadSeconds = 9.0;
        ed.playButton.activeState = true;

        // The second pass drops the song that is already loaded, so the reset must also happen
        // when the path stays the same.
        ed.filesDropped ({song.getFullPathName()}, 0, 0);

        EXPECT_EQ (ed.appState, AppState::fileLoaded);
        EXPECT_FALSE (ed.hasUnsavedEdits);
        EXPECT_TRUE (ed.activeSongName.isEmpty());
        EXPECT_TRUE (ed.analysisMode.isEmpty());
        EXPECT_FALSE (ed.trimUserSet.load());
        for (size_t i = 0; i < 5; ++i)
            EXPECT_FALSE (ed.timelineMouseState[i]) << i;
        EXPECT_EQ (ed.tempAudioFile, juce::File());
        EXPECT_TRUE (ed.stemPaths[1].isEmpty());
        EXPECT_TRUE (ed.drumPaths[tamril::drums::analysisToms].isEmpty());
        EXPECT_TRUE (ed.patternCache.empty());
        EXPECT_FALSE (ed.patternsUserEdited);
        EXPECT_FALSE (ed.threeBandLayerCache.isValid());
        EXPECT_FALSE (ed.fullMixesModel->previewPlaying);
        EXPECT_EQ (ed.fullMixesModel->previewRow, -1);
        EXPECT_FALSE (ed.libraryPreviewBusy.load());
        EXPECT_EQ (ed.playheadSeconds, 0.0);
        EXPECT_FALSE (ed.playButton.activeState);
    }
    // Checked after both passes: the editor had forgotten both files, but only the one inside the
    // cache folder may be gone from the disk.
    EXPECT_FALSE (cached.exists());
    EXPECT_TRUE (elsewhere.existsAsFile());
}

// MP3 (JUCE's decoder) and M4A (the FFmpeg decoder) files import like WAV.
TEST (EditorImport, Mp3AndM4aFilesImport)
{
    EditorRig rig;
    auto& ed = rig.ed();
    const auto wav = rig.writeTone ("source.wav", 2.0);

    // The codec arguments go between the input and the output path, because ffmpeg applies options
    // to the next file named on its command line.
    struct Case
    {
        const char* name;
        juce::StringArray codec;
    };
    const Case cases[] = {{"song.mp3", {"-c:a", "libmp3lame", "-b:a", "128k"}},
                          {"song.m4a", {"-c:a", "aac", "-b:a", "128k"}}};
    for (const auto& c : cases)
    {
        const auto encoded = rig.dir[c.name];
        // Without -nostdin ffmpeg could read from the terminal during the run, and without -y it
        // would ask before replacing an existing file.
        juce::StringArray cmd{"ffmpeg", "-nostdin", "-y", "-loglevel", "error", "-i", wav.getFullPathName()};
        cmd.addArray (c.codec);
        cmd.add (encoded.getFullPathName());
        ASSERT_TRUE (tamril::test::runCommand (cmd)) << cmd.joinIntoString (" ");

        // Puts the state back to empty, so that the second format does not start from the
        // fileLoaded state left by the first.
        rig.setState (AppState::empty);
        ed.filesDropped ({encoded.getFullPathName()}, 0, 0);
        EXPECT_EQ (ed.appState, AppState::fileLoaded) << c.name;
        EXPECT_EQ (ed.loadedFilePath, encoded.getFullPathName());
        // Encoders add priming and padding: a little more than the source.
        EXPECT_NEAR (ed.trimEnd, 2.0, 0.1) << c.name;
        // Tighter than the check against the source, because both values describe the same decoded
        // file. If padding makes it 2.05 s long, the trim end passes at 2.05 and the transport
        // must lie between 2.04 and 2.06.
        EXPECT_NEAR (rig.processor().stemTransports[0].getLengthInSeconds(), ed.trimEnd, 0.01) << c.name;
        ASSERT_TRUE (pumpUntil ([&]
                                { return !ed.pendingViewReset && ed.threeBandReady; }))
            << c.name;
    }
    EXPECT_EQ (notices (rig), 0);
}
