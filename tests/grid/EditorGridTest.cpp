// The editor's grid operations on a constructed editor: what the grid code
// computes reaches the editor's controls, the processor, the drum editor and
// the debug window.

#include "app/PluginProcessor.h"
#include "drums/DrumInstruments.h"
#include "editor/PluginEditor.h"
#include "grid/TempoTapperPopup.h"
#include "support/TestSupport.h"
#include "grid/DynamicBpmDebugWindow.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>

namespace
{
// An editor holding an analysed song as a session load leaves it: analysed
// tempo and anchor, hits, the song length, the grid mode applied with a
// recalculation, and an unedited session in the results state.
struct LoadedEditor
{
    struct Model
    {
        double bpm = 120.0;
        double anchor = 1.3;
        double length = 10.0;
        bool dynamic = false;
        juce::Array<double> kicks, snares;
    };

    explicit LoadedEditor (const Model& m)
    {
        using namespace tamril::drums;
        // The thumbnail supplies the song length, given as samples at 44.1 kHz, so 10 s becomes
        // 441000. It has to be set before the grid mode is applied, because a recalculation
        // without a length leaves the grid as it was.
        e.trackThumbnail.reset (2, 44100.0, (juce::int64) (m.length * 44100.0));
        e.analysedBpm = e.sessionBpm = e.baseGridBpm = m.bpm;
        // The box holds a tempo limited to 30 to 240, while the three tempos above keep the
        // model's value: a model of 250 shows 240 here and still has a base tempo of 250.
        e.bpmBox.value = juce::jlimit (30.0, 240.0, m.bpm);
        e.anchorTime = m.anchor;
        e.instrumentAnalysis[analysisKick].peaks = m.kicks;
        e.instrumentAnalysis[analysisSnare].peaks = m.snares;
        e.rawPeaks = m.kicks;
        e.rawPeaks.addArray (m.snares);
        e.rawPeaks.sort();
        e.appState = AppState::results;
        e.applyGridModeState (m.dynamic, true);
        // Cleared last, so an edit mark seen by a test comes from the operation it ran and not
        // from this setup.
        e.hasUnsavedEdits = false;
    }

    // Members are built in this order and destroyed in reverse: the test home exists before the
    // processor, and the editor, which refers to the processor, goes first.
    tamril::test::ScopedTestHome home;
    VexlorAudioProcessor p;
    VexlorAudioProcessorEditor e{p};
};

// Returns a copy made while the lock is held, so the caller can compare it afterwards without
// locking. A SpinLock isn't re-entrant, so calling this with beatTimesLock already held would
// hang.
juce::Array<double> processorBeats (VexlorAudioProcessor& p)
{
    const juce::SpinLock::ScopedLockType lock (p.beatTimesLock);
    return p.metronomeBeatTimes;
}

// Kick on beats 1 and 3, snare on 2 and 4 of bars that slowly stretch from
// 2.0 s to about 2.1 s.
LoadedEditor::Model driftingDrums()
{
    LoadedEditor::Model m;
    m.dynamic = true;
    m.anchor = 0.5;
    m.length = 30.0;
    double t = 0.5;
    for (int bar = 0; bar < 14; ++bar)
    {
        // Bars grow by 7 ms, from 2.0 s (120 BPM) to 2.091 s (about 114.8 BPM), which is why the
        // average is expected between 114 and 120. The 14 bars end near 29.14 s, inside the 30 s
        // song.
        const double barLength = 2.0 + 0.007 * bar;
        for (int beat = 0; beat < 4; ++beat)
            (beat % 2 == 0 ? m.kicks : m.snares).add (t + beat * barLength / 4.0);
        t += barLength;
    }
    return m;
}
} // namespace

TEST (EditorGrid, RecalculationPublishesTheStaticGridEverywhere)
{
    LoadedEditor l ({});
    auto& e = l.e;
    e.metronomeEnabled = true;
    // The stamp, tempo and offset set here are wrong on purpose: the recalculation has to replace
    // them, and a stale one would show up below.
    e.timelineCacheStamp = 7;
    l.p.bpm = 0.0;
    {
        const juce::SpinLock::ScopedLockType lock (l.p.beatTimesLock);
        l.p.beatTimesOffset = 3.0;
    }

    e.recalculateGrid();

    // Tempo 120 from an anchor of 1.3 s: beats from -0.7 s to 12.0 s, rows for
    // the bars 1.3 ... 9.3 s.
    const auto& beats = e.gridBeatTimes[0];
    ASSERT_EQ (beats.size(), 26);
    EXPECT_NEAR (beats.getFirst(), -0.7, 1e-9);
    EXPECT_EQ (e.gridBeatTimes[1], beats);
    ASSERT_EQ (e.measureBpmEntries.size(), 5);
    EXPECT_NEAR (e.measureBpmEntries.getFirst().startSec, 1.3, 1e-9);
    EXPECT_EQ (e.measureBpmEntries.getFirst().status, "STATIC");
    EXPECT_EQ (e.timelineCacheStamp, -1);
    EXPECT_EQ (e.averageBpmLabel.getText(), "---");
    EXPECT_EQ (e.dynamicAverageBpm, 0.0);

    EXPECT_EQ (l.p.bpm.load(), 120.0);
    EXPECT_EQ (processorBeats (l.p), beats);
    EXPECT_TRUE (l.p.metronomeOn.load());
    {
        const juce::SpinLock::ScopedLockType lock (l.p.beatTimesLock);
        EXPECT_EQ (l.p.beatTimesOffset, 0.0);
    }

    EXPECT_EQ (e.drumEditor.bpm, 120.0);
    EXPECT_EQ (e.drumEditor.trackLengthSeconds, 10.0);
    EXPECT_NEAR (e.drumEditor.gridOffsetSeconds, 1.3, 1e-9);
    EXPECT_EQ (e.drumEditor.gridMapper.beatTimes, beats);
    // The beat on the anchor has index 4, since -0.7 + 4 * 0.5 = 1.3; the four beats before it
    // form a lead-in bar.
    EXPECT_EQ (e.drumEditor.gridMapper.beatOffset, 4);
    EXPECT_EQ (e.drumEditor.patternBars, 1);

    // The combo is set silently, so the new pattern length has to come from the recalculation
    // reading the combo and not from a change handler.
    e.timeSignatureCombo.setSelectedId (2, juce::dontSendNotification);
    e.recalculateGrid();
    EXPECT_EQ (e.drumEditor.patternBars, 2);

    // Without a song length nothing but the cache stamp changes.
    e.trackThumbnail.reset (2, 44100.0, 0);
    e.anchorTime = 0.2;
    e.timelineCacheStamp = 7;
    e.recalculateGrid();
    EXPECT_EQ (e.timelineCacheStamp, -1);
    EXPECT_EQ (e.gridBeatTimes[0], beats);
    EXPECT_EQ (processorBeats (l.p), beats);
}

TEST (EditorGrid, RecalculationPublishesTheDynamicGridAndItsAverage)
{
    LoadedEditor l (driftingDrums());
    auto& e = l.e;

    ASSERT_TRUE (e.dynamicGridMode);
    const auto& beats = e.gridBeatTimes[1];
    ASSERT_GT (beats.size(), 40);
    EXPECT_NE (beats, e.gridBeatTimes[0]);
    EXPECT_GE (e.primaryAnchor, 0.0);
    ASSERT_GT (e.dynamicAverageBpm, 114.0);
    ASSERT_LT (e.dynamicAverageBpm, 120.0);

    EXPECT_EQ (e.averageBpmLabel.getText(), juce::String (e.dynamicAverageBpm, 2));
    EXPECT_EQ (e.bpmBox.value, e.dynamicAverageBpm);
    EXPECT_EQ (l.p.bpm.load(), e.dynamicAverageBpm);
    EXPECT_EQ (processorBeats (l.p), beats);
    EXPECT_EQ (e.drumEditor.bpm, e.dynamicAverageBpm);
    EXPECT_EQ (e.drumEditor.gridMapper.beatTimes, beats);

    // A drag moves the grab snapshot only: tempo, label and drum editor stay.
    e.gridWorkArrays[0] = e.secondaryAnchors;
    e.gridWorkArrays[1] = e.gridBeatTimes[1];
    e.gridWorkArrays[2] = e.gridBeatTimes[0];
    e.gridDragStartValue = e.primaryAnchor;
    e.measureBpmValues = e.measureBpmEntries;
    // A copy, because beats refers to the live array that the recalculation rewrites.
    const auto grabbed = beats;
    const auto label = e.averageBpmLabel.getText();
    e.gridDragged = true;
    e.gridShift = 0.25;
    // 99 is a marker: it survives if the drag path stores no tempo in the processor.
    l.p.bpm = 99.0;
    e.recalculateGrid();
    ASSERT_EQ (beats.size(), grabbed.size());
    EXPECT_NEAR (beats[7], grabbed[7] + 0.25, 1e-9);
    EXPECT_NEAR (e.primaryAnchor, e.gridDragStartValue + 0.25, 1e-9);
    EXPECT_NEAR (e.measureBpmEntries[2].startSec, e.measureBpmValues[2].startSec + 0.25, 1e-9);
    EXPECT_EQ (processorBeats (l.p), beats);
    EXPECT_EQ (l.p.bpm.load(), 99.0);
    EXPECT_EQ (e.averageBpmLabel.getText(), label);
    EXPECT_EQ (e.drumEditor.gridMapper.beatTimes, grabbed);
}

TEST (EditorGrid, TheMetronomeGridChangesOnlyUnderTheBeatTimesLock)
{
    LoadedEditor l ({});
    auto& e = l.e;
    const auto before = processorBeats (l.p);
    e.baseGridBpm = 100.0;

    // An "audio thread" holds the lock while the recalculation runs: the
    // tempo store (an atomic) gets through, the beat list must wait.
    std::atomic<bool> locked{false}, sawTempo{false}, listUntouched{false};
    // The order inside the recalculation matters here: the tempo must be stored before the beat
    // lock is taken. If the lock came first, the holder would not see 100 before its limit ran
    // out, and sawTempo would stay false.
    std::thread holder ([&]
                        {
        const juce::SpinLock::ScopedLockType lock (l.p.beatTimesLock);
        locked = true;
        // The limit keeps a failed run from hanging: the holder gives the lock back after 10 s
        // even if the tempo doesn't arrive.
        const auto deadline = juce::Time::getMillisecondCounter() + 10000;
        while (l.p.bpm.load() != 100.0 && juce::Time::getMillisecondCounter() < deadline)
            std::this_thread::yield();
        sawTempo = l.p.bpm.load() == 100.0;
        listUntouched = l.p.metronomeBeatTimes == before; });
    // Recalculating before the holder owns the lock would let the beat list change unopposed, and
    // the test would prove nothing.
    while (!locked)
        std::this_thread::yield();

    e.recalculateGrid();
    holder.join();

    EXPECT_TRUE (sawTempo);
    EXPECT_TRUE (listUntouched);
    EXPECT_EQ (processorBeats (l.p), e.gridBeatTimes[0]);
    EXPECT_NEAR (processorBeats (l.p)[1] - processorBeats (l.p)[0], 0.6, 1e-9);
}

TEST (EditorGrid, TypingATempoInDynamicModeSwitchesToTheStaticGrid)
{
    LoadedEditor l (driftingDrums());
    auto& e = l.e;
    e.bpmMatchedToDynamic = true;
    e.matchBpmButton.setButtonText ("Matched");

    e.bpmBox.value = 128.0;
    e.handleBpmBoxEdited();

    EXPECT_FALSE (e.dynamicGridMode);
    EXPECT_FALSE (e.dynamicGridButton.getToggleState());
    EXPECT_FALSE (e.bpmMatchedToDynamic);
    EXPECT_EQ (e.matchBpmButton.getButtonText(), "Match");
    EXPECT_EQ (e.baseGridBpm, 128.0);
    EXPECT_TRUE (e.hasUnsavedEdits);
    EXPECT_EQ (e.averageBpmLabel.getText(), "---");
    EXPECT_EQ (l.p.bpm.load(), 128.0);
    EXPECT_EQ (e.drumEditor.bpm, 128.0);
    const auto& beats = e.gridBeatTimes[0];
    EXPECT_NEAR (beats[1] - beats[0], 60.0 / 128.0, 1e-9);
    EXPECT_EQ (processorBeats (l.p), beats);
}

TEST (EditorGrid, MatchPutsTheClampedAverageInTheBoxAndTheStaticTempoSurvives)
{
    // No hits: the dynamic grid is even at the grid tempo, so its average is
    // the analysed 250.
    LoadedEditor::Model m;
    m.bpm = 250.0;
    m.dynamic = true;
    LoadedEditor l (m);
    auto& e = l.e;
    ASSERT_NEAR (e.dynamicAverageBpm, 250.0, 1e-6);

    e.handleMatchBpmClicked();

    EXPECT_TRUE (e.bpmMatchedToDynamic);
    EXPECT_FALSE (e.suppressBpmBoxCallback);
    EXPECT_EQ (e.matchBpmButton.getButtonText(), "Matched");
    // The average of 250 is cut to 240 for the box, the processor and the drum editor, while the
    // label and baseGridBpm keep 250. That untouched base is what the switch to static restores
    // further down.
    EXPECT_EQ (e.bpmBox.value, 240.0);
    EXPECT_EQ (l.p.bpm.load(), 240.0);
    EXPECT_EQ (e.drumEditor.bpm, 240.0);
    EXPECT_EQ (e.averageBpmLabel.getText(), "250.00");
    EXPECT_EQ (e.baseGridBpm, 250.0);
    EXPECT_TRUE (e.dynamicGridMode);
    EXPECT_TRUE (e.hasUnsavedEdits);

    // Matched: a later recalculation leaves the box and the tempo alone.
    e.recalculateGrid();
    EXPECT_EQ (e.bpmBox.value, 240.0);
    EXPECT_EQ (l.p.bpm.load(), 240.0);

    // Switching to static returns to the base tempo and un-matches.
    e.dynamicGridButton.setToggleState (false, juce::dontSendNotification);
    e.handleDynamicGridClicked();
    EXPECT_FALSE (e.dynamicGridMode);
    EXPECT_FALSE (e.bpmMatchedToDynamic);
    EXPECT_EQ (e.matchBpmButton.getButtonText(), "Match");
    EXPECT_EQ (l.p.bpm.load(), 250.0);
    EXPECT_EQ (e.averageBpmLabel.getText(), "---");
}

TEST (EditorGrid, ResetGridRestoresTheAnalysedGridAndMarksTheSession)
{
    LoadedEditor l ({});
    auto& e = l.e;
    const auto analysed = e.gridBeatTimes[0];

    // Nothing differs yet: the press still recalculates and marks the session.
    e.timelineCacheStamp = 7;
    e.handleResetGridClicked();
    EXPECT_NE (e.timelineCacheStamp, 7);
    EXPECT_TRUE (e.hasUnsavedEdits);
    EXPECT_EQ (e.gridBeatTimes[0], analysed);
    e.hasUnsavedEdits = false;

    // An offset and a pivot stand for an edited grid. The check after the recalculation makes sure
    // they really changed the beats, or the reset below would have nothing to restore.
    e.gridOffset = 0.25;
    e.gridPivotTime = 3.0;
    e.recalculateGrid();
    ASSERT_NE (e.gridBeatTimes[0], analysed);

    e.handleResetGridClicked();
    EXPECT_EQ (e.gridOffset, 0.0);
    EXPECT_EQ (e.gridPivotTime, -1.0);
    EXPECT_EQ (e.gridBeatTimes[0], analysed);
    EXPECT_EQ (processorBeats (l.p), analysed);
    EXPECT_TRUE (e.hasUnsavedEdits);
    EXPECT_FALSE (e.dynamicGridMode);
}

TEST (EditorGridGui, TheDebugWindowOpensFromBpmDebugAndClosingUnticksIt)
{
    auto model = driftingDrums();
    // In static mode the drifting hits don't bend the grid: bars stay 2 s long from 0.5 s on, and
    // the 30 s song gets 15 rows, the last at 0.5 + 14 * 2 = 28.5 s.
    model.dynamic = false;
    LoadedEditor l (model);
    auto& e = l.e;
    e.visibleStart = 0.0;
    e.visibleEnd = 4.0;
    ASSERT_EQ (e.bpmDebugWindow, nullptr);

    // The button flips its own state before its handler runs.
    e.bpmDebugButton.setToggleState (true, juce::dontSendNotification);
    e.handleBpmDebugClicked();
    ASSERT_NE (e.bpmDebugWindow, nullptr);
    // The raw pointer stays usable for the whole test because closing hides the window while the
    // editor keeps owning it.
    auto* window = e.bpmDebugWindow.get();
    ASSERT_NE (window->content, nullptr);
    EXPECT_EQ (window->getName(), "TAMRIL - Dynamic BPM Debugger");
    EXPECT_TRUE (window->isVisible());
    EXPECT_EQ (window->content->entries.size(), 15); // bars at 0.5, 2.5 ... 28.5 s
    EXPECT_EQ (window->content->baseBpm, 120.0);
    EXPECT_FALSE (window->content->dynamicMode);
    EXPECT_EQ (window->content->currentRow, 0);
    EXPECT_TRUE (tamril::test::saveScreenshot (*window, "editor_bpm_debug_window").existsAsFile());

    // A clicked row seeks there and brings the timeline along.
    window->content->onSeek (7.3);
    EXPECT_EQ (e.playheadSeconds, 7.3);
    EXPECT_EQ (window->content->currentRow, 3);
    EXPECT_NEAR (e.visibleStart, 6.3, 1e-9);
    EXPECT_NEAR (e.visibleEnd, 10.3, 1e-9);
    // The view again starts 1 s before the playhead, at 29 s, but its end would be 33 s and is cut
    // to 30 s, so the view gets narrower.
    window->content->onSeek (42.0); // beyond the song: its end
    EXPECT_EQ (e.playheadSeconds, 30.0);
    EXPECT_NEAR (e.visibleStart, 29.0, 1e-9);
    EXPECT_NEAR (e.visibleEnd, 30.0, 1e-9);

    // Recalculations refresh it; closing hides it and unticks the button.
    e.baseGridBpm = 118.0;
    e.recalculateGrid();
    EXPECT_EQ (window->content->entries.size(), e.measureBpmEntries.size());
    EXPECT_EQ (window->content->baseBpm, 118.0);
    window->closeButtonPressed();
    EXPECT_FALSE (window->isVisible());
    EXPECT_FALSE (e.bpmDebugButton.getToggleState());

    // The next click shows the same window again.
    e.bpmDebugButton.setToggleState (true, juce::dontSendNotification);
    e.handleBpmDebugClicked();
    EXPECT_EQ (e.bpmDebugWindow.get(), window);
    EXPECT_TRUE (window->isVisible());

    // Switching to the dynamic grid lists the tracked bars.
    e.dynamicGridButton.setToggleState (true, juce::dontSendNotification);
    e.handleDynamicGridClicked();
    EXPECT_TRUE (window->content->dynamicMode);
    EXPECT_EQ (window->content->entries.size(), e.measureBpmEntries.size());
    EXPECT_NE (window->content->entries.getFirst().status, "STATIC");
    EXPECT_TRUE (tamril::test::saveScreenshot (*window, "editor_bpm_debug_window_dynamic").existsAsFile());

    e.bpmDebugButton.setToggleState (false, juce::dontSendNotification);
    e.handleBpmDebugClicked();
    EXPECT_FALSE (window->isVisible());
}

TEST (EditorGridGui, TheTempoTapperDrivesTheEditorAndTheProcessor)
{
    LoadedEditor l (driftingDrums());
    auto& e = l.e;
    e.metronomeEnabled = false;
    e.bpmMatchedToDynamic = true;

    e.showTempoTapper (e.bpmBox);
    juce::CallOutBox* box = nullptr;
    TempoTapperPopup* popup = nullptr;
    // The call-out box may appear after the call has returned, so the test polls the desktop for a
    // CallOutBox with a tapper among its children. The assignments inside the conditions leave box
    // and popup set when the lambda returns true.
    ASSERT_TRUE (tamril::test::pumpUntil ([&]
                                          {
        for (int i = 0; i < juce::Desktop::getInstance().getNumComponents(); ++i)
            if ((box = dynamic_cast<juce::CallOutBox*> (juce::Desktop::getInstance().getComponent (i))) != nullptr)
                for (auto* child : box->getChildren())
                    if ((popup = dynamic_cast<TempoTapperPopup*> (child)) != nullptr)
                        return true;
        return false; }));
    EXPECT_TRUE (popup->muteToggle.getToggleState()); // the metronome is off
    EXPECT_NE (&box->getLookAndFeel(), &juce::LookAndFeel::getDefaultLookAndFeel());

    popup->onTap();
    EXPECT_TRUE (l.p.clickRestartRequest.load());

    // 300 is beyond the limit, and unlike a match the tapper also changes the base tempo, so the
    // box, baseGridBpm and the processor all get 240.
    popup->onTempo (300.0);
    EXPECT_FALSE (e.bpmMatchedToDynamic);
    EXPECT_EQ (e.bpmBox.value, 240.0);
    EXPECT_FALSE (e.dynamicGridMode);
    EXPECT_EQ (e.baseGridBpm, 240.0);
    EXPECT_EQ (l.p.bpm.load(), 240.0);

    // Unmuting switches the metronome on with the current grid.
    {
        const juce::SpinLock::ScopedLockType lock (l.p.beatTimesLock);
        // The list is emptied so that finding beats afterwards proves unmuting published the grid
        // again, not that an older list was left over.
        l.p.metronomeBeatTimes.clearQuick();
    }
    popup->onMuteChanged (false);
    EXPECT_TRUE (e.metronomeEnabled);
    EXPECT_TRUE (e.metronomeButton.activeState);
    EXPECT_TRUE (l.p.metronomeOn.load());
    EXPECT_EQ (processorBeats (l.p), e.gridBeatTimes[0]);

    // Dismissal is asynchronous; waiting until no call-out box is left keeps the popup, whose
    // callbacks drive this editor, from outliving it.
    box->dismiss();
    EXPECT_TRUE (tamril::test::pumpUntil ([]
                                          {
        for (int i = 0; i < juce::Desktop::getInstance().getNumComponents(); ++i)
            if (dynamic_cast<juce::CallOutBox*> (juce::Desktop::getInstance().getComponent (i)) != nullptr)
                return false;
        return true; }));
}
