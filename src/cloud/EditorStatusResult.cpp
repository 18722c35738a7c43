// The status result handler: one poll's outcome on the message thread. It
// counts failed polls, shows the service's progress and message, ends the
// job with a coded error, and loads a finished, unpacked result into the
// editor and the processor.

#include "editor/PluginEditor.h"
#include "app/PluginProcessor.h"
#include "cloud/StatusResult.h"
#include "drums/DrumInstruments.h"
#include "session/AnalysisFile.h"
#include "session/SessionGlue.h"

namespace
{
using Editor = VexlorAudioProcessorEditor;
using namespace tamril;

// Loading stems clears the processor's lane settings, while the lanes keep
// what the user set: the controls are what counts, so they are sent again.
void pushLaneControlsToProcessor (Editor& e)
{
    for (int lane = 0; lane < drums::numInstruments && lane < e.drumEditor.lanes.size(); ++lane)
    {
        auto& l = *e.drumEditor.lanes[lane];
        e.setLaneGain (lane, (float)l.volumeSlider.getValue());
        e.setLanePan (lane, (float)l.panSlider.getValue());
        e.setLaneThreshold (lane, l.threshold);
        e.setLaneEnvelope (lane, (float)l.attackSlider.getValue(), (float)l.releaseSlider.getValue());
    }
    e.copyLaneMuteSoloToProcessor();
}

// Stems, thumbnails and drum stems of a finished job. Every path comes from
// the service's reply and is used only when it lies inside the library.
void loadResultAudio (Editor& e, const cloud::StatusReply& reply)
{
    auto& p = e.audioProcessor;

    std::array<juce::String, 4> paths;
    for (int i = 0; i < 4; ++i)
        paths[(size_t)i] = reply.stemFileInLibrary (e.libraryFolder, i).getFullPathName();

    p.loadStemFiles (paths[0], paths[1], paths[2], paths[3]);
    for (size_t i = 0; i < 4; ++i)
        e.stemVolumeSliders[i].setRange (-60.0, p.stemHeadroomDb[i], 0.1);

    const juce::File drumsStem (paths[0]);
    if (paths[0].isNotEmpty() && drumsStem.existsAsFile())
        e.trackThumbnail.setSource (new juce::FileInputSource (drumsStem));
    for (int i = 1; i < 4; ++i)
        if (paths[(size_t)i].isNotEmpty() && juce::File (paths[(size_t)i]).existsAsFile())
            e.stemThumbnails[i - 1]->setSource (new juce::FileInputSource (juce::File (paths[(size_t)i])));

    e.analysisMode = paths[1].isNotEmpty() || paths[2].isNotEmpty() || paths[3].isNotEmpty() ? "FULL_MIX" : "DRUMS_ONLY";

    // The thumbnail-ready handler sets the visible start and the trim.
    if (const double length = e.trackThumbnail.getTotalLength(); length > 0.0)
        e.visibleEnd = length;

    // The rarer instruments the reply left empty were already taken from the
    // song's analysis file by the poll, right after unpacking.
    const auto project = paths[0].isNotEmpty() ? drumsStem.getParentDirectory() : juce::File();

    drums::ByAnalysis<juce::String> drumStems;
    if (project != juce::File())
        drumStems = session::findDrumStems (project, e.libraryFolder);
    juce::StringArray drumList;
    for (auto i : drums::allOf<drums::AnalysisInstrument>)
    {
        if (drumStems[i].isNotEmpty())
            e.laneThumbnails[drums::indexOf (i)]->setSource (new juce::FileInputSource (juce::File (drumStems[i])));
        drumList.add (drumStems[i]);
    }
    p.loadDrumStems (drumList);

    e.projectFolder = project;
    e.stemPaths = paths;
    e.drumPaths = drumStems;
    e.addRecentTrack (project);

    for (auto i : drums::allOf<drums::AnalysisInstrument>)
        if (drumStems[i].isNotEmpty())
            p.loadDrumStemIntoMemory (drums::indexOf (i), drumStems[i]);
}

// The finished job into the editor, by the folder loader's building blocks
// but without its resets: the lanes' mixer settings, the drum editor, the
// pattern panel and the extractor stay as they are, no session edits are
// applied and no snapshot is written.
void loadResult (Editor& e, const cloud::StatusPollOutcome& outcome)
{
    const auto& reply = outcome.reply;

    // The upload is no longer ours to track (the poll has removed it).
    e.tempAudioFile = juce::File();

    // Arrays, tempo, grid and anchor.
    session::glue::applyAnalysisData (e, reply);

    // The library tables pick up the new song.
    e.scanLibrary (false);

    // Audio.
    if (reply.hasStems)
    {
        loadResultAudio (e, reply);
        pushLaneControlsToProcessor (e);
    }

    // What the reply left empty, from the drum stems; then the lanes.
    e.completeLaneAnalysis();
    session::glue::showAnalysisInLanes (e);

    // Grid (pivot and anchors stay; no session keys).
    e.gridOffset = e.gridShift = 0.0;
    e.metronomeEnabled = true;
    e.metronomeButton.activeState = true;
    e.metronomeButton.repaint();
    e.bpmMatchedToDynamic = false;
    if (e.matchBpmButton.getButtonText() != "Match")
    {
        e.matchBpmButton.setButtonText ("Match");
        e.matchBpmButton.repaint();
    }
    e.applyGridModeState (e.defaultDynamicGrid, false);
    e.trimUserSet = false;
    e.pendingViewReset = true;
    e.recalculateGrid();

    // All four stems on, through their handlers.
    for (auto& b : e.stemButtons)
        b.setToggleState (true, juce::sendNotificationSync);
    e.notifyProcessorOfMixerState();

    // The song folder names the song.
    e.activeSongName = cloud::resultSongName (e.projectFolder, e.activeSongName);
    e.drumEditor.setSongName (e.activeSongName);
    e.songTitleLabel.setText (Editor::cleanSongTitle (e.activeSongName), juce::dontSendNotification);

    // Results.
    e.appState = AppState::results;
    e.statusPollingActive = false;
    {
        const bool previous = e.suppressEditTracking;
        e.suppressEditTracking = true;
        e.startTimer (16);
        e.runFullAIAnalysisForAllInstruments();
        e.suppressEditTracking = previous;
    }
    e.activeTab = Editor::aiSummaryTab;
    e.hasUnsavedEdits = false;
    e.updateUIState();
    e.persistLibraryBpm();
}
} // namespace

void VexlorAudioProcessorEditor::handleStatusResult (tamril::cloud::StatusPollOutcome outcome)
{
    using Action = tamril::cloud::StatusResultDecision::Action;

    const auto d = tamril::cloud::decideStatusResult (outcome, analysisGeneration->load(), statusPollFailureCount.load());
    if (d.action == Action::drop)
        return;

    statusPollFailureCount = d.failureCount;
    if (d.publish)
    {
        analysisProgress = d.progress;
        analysisStatusText = d.message;
        repaintAnalysisProgress(); // the timer repaints the progress line only as the shown value creeps
    }

    switch (d.action)
    {
        case Action::drop:
            return;

        case Action::countFailure:
        case Action::ignore:
            statusRequestInFlight = false;
            return;

        case Action::fail:
            showAnalysisError (d.error.code, d.error.title, d.error.message);
            return;

        case Action::loadResult:
            loadResult (*this, outcome);
            repaint();
            statusRequestInFlight = false;
            return;

        case Action::update:
            repaint();
            statusRequestInFlight = false;
            return;
    }
}
