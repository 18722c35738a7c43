/*
 * Checks the editor from construction to destruction: its starting values, the settings,
 * environment and session it takes in, and the order in which it shuts down. Each test sets up a
 * scoped home before the processor and the editor, so the home is destroyed last and files written
 * on the way out still land in it. State passes from one editor to the next through the processor,
 * whose sessionJson is filled when an editor is destroyed. Timer ticks and worker results arrive
 * through the message loop, so tests that depend on them pump it until a condition holds or a
 * timeout ends the wait.
 */
#include "app/PluginProcessor.h"
#include "editor/PluginEditor.h"
#include "lookandfeel/DropItAnimData.h"
#include "support/EditorSupport.h"
#include "support/FakePlatformServices.h"
#include "support/EditorSupport.h"
#include "support/TestSupport.h"
#include "editor/MainWindowLooks.h"
#include "library/LibraryFolder.h"
#include "library/LibraryIndex.h"
#include "library/LibraryScanner.h"
#include "library/LibraryTableModel.h"
#include "platform/Workers.h"

#include <gtest/gtest.h>
#include <cstdlib>
#include <iterator>
#include <string>

using tamril::test::makeEditor;
using tamril::test::pumpFor;
using tamril::test::pumpUntil;

namespace
{
// Gives an environment variable a value for one scope. The end of the scope unsets the variable
// and does not bring back an earlier value, so two of these for the same name must not be nested.
struct ScopedEnv
{
    // A null value means the variable is absent, which is a different case from one that is set
    // but blank.
    ScopedEnv (const char* n, const char* value)
        : name (n)
    {
        if (value != nullptr)
            ::setenv (name, value, 1);
        else
            ::unsetenv (name);
    }
    ~ScopedEnv() { ::unsetenv (name); }
    // Held as a pointer, not a copy, so the string must outlive this object. The tests pass
    // literals.
    const char* name;
};
} // namespace

TEST (Editor, StartsEmptyAtItsSizeWithinItsLimits)
{
    tamril::test::ScopedTestHome home;
    VexlorAudioProcessor p;
    auto ed = makeEditor (p);
    ASSERT_NE (ed, nullptr);

    // The opening size equals the minimum size checked below, so a new editor can only be made
    // larger.
    EXPECT_EQ (ed->getWidth(), 1000);
    EXPECT_EQ (ed->getHeight(), 650);
    EXPECT_TRUE (ed->isResizable());
    auto* limits = ed->getConstrainer();
    ASSERT_NE (limits, nullptr);
    EXPECT_EQ (limits->getMinimumWidth(), 1000);
    EXPECT_EQ (limits->getMinimumHeight(), 650);
    EXPECT_EQ (limits->getMaximumWidth(), 2500);
    EXPECT_EQ (limits->getMaximumHeight(), 1500);

    EXPECT_EQ (ed->appState, AppState::empty);
    EXPECT_EQ (ed->stars.size(), 750u);
    EXPECT_TRUE (ed->defaultDynamicGrid);
    EXPECT_TRUE (ed->dynamicGridMode);
    // Despite its name this holds the number of bits, not the chooser's id: the settings file's id
    // 2 becomes 24 here.
    EXPECT_EQ (ed->exportBitDepthId, 24);
    EXPECT_TRUE (ed->starfieldEnabled);
    EXPECT_TRUE (ed->looks->titleLabelLF.sparklesEnabled);
    EXPECT_EQ (ed->sequencerGrid[tamril::drums::rowKick][10], 2);
    EXPECT_EQ (ed->sequencerGrid[tamril::drums::rowShaker][15], 3);
    // Addresses are compared, not contents: the analyser view must read the processor's own buffer
    // and ready flag, since a copy would never see new audio data.
    EXPECT_EQ (ed->sampleExtractor.eqComponent.analyserBuffer, p.analyserFftBuffer.data());
    EXPECT_EQ (ed->sampleExtractor.eqComponent.analyserReady, &p.analyserReady);
    EXPECT_TRUE (ed->autoUpdateCheckStarted);

    // The library folder is prepared with its three subfolders.
    for (auto* sub : {"Full_Mixes", "Isolated_Drums", "Metronome"})
        EXPECT_TRUE (home.music().getChildFile ("TAMRIL_Library").getChildFile (sub).isDirectory()) << sub;

    for (auto& star : ed->stars)
    {
        // Sizes lie in the half-open range from 0.5 to 2.1, and each direction has length 1, so it
        // sets only where a star moves and not how fast. ASSERT ends the test at the first bad
        // star instead of reporting up to 750.
        ASSERT_GE (star.size, 0.5f);
        ASSERT_LT (star.size, 2.1f);
        ASSERT_NEAR (star.dirX * star.dirX + star.dirY * star.dirY, 1.0f, 1e-4f);
    }
}

TEST (Editor, ServerAddressComesFromTheEnvironmentOrTheDefault)
{
    struct Case
    {
        const char* env;
        const char* expected;
    };
    // An unset or blank variable gives the default. Otherwise outer spaces and the closing slash
    // are cut, so the last row ends up equal to the one before it.
    const Case cases[] = {
        {nullptr, "http://127.0.0.1:47710"},
        {"", "http://127.0.0.1:47710"},
        {"   ", "http://127.0.0.1:47710"},
        {"http://127.0.0.1:5555", "http://127.0.0.1:5555"},
        {" http://127.0.0.1:5555/ ", "http://127.0.0.1:5555"},
    };
    tamril::test::ScopedTestHome home;
    VexlorAudioProcessor p;
    for (auto c : cases)
    {
        // Set before the editor is made, because the address is checked straight after
        // construction without pumping. One processor serves all rows, so a default kept from an
        // earlier round would fail at the fourth.
        ScopedEnv env ("TAMRIL_SERVER_URL", c.env);
        auto ed = makeEditor (p);
        EXPECT_EQ (ed->serverBaseUrl, c.expected) << (c.env != nullptr ? c.env : "(unset)");
        EXPECT_EQ (ed->settingsOverlay.getServerUrl(), c.expected);
    }
}

// Destroying an editor makes every running worker's result stale before the
// snapshot is written and before playback stops.
TEST (Editor, DestructorAdvancesGenerationsFirst)
{
    tamril::test::ScopedTestHome home;
    VexlorAudioProcessor p;
    auto ed = makeEditor (p);

    // Copies of the handles, taken while the editor exists, so that the counters can still be read
    // after it is gone.
    auto analysis = ed->analysisGeneration;
    auto scan = ed->libraryScanGeneration;
    auto threeBand = ed->threeBandRequestId;
    const int a0 = *analysis, s0 = *scan, t0 = *threeBand;
    // Set by hand so that the shutdown has something to clear. Had they been false already, the
    // checks for false below would prove nothing.
    ed->statusPollingActive = true;
    p.isPlaying = true;
    p.sequencerPlaying = true;

    using Step = VexlorAudioProcessorEditor::ShutdownStep;
    // What one shutdown step looked like from outside. The values are copied at that moment,
    // because later steps change them.
    struct Seen
    {
        Step step;
        bool advanced;
        bool playing;
        bool polling;
        juce::String snapshot;
    };
    std::vector<Seen> seen;
    // unique_ptr::reset clears its pointer before it deletes the object, so ed is already null
    // when the hook runs. The hook has to reach the editor through this pointer.
    auto* raw = ed.get();
    ed->onShutdownStep = [&] (Step step)
    {
        const juce::ScopedLock sl (p.sessionLock);
        // True only if all three counters have moved by exactly one: a counter that was missed or
        // advanced twice makes the step fail.
        seen.push_back ({step, *analysis == a0 + 1 && *scan == s0 + 1 && *threeBand == t0 + 1,
                         p.isPlaying.load(), raw->statusPollingActive.load(), p.sessionJson});
    };
    ed.reset();

    // An ASSERT, because the lines below index up to seen[3]. More steps may follow, and the
    // second one is checked by its snapshot only, not by its name.
    ASSERT_GE (seen.size(), 4u);
    EXPECT_EQ (seen[0].step, Step::generationsAdvanced);
    EXPECT_EQ (seen[2].step, Step::snapshotWritten);
    EXPECT_EQ (seen[3].step, Step::playbackStopped);
    for (auto& s : seen)
    {
        EXPECT_TRUE (s.advanced);
        EXPECT_FALSE (s.polling);
    }
    EXPECT_TRUE (seen[1].snapshot.isEmpty());    // not yet written ...
    EXPECT_TRUE (seen[2].snapshot.isNotEmpty()); // ... written now,
    EXPECT_TRUE (seen[2].playing);               // while playback still ran,
    EXPECT_FALSE (seen[3].playing);              // then stopped.
    EXPECT_FALSE (p.sequencerPlaying);

    // Exactly one step each; the cells outlive the editor for its workers.
    EXPECT_EQ (*analysis, a0 + 1);
    EXPECT_EQ (*scan, s0 + 1);
    EXPECT_EQ (*threeBand, t0 + 1);
}

TEST (Editor, TimerFirstTicksAfterTheConstructorReturns)
{
    tamril::test::ScopedTestHome home;
    VexlorAudioProcessor p;
    // The counter is static and so shared by all editors in the process. Earlier tests may have
    // moved it, hence the comparison with a starting value and not with zero.
    const int before = VexlorAudioProcessorEditor::cpuTick;
    auto ed = makeEditor (p);
    EXPECT_TRUE (ed->isTimerRunning());
    EXPECT_EQ (ed->getTimerInterval(), 16);
    // JUCE delivers timer callbacks on the message thread, so no tick can come in until the loop
    // is pumped below.
    EXPECT_EQ (VexlorAudioProcessorEditor::cpuTick, before);
    EXPECT_TRUE (pumpUntil ([&]
                            { return VexlorAudioProcessorEditor::cpuTick != before; },
                            2000));
}

TEST (Editor, SecondEditorRestoresWhatTheFirstLeft)
{
    tamril::test::ScopedTestHome home;
    // A loaded file is restored only while it exists.
    const auto song = home.music().getChildFile ("song.wav");
    ASSERT_TRUE (tamril::test::writeAudioFile (song, tamril::test::makeSine (440.0, 0.5, 44100.0), 44100.0));
    VexlorAudioProcessor p;
    // Its address is compared again after two editors have come and gone, to show that they share
    // one blob and do not rebuild it.
    const auto* blob = &DropItAnimData::getContiguousBlob();
    {
        // The inner scope matters: the session is written by the first editor's destructor, so
        // that editor must be gone before sessionJson is read. Its fields are set directly, which
        // avoids a real import and analysis.
        auto first = makeEditor (p);
        first->appState = AppState::modeChosen;
        first->loadedFilePath = song.getFullPathName();
        // Changed without notifying listeners, so the snapshot has to pick up 0.8 from the slider
        // itself.
        first->metronomeVolumeSlider.setValue (0.8, juce::dontSendNotification);
    }
    EXPECT_TRUE (p.sessionJson.isNotEmpty());
    EXPECT_FALSE (p.isPlaying);

    auto second = makeEditor (p);
    EXPECT_EQ (second->appState, AppState::modeChosen);
    EXPECT_EQ (second->loadedFilePath, song.getFullPathName());
    EXPECT_DOUBLE_EQ (second->metronomeVolumeSlider.getValue(), 0.8);
    EXPECT_EQ (second->stars.size(), 750u);
    EXPECT_EQ (&DropItAnimData::getContiguousBlob(), blob);
    // The second editor restored the session while it was being made, and nothing is left for its
    // timer to do.
    EXPECT_FALSE (p.pendingSessionRestore);
}

TEST (Editor, PendingRestoreIsTakenByTheTimer)
{
    tamril::test::ScopedTestHome home;
    const auto song = home.music().getChildFile ("a.wav");
    ASSERT_TRUE (tamril::test::writeAudioFile (song, tamril::test::makeSine (440.0, 0.5, 44100.0), 44100.0));
    VexlorAudioProcessor p;
    auto ed = makeEditor (p);
    {
        const juce::ScopedLock sl (p.sessionLock);
        // JSON::toString adds the quotes and escapes the path, so a backslash or quote in it
        // cannot break the text. The app_state of 1 is expected back as fileLoaded.
        p.sessionJson = R"({"app_state": 1, "loaded_file_path": )" + juce::JSON::toString (song.getFullPathName()) + "}";
    }
    // Raised only after the text is complete and the lock released, because this flag is what
    // makes a timer tick take the session.
    p.pendingSessionRestore = true;
    ASSERT_TRUE (pumpUntil ([&]
                            { return !p.pendingSessionRestore; },
                            2000));
    EXPECT_EQ (ed->appState, AppState::fileLoaded);
    EXPECT_EQ (ed->loadedFilePath, song.getFullPathName());
}

// A settings file that cannot be read leaves the defaults and is not rewritten.
TEST (Editor, BrokenSettingsFileKeepsDefaultsAndStaysAsItWas)
{
    // Written and compared as bytes: the last file is not text at all (its
    // 0xff is no UTF-8), which a string would have turned into a valid "\u00ff".
    const std::string broken[] = {"{ \"grid_mode\": 2, ", "[1, 2, 3]", "\"text\"", std::string ("\x01\x02\xff", 3)};
    // The four contents fail in different ways: cut off in the middle, valid JSON that is an
    // array, valid JSON that is a string, and raw bytes. Each gets a fresh home, so no file is
    // left over from the round before.
    for (size_t i = 0; i < std::size (broken); ++i)
    {
        const juce::MemoryBlock bytes (broken[i].data(), broken[i].size());
        tamril::test::ScopedTestHome home;
        const auto file = home.config().getChildFile ("TAMRIL_Settings.json");
        ASSERT_TRUE (file.replaceWithData (bytes.getData(), bytes.getSize()));
        VexlorAudioProcessor p;
        auto ed = makeEditor (p);
        EXPECT_TRUE (ed->dynamicGridMode) << "file " << i;
        EXPECT_EQ (ed->exportBitDepthId, 24);
        EXPECT_EQ (ed->getWidth(), 1000);
        // Destroyed before the file is read back, so that a write during shutdown would be noticed
        // as well.
        ed.reset();
        juce::MemoryBlock after;
        ASSERT_TRUE (file.loadFileAsData (after));
        EXPECT_EQ (after, bytes) << "file " << i;
    }
}

TEST (Editor, SettingsFileIsAppliedAtStart)
{
    tamril::test::ScopedTestHome home;
    // Stored under the other file name, and the check below expects TAMRIL_Settings.json to exist
    // afterwards. Two values are out of range on purpose: volume 5 ends at the upper limit of 3.0,
    // and ui_scale_id 9 leaves the size at 1000 by 650.
    ASSERT_TRUE (home.config().getChildFile ("Vexlor_Settings.json").replaceWithText (R"({"grid_mode": 2, "export_bit_depth_id": 1, "metronome_volume": 5, "starfield_anim": false, "show_tooltips": false, "ui_scale_id": 9})"));
    VexlorAudioProcessor p;
    auto ed = makeEditor (p);
    EXPECT_TRUE (home.config().getChildFile ("TAMRIL_Settings.json").existsAsFile());
    EXPECT_FALSE (ed->defaultDynamicGrid);
    EXPECT_FALSE (ed->dynamicGridMode);
    EXPECT_EQ (ed->exportBitDepthId, 16);
    EXPECT_FLOAT_EQ (p.metronomeVolume.load(), 3.0f);
    EXPECT_FALSE (ed->starfieldEnabled);
    EXPECT_FALSE (ed->settingsOverlay.tooltipsToggle.getToggleState());
    EXPECT_EQ (ed->getWidth(), 1000);
    EXPECT_EQ (ed->getHeight(), 650);
}

// Each stored setting reaches the editor through its callback, with the
// chooser ids turned into bits and sizes and the volume clamped.
TEST (Editor, SettingsTable)
{
    struct Case
    {
        const char* json;
        int bits;
        float volume;
        int width, height, sizeChoice;
    };
    // Read from a temporary processor, so the rows without a volume follow the processor's default
    // instead of repeating a number.
    const float initialVolume = VexlorAudioProcessor().metronomeVolume.load();
    // A key that is absent leaves its default, and so does the unknown depth id 7, which gives 24
    // bits. Volumes are clamped to 0 to 3, so -1 becomes 0 and 5 becomes 3. The row with two keys
    // shows that one setting does not get in the way of another.
    const Case cases[] = {
        {R"({"export_bit_depth_id": 1})", 16, initialVolume, 1000, 650, 1},
        {R"({"export_bit_depth_id": 2})", 24, initialVolume, 1000, 650, 1},
        {R"({"export_bit_depth_id": 3})", 32, initialVolume, 1000, 650, 1},
        {R"({"export_bit_depth_id": 7})", 24, initialVolume, 1000, 650, 1},
        {R"({"metronome_volume": -1})", 24, 0.0f, 1000, 650, 1},
        {R"({"metronome_volume": 5})", 24, 3.0f, 1000, 650, 1},
        {R"({"ui_scale_id": 4})", 24, initialVolume, 1575, 1125, 4},
        {R"({"ui_scale_id": 3, "export_bit_depth_id": 3})", 32, initialVolume, 1312, 938, 3},
        {R"({})", 24, initialVolume, 1000, 650, 1},
    };
    for (const auto& c : cases)
    {
        // Home, processor and editor are new for each row, so a volume or size from one row cannot
        // satisfy the next.
        tamril::test::ScopedTestHome home;
        ASSERT_TRUE (home.config().getChildFile ("TAMRIL_Settings.json").replaceWithText (c.json));
        VexlorAudioProcessor p;
        auto ed = makeEditor (p);
        EXPECT_EQ (ed->exportBitDepthId, c.bits) << c.json;
        EXPECT_FLOAT_EQ (p.metronomeVolume.load(), c.volume) << c.json;
        EXPECT_EQ (ed->getWidth(), c.width) << c.json;
        EXPECT_EQ (ed->getHeight(), c.height) << c.json;
        EXPECT_EQ (ed->settingsOverlay.windowSizeCombo.getSelectedId(), c.sizeChoice) << c.json; // 1 when absent
    }
}

TEST (Editor, ErrorPreviewOnlyForExactlyOne)
{
    tamril::test::ScopedTestHome home;
    tamril::test::ScopedFakePlatformServices fake;
    VexlorAudioProcessor p;
    // Near misses of "1": the value is neither trimmed nor read as a number or a boolean.
    for (auto* value : {"1 ", "true", "01"})
    {
        ScopedEnv env ("TAMRIL_PREVIEW_ERROR", value);
        auto ed = makeEditor (p);
        pumpFor (700);
        EXPECT_EQ (fake->count (tamril::test::FakePlatformServices::Kind::notice), 0) << value;
    }

    // Stays set until the test ends, so both editors made below see it.
    ScopedEnv env ("TAMRIL_PREVIEW_ERROR", "1");
    {
        // Destroyed before the first sample is due: nothing shows.
        auto ed = makeEditor (p);
    }
    // Time for a callback left behind by the destroyed editor to fire. It must find no editor and
    // show nothing.
    pumpFor (700);
    EXPECT_EQ (fake->count (tamril::test::FakePlatformServices::Kind::notice), 0);

    auto ed = makeEditor (p);
    ASSERT_TRUE (pumpUntil ([&]
                            { return ed->analysisErrorOverlay.isVisible(); },
                            3000));
    EXPECT_EQ (ed->analysisErrorOverlay.errorCode, "TAMRIL-503-BUSY");
    EXPECT_EQ (ed->appState, AppState::modeChosen);
    // triggerClick posts the click as a message, so the next sample can appear only once the loop
    // is pumped. Closing the first error is what brings up the second.
    ed->analysisErrorOverlay.closeErrorButton.triggerClick();
    ASSERT_TRUE (pumpUntil ([&]
                            { return ed->analysisErrorOverlay.errorCode == "TAMRIL-408-TIMEOUT"; },
                            3000));
}

// A library scan still running when its editor goes never reaches a later
// one. The later editor lists another library, so rows from the scan of the
// first would show in its table.
TEST (Editor, LibraryScanResultIsDroppedWithItsEditor)
{
    tamril::test::ScopedTestHome home;
    // Builds the folders the scan looks for, root/Full_Mixes/song/Whole_Song with an
    // analysis_data.json inside, and returns false if a folder or the file could not be made.
    const auto addProject = [] (const juce::File& root, const juce::String& song, const juce::String& analysis)
    {
        const auto project = root.getChildFile ("Full_Mixes").getChildFile (song).getChildFile ("Whole_Song");
        return project.createDirectory() && project.getChildFile ("analysis_data.json").replaceWithText (analysis);
    };
    ASSERT_TRUE (addProject (home.music().getChildFile ("TAMRIL_Library"), "Song", R"({"bpm": 97.26, "key": "A minor"})"));

    VexlorAudioProcessor p;
    auto ed = makeEditor (p);
    // The test has not asked for a scan yet: the editor starts this one itself, and its rows
    // arrive through the message loop.
    ASSERT_TRUE (pumpUntil ([&]
                            { return ed->fullMixesModel->entries.size() == 1; },
                            5000));
    const auto& row = ed->fullMixesModel->entries[0];
    EXPECT_EQ (row.title, "Song");
    // The tempo is shown with one decimal, so 97.26 becomes 97.3.
    EXPECT_EQ (row.bpm, "97.3");
    EXPECT_EQ (row.key, "A minor");

    // A new scan that has read the library and written its index, held at
    // its last step (it needs the shared rows' lock) while its editor goes;
    // then it is let finish, and posts its rows.
    auto& cache = libraryScanCache();
    // A copy of the handle, so the counter can be read after its editor is gone.
    auto cell = ed->libraryScanGeneration;
    const auto index = home.music().getChildFile ("TAMRIL_Library").getChildFile (tamril::library::kLibraryIndexFileName);
    // Deleted so that its return proves the new scan has got as far as writing it. The file left
    // by the first scan would end the wait at once.
    ASSERT_TRUE (index.deleteFile());
    {
        const juce::ScopedLock holdScans (cache.lock);
        ed->scanLibrary (true);
        ASSERT_TRUE (pumpUntil ([&]
                                { return index.existsAsFile(); }));
        // Read after scanLibrary, so a later change can only come from the editor's destruction
        // and not from the start of the scan.
        const int pending = *cell;
        ed.reset();
        EXPECT_NE (cell->load(), pending);
    }
    // Must stay outside the block above: while the lock is held the scan cannot finish, and this
    // wait would run into its timeout.
    ASSERT_TRUE (tamril::platform::waitForWorkers (10000));

    // The later editor, on another library. Its own scan is held the same
    // way until everything posted before it was handled.
    const auto other = home.music().getChildFile ("Other_Library");
    ASSERT_TRUE (addProject (other, "Other", R"({"bpm": 120.0})"));
    // Recorded before the later editor is made, so that the scan it starts by itself already goes
    // to the other folder.
    ASSERT_TRUE (tamril::library::recordLibraryFolder (VexlorAudioProcessor::getCustomLibraryConfigFile(), other));
    std::unique_ptr<VexlorAudioProcessorEditor> later;
    {
        // With the later editor's own scan held back, any row in its table could only have come
        // from the earlier scan.
        const juce::ScopedLock holdScans (cache.lock);
        later = makeEditor (p);
        bool earlierMessagesHandled = false;
        // Messages are handled in the order they were posted. Once this marker has run, the rows
        // posted by the first editor's scan have had their turn too.
        juce::MessageManager::callAsync ([&earlierMessagesHandled]
                                         { earlierMessagesHandled = true; });
        ASSERT_TRUE (pumpUntil ([&]
                                { return earlierMessagesHandled; }));
        // The streamed part is evaluated only when the check fails, so entries[0] is read only if
        // there is a row.
        EXPECT_TRUE (later->fullMixesModel->entries.empty()) << later->fullMixesModel->entries[0].title;
    }

    // Its own scan does arrive.
    ASSERT_TRUE (pumpUntil ([&]
                            { return later->fullMixesModel->entries.size() == 1; },
                            5000));
    EXPECT_EQ (later->fullMixesModel->entries[0].title, "Other");
}

// No control is left pointing at a look-and-feel the editor is about to destroy.
TEST (Editor, LookAndFeelsAreDetachedBeforeTheyGo)
{
    tamril::test::ScopedTestHome home;
    VexlorAudioProcessor p;
    auto ed = makeEditor (p);
    auto* raw = ed.get();

    const auto owned = raw->looks->all();
    // getLookAndFeel falls back to the parent's when a component has none of its own, so controls
    // that merely inherit one of these objects are counted too.
    auto usesOwned = [&] (juce::Component& c)
    {
        return std::find (owned.begin(), owned.end(), &c.getLookAndFeel()) != owned.end();
    };

    // Starts at -1 so that the test fails if the hook never sees its step; a start of 0 would pass
    // unnoticed.
    int before = 0, after = -1;
    // A std::function, because a plain lambda cannot call itself by name. The result covers the
    // component and its whole subtree.
    std::function<int (juce::Component&)> count = [&] (juce::Component& c)
    {
        int n = usesOwned (c) ? 1 : 0;
        for (auto* child : c.getChildren())
            n += count (*child);
        return n;
    };
    for (auto* child : raw->getChildren())
        before += count (*child);

    raw->onShutdownStep = [&] (VexlorAudioProcessorEditor::ShutdownStep step)
    {
        // The hook runs for every shutdown step, but the count means something only once the
        // detaching is done and the controls still exist.
        if (step != VexlorAudioProcessorEditor::ShutdownStep::lookAndFeelsDetached)
            return;
        after = 0;
        for (auto* child : raw->getChildren())
            after += count (*child);
        // Controls of the child views that are not on screen yet count too.
        for (auto* b : std::initializer_list<juce::Component*>{&raw->sampleExtractor.setAsRawButton,
                                                               &raw->sampleExtractor.downloadSampleButton,
                                                               &raw->sampleExtractor.exportDragButton})
            after += usesOwned (*b) ? 1 : 0;
    };
    ed.reset();
    // Shows that the count finds something in the first place. Without it, a walk that matched no
    // control would also give the expected 0 afterwards.
    EXPECT_GT (before, 20);
    EXPECT_EQ (after, 0);
}
