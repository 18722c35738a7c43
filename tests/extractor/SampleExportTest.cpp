// Sample export: names and folders of the three exports, the WAV files read
// back at each bit depth, and the main window's folder and drag exports.

#include "extractor/InstrumentNames.h"
#include "extractor/SampleExport.h"
#include "library/LibraryFolder.h"
#include "platform/DragFolder.h"
#include "session/SessionTests.h"

#include <gtest/gtest.h>

using namespace tamril::test;
using namespace tamril::extractor;
using Kind = FakePlatformServices::Kind;

// Checks the naming rules on plain functions, without a window or files, so that a change in a
// file or folder name shows here first.
TEST (SampleExport, Names)
{
    struct HitCase
    {
        const char* folder;
        double seconds;
        const char* expected;
    };
    // Rounding to milliseconds carries into the larger units: 59.9996 s becomes 60000 ms and so
    // 01m_00s_000ms, not 59 seconds and 1000 ms. Minutes do not roll over into hours, so 3725 s
    // gives 62m_05s.
    const HitCase hits[] = {
        {"Kick", 83.4567, "Kick_01m_23s_457ms.wav"},
        {"Kick", 59.9996, "Kick_01m_00s_000ms.wav"},
        {"SNARE", 3725.0, "SNARE_62m_05s_000ms.wav"},
        {"HATS", 0.0, "HATS_00m_00s_000ms.wav"},
        {"Open Hat", 1.0005, "Open Hat_00m_01s_001ms.wav"}, // halves away from zero
    };
    for (const auto& c : hits)
        EXPECT_EQ (inspectedHitFileName (c.folder, c.seconds), c.expected);

    // With false the last name decides the folder and the "Kick" beside it plays no part. The open
    // hat then falls under HATS, while with true it keeps a folder of its own.
    EXPECT_EQ (inspectedHitFolderName (true, "Open Hat", "Open Hat"), "Open Hat");
    EXPECT_EQ (inspectedHitFolderName (false, "Kick", "Open Hat"), "HATS");
    EXPECT_EQ (inspectedHitFolderName (false, "Kick", "Toms"), "TOMS");
    EXPECT_EQ (inspectedHitFolderName (false, "Kick", "Ride cymbal"), "RIDE");

    struct DragCase
    {
        int pad, version;
        const char* expected;
    };
    // The version is a slot counted from 0, while the file name counts from V1, so slot 3 is
    // written as V4. Only the separator around the dash turns into underscores; the space in
    // "Reconstruct C" stays.
    const DragCase drags[] = {
        {2, 0, "SPLASH_V1_-_RAW.wav"},
        {10, 3, "HATS_V4_-_Reconstruct C.wav"},
        {11, 1, "OPEN HAT_V2_-_Reconstruct A.wav"},
        {7, 2, "SHAKER_V3_-_Reconstruct B.wav"},
        {5, 0, "TOMS_V1_-_RAW.wav"},
    };
    for (const auto& c : drags)
        EXPECT_EQ (currentSampleDragFileName (dragInstrumentForPad (padLabel (c.pad)), c.version), c.expected);

    std::vector<juce::String> labels;
    for (int p = 0; p < numPads; ++p)
        labels.push_back (padLabel (p));
    // Each instrument is represented by a single pad. Pad 10 also drags out as HATS, but only pad
    // 9 stands for the hats here, and the splash (2) and shaker (7) have no entry at all.
    const std::vector<std::pair<int, juce::String>> best{{0, "Crash"}, {1, "Ride"}, {4, "Toms"}, {8, "Clap"}, {9, "Hats"}, {11, "Open Hat"}, {12, "Kick"}, {14, "Snare"}};
    EXPECT_EQ (bestSamplePads (labels), best);
    EXPECT_EQ (versionName (2) + ".wav", "V3 - Reconstruct B.wav");

    // The pair holds the first sample and the end sample, not a length: 0.25 of 1000 gives 250,
    // and the end of 1.5 is held at 1000. Equal marks give an empty slice.
    EXPECT_EQ (inspectedHitSlice (1000, 0.5, 0.5), std::make_pair (500, 500));
    EXPECT_EQ (inspectedHitSlice (1000, 0.25, 1.5), std::make_pair (250, 1000));
}

// Writes the same stereo signal at each bit depth and reads it back through JUCE's own reader, so
// the header and the samples are both checked.
TEST (SampleExport, WavFilesReadBack)
{
    TempDir dir;
    juce::AudioBuffer<float> audio (2, 1234);
    for (int i = 0; i < audio.getNumSamples(); ++i)
    {
        audio.setSample (0, i, 0.5f * std::sin ((float)i * 0.05f));
        audio.setSample (1, i, -0.25f);
    }
    for (int bits : {16, 24, 32})
    {
        const auto file = dir["out_" + juce::String (bits) + ".wav"];
        ASSERT_TRUE (writeBufferToWav (file, audio, 48000.0, bits));
        juce::AudioFormatManager formats;
        // A new format manager knows no formats, and without this call createReaderFor would
        // return null for a valid file.
        formats.registerBasicFormats();
        std::unique_ptr<juce::AudioFormatReader> reader (formats.createReaderFor (file));
        ASSERT_NE (reader, nullptr);
        EXPECT_EQ (reader->lengthInSamples, 1234);
        EXPECT_EQ (reader->sampleRate, 48000.0);
        EXPECT_EQ ((int)reader->bitsPerSample, bits);
        // Only the 32-bit file holds floating-point samples; 16 and 24 bits are written as
        // integers.
        EXPECT_EQ (reader->usesFloatingPointData, bits == 32);
        EXPECT_EQ ((int)reader->numChannels, 2);
        juce::AudioBuffer<float> back (2, 1234);
        reader->read (&back, 0, 1234, 0, true, true);
        // Channel 1 is constant, so one sample is enough to show that the channels were not
        // swapped. The tolerance is far wider than a 16-bit step, which is about 0.00003.
        EXPECT_NEAR (back.getSample (1, 100), -0.25f, 1e-3f);
    }
    // Nothing to write: no file, and an existing one is kept.
    const auto kept = dir["kept.wav"];
    ASSERT_TRUE (writeBufferToWav (kept, audio, 44100.0, 16));
    EXPECT_FALSE (writeBufferToWav (kept, juce::AudioBuffer<float> (1, 0), 44100.0, 16));
    EXPECT_TRUE (kept.existsAsFile());
    // The writer does not create a missing parent folder but reports failure, so a caller has to
    // create the folder first.
    EXPECT_FALSE (writeBufferToWav (dir["missing"].getChildFile ("x.wav"), audio, 44100.0, 16));
}

namespace
{
// Returns the whole file as a buffer and hands back its rate and bit depth. If the file cannot be
// read, the result is empty and both outputs keep their old values, so callers start them at 0.
// The reader is destroyed on return, which closes the file before a test replaces or deletes it.
juce::AudioBuffer<float> readBack (const juce::File& file, double& rate, int& bits)
{
    juce::AudioFormatManager formats;
    formats.registerBasicFormats();
    std::unique_ptr<juce::AudioFormatReader> reader (formats.createReaderFor (file));
    if (reader == nullptr)
        return {};
    rate = reader->sampleRate;
    bits = (int)reader->bitsPerSample;
    juce::AudioBuffer<float> b ((int)reader->numChannels, (int)reader->lengthInSamples);
    reader->read (&b, 0, b.getNumSamples(), 0, true, true);
    return b;
}
} // namespace

// Exports the hit shown in the inspector, first to the song's folder and then as a drag. The
// window state is set by hand, since no song is analysed here.
TEST (SampleExport, InspectedHitToFolderAndDrag)
{
    SessionRig rig;
    auto& e = *rig.editor;
    auto& x = e.sampleExtractor;
    e.appState = AppState::results;
    e.summaryInstrument = "Kick";
    e.activeSongName = "My Song";
    e.analysisMode = "FULL_MIX";
    e.exportBitDepthId = 16;
    x.currentInstrument = "Kick";
    juce::Array<double> hits{1.0, 83.4567};
    x.currentPeaks = &hits;
    // Index 1 selects the hit at 83.4567 s, and this time ends up in the file name as
    // 01m_23s_457ms.
    x.currentPeakIndex = 1;

    // No audio yet: the warning, nothing written.
    e.exportCurrentSampleToFolder();
    EXPECT_EQ (rig.desktop().lastOf (Kind::notice)->title, "No Audio Data");

    x.hitInspectorBuffer = makeConstant (0.5f, 1000, 2);
    x.hitStartPct = 0.5;
    x.hitEndPct = 0.5;
    // The count is taken after the "No Audio Data" warning, so the comparison below shows that the
    // empty slice adds no notice of its own.
    const int notices = rig.desktop().count (Kind::notice);
    e.exportCurrentSampleToFolder();
    EXPECT_EQ (rig.desktop().count (Kind::notice), notices); // an empty slice: silence

    // From 0.1 to 0.6 of 1000 samples is 100 to 600, hence the 500 samples read back below.
    x.hitStartPct = 0.1;
    x.hitEndPct = 0.6;
    e.exportCurrentSampleToFolder();
    const auto folder = tamril::library::songExportFolder (e.libraryFolder, e.projectFolder, e.analysisMode, e.activeSongName)
                            .getChildFile ("Samples/User_Selected_Samples/Kick");
    const auto file = folder.getChildFile ("Kick_01m_23s_457ms.wav");
    ASSERT_TRUE (file.existsAsFile());
    EXPECT_EQ (rig.desktop().lastOf (Kind::notice)->title, "Sample Exported");
    EXPECT_EQ (rig.desktop().lastOf (Kind::notice)->message, "Sample saved to:\n" + file.getFullPathName());
    double rate = 0.0;
    int bits = 0;
    EXPECT_EQ (readBack (file, rate, bits).getNumSamples(), 500);
    EXPECT_EQ (rate, 44100.0);
    EXPECT_EQ (bits, 16);

    // The same hit again replaces the file without asking.
    e.exportBitDepthId = 24;
    e.exportCurrentSampleToFolder();
    // The file name is the same both times, so the bit depth is what proves the replacement: 16
    // before, 24 now.
    readBack (file, rate, bits);
    EXPECT_EQ (bits, 24);
    EXPECT_EQ (rig.desktop().count (Kind::question), 0);

    // Drags: a fresh folder of this user's own each time.
    const auto first = juce::File (e.exportCurrentSampleForDrag());
    const auto second = juce::File (e.exportCurrentSampleForDrag());
    ASSERT_TRUE (first.existsAsFile());
    ASSERT_TRUE (second.existsAsFile());
    EXPECT_EQ (first.getFileName(), "Kick_01m_23s_457ms.wav");
    EXPECT_EQ (first.getParentDirectory().getFileName(), "Hit_Inspector_Export");
    // Both drags produce the same file name, so only separate parent folders keep the second from
    // overwriting the file handed out by the first.
    EXPECT_NE (first.getParentDirectory(), second.getParentDirectory());
    EXPECT_TRUE (first.isAChildOf (tamril::platform::DragFolder::root()));
}

// Covers the drag of the pad being edited and both ways of exporting the best samples, to a chosen
// folder and as a drag.
TEST (SampleExport, PadVersionsAndBestSamples)
{
    SessionRig rig;
    auto& e = *rig.editor;
    auto& p = *rig.processor;
    auto& x = e.sampleExtractor;
    e.exportBitDepthId = 32;
    for (const char* name : {"Kick", "Hi-Hats", "Hats"})
    {
        p.rawSampleBuffers[name] = makeConstant (0.5f, 4410, 1);
        p.padVersionBuffers[name].clearQuick();
        // Slots V3 and V4 are present but hold empty buffers, so each instrument has four entries
        // and only two usable versions.
        for (int v = 0; v < 4; ++v)
            p.padVersionBuffers[name].add (v < 2 ? makeConstant (0.5f, 4410, 1) : juce::AudioBuffer<float> (1, 0));
    }
    // Replaces the count the window would normally give. The hats report 0 although their buffers
    // are filled above, which is why no Hats folder is expected further down.
    x.getVersionCountForInstrument = [] (const juce::String& n)
    { return n == "Kick" ? 2 : 0; };

    // The pad being edited, dragged: C HAT 2, V2.
    x.loadSettingsFromPad (10, 1);
    // The button is switched without running its click handler, so the test sets the toggle state
    // and nothing else.
    x.versionButtons[1]->setToggleState (true, juce::dontSendNotification);
    const auto dragged = e.renderCurrentSampleToTempFile();
    ASSERT_TRUE (dragged.existsAsFile());
    EXPECT_EQ (dragged.getFileName(), "HATS_V2_-_Reconstruct A.wav");
    double rate = 0.0;
    int bits = 0;
    EXPECT_GT (readBack (dragged, rate, bits).getNumSamples(), 0);
    EXPECT_EQ (bits, 32);

    // SPLASH has no cached sample anywhere: nothing to write, no drag.
    x.loadSettingsFromPad (2, 0);
    // A default-constructed File is the sign for "nothing rendered", so callers must test for it
    // before they start a drag.
    EXPECT_EQ (e.renderCurrentSampleToTempFile(), juce::File());

    // Best samples: only instruments with versions, only their versions.
    TempDir dir;
    // The answer must be scripted before the export opens its chooser. The export finishes through
    // the message loop, so the test pumps until the notice arrives instead of checking straight
    // after the call.
    rig.desktop().scriptChooserResult ({dir.get()});
    e.exportBestSamplesToFolder();
    ASSERT_TRUE (pumpUntil ([&]
                            { return rig.desktop().lastOf (Kind::notice) != nullptr; }));
    const auto target = dir.get().getChildFile ("AI_Best_Samples");
    EXPECT_EQ (rig.desktop().lastOf (Kind::notice)->message, "All Best Samples have been exported to:\n" + target.getFullPathName());
    EXPECT_TRUE (target.getChildFile ("Kick/V1 - RAW.wav").existsAsFile());
    EXPECT_TRUE (target.getChildFile ("Kick/V2 - Reconstruct A.wav").existsAsFile());
    EXPECT_FALSE (target.getChildFile ("Kick/V3 - Reconstruct B.wav").exists());
    EXPECT_FALSE (target.getChildFile ("Hats").exists());
    EXPECT_FALSE (target.getChildFile ("Shaker").exists());

    // Again: the overwrite question; "No" changes nothing, "Yes" keeps other files.
    const auto other = target.getChildFile ("notes.txt");
    other.replaceWithText ("mine");
    const int notices = rig.desktop().count (Kind::notice);
    rig.desktop().scriptChooserResult ({dir.get()});
    // Answers are button indexes: 1 is "No" and 0 is "Yes". Here "No" must leave the notice count
    // where it was.
    rig.desktop().scriptAnswer (1);
    e.exportBestSamplesToFolder();
    ASSERT_TRUE (pumpUntil ([&]
                            { return rig.desktop().count (Kind::question) == 1; }));
    EXPECT_EQ (rig.desktop().lastOf (Kind::question)->title, "Overwrite?");
    EXPECT_EQ (rig.desktop().count (Kind::notice), notices);
    rig.desktop().scriptChooserResult ({dir.get()});
    rig.desktop().scriptAnswer (0);
    e.exportBestSamplesToFolder();
    ASSERT_TRUE (pumpUntil ([&]
                            { return rig.desktop().count (Kind::notice) == notices + 1; }));
    EXPECT_TRUE (other.existsAsFile());

    // The drag hands over the folder itself, fresh each time.
    e.dragBestSamplesOut();
    const auto* drag = rig.desktop().lastOf (Kind::drag);
    ASSERT_NE (drag, nullptr);
    // The drag carries the folder as its first entry, not the single WAV files, so the receiver
    // gets the instrument subfolders too.
    const juce::File handed (drag->files[0]);
    EXPECT_EQ (handed.getFileName(), "AI_Best_Samples");
    EXPECT_TRUE (handed.getChildFile ("Kick/V2 - Reconstruct A.wav").existsAsFile());
}

// The best samples walk each instrument's versions by slot, as the version
// cards do, and a file that cannot be written is named in a warning. Before,
// a kick with V1, V2 and V4 was written as V1, V2 and its raw hit under
// "V3 - Reconstruct B", without V4; and a failed file still ended in
// "Export Complete".
TEST (SampleExport, BestSamplesFollowTheSlotsAndNameWhatFailed)
{
    SessionRig rig;
    auto& e = *rig.editor;
    auto& p = *rig.processor;
    e.exportBitDepthId = 16;
    // The raw hit is quieter than every version, so it shows where it lands.
    p.rawSampleBuffers["Kick"] = makeConstant (0.25f, 4410, 1);
    auto& versions = p.padVersionBuffers["Kick"];
    // The empty buffer keeps V3's place in the list. If it were left out, the last version would
    // move to slot 2 and be taken for V3.
    for (bool made : {true, true, false, true})
        versions.add (made ? makeConstant (0.5f, 4410, 1) : juce::AudioBuffer<float> (1, 0));

    TempDir dir;
    rig.desktop().scriptChooserResult ({dir.get()});
    e.exportBestSamplesToFolder();
    ASSERT_TRUE (pumpUntil ([&]
                            { return rig.desktop().count (Kind::notice) == 1; }));
    EXPECT_EQ (rig.desktop().lastOf (Kind::notice)->title, "Export Complete");
    const auto kick = dir.get().getChildFile ("AI_Best_Samples/Kick");
    EXPECT_TRUE (kick.getChildFile ("V1 - RAW.wav").existsAsFile());
    EXPECT_TRUE (kick.getChildFile ("V2 - Reconstruct A.wav").existsAsFile());
    EXPECT_FALSE (kick.getChildFile ("V3 - Reconstruct B.wav").exists());
    const auto v4 = kick.getChildFile ("V4 - Reconstruct C.wav");
    ASSERT_TRUE (v4.existsAsFile());
    double rate = 0.0;
    int bits = 0;
    const auto written = readBack (v4, rate, bits);
    ASSERT_GT (written.getNumSamples(), 0);
    // The raw hit peaks at 0.25 and the versions at 0.5, so a limit of 0.4 tells them apart.
    EXPECT_GT (written.getMagnitude (0, 0, written.getNumSamples()), 0.4f); // V4 itself, not the raw hit

    // A folder with a file in it stands where V2 goes: V2 cannot be written.
    const auto blocked = kick.getChildFile ("V2 - Reconstruct A.wav");
    ASSERT_TRUE (blocked.deleteFile());
    // create() also makes the missing parent folder, which turns the path of V2 into a folder. The
    // old WAV has to be deleted first, and the file inside keeps the folder from being removed as
    // an empty one.
    ASSERT_TRUE (blocked.getChildFile ("mine.txt").create());
    rig.desktop().scriptChooserResult ({dir.get()});
    rig.desktop().scriptAnswer (0); // overwrite
    e.exportBestSamplesToFolder();
    ASSERT_TRUE (pumpUntil ([&]
                            { return rig.desktop().count (Kind::notice) == 2; }));
    const auto* notice = rig.desktop().lastOf (Kind::notice);
    // A failed file changes the closing notice from "Export Complete" to a warning. The run still
    // ends in a single notice, as the count going from 1 to 2 shows.
    EXPECT_EQ (notice->icon, FakePlatformServices::Icon::warning);
    EXPECT_EQ (notice->title, "Export Failed");
    EXPECT_EQ (notice->message, "This sample could not be written:\n" + blocked.getFullPathName());
    // What was written stays.
    EXPECT_TRUE (kick.getChildFile ("V1 - RAW.wav").existsAsFile());
    EXPECT_TRUE (v4.existsAsFile());
    EXPECT_TRUE (blocked.getChildFile ("mine.txt").existsAsFile());
}
