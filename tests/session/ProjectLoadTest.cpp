// Opening a project folder from the library, saving the session into it and
// opening it again.

#include "drums/DrumInstruments.h"
#include "session/AnalysisFile.h"
#include "session/SessionTests.h"
#include "library/LibraryTableModel.h"

#include <gtest/gtest.h>

using namespace tamril::test;
using namespace tamril::drums;
using Kind = FakePlatformServices::Kind;

namespace
{
std::vector<double> timesOf (const TrackLaneComponent& lane)
{
    std::vector<double> t;
    for (auto& n : lane.notes)
        t.push_back (n.time);
    return t;
}

void expectHitsNear (const juce::Array<double>& got, const std::vector<double>& want, double tolerance)
{
    ASSERT_EQ ((size_t)got.size(), want.size());
    for (size_t i = 0; i < want.size(); ++i)
        EXPECT_NEAR (got[(int)i], want[i], tolerance) << i;
}

// What the user changes between a load and a save.
void editSession (VexlorAudioProcessorEditor& e)
{
    e.bpmBox.setValue (127.96, juce::sendNotification); // as a drag or typed tempo ends
    e.gridShift = 0.02;
    auto& kick = *e.drumEditor.lanes[indexOf (laneKick)];
    kick.notes.push_back ({3.75, 1, 0.25});
    kick.threshold = 0.2f;
    e.drumEditor.lanes[indexOf (laneSnare)]->volumeSlider.setValue (0.6, juce::dontSendNotification);
    e.stemPanSliders[1].setValue (0.3, juce::dontSendNotification);
    e.sampleExtractor.padSettings[12][1].pitch = 3.0;
    e.sampleExtractor.thresholds[4] = 0.33f;
    e.metronomeVolumeSlider.setValue (0.5, juce::dontSendNotification);
    e.hasUnsavedEdits = true;
}
} // namespace

TEST (ProjectLoad, GoldenFolderLoadsIntoTheModelAndTheProcessor)
{
    SessionRig rig;
    auto& e = *rig.editor;
    const auto f = rig.addProject();
    const ProjectFixtureOptions o;

    e.loadProjectFromFolder (f.projectFolder);

    EXPECT_EQ (rig.desktop().count (Kind::notice), 0);
    EXPECT_EQ (e.appState, AppState::results);
    EXPECT_EQ (e.activeTab, VexlorAudioProcessorEditor::aiSummaryTab);
    EXPECT_FALSE (e.hasUnsavedEdits);
    EXPECT_FALSE (e.suppressEditTracking);
    EXPECT_EQ (e.projectFolder, f.projectFolder);
    EXPECT_EQ (e.activeSongName, "Fixture Song");
    EXPECT_EQ (e.analysisMode, "FULL_MIX");
    for (size_t i = 0; i < 4; ++i)
        EXPECT_EQ (e.stemPaths[i], f.stems[i].getFullPathName());
    for (auto a : allOf<AnalysisInstrument>)
        EXPECT_EQ (e.drumPaths[a], f.drumStems[(size_t)indexOf (a)].getFullPathName()) << indexOf (a);

    // Tempo, grid and anchor from the file.
    EXPECT_DOUBLE_EQ (e.analysedBpm, 120.0);
    EXPECT_DOUBLE_EQ (e.sessionBpm, 120.0);
    EXPECT_DOUBLE_EQ (e.bpmBox.getValue(), 120.0);
    EXPECT_EQ (e.analysedGrid.size(), 8);
    EXPECT_DOUBLE_EQ (e.anchorTime, 0.0);

    // The processor plays the stems and holds the drum stems in memory.
    auto& p = *rig.processor;
    EXPECT_NE (p.stemReaderSources[0], nullptr);
    EXPECT_NE (p.stemReaderSources[3], nullptr);
    EXPECT_GT (p.memoryBuffers[0].getNumSamples(), 0);
    for (size_t i = 1; i < p.memoryBuffers.size(); ++i)
        EXPECT_GT (p.memoryBuffers[i].getNumSamples(), 0) << i;
    EXPECT_DOUBLE_EQ (p.bpm, 120.0);

    // View and selection over the whole song.
    EXPECT_DOUBLE_EQ (e.visibleStart, 0.0);
    EXPECT_NEAR (e.visibleEnd, o.seconds, 1e-3);
    EXPECT_NEAR (e.trimEnd, o.seconds, 1e-3);

    // Lanes: the file's hits for the first four, derived hits for the rarer ones.
    EXPECT_EQ (timesOf (*e.drumEditor.lanes[indexOf (laneKick)]), o.hits[(size_t)indexOf (analysisKick)]);
    expectHitsNear (e.instrumentAnalysis[analysisRide].peaks, o.hits[(size_t)indexOf (analysisRide)], 0.03);
    expectHitsNear (e.instrumentAnalysis[analysisClaps].peaks, o.hits[(size_t)indexOf (analysisClaps)], 0.03);
    expectHitsNear (e.instrumentAnalysis[analysisOpenHats].peaks, o.hits[(size_t)indexOf (analysisOpenHats)], 0.03);
    EXPECT_TRUE (e.instrumentAnalysis[analysisShaker].peaks.isEmpty()); // a silent stem
    EXPECT_EQ (e.instrumentAnalysis[analysisShaker].onset.size(), e.onsetEnvelope.size());
    EXPECT_EQ (e.drumEditor.lanes[indexOf (laneRide)]->notes.size(), o.hits[(size_t)indexOf (analysisRide)].size());
    EXPECT_EQ (e.drumEditor.lanes[indexOf (laneToms)]->stemThumbnail, e.laneThumbnails[indexOf (analysisToms)]);
    EXPECT_EQ (e.sampleExtractor.otherPeakLists[3], &e.instrumentAnalysis[analysisToms].peaks);

    // Lane defaults: SHAKER muted, every other lane plays.
    for (auto a : allOf<AnalysisInstrument>)
        EXPECT_EQ (p.laneMute[a], a == analysisShaker) << indexOf (a);
    EXPECT_FLOAT_EQ (p.laneThreshold[analysisHiHats], 0.04f);
    EXPECT_EQ (e.drumEditor.rangeCombo.getSelectedId(), 2);
    for (size_t i = 0; i < 4; ++i)
        EXPECT_TRUE (e.stemButtons[i].getToggleState());

    // The snapshot and the recent tracks know the song; the library tempo is stored.
    EXPECT_EQ (juce::JSON::parse (p.sessionJson)["project_folder"].toString(), f.projectFolder.getFullPathName());
    EXPECT_TRUE (pumpUntil ([&]
                            { return readAnalysis (f).hasProperty ("library_bpm"); }));
    EXPECT_DOUBLE_EQ ((double)readAnalysis (f)["library_bpm"], 120.0);
}

TEST (ProjectLoad, EditSaveReloadGivesTheSameEdits)
{
    SessionRig rig;
    const auto f = rig.addProject();
    pretendEverySampleExists (*rig.editor);
    rig.editor->loadProjectFromFolder (f.projectFolder);
    ASSERT_TRUE (pumpUntil ([&]
                            { return readAnalysis (f).hasProperty ("library_bpm"); }));

    editSession (*rig.editor);
    ASSERT_TRUE (rig.editor->saveEditsToLibrary());
    EXPECT_FALSE (rig.editor->hasUnsavedEdits);
    const auto saved = f.analysisFile.loadFileAsString();

    // Saving again writes the same bytes.
    ASSERT_TRUE (rig.editor->saveEditsToLibrary());
    EXPECT_EQ (f.analysisFile.loadFileAsString(), saved);

    // The file keeps what the service and the library wrote.
    const auto json = readAnalysis (f);
    EXPECT_EQ (json["artist"].toString(), "Fixture Artist");
    EXPECT_EQ (json["kick_peaks"].size(), 4);
    EXPECT_DOUBLE_EQ ((double)json["library_bpm"], 128.0);
    EXPECT_DOUBLE_EQ ((double)json["user_bpm"], 127.96);

    // A new editor on a new processor opens the song with the same edits.
    const auto before = jsonText (rig.editor->buildSessionEditsVar());
    rig.editor.reset();
    rig.processor = std::make_unique<VexlorAudioProcessor>();
    rig.editor = makeEditor (*rig.processor);
    pretendEverySampleExists (*rig.editor);
    rig.editor->loadProjectFromFolder (f.projectFolder);
    auto& e = *rig.editor;
    EXPECT_EQ (jsonText (e.buildSessionEditsVar()), before);
    EXPECT_DOUBLE_EQ (e.bpmBox.getValue(), 127.96);
    EXPECT_EQ (e.drumEditor.lanes[indexOf (laneKick)]->notes.back(), (DrumNote{3.75, 1, 0.25}));
    EXPECT_FLOAT_EQ (rig.processor->laneGain[analysisSnare], 0.6f);
    EXPECT_FALSE (e.hasUnsavedEdits);
}

TEST (ProjectLoad, OpeningAndSavingWithoutAnEditKeepsTheStoredSession)
{
    SessionRig rig;
    const auto f = rig.addProject();
    // Saved where every instrument had a sample: the row mutes and the pad
    // are the user's choices.
    pretendEverySampleExists (*rig.editor);
    rig.editor->loadProjectFromFolder (f.projectFolder);
    ASSERT_TRUE (pumpUntil ([&]
                            { return readAnalysis (f).hasProperty ("library_bpm"); }));
    editSession (*rig.editor);
    rig.editor->sequencerLaneMutes = {false, true, false, false, false, true, false, false, true};
    // Every pad and version away from its defaults (within what the
    // controls of a short drum hit allow), SNARE 1 shown.
    auto& x = rig.editor->sampleExtractor;
    for (size_t pad = 0; pad < x.padSettings.size(); ++pad)
        for (size_t v = 0; v < x.padSettings[pad].size(); ++v)
        {
            auto& s = x.padSettings[pad][v];
            s.start = 2.0 + (double)v;
            s.length = 90.0 - (double)pad;
            s.gain = -3.5;
            s.pan = 10.0;
            s.delay = 1.0;
            s.attack = 1.5;
            s.hold = 20.0 + (double)pad;
            s.decay = 3.0;
            s.sustain = 60.0;
            s.release = 30.0;
            s.pitch = 1.0;
            s.fine = 5.0;
            s.drive = 10.0;
            s.punch = 20.0;
            s.tone = -5.0;
            s.width = 60.0;
            s.eqLowFreq = 120.0f;
            s.eqLowGain = 2.0f;
            s.eqMidFreq = 900.0f;
            s.eqMidGain = -1.5f;
            s.eqHighFreq = 7000.0f;
            s.eqHighGain = 3.0f;
            s.reverse = true;
        }
    x.loadSettingsFromPad (14, 0);
    ASSERT_TRUE (rig.editor->saveEditsToLibrary());

    // Keys a newer version wrote, at several depths.
    auto json = readAnalysis (f);
    auto edits = json["user_edits"];
    edits.getDynamicObject()->setProperty ("from_a_newer_version", "kept");
    edits["best_patterns"].getDynamicObject()->setProperty ("swing", 0.6);
    edits["editor_lanes"][4].getDynamicObject()->setProperty ("colour", "red");
    edits["sample_extractor"]["pads"][14][0].getDynamicObject()->setProperty ("filter_q", 0.7);
    ASSERT_TRUE (writeAnalysis (f, json));
    auto sessionOf = [] (const juce::var& file)
    {
        auto* o = new juce::DynamicObject();
        for (auto& p : file.getDynamicObject()->getProperties())
            if (p.name.toString().startsWith ("user_"))
                o->setProperty (p.name, p.value);
        return jsonText (juce::var (o));
    };
    const auto stored = sessionOf (readAnalysis (f));

    // Opened again where only the instruments the analysis run finds have a
    // sample: the other rows are held muted and their pads cannot be
    // selected, yet saving without an edit writes back what the file held.
    // (Before, the load's own selection and the knobs of the shown pad
    // overwrote the stored pad, its settings and the row mutes.)
    rig.editor.reset();
    rig.processor = std::make_unique<VexlorAudioProcessor>();
    rig.editor = makeEditor (*rig.processor);
    auto& e = *rig.editor;
    e.loadProjectFromFolder (f.projectFolder);
    EXPECT_FALSE (rig.processor->rawSampleBuffers.empty());
    EXPECT_TRUE (e.sequencerLaneMutes[rowShaker]);
    ASSERT_TRUE (e.saveEditsToLibrary());
    EXPECT_EQ (sessionOf (readAnalysis (f)), stored);

    // A session cleared away leaves nothing for the next one to carry on.
    e.clearCurrentSession();
    EXPECT_EQ (e.storedSessionEdits, nullptr);
}

TEST (ProjectLoad, SaveFailedKeepsTheOldFile)
{
    SessionRig rig;
    const auto f = rig.addProject();
    rig.editor->loadProjectFromFolder (f.projectFolder);
    ASSERT_TRUE (pumpUntil ([&]
                            { return readAnalysis (f).hasProperty ("library_bpm"); }));
    const auto old = f.analysisFile.loadFileAsString();
    editSession (*rig.editor);

    {
        const ScopedFileSizeLimit fullDisk (1024);
        EXPECT_FALSE (rig.editor->saveEditsToLibrary());
    }
    const auto* notice = rig.desktop().lastOf (Kind::notice);
    ASSERT_NE (notice, nullptr);
    EXPECT_EQ (notice->title, "Save Failed");
    EXPECT_EQ (notice->message, "Could not write changes to:\n" + f.analysisFile.getFullPathName());
    EXPECT_EQ (notice->icon, FakePlatformServices::Icon::warning);
    EXPECT_EQ (f.analysisFile.loadFileAsString(), old);
    EXPECT_TRUE (rig.editor->hasUnsavedEdits);
    // No temporary file is left behind beside it.
    EXPECT_EQ (f.projectFolder.findChildFiles (juce::File::findFiles, false, "*", juce::File::FollowSymlinks::no).size(),
               5);

    // A save with nothing to write into used to fail without a word: false,
    // and a notice that names what is missing or unreadable.
    struct Case
    {
        const char* what;
        std::function<void()> breakIt;
        juce::String message;
    };
    const Case cases[] = {
        {"unreadable analysis file", [&]
         { f.analysisFile.replaceWithText ("[1, 2]"); },
         "Could not save changes: the song's analysis file cannot be read:\n" + f.analysisFile.getFullPathName()},
        {"no analysis file", [&]
         { f.analysisFile.moveFileTo (f.projectFolder.getChildFile ("moved.json")); },
         "Could not save changes: the song's analysis file is missing:\n" + f.analysisFile.getFullPathName()},
        {"no song folder", [&]
         { f.projectFolder.deleteRecursively(); },
         "Could not save changes: the song's folder is missing:\n" + f.projectFolder.getFullPathName()},
        {"no folder at all", [&]
         { rig.editor->projectFolder = juce::File(); },
         "Could not save changes: this session has no song folder to save them in."},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        c.breakIt();
        const int notices = rig.desktop().count (Kind::notice);
        EXPECT_FALSE (rig.editor->saveEditsToLibrary());
        ASSERT_EQ (rig.desktop().count (Kind::notice), notices + 1);
        EXPECT_EQ (rig.desktop().lastOf (Kind::notice)->title, "Save Failed");
        EXPECT_EQ (rig.desktop().lastOf (Kind::notice)->message, c.message);
        EXPECT_EQ (rig.desktop().lastOf (Kind::notice)->icon, FakePlatformServices::Icon::warning);
        EXPECT_TRUE (rig.editor->hasUnsavedEdits);
    }
    // Nothing was written in the folder's place.
    EXPECT_FALSE (f.projectFolder.exists());
}

TEST (ProjectLoad, BrokenFoldersChangeNothing)
{
    SessionRig rig;
    auto& e = *rig.editor;
    const auto good = rig.addProject();
    e.loadProjectFromFolder (good.projectFolder);
    ASSERT_EQ (e.appState, AppState::results);
    rig.processor->isPlaying = true;
    const auto snapshot = rig.processor->sessionJson;
    const auto kickHits = timesOf (*e.drumEditor.lanes[indexOf (laneKick)]);

    struct Case
    {
        const char* name;
        std::function<void (const juce::File& folder)> prepare;
        const char* message;
    };
    const char* missing = "The selected folder does not contain an TAMRIL analysis file.";
    const char* corrupt = "The analysis data file in this folder is corrupted or invalid.";
    const Case cases[] = {
        {"empty folder", [] (const juce::File&) {}, missing},
        {"folder named like the file", [] (const juce::File& d)
         { d.getChildFile ("analysis_data.json").createDirectory(); },
         missing},
        {"array", [] (const juce::File& d)
         { d.getChildFile ("analysis_data.json").replaceWithText ("[1, 2, 3]"); },
         corrupt},
        {"truncated", [] (const juce::File& d)
         { d.getChildFile ("analysis_data.json").replaceWithText ("{\"bpm\": 120, \"kick_peaks\": [0.5,"); },
         corrupt},
        {"not JSON", [] (const juce::File& d)
         { d.getChildFile ("analysis_data.json").replaceWithText ("garbage {"); },
         corrupt},
    };
    for (auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        const auto folder = e.libraryFolder.getChildFile ("Full_Mixes/Broken").getChildFile (c.name);
        folder.createDirectory();
        c.prepare (folder);
        const int before = rig.desktop().count (Kind::notice);

        e.loadProjectFromFolder (folder);

        ASSERT_EQ (rig.desktop().count (Kind::notice), before + 1);
        const auto* notice = rig.desktop().lastOf (Kind::notice);
        EXPECT_EQ (notice->title, "Cannot Load Track");
        EXPECT_EQ (notice->message, c.message);
        EXPECT_EQ (e.appState, AppState::results);
        EXPECT_EQ (e.projectFolder, good.projectFolder);
        EXPECT_EQ (timesOf (*e.drumEditor.lanes[indexOf (laneKick)]), kickHits);
        EXPECT_TRUE (rig.processor->isPlaying); // a load would have stopped it
        EXPECT_EQ (rig.processor->sessionJson, snapshot);
    }
    rig.processor->isPlaying = false;
}

// A file without "stems" used to keep the previous song's audio and derive the
// new song's lanes from the previous song's drum stems; then it opened silent
// without a word why.
TEST (ProjectLoad, AnalysisWithoutStemsDropsTheOldAudioAndSaysSo)
{
    SessionRig rig;
    auto& e = *rig.editor;
    e.loadProjectFromFolder (rig.addProject().projectFolder);
    ASSERT_GT (rig.processor->memoryBuffers[1].getNumSamples(), 0);
    EXPECT_EQ (rig.desktop().count (Kind::notice), 0);

    ProjectFixtureOptions second;
    second.song = "No Stems";
    auto f = rig.addProject (second);
    auto json = readAnalysis (f);
    json.getDynamicObject()->removeProperty ("stems");
    json.getDynamicObject()->removeProperty ("bpm");
    json.getDynamicObject()->removeProperty ("grid");
    json.getDynamicObject()->setProperty ("kick_peaks", juce::Array<juce::var>());
    json.getDynamicObject()->setProperty ("kick_onset", juce::Array<juce::var>());
    writeAnalysis (f, json);
    const auto gridBefore = e.analysedGrid;
    e.bpmBox.setValue (133.0);
    e.sessionBpm = 133.0;

    e.loadProjectFromFolder (f.projectFolder);

    EXPECT_EQ (e.appState, AppState::results);
    EXPECT_EQ (e.activeSongName, "No Stems");
    ASSERT_EQ (rig.desktop().count (Kind::notice), 1);
    const auto* notice = rig.desktop().lastOf (Kind::notice);
    EXPECT_EQ (notice->title, "No Audio Loaded");
    EXPECT_EQ (notice->icon, FakePlatformServices::Icon::warning);
    EXPECT_EQ (notice->message, "This song's analysis file lists no stem files, so the song opened without audio:\n" + f.analysisFile.getFullPathName());
    for (auto& b : rig.processor->memoryBuffers)
        EXPECT_EQ (b.getNumSamples(), 0);
    EXPECT_EQ (rig.processor->stemReaderSources[0], nullptr);
    for (auto& path : e.stemPaths)
        EXPECT_TRUE (path.isEmpty());
    // Without stems the kick falls back to the mix's hits.
    EXPECT_EQ (e.instrumentAnalysis[analysisKick].peaks, e.rawPeaks);
    // Without "bpm" and "grid" the earlier tempo and grid stay.
    EXPECT_DOUBLE_EQ (e.sessionBpm, 133.0);
    EXPECT_DOUBLE_EQ (e.bpmBox.getValue(), 133.0);
    EXPECT_EQ (e.analysedGrid, gridBefore);
}

// Stem paths in an analysis file used to be taken as given, so a file could
// point the program at (and later write beside) files outside the library.
TEST (ProjectLoad, StemsOutsideTheLibraryAreMissing)
{
    SessionRig rig;
    auto& e = *rig.editor;
    const auto f = rig.addProject();
    const auto outside = rig.home.home().getChildFile ("outside/vocals.wav");
    writeAudioFile (outside, makeSine (300.0, 1.0, 44100.0, 1), 44100.0, 16);
    auto json = readAnalysis (f);
    auto stems = json["stems"];
    stems.getDynamicObject()->setProperty ("vocals", "../../outside/vocals.wav");
    stems.getDynamicObject()->setProperty ("bass", outside.getFullPathName());
    stems.getDynamicObject()->setProperty ("other", "");
    writeAnalysis (f, json);

    e.loadProjectFromFolder (f.projectFolder);

    EXPECT_EQ (e.appState, AppState::results);
    EXPECT_EQ (e.stemPaths[0], f.stems[0].getFullPathName());
    EXPECT_TRUE (e.stemPaths[1].isEmpty());
    EXPECT_TRUE (e.stemPaths[3].isEmpty());
    EXPECT_EQ (rig.processor->stemReaderSources[1], nullptr);
    EXPECT_EQ (rig.processor->stemReaderSources[3], nullptr);
    EXPECT_EQ (e.analysisMode, "DRUMS_ONLY");
}

TEST (ProjectLoad, TempoAboveTheBoxAndTheRunningJob)
{
    SessionRig rig;
    auto& e = *rig.editor;
    const auto f = rig.addProject();
    auto json = readAnalysis (f);
    json.getDynamicObject()->setProperty ("bpm", 300.0);
    writeAnalysis (f, json);

    e.defaultDynamicGrid = false; // a static grid keeps the file's tempo

    // An analysis is running when the user opens the track (a snapshot
    // restore or a quick double-click can do that).
    e.appState = AppState::analysing;
    e.statusPollingActive = true;
    const auto temp = rig.home.temp().getChildFile ("TAMRIL_Cache/job.flac");
    temp.create();
    e.tempAudioFile = temp;
    const int generation = e.analysisGeneration->load();

    e.loadProjectFromFolder (f.projectFolder);

    // The job is over: its late result is dropped, its upload deleted.
    EXPECT_GT (e.analysisGeneration->load(), generation);
    EXPECT_FALSE (e.statusPollingActive);
    EXPECT_FALSE (temp.exists());

    EXPECT_DOUBLE_EQ (e.bpmBox.getValue(), 240.0);
    EXPECT_DOUBLE_EQ (e.sessionBpm, 300.0);
    EXPECT_DOUBLE_EQ (rig.processor->bpm, 300.0);
}

TEST (ProjectLoad, LibraryTempoIsWrittenOnlyWhenItChangesAndRowsFollow)
{
    SessionRig rig;
    auto& e = *rig.editor;
    const auto f = rig.addProject();
    auto json = readAnalysis (f);
    json.getDynamicObject()->setProperty ("bpm", 128.04);
    json.getDynamicObject()->setProperty ("library_bpm", 128.0);
    writeAnalysis (f, json);
    const auto bytes = f.analysisFile.loadFileAsString();

    // Rows as a scan shows them (a scan still running must not replace them).
    e.libraryScanGeneration->fetch_add (1);
    auto row = [] (const juce::String& path, const juce::String& bpm)
    {
        LibraryEntry entry;
        entry.folderPath = path;
        entry.bpm = bpm;
        return entry;
    };
    const auto path = f.projectFolder.getFullPathName();
    e.fullMixesModel->entries = {row (path.toUpperCase(), "120.0"), row ("/elsewhere", "99.0")};
    e.isolatedDrumsModel->entries = {row (path, "128.0")};

    e.loadProjectFromFolder (f.projectFolder);
    EXPECT_DOUBLE_EQ (e.bpmBox.getValue(), 128.04);

    // The rounded tempo equals the stored one: the rows follow, the file stays.
    ASSERT_TRUE (pumpUntil ([&]
                            { return e.fullMixesModel->entries[0].bpm == "128.0"; }));
    EXPECT_EQ (e.fullMixesModel->entries[1].bpm, "99.0");
    EXPECT_EQ (e.isolatedDrumsModel->entries[0].bpm, "128.0");
    EXPECT_EQ (f.analysisFile.loadFileAsString(), bytes);
}

TEST (ProjectLoad, MissingStemFilesAndStoredValuesBeyondTheSong)
{
    SessionRig rig;
    auto& e = *rig.editor;
    const auto f = rig.addProject();
    f.stems[2].deleteFile();
    f.drumStems[(size_t)indexOf (analysisRide)].deleteFile();
    auto json = readAnalysis (f);
    json.getDynamicObject()->setProperty ("user_edits", juce::JSON::parse (R"({"trim_start": 1.0, "trim_end": 500.0,
        "best_patterns": {"time_sig_bars": 2, "page": 40}, "sample_extractor": {"active_version": -2}})"));
    writeAnalysis (f, json);

    e.loadProjectFromFolder (f.projectFolder);

    // A missing file is no error: that stem stays silent, the rest loads.
    EXPECT_EQ (e.appState, AppState::results);
    EXPECT_EQ (rig.desktop().count (FakePlatformServices::Kind::notice), 0);
    EXPECT_EQ (rig.processor->stemReaderSources[2], nullptr);
    EXPECT_NE (rig.processor->stemReaderSources[1], nullptr);
    EXPECT_TRUE (e.drumPaths[analysisRide].isEmpty());
    EXPECT_EQ (rig.processor->memoryBuffers[1 + (size_t)indexOf (analysisRide)].getNumSamples(), 0);

    // Stored values are held to what the song and the controls allow.
    EXPECT_DOUBLE_EQ (e.trimStart, 1.0);
    EXPECT_NEAR (e.trimEnd, ProjectFixtureOptions().seconds, 1e-3);
    EXPECT_EQ (e.drumEditor.currentPage, 1);
    EXPECT_EQ (e.sampleExtractor.getActiveVersion(), 0);
}
