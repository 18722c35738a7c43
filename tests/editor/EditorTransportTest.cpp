// The transport row and the extractor's region play, read back from the
// processor the editor drives.

#include "drums/DrumInstruments.h"
#include "editor/EditorRig.h"

#include <gtest/gtest.h>

using tamril::test::EditorRig;
using Editor = VexlorAudioProcessorEditor;
using namespace tamril::drums;

namespace
{
// What a region play takes over and must give back: the processor's mixer.
struct MixerState
{
    // One entry for each analysis instrument, held as plain values so that a copy stays fixed
    // while the processor's own fields change.
    std::array<bool, 9> mute{}, solo{};
    std::array<float, 9> threshold{};
    std::array<bool, 4> stemOn{};
    std::array<float, 4> stemGain{}, stemPan{};
    bool drumLaneMode = false, metronomeOn = false;

    // The fields are read one after another, so the copy is coherent as long as nothing else
    // changes the mixer meanwhile. The tests take it outside whileAudioRuns.
    static MixerState of (VexlorAudioProcessor& p)
    {
        MixerState s;
        for (auto a : allOf<AnalysisInstrument>)
        {
            const auto i = (size_t)indexOf (a);
            s.mute[i] = p.laneMute[a];
            s.solo[i] = p.laneSolo[a];
            s.threshold[i] = p.laneThreshold[a];
        }
        for (size_t i = 0; i < 4; ++i)
        {
            s.stemOn[i] = p.stemOn[i];
            s.stemGain[i] = p.stemGain[i];
            s.stemPan[i] = p.stemPan[i];
        }
        s.drumLaneMode = p.drumLaneMode;
        s.metronomeOn = p.metronomeOn;
        return s;
    }

    // The floats are compared exactly: a restored gain or threshold must be the very value that
    // was saved. A field added to the struct has to be added to of() and here as well, or its loss
    // goes unnoticed.
    bool operator== (const MixerState& o) const
    {
        return mute == o.mute && solo == o.solo && threshold == o.threshold && stemOn == o.stemOn && stemGain == o.stemGain && stemPan == o.stemPan && drumLaneMode == o.drumLaneMode && metronomeOn == o.metronomeOn;
    }
};

// Results on the SAMPLE EXTRACTOR tab with a 10 s song, the snare's drum stem
// and a mixer that differs from every default: the lanes' own thresholds,
// mutes and solos, two stems off and panned.
class RegionPlayTest : public ::testing::Test
{
protected:
    // The order matters: the editor's controls are set first, then pushed to the processor, and
    // the mixer is recorded last.
    void SetUp() override
    {
        auto& ed = rig.ed();
        rig.importFile (rig.writeTone ("song.wav", 10.0));
        // The list has one path per instrument, in index order, and an empty string where there is
        // no stem.
        juce::StringArray drums;
        for (int i = 0; i < numInstruments; ++i)
            drums.add (i == indexOf (analysisSnare) ? rig.writeTone ("snare.wav", 10.0).getFullPathName() : juce::String());
        // A fatal failure in SetUp makes GoogleTest skip the test body, so no test runs without
        // the stem.
        ASSERT_TRUE (rig.processor().loadDrumStems (drums));

        rig.setState (AppState::results, Editor::sampleExtractorTab);
        auto& lanes = ed.drumEditor.lanes;
        for (int l = 0; l < lanes.size(); ++l)
        {
            // Each lane gets its own threshold (0.10, 0.15, 0.20 and so on), so values restored to
            // the wrong lane are noticed.
            lanes[l]->threshold = 0.1f + 0.05f * (float)l;
            // Lanes 0, 3, 6 and so on are muted. The buttons are set without notification, so the
            // processor learns of it from the copy call after the loop.
            lanes[l]->muteButton.setToggleState (l % 3 == 0, juce::dontSendNotification);
            lanes[l]->soloButton.setToggleState (l == indexOf (laneHiHats), juce::dontSendNotification);
            ed.setLaneThreshold (l, lanes[l]->threshold);
        }
        ed.copyLaneMuteSoloToProcessor();
        ed.stemButtons[1].setToggleState (false, juce::dontSendNotification);
        ed.stemButtons[3].setToggleState (false, juce::dontSendNotification);
        ed.stemPanSliders[2].setValue (-0.5, juce::dontSendNotification);
        // The stem buttons and the pan slider were also set silently. This call carries their
        // values over to the processor.
        ed.notifyProcessorOfMixerState();
        // A region play turns this on, so it starts as false to make the change and its undoing
        // visible.
        rig.processor().drumLaneMode = false;

        // The ids are the instrument index plus one, because a JUCE ComboBox uses id 0 for no
        // selection.
        ed.sampleExtractor.instrumentCombo.setSelectedId (indexOf (analysisSnare) + 1, juce::dontSendNotification);
        // This is the position a region play has to return to. It lies outside the regions the
        // tests play.
        ed.playheadSeconds = 6.0;
        before = MixerState::of (rig.processor());
    }

    // A failed assertion in here leaves just this helper, and the calling test goes on with its
    // next line.
    void startRegion (double start, double end)
    {
        rig.ed().playExtractorRegion (start, end);
        ASSERT_TRUE (rig.ed().regionPlayActive);
        ASSERT_TRUE (rig.processor().isPlaying.load());
    }

    // The common end state of a region play, however it was stopped: transport and buttons off, no
    // lane chosen, and the mixer equal to the copy from SetUp.
    void expectEndedAndRestored()
    {
        auto& ed = rig.ed();
        EXPECT_FALSE (ed.regionPlayActive);
        EXPECT_EQ (ed.regionPlayLaneIndex, -1);
        EXPECT_FALSE (ed.songPlaying);
        EXPECT_FALSE (ed.playButton.activeState);
        EXPECT_FALSE (rig.processor().isPlaying.load());
        EXPECT_TRUE (MixerState::of (rig.processor()) == before);
    }

    EditorRig rig;
    MixerState before;
};
} // namespace

//==============================================================================
TEST (EditorTransport, PlayOnTheSummarySelectsTheWholeSongWhenTheSelectionIsEmpty)
{
    EditorRig rig;
    auto& ed = rig.ed();
    auto& p = rig.processor();
    rig.importFile (rig.writeTone ("song.wav", 8.0));

    // Equal start and end make an empty selection. The playhead is placed away from it, so
    // starting from the playhead can be told from starting at the selection.
    ed.trimStart = ed.trimEnd = 2.0;
    ed.playheadSeconds = 3.0;
    ed.handlePlayClicked();
    EXPECT_TRUE (ed.songPlaying);
    EXPECT_TRUE (ed.playButton.activeState);
    EXPECT_EQ (ed.trimStart, 0.0);
    EXPECT_NEAR (ed.trimEnd, 8.0, 1e-6);
    // Play also hands the new selection to the processor as its loop region, without waiting for a
    // timer tick.
    EXPECT_EQ (p.loopStartSeconds.load(), 0.0);
    EXPECT_NEAR (p.loopEndSeconds.load(), 8.0, 1e-6);
    EXPECT_TRUE (p.loopEnabled.load());
    EXPECT_TRUE (p.isPlaying.load());
    EXPECT_NEAR (ed.getMasterPositionSeconds(), 3.0, 1e-3); // from the playhead

    // The second click stops.
    rig.audio.whileAudioRuns ([&]
                              { ed.handlePlayClicked(); });
    EXPECT_FALSE (ed.songPlaying);
    EXPECT_FALSE (ed.playButton.activeState);
    EXPECT_FALSE (p.isPlaying.load());
}

TEST (EditorTransport, PlayWithRepeatStartsInsideThePartSelected)
{
    EditorRig rig;
    auto& ed = rig.ed();
    auto& p = rig.processor();
    rig.importFile (rig.writeTone ("song.wav", 8.0));

    // The playhead at 6 s lies behind the selection of 2 to 5 s. With repeat on, play has to move
    // it to 2 s first.
    ed.trimStart = 2.0;
    ed.trimEnd = 5.0;
    ed.repeatButton.activeState = true;
    ed.playheadSeconds = 6.0;
    ed.handlePlayClicked();
    EXPECT_EQ (ed.playheadSeconds, 2.0);
    EXPECT_NEAR (ed.getMasterPositionSeconds(), 2.0, 1e-3);
    EXPECT_EQ (p.loopStartSeconds.load(), 2.0);
    EXPECT_EQ (p.loopEndSeconds.load(), 5.0);
    EXPECT_TRUE (p.loopEnabled.load());
    rig.audio.whileAudioRuns ([&]
                              { ed.handlePlayClicked(); });

    // Without repeat the playhead stays where it is.
    ed.repeatButton.activeState = false;
    // The same position and selection as before, so the repeat button alone accounts for the
    // different start.
    ed.playheadSeconds = 6.0;
    ed.handlePlayClicked();
    EXPECT_EQ (ed.playheadSeconds, 6.0);
    EXPECT_NEAR (ed.getMasterPositionSeconds(), 6.0, 1e-3);
}

TEST (EditorTransport, StopOnTheEditorTabJumpsToTheRangeStartAndKeepsPlaying)
{
    EditorRig rig;
    auto& ed = rig.ed();
    auto& p = rig.processor();
    rig.importFile (rig.writeTone ("song.wav", 12.0));
    rig.setState (AppState::results, Editor::editorExportTab);
    // On this tab the drum editor's range takes the place of the trim selection, both for the
    // start position and for the loop.
    ed.drumEditor.rangeStartSeconds = 4.0;
    ed.drumEditor.rangeEndSeconds = 8.0;

    ed.handlePlayClicked();
    EXPECT_NEAR (ed.getMasterPositionSeconds(), 4.0, 1e-3);
    EXPECT_EQ (p.loopStartSeconds.load(), 4.0);
    EXPECT_EQ (p.loopEndSeconds.load(), 8.0);
    EXPECT_TRUE (p.loopEnabled.load());

    // The click is made outside whileAudioRuns, so the requested seek is still waiting when it is
    // checked. A running audio callback could have taken it already.
    ed.handleStopClicked();
    EXPECT_TRUE (ed.songPlaying);
    EXPECT_TRUE (p.isPlaying.load());
    // While playing the jump is a faded seek, taken by the audio thread.
    EXPECT_TRUE (p.seekPending.load());
    EXPECT_EQ (p.pendingSeekSeconds.load(), 4.0);
}

TEST (EditorTransport, StopOnTheSummaryReturnsToTheSelectionStart)
{
    EditorRig rig;
    auto& ed = rig.ed();
    rig.importFile (rig.writeTone ("song.wav", 8.0));
    ed.trimStart = 1.5;
    ed.trimEnd = 6.0;
    ed.playheadSeconds = 4.0;
    // Nothing is playing, yet the click still moves the playhead and the transport back to the
    // selection's start.
    ed.handleStopClicked();
    EXPECT_EQ (ed.playheadSeconds, 1.5);
    EXPECT_NEAR (ed.getMasterPositionSeconds(), 1.5, 1e-3);
    EXPECT_FALSE (ed.songPlaying);
}

TEST (EditorTransport, RepeatOffSelectsTheWholeSongOnLeavesItAlone)
{
    EditorRig rig;
    auto& ed = rig.ed();
    auto& p = rig.processor();
    rig.importFile (rig.writeTone ("song.wav", 8.0));
    ed.trimStart = 2.0;
    ed.trimEnd = 3.0;

    // Repeat starts off, so this first click turns it on and the selection must survive.
    ed.handleRepeatClicked();
    EXPECT_TRUE (ed.repeatButton.activeState);
    EXPECT_EQ (ed.trimStart, 2.0);
    EXPECT_EQ (ed.trimEnd, 3.0);

    // Sets the state up as if the pattern preview held the play control, so that turning repeat
    // off has to hand it back to the main play button.
    ed.sequencerPlayButton.activeState = true;
    ed.activePlayButton = &ed.sequencerPlayButton;
    ed.handleRepeatClicked();
    EXPECT_FALSE (ed.repeatButton.activeState);
    EXPECT_EQ (ed.trimStart, 0.0);
    EXPECT_NEAR (ed.trimEnd, 8.0, 1e-6);
    EXPECT_EQ (p.loopStartSeconds.load(), 0.0);
    EXPECT_NEAR (p.loopEndSeconds.load(), 8.0, 1e-6);
    EXPECT_FALSE (ed.sequencerPlayButton.activeState);
    EXPECT_EQ (ed.activePlayButton, &ed.playButton);
}

TEST (EditorTransport, AudioPatternPreviewLoopsThePatternsFirstBar)
{
    EditorRig rig;
    auto& ed = rig.ed();
    auto& p = rig.processor();
    rig.importFile (rig.writeTone ("song.wav", 12.0));
    rig.setState (AppState::results, Editor::aiSummaryTab);
    // The second pattern is the current one, with a bar away from 0 s. Using the first pattern by
    // mistake would give other times.
    ed.currentPatterns.resize (2);
    ed.currentPatterns[1].firstBarStart = 4.0;
    ed.currentPatterns[1].firstBarEnd = 6.0;
    ed.currentPatternIndex = 1;
    // Both signs of a running sequencer preview are set. The click has to end the sequencer and
    // let the song play the bar instead.
    ed.sequencerPreviewPlaying = true;
    ed.sequencerPlayButton.activeState = true;

    ed.handleAudioPreviewClicked();
    EXPECT_EQ (ed.activePlayButton, &ed.sequencerPlayButton);
    EXPECT_FALSE (ed.sequencerPreviewPlaying);
    EXPECT_FALSE (p.sequencerPlaying.load());
    EXPECT_TRUE (ed.songPlaying);
    EXPECT_TRUE (ed.playButton.activeState);
    // Repeat is switched on by the click, since the bar is meant to loop. The view and the trim
    // are moved to the bar, 4 to 6 s, as well.
    EXPECT_TRUE (ed.repeatButton.activeState);
    EXPECT_EQ (ed.visibleStart, 4.0);
    EXPECT_EQ (ed.trimEnd, 6.0);
    EXPECT_EQ (p.loopStartSeconds.load(), 4.0);
    EXPECT_EQ (p.loopEndSeconds.load(), 6.0);
    EXPECT_TRUE (p.loopEnabled.load());
    EXPECT_NEAR (ed.getMasterPositionSeconds(), 4.0, 1e-3);
    EXPECT_TRUE (p.isPlaying.load());

    // Without a running preview the song stops.
    ed.sequencerPlayButton.activeState = false;
    // The button's state decides the direction: with it cleared, the same click that started the
    // song now stops it.
    rig.audio.whileAudioRuns ([&]
                              { ed.handleAudioPreviewClicked(); });
    EXPECT_FALSE (ed.songPlaying);
    EXPECT_FALSE (p.isPlaying.load());
}

TEST (EditorTransport, MetronomeMarksAnEditOnlyWithResults)
{
    EditorRig rig;
    auto& ed = rig.ed();
    auto& p = rig.processor();
    // The two grids differ in length, so the number of beats handed over tells which was used:
    // three for the fixed grid, two for the dynamic one.
    ed.gridBeatTimes[0] = {0.0, 0.5, 1.0};
    ed.gridBeatTimes[1] = {0.0, 0.6};

    rig.setState (AppState::fileLoaded);
    ed.dynamicGridMode = false;
    ed.handleMetronomeClicked();
    EXPECT_TRUE (p.metronomeOn.load());
    // Turning the metronome on also raises a restart request and passes the beat times to the
    // processor.
    EXPECT_TRUE (p.clickRestartRequest.load());
    EXPECT_EQ (p.metronomeBeatTimes.size(), 3);
    EXPECT_FALSE (ed.hasUnsavedEdits);
    // Leaves the metronome off again, so the click made with results turns it on once more and not
    // off.
    ed.handleMetronomeClicked();
    EXPECT_FALSE (p.metronomeOn.load());

    rig.setState (AppState::results);
    ed.dynamicGridMode = true;
    ed.handleMetronomeClicked();
    EXPECT_TRUE (ed.hasUnsavedEdits);
    EXPECT_EQ (p.metronomeBeatTimes.size(), 2);
}

//==============================================================================
TEST_F (RegionPlayTest, RegionPlaySoundsOnlyItsLaneAndEndsAtItsEnd)
{
    auto& ed = rig.ed();
    auto& p = rig.processor();

    startRegion (1.0, 1.3);
    EXPECT_TRUE (p.drumLaneMode.load());
    EXPECT_EQ (ed.regionPlayLaneIndex, indexOf (analysisSnare));
    // The lane's own threshold from SetUp is replaced by 0 for the length of the region play and
    // has to come back afterwards.
    EXPECT_EQ (p.laneThreshold[analysisSnare].load(), 0.0f);
    // The chosen lane is soloed and the others are muted. The hi-hats' solo from SetUp must give
    // way too, or that lane would be left soloed.
    for (auto a : allOf<AnalysisInstrument>)
    {
        EXPECT_EQ (p.laneSolo[a].load(), a == analysisSnare) << indexOf (a);
        EXPECT_EQ (p.laneMute[a].load(), a != analysisSnare) << indexOf (a);
    }
    // The four song stems are switched off, so nothing sounds beside the drum lane.
    for (size_t i = 0; i < 4; ++i)
        EXPECT_FALSE (p.stemOn[i].load()) << i;
    EXPECT_EQ (ed.regionReturnPosition, 6.0);
    EXPECT_NEAR (ed.getMasterPositionSeconds(), 1.0, 1e-3);

    // A second region play keeps the first return position.
    ed.playheadSeconds = 1.1;
    // The first region play is still active. Taking the return position again would store 1.1 s
    // and lose the 6 s the user started from.
    startRegion (2.0, 2.3);
    EXPECT_EQ (ed.regionReturnPosition, 6.0);

    // The audio runs until the tick sees the end of the region.
    const auto until = juce::Time::getMillisecondCounter() + 10000;
    // The audio moves the transport on while the loop calls the tick directly. The limit of 10 s
    // keeps a region that never ends from hanging the test, and the checks below then fail.
    rig.audio.whileAudioRuns ([&]
                              {
        while (ed.regionPlayActive && juce::Time::getMillisecondCounter() < until)
        {
            // The text is put back before each tick, so after the loop it shows what the last tick
            // alone did to the label.
            ed.timeDisplayLabel.setText ("untouched", juce::dontSendNotification);
            ed.timerCallback();
        } });
    expectEndedAndRestored();
    // The playhead and the transport both return to the position from before the first region, not
    // the second.
    EXPECT_EQ (ed.playheadSeconds, 6.0);
    EXPECT_NEAR (ed.getMasterPositionSeconds(), 6.0, 1e-3);
    // The tick that ended the region play updated no read-out.
    EXPECT_EQ (ed.timeDisplayLabel.getText(), juce::String ("untouched"));
}

// Before, these stops left the stems silent and the lanes muted.
TEST_F (RegionPlayTest, TabSwitchDuringARegionPlayLeavesTheMixerAsItWas)
{
    // Four seconds leave the region still playing when the tab changes, so the stop comes from the
    // switch and not from the region's end.
    startRegion (1.0, 5.0);
    rig.audio.whileAudioRuns ([&]
                              { rig.ed().selectResultTab (Editor::aiSummaryTab); });
    // With the timer stopped, no later tick can alter the state that is about to be checked.
    rig.ed().stopTimer();
    expectEndedAndRestored();
}

TEST_F (RegionPlayTest, PlayClickDuringARegionPlayStopsItAndRestores)
{
    startRegion (1.0, 5.0);
    rig.audio.whileAudioRuns ([&]
                              { rig.ed().handlePlayClicked(); });
    // The click ends the region play and does not go on to start the song: songPlaying has to be
    // false here.
    expectEndedAndRestored();
    EXPECT_EQ (rig.ed().playheadSeconds, 6.0);
}

TEST_F (RegionPlayTest, OnlyTheExtractorTabPlaysRegions)
{
    rig.setState (AppState::results, Editor::aiSummaryTab);
    // Called directly, because startRegion asserts that the region play has begun. On another tab
    // the call must leave the transport stopped.
    rig.ed().playExtractorRegion (1.0, 2.0);
    EXPECT_FALSE (rig.ed().regionPlayActive);
    EXPECT_FALSE (rig.processor().isPlaying.load());
}
