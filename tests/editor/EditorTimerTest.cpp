// The editor timer: read-outs, meters, the loop region per tab, the
// sample-rate question, the analysis polling and time-out, and the
// thumbnails' change messages.

#include "cloud/FakeCloudServer.h"
#include "drums/DrumInstruments.h"
#include "editor/EditorRig.h"
#include "editor/TimerReadouts.h"
#include "platform/Clock.h"
#include "platform/Workers.h"

#include <gtest/gtest.h>

using tamril::test::EditorRig;
using tamril::test::FakePlatformServices;
using tamril::test::pumpUntil;
using Editor = VexlorAudioProcessorEditor;

//==============================================================================
TEST (TimerReadouts, TimeReadoutRoundsBeforeItSplits)
{
    // Minutes have at least two digits and are not carried into hours, so 6000 s reads
    // "100:00.00".
    struct Case
    {
        double seconds;
        const char* text;
    };
    // The value is rounded to whole hundredths first and split afterwards: 59.996 s becomes 6000
    // hundredths, which is one minute and nothing left. 0.005 s is exactly half a hundredth and
    // has to go up, so rounding halves to even would fail that row. Negative times read as zero.
    const Case cases[] = {
        {0.0, "00:00.00"},
        {125.5, "02:05.50"},
        {6000.0, "100:00.00"},
        {59.994, "00:59.99"},
        // Truncating the minutes first read these as "00:60.00" and "01:60.00".
        {59.996, "01:00.00"},
        {119.9999, "02:00.00"},
        {0.004, "00:00.00"},
        {0.005, "00:00.01"},
        {3599.999, "60:00.00"},
        {-2.0, "00:00.00"},
    };
    // The streamed value names the failing row, and EXPECT lets the remaining rows run after a
    // failure.
    for (const auto& c : cases)
        EXPECT_EQ (tamril::editor::formatTimeReadout (c.seconds), juce::String (c.text)) << c.seconds;
}

TEST (TimerReadouts, CpuPercentRoundsToEvenAndGoesStale)
{
    // The tick rate and the current time are passed in, so the age limit can be checked to a
    // single tick without waiting.
    const juce::int64 perSecond = 1000000;
    const juce::int64 now = 50 * perSecond;
    const juce::int64 fresh = now - perSecond / 10;
    EXPECT_EQ (tamril::editor::cpuReadoutPercent (50.4f, fresh, now, perSecond), 50);
    EXPECT_EQ (tamril::editor::cpuReadoutPercent (50.6f, fresh, now, perSecond), 51);
    // 80.5 and 81.5 are exact in a float and therefore true ties. Both go to the even neighbour,
    // 80 and 82, where rounding halves up would give 81 for the first.
    EXPECT_EQ (tamril::editor::cpuReadoutPercent (80.5f, fresh, now, perSecond), 80);
    EXPECT_EQ (tamril::editor::cpuReadoutPercent (81.5f, fresh, now, perSecond), 82);
    // Loads outside 0 to 100 are clamped at both ends.
    EXPECT_EQ (tamril::editor::cpuReadoutPercent (140.0f, fresh, now, perSecond), 100);
    EXPECT_EQ (tamril::editor::cpuReadoutPercent (-3.0f, fresh, now, perSecond), 0);
    EXPECT_EQ (tamril::editor::cpuReadoutPercent (50.0f, 0, now, perSecond), 0);                   // no block yet
    // A block 500000 ticks old already counts as stale and reads 0. At 499999 ticks, on the line
    // below, the load still shows.
    EXPECT_EQ (tamril::editor::cpuReadoutPercent (50.0f, now - perSecond / 2, now, perSecond), 0); // 0.5 s old
    EXPECT_EQ (tamril::editor::cpuReadoutPercent (50.0f, now - perSecond / 2 + 1, now, perSecond), 50);
}

TEST (TimerReadouts, ProgressCurve)
{
    using tamril::editor::analysisProgressCurve;
    // The second argument moves the curve even while the reported progress is 0: it gives 0.047 at
    // 1 and 0.28 at 3.5.
    EXPECT_NEAR (analysisProgressCurve (0.0f, 1.0f), 0.047f, 0.0005f);
    // A small second argument also holds reported progress back: 0.5 shows as 0.16 at 2 and
    // reaches 0.5 at 3.5.
    EXPECT_NEAR (analysisProgressCurve (0.5f, 2.0f), 0.16f, 1e-5f);
    EXPECT_NEAR (analysisProgressCurve (0.0f, 3.5f), 0.28f, 1e-5f);
    EXPECT_NEAR (analysisProgressCurve (0.5f, 3.5f), 0.5f, 1e-5f);
    // Unfinished progress stops at 0.96 here, however large the second argument. A reported 1.0
    // shows as full at once, even with a second argument of 0.
    EXPECT_NEAR (analysisProgressCurve (0.99f, 1000.0f), 0.96f, 1e-5f);
    EXPECT_EQ (analysisProgressCurve (1.0f, 0.0f), 1.0f);
    EXPECT_EQ (analysisProgressCurve (-1.0f, 20.0f), 0.0f);
}

//==============================================================================
TEST (EditorTimer, TimeReadoutShowsThePlayheadOrTheSongPosition)
{
    EditorRig rig;
    auto& ed = rig.ed();
    rig.setState (1);

    // These values repeat rows of the formatter test, so a failure here points at the tick and its
    // choice of source, not at the rounding.
    for (auto [seconds, text] : {std::pair<double, const char*>{125.5, "02:05.50"}, {6000.0, "100:00.00"}, {59.996, "01:00.00"}})
    {
        ed.playheadSeconds = seconds;
        rig.tick();
        EXPECT_EQ (ed.timeDisplayLabel.getText(), juce::String (text));
    }

    // While the song plays the read-out follows the transport, not the playhead.
    rig.importFile (rig.writeTone ("song.wav", 10.0));
    // The transport (7.25 s) and the playhead (1.0 s) are set apart so that the text tells which
    // of them was read.
    rig.processor().setPlaybackPosition (7.25);
    ed.songPlaying = true;
    ed.playheadSeconds = 1.0;
    rig.tick();
    EXPECT_EQ (ed.timeDisplayLabel.getText(), juce::String ("00:07.25"));

    // A playhead being dragged shows where it is dragged to.
    ed.timelineMouseState[4] = true;
    // The song still counts as playing here, so the drag has to win over the transport's 7.25 s.
    ed.playheadSeconds = 2.0;
    rig.tick();
    EXPECT_EQ (ed.timeDisplayLabel.getText(), juce::String ("00:02.00"));
}

TEST (EditorTimer, CpuReadoutEveryFifteenthTickWithItsColours)
{
    EditorRig rig;
    auto& ed = rig.ed();
    auto& p = rig.processor();
    // The stamp is 50 ms old and is taken anew at each call, so time spent in earlier ticks cannot
    // push it past the half-second limit.
    auto recent = []
    { return juce::Time::getHighResolutionTicks() - juce::Time::getHighResolutionTicksPerSecond() / 20; };

    // The tick counter is static and outlives a single editor. Without this reset, ticks counted
    // by an earlier test would shift the fifteenth one.
    Editor::cpuTick = 0;
    // The placeholder is a text no reading produces, so it shows that the first 14 ticks left the
    // label alone.
    ed.cpuValueLabel.setText ("--%", juce::dontSendNotification);
    p.cpuLoadPercent = 50.4f;
    p.lastBlockTicks = recent();
    rig.tick (14);
    EXPECT_EQ (ed.cpuValueLabel.getText(), juce::String ("--%"));
    rig.tick();
    EXPECT_EQ (ed.cpuValueLabel.getText(), juce::String ("50%"));
    EXPECT_EQ (ed.cpuValueLabel.findColour (juce::Label::textColourId), juce::Colours::white);
    EXPECT_EQ (ed.cpuValueLabel.findColour (juce::Label::outlineColourId), juce::Colour (0xff45a29e));

    // The colour is the expected text colour as ARGB.
    struct Case
    {
        float load;
        bool stale;
        const char* text;
        juce::uint32 colour;
    };
    // The colour goes by the rounded number, not the raw load: 50.4 shows 50 and stays white, 50.6
    // shows 51 and turns yellow, and 80.5 shows 80 and is still yellow although the raw load is
    // above 80. Red begins at 81.
    const Case cases[] = {
        {50.6f, false, "51%", 0xffffff00},
        {80.5f, false, "80%", 0xffffff00},
        {81.0f, false, "81%", 0xffff0000},
        {90.0f, true, "0%", 0xffffffff}, // the last block is older than 0.5 s
    };
    for (const auto& c : cases)
    {
        p.cpuLoadPercent = c.load;
        // Six tenths of a second is past the half-second limit, so the load of 90 must read 0% in
        // white instead of red.
        p.lastBlockTicks = c.stale ? juce::Time::getHighResolutionTicks() - juce::Time::getHighResolutionTicksPerSecond() * 6 / 10
                                   : recent();
        // The previous update fell on the last tick run, so a full period of 15 is needed before
        // the label changes again.
        rig.tick (15);
        EXPECT_EQ (ed.cpuValueLabel.getText(), juce::String (c.text)) << c.load;
        EXPECT_EQ (ed.cpuValueLabel.findColour (juce::Label::textColourId), juce::Colour (c.colour)) << c.load;
    }
}

TEST (EditorTimer, OutputMeterRisesAtOnceFallsSlowlyAndHoldsItsPeak)
{
    EditorRig rig;
    auto& m = rig.ed().outputMeter;
    auto& p = rig.processor();

    // The peaks are written straight into the processor, so no audio has to run. Different values
    // left and right would reveal swapped channels.
    p.outputPeakLeft = 0.5f;
    p.outputPeakRight = 0.25f;
    rig.tick();
    EXPECT_FLOAT_EQ (m.levelLeft, 0.5f);
    EXPECT_FLOAT_EQ (m.peakLeft, 0.5f);
    // The hold is counted in ticks and starts at 50 when a new peak arrives.
    EXPECT_EQ (m.holdLeft, 50);
    EXPECT_FLOAT_EQ (m.levelRight, 0.25f);

    p.outputPeakLeft = 0.0f;
    p.outputPeakRight = 0.0f;
    rig.tick();
    // A falling level keeps 65 % per tick: 0.5 * 0.65 = 0.325. The peak does not move while its
    // hold counts down.
    EXPECT_FLOAT_EQ (m.levelLeft, 0.325f);
    EXPECT_EQ (m.holdLeft, 49);
    EXPECT_FLOAT_EQ (m.peakLeft, 0.5f);

    // With the tick above this makes 50, which uses up the hold. The peak still stands on the tick
    // that brings the count to 0.
    rig.tick (49);
    EXPECT_EQ (m.holdLeft, 0);
    EXPECT_FLOAT_EQ (m.peakLeft, 0.5f);
    rig.tick();
    // The first tick after the hold lowers the peak to 85 %: 0.5 * 0.85 = 0.425.
    EXPECT_FLOAT_EQ (m.peakLeft, 0.425f);

    // Silent and settled: nothing changes any more.
    rig.tick (200);
    // The level must reach exactly zero. The peak may come to rest slightly above zero, as long as
    // it then stops changing.
    EXPECT_EQ (m.levelLeft, 0.0f);
    EXPECT_LT (m.peakLeft, 0.001f);
    const auto settled = m.peakLeft;
    rig.tick (5);
    EXPECT_EQ (m.peakLeft, settled);
}

//==============================================================================
TEST (EditorTimer, LoopRegionFollowsTheTabWhilePlaying)
{
    EditorRig rig;
    auto& ed = rig.ed();
    auto& p = rig.processor();
    rig.importFile (rig.writeTone ("song.wav", 20.0));
    ed.songPlaying = true; // the transport itself stays where it is (0 s)

    // Tab 1: the drum editor's range, looped only when longer than 0.05 s.
    rig.setState (4, Editor::editorExportTab);
    ed.drumEditor.rangeStartSeconds = 2.0;
    // A range of 0.04 s is under the limit. Its ends still reach the processor, and just the
    // looping stays off.
    ed.drumEditor.rangeEndSeconds = 2.04;
    rig.tick();
    EXPECT_DOUBLE_EQ (p.loopStartSeconds.load(), 2.0);
    EXPECT_DOUBLE_EQ (p.loopEndSeconds.load(), 2.04);
    EXPECT_FALSE (p.loopEnabled.load());
    ed.drumEditor.rangeEndSeconds = 6.0;
    rig.tick();
    EXPECT_TRUE (p.loopEnabled.load());

    // Tab 2: no loop at all, every tick.
    rig.setState (4, Editor::sampleExtractorTab);
    rig.tick();
    // The previous tab left 2.0 and 6.0 behind, so zeros here prove that the tick overwrites the
    // old region and does not merely switch the loop off.
    EXPECT_EQ (p.loopStartSeconds.load(), 0.0);
    EXPECT_EQ (p.loopEndSeconds.load(), 0.0);
    EXPECT_FALSE (p.loopEnabled.load());

    // Tab 0: the trim selection; the playhead follows the transport.
    rig.setState (4, Editor::aiSummaryTab);
    ed.trimStart = 3.0;
    ed.trimEnd = 9.0;
    // 4.5 s lies inside the selection of 3 to 9 s, so the playhead follows without a wrap.
    p.setPlaybackPosition (4.5);
    rig.tick();
    EXPECT_DOUBLE_EQ (p.loopStartSeconds.load(), 3.0);
    EXPECT_DOUBLE_EQ (p.loopEndSeconds.load(), 9.0);
    EXPECT_TRUE (p.loopEnabled.load());
    EXPECT_NEAR (ed.playheadSeconds, 4.5, 1e-3);

    // At the selection's end the song wraps to its start.
    p.setPlaybackPosition (9.0);
    // Standing exactly on the end already counts as having reached it. The tick then moves both
    // the playhead and the transport to 3.0 s.
    rig.tick();
    EXPECT_DOUBLE_EQ (ed.playheadSeconds, 3.0);
    EXPECT_NEAR (ed.getMasterPositionSeconds(), 3.0, 1e-3);

    // With the trim covering the whole song it wraps at the song's end.
    ed.trimStart = 0.0;
    // The song is 20 s long, so the end of the trim and the end of the song coincide.
    ed.trimEnd = 20.0;
    p.setPlaybackPosition (20.0);
    rig.tick();
    EXPECT_DOUBLE_EQ (ed.playheadSeconds, 0.0);
    EXPECT_NEAR (ed.getMasterPositionSeconds(), 0.0, 1e-3);
}

TEST (EditorTimer, SampleRateQuestionOnlyWithMaterial)
{
    EditorRig rig;
    auto& ed = rig.ed();
    auto& p = rig.processor();

    // Nothing loaded: the flag is taken and nothing shows.
    p.previousSampleRate = 44100.0;
    p.newSampleRate = 48000.0;
    // The tick clears this flag whether or not the question is shown, so a change that came before
    // any material does not bring up the question later.
    p.sampleRateChangePending = true;
    rig.tick();
    EXPECT_FALSE (p.sampleRateChangePending.load());
    EXPECT_FALSE (ed.sampleRateChangeOverlay.isVisible());

    // No file is opened. A path that is not empty is enough to count as material.
    ed.loadedFilePath = "/somewhere/song.wav";
    // The settings are opened first to show that the question closes them.
    ed.settingsOverlay.setVisible (true);
    // Just the flag is raised again. The two rates are still in the processor from above, and the
    // overlay has to take them from there.
    p.sampleRateChangePending = true;
    rig.tick();
    EXPECT_FALSE (p.sampleRateChangePending.load());
    EXPECT_TRUE (ed.sampleRateChangeOverlay.isVisible());
    EXPECT_FALSE (ed.settingsOverlay.isVisible());
    EXPECT_EQ (ed.sampleRateChangeOverlay.previousRate, 44100.0);
    EXPECT_EQ (ed.sampleRateChangeOverlay.newRate, 48000.0);
}

//==============================================================================
// The analysis duties of the tick while a job runs.
class EditorPollingTest : public ::testing::Test
{
protected:
    // Puts the editor into the middle of an analysis by hand: the fields a running job would have
    // are set directly and no job is started. Each test then drives the ticks itself.
    void SetUp() override
    {
        rig.setState (AppState::analysing);
        auto& ed = rig.ed();
        ed.serverBaseUrl = server.baseUrl();
        ed.activeSongName = "song_one";
        ed.statusPollingActive = true;
        // The start is read from the manual clock, so the elapsed time is 0 until a test advances
        // it.
        ed.pollingStartMs = clock.nowMs();
        // Starting from 0 makes the 60th tick of a test the first one that polls.
        ed.statusPollTickCounter = 0;
    }

    // Counts what reached the server. Whether the editor still waits for an answer is a separate
    // matter, told by statusRequestInFlight.
    size_t statusRequests() const { return server.requests ("/status").size(); }

    // Members are built in this order and destroyed in reverse. The editor is therefore created
    // after the clock and the server, and is gone before either of them.
    tamril::platform::ManualClock clock;
    tamril::platform::ScopedClock useClock{clock};
    tamril::test::FakeCloudServer server;
    EditorRig rig;
};

TEST_F (EditorPollingTest, OnePollEverySixtyTicksAfterThePreviousReplyNeverTwoAtOnce)
{
    auto& ed = rig.ed();
    // A progress of 0.4 is an unfinished job, so polling continues after the reply.
    server.on ("POST", "/status", tamril::test::FakeCloudServer::Reply::json (juce::JSON::parse (R"({"progress": 0.4})")));

    rig.tick (59);
    EXPECT_FALSE (ed.statusRequestInFlight);
    rig.tick();
    EXPECT_TRUE (ed.statusRequestInFlight);

    // The reply cannot be handled while the loop does not run: however many
    // ticks pass meanwhile, no second request starts and nothing is counted.
    rig.tick (300);
    EXPECT_TRUE (ed.statusRequestInFlight);
    // The counter rests at 0 while a request is open, so the next interval starts with the handled
    // reply and not with the sending.
    EXPECT_EQ (ed.statusPollTickCounter, 0);

    ASSERT_TRUE (pumpUntil ([&]
                            { return !ed.statusRequestInFlight; }));
    EXPECT_EQ (statusRequests(), 1u);
    // The song name in the request body comes from activeSongName, set in SetUp.
    EXPECT_EQ (juce::JSON::parse (juce::String (server.requests ("/status")[0].body)).getProperty ("song_name", {}).toString(),
               juce::String ("song_one"));

    // The next one comes on the 60th tick after the reply was handled.
    rig.tick (59);
    EXPECT_FALSE (ed.statusRequestInFlight);
    rig.tick();
    EXPECT_TRUE (ed.statusRequestInFlight);
    ASSERT_TRUE (pumpUntil ([&]
                            { return !ed.statusRequestInFlight; }));
    EXPECT_EQ (statusRequests(), 2u);
}

TEST_F (EditorPollingTest, AReplyOfAnEndedJobIsDropped)
{
    auto& ed = rig.ed();
    server.on ("POST", "/status", tamril::test::FakeCloudServer::Reply::json (juce::JSON::parse (R"({"progress": 0.4})")));
    rig.tick (60);
    ASSERT_TRUE (ed.statusRequestInFlight);

    // The poll ends and posts its outcome while the message loop is held;
    // the job moves on before the outcome is taken: it is dropped.
    ASSERT_TRUE (tamril::platform::waitForWorkers (10000));
    // The request has been served and its worker is done, so what remains is the outcome waiting
    // in the message queue.
    EXPECT_EQ (statusRequests(), 1u);
    // The generation changes between the sending and the handling of the reply, which marks the
    // reply as belonging to an older job.
    ed.analysisGeneration->fetch_add (1);
    tamril::test::pumpFor (200);
    // A handled reply would have cleared this flag, as in the test above. That it is still set
    // shows the outcome was dropped without touching the editor.
    EXPECT_TRUE (ed.statusRequestInFlight);
}

TEST_F (EditorPollingTest, TimeOutAfter600000MsEndsTheJob)
{
    auto& ed = rig.ed();

    // Exactly 600000 ms is still within the limit. The job ends once the elapsed time is larger,
    // which the single millisecond added below achieves.
    clock.advance (600000);
    rig.tick();
    EXPECT_EQ (ed.appState, AppState::analysing);
    EXPECT_EQ (rig.fake().count (FakePlatformServices::Kind::notice), 0);

    // A request in flight defers the time-out until its reply is handled.
    clock.advance (1);
    // The flag is set by hand with no request behind it, which is why the server count further
    // down can stay at 0.
    ed.statusRequestInFlight = true;
    rig.tick (5);
    EXPECT_EQ (ed.appState, AppState::analysing);

    ed.statusRequestInFlight = false;
    rig.tick();
    EXPECT_EQ (ed.appState, AppState::modeChosen);
    EXPECT_FALSE (ed.statusPollingActive.load());
    EXPECT_FALSE (ed.statusRequestInFlight);
    const auto* notice = rig.fake().lastOf (FakePlatformServices::Kind::notice);
    // The assertion ends the test before a null notice could be dereferenced below.
    ASSERT_NE (notice, nullptr);
    EXPECT_EQ (notice->title, juce::String ("TAMRIL - Analysis Error"));
    EXPECT_TRUE (notice->message.contains ("TAMRIL-408-TIMEOUT"));
    EXPECT_TRUE (notice->message.contains ("Analysis timed out"));
    EXPECT_TRUE (notice->message.contains ("The server took too long to finish analysis. Please try again."));
    // Seven ticks have run so far, well short of the 60 that lead to a poll.
    EXPECT_EQ (statusRequests(), 0u);

    // Later ticks neither poll nor time out again.
    rig.tick (120);
    // 120 ticks are two full poll intervals, enough for a poll or a second notice to show if the
    // job had not really ended.
    EXPECT_EQ (rig.fake().count (FakePlatformServices::Kind::notice), 1);
    EXPECT_EQ (statusRequests(), 0u);
}

TEST_F (EditorPollingTest, ProgressDisplayEasesTowardTheCurve)
{
    auto& ed = rig.ed();
    // With polling off, the tick neither sends a request nor checks the time-out, and the easing
    // is seen by itself.
    ed.statusPollingActive = false;
    ed.analysisProgress = 1.0f;
    ed.shownProgress = 0.5f;
    rig.tick();
    // For a progress of 1.0 the curve gives 1.0. One tick closes 15 % of the gap of 0.5, so 0.5
    // becomes 0.575.
    EXPECT_NEAR (ed.shownProgress, 0.5f + 0.5f * 0.15f, 1e-6f);
    EXPECT_GT (ed.analysisEnergy, 0.0f);
}

//==============================================================================
TEST (EditorThumbnails, FirstLengthResetsViewTrimAndPlayheadOnce)
{
    EditorRig rig;
    auto& ed = rig.ed();
    const auto song = rig.writeTone ("song.wav", 30.0, 8000.0);

    // After a drop (state 1) the whole song shows.
    rig.importFile (song);
    EXPECT_EQ (ed.visibleStart, 0.0);
    EXPECT_NEAR (ed.visibleEnd, 30.0, 1e-3);
    EXPECT_NEAR (ed.trimEnd, 30.0, 1e-3);
    EXPECT_NEAR (ed.extractorOverviewBar.totalEnd, 30.0, 1e-3);

    // The fields after the two trim flags are the values expected once the thumbnail has reported
    // its change.
    struct Case
    {
        int state;
        bool trimUserSet, trimFromSnapshot;
        double visibleEnd, trimEnd;
        bool resetDone;
    };
    const Case cases[] = {
        {AppState::results, false, false, 25.0, 30.0, true},   // a loaded project opens on its first 25 s
        {AppState::results, false, true, 25.0, 7.0, true},     // a trim from a snapshot survives
        {AppState::fileLoaded, true, false, 12.0, 7.0, false}, // the user moved the trim: nothing resets
    };
    for (const auto& c : cases)
    {
        rig.setState (c.state);
        // These starting values differ from what a reset writes, so each field that changes or
        // survives can be told apart.
        ed.visibleStart = 1.0;
        ed.visibleEnd = 12.0;
        ed.trimStart = 2.0;
        ed.trimEnd = 7.0;
        ed.playheadSeconds = 5.0;
        ed.trimUserSet = c.trimUserSet;
        ed.trimRestoredFromSnapshot = c.trimFromSnapshot;
        // The reset is armed anew for each row. A row that resets must spend it, and the row with
        // a trim set by the user must leave it armed.
        ed.pendingViewReset = true;
        // The listener is called directly, so the result is there at once without running the
        // message loop.
        ed.changeListenerCallback (&ed.trackThumbnail);

        EXPECT_EQ (ed.visibleEnd, c.visibleEnd) << c.state;
        EXPECT_EQ (ed.trimEnd, c.trimEnd) << c.state;
        EXPECT_EQ (ed.playheadSeconds, c.resetDone ? 0.0 : 5.0) << c.state;
        EXPECT_EQ (ed.pendingViewReset, !c.resetDone) << c.state;
    }

    // While the pattern preview plays, the view stays but the reset is spent.
    ed.trimUserSet = false;
    ed.pendingViewReset = true;
    // The state is still the last row's, with the view ending at 12 s. Without the preview a reset
    // would change that end.
    ed.sequencerPlayButton.activeState = true;
    ed.changeListenerCallback (&ed.trackThumbnail);
    EXPECT_FALSE (ed.pendingViewReset);
    EXPECT_EQ (ed.visibleEnd, 12.0);
}

TEST (EditorThumbnails, KickSnareAndTomStemsRedrawTheirLanes)
{
    using namespace tamril::drums;
    EditorRig rig;
    auto& ed = rig.ed();
    auto& lanes = ed.drumEditor.lanes;
    // Gives each lane a valid cached image. A lane asked to redraw drops its cache, so an invalid
    // image is the sign of a redraw.
    auto fillCaches = [&]
    {
        for (auto* lane : lanes)
            lane->paintCache = juce::Image (juce::Image::ARGB, 4, 4, true);
    };

    fillCaches();
    ed.changeListenerCallback (ed.laneThumbnails[indexOf (analysisHiHats)]);
    for (auto* lane : lanes)
        EXPECT_TRUE (lane->paintCache.isValid());

    // The hi-hats dropped no cache, so all lanes are still filled here. The toms' stem must clear
    // three lanes together: kick, snare and toms.
    ed.changeListenerCallback (ed.laneThumbnails[indexOf (analysisToms)]);
    for (int l = 0; l < lanes.size(); ++l)
        EXPECT_EQ (lanes[l]->paintCache.isValid(), l != indexOf (laneKick) && l != indexOf (laneSnare) && l != indexOf (laneToms)) << l;

    // A stem thumbnail changes nothing.
    fillCaches();
    ed.changeListenerCallback (ed.stemThumbnails[0]);
    for (auto* lane : lanes)
        EXPECT_TRUE (lane->paintCache.isValid());
}
