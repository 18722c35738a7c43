// The editor's side of a cloud analysis without a service: the checks before
// a job, the job's steps, the error display and its overlay, the developer
// error preview and the status result handler.

#include "cloud/AnalysisJob.h"
#include "cloud/CloudEditorRig.h"
#include "cloud/CloudFixtures.h"
#include "cloud/FakeCloudServer.h"
#include "cloud/StatusPoll.h"
#include "cloud/StatusReply.h"
#include "drums/DrumInstruments.h"
#include "platform/Clock.h"
#include "support/MouseEvents.h"
#include "support/ProjectFixture.h"

#include <gtest/gtest.h>

using namespace tamril;
using namespace tamril::test;
using Kind = FakePlatformServices::Kind;
using StepKind = cloud::AnalysisJobStep::Kind;

namespace
{
// Fills the fields the steps in these tests share. The error stays default-constructed, so a
// failed step needs its error set afterwards.
cloud::AnalysisJobStep step (StepKind kind, int generation, const juce::String& text = {}, const juce::File& file = {})
{
    cloud::AnalysisJobStep s;
    s.kind = kind;
    s.generation = generation;
    s.text = text;
    s.uploadFile = file;
    return s;
}

// Puts a small real file below the cache folder, which is what lets the editor treat it as its own
// upload and delete it. The content is plain text, because nothing here decodes it. Each test
// builds its rig before calling this.
juce::File makeCacheFile (const juce::String& name)
{
    auto f = cloud::cacheFolder().getChildFile (name);
    // The folder has to exist first, or writing the text would fail and leave no file.
    f.getParentDirectory().createDirectory();
    f.replaceWithText ("audio");
    return f;
}

// Puts the editor into the analysing state with polling running, as an
// accepted job leaves it.
void pretendPolling (Editor& e)
{
    // Each field gets a value that differs from what an ended job leaves behind, so a reset that
    // was left out shows up in the checks.
    e.appState = AppState::analysing;
    e.statusPollingActive = true;
    e.statusRequestInFlight = true;
    // The number only has to be non-zero, since an error sets the polling start back to 0.
    e.pollingStartMs = 5;
}
} // namespace

// Runs sendToAIEngine three times on one imported file: with a selection just too short, with one
// of exactly the minimum, and with the user's own file recorded as the previous upload.
TEST (CloudEditor, SelectionIsCheckedBeforeAJobStarts)
{
    CloudEditorRig rig;
    auto& e = rig.e();
    auto& p = *rig.processor;
    // With nothing listening on this port, a job that passes the selection check still ends by
    // itself with a network error, so no service is needed.
    e.serverBaseUrl = "http://127.0.0.1:" + juce::String (unusedLoopbackPort());
    rig.shortenTimeouts();
    // Twelve seconds leave room for both selections below, which start at 1.0 and end at 10.9989
    // and 11.0.
    const auto source = writeTestWav (rig.home.temp().getChildFile ("quiet take.wav"), 12.0);
    ASSERT_TRUE (importAudio (e, source));
    e.chooseAnalysisMode ("DRUMS_ONLY");

    // Something sounds: a refused selection still stops it.
    e.songPlaying = true;
    // The flags are set by hand, without real playback, so that the refused start has something to
    // switch off on the editor, the buttons and the processor.
    e.playButton.activeState = true;
    e.metronomeEnabled = true;
    e.metronomeButton.activeState = true;
    p.metronomeOn = true;
    // These beats are followed twice: the refused start leaves them in the processor's metronome
    // list, and the accepted start empties this grid.
    e.gridBeatTimes[0] = {0.5, 1.0};

    // The selection is 9.9989 s long, 1.1 ms under the minimum. With one decimal it reads "10.0s"
    // in the message, so the check has to use the unrounded length.
    e.trimStart = 1.0;
    e.trimEnd = 1.0 + 9.9989;
    const int before = e.analysisGeneration->load();
    e.sendToAIEngine();

    EXPECT_EQ (e.appState, AppState::modeChosen);
    // A refused start raises the generation too, so the accepted one further down arrives at
    // before + 2.
    EXPECT_EQ (e.analysisGeneration->load(), before + 1);
    EXPECT_FALSE (e.songPlaying);
    EXPECT_FALSE (e.playButton.activeState);
    EXPECT_FALSE (e.metronomeEnabled);
    EXPECT_FALSE (e.metronomeButton.activeState);
    EXPECT_FALSE (p.metronomeOn.load());
    EXPECT_EQ (p.metronomeBeatTimes, juce::Array<double> ({0.5, 1.0}));

    // The count is asserted before lastOf, because the lines after it dereference the returned
    // pointer.
    ASSERT_EQ (rig.desktop().count (Kind::notice), 1);
    const auto* box = rig.desktop().lastOf (Kind::notice);
    EXPECT_EQ (box->icon, platform::PlatformServices::Icon::warning);
    EXPECT_EQ (box->title, "TAMRIL - Analysis Error");
    EXPECT_EQ (box->message, "Selection too short\nSelected audio is 10.0s. Minimum required duration is 10 seconds.\n"
                             "Error Code: TAMRIL-400-MINLEN");
    // The box is recorded during the call, but the overlay only appears once messages are pumped.
    ASSERT_TRUE (pumpUntil ([&]
                            { return e.analysisErrorOverlay.isVisible(); }));
    EXPECT_EQ (e.analysisErrorOverlay.errorCode, "TAMRIL-400-MINLEN");
    EXPECT_EQ (e.analysisErrorOverlay.errorTitle, "Selection too short");

    // A previous job's upload goes at the next start only when it is ours.
    const auto ours = makeCacheFile ("0123.flac");
    e.tempAudioFile = ours;
    e.trimEnd = 11.0; // exactly 10 s
    e.sendToAIEngine();
    // Nothing is pumped between the call and these checks, so they see what the start itself has
    // set by the time it returns.
    EXPECT_EQ (e.appState, AppState::analysing);
    EXPECT_EQ (e.analysisGeneration->load(), before + 2);
    EXPECT_EQ (e.analysisStatusText, "Connecting to Server...");
    EXPECT_EQ (e.activeSongName, "quiet take");
    EXPECT_FALSE (ours.exists());
    EXPECT_EQ (e.tempAudioFile, juce::File());
    // The tempo, anchor and grid of the previous song are cleared at the start, so the beats set
    // above must be gone although no result has arrived.
    EXPECT_DOUBLE_EQ (e.sessionBpm, 0.0);
    EXPECT_DOUBLE_EQ (e.primaryAnchor, -1.0);
    EXPECT_TRUE (e.gridBeatTimes[0].isEmpty());

    // Nobody listens at the address: the job ends with a coded error.
    ASSERT_TRUE (waitForJobEnd (e));
    EXPECT_EQ (e.appState, AppState::modeChosen);
    EXPECT_TRUE (rig.desktop().lastOf (Kind::notice)->message.endsWith ("Error Code: TAMRIL-000-NET"));

    // The user's own file named as the upload is forgotten, never deleted.
    e.tempAudioFile = source;
    e.sendToAIEngine();
    EXPECT_TRUE (source.existsAsFile());
    EXPECT_EQ (e.tempAudioFile, juce::File());
    // The last job is brought to its end before the rig goes out of scope.
    ASSERT_TRUE (waitForJobEnd (e));
}

// Sends one step of each kind used here with the previous generation and expects no trace of it,
// then sends current steps to show that the generation alone made the difference.
TEST (CloudEditor, StepsOfAnEarlierJobChangeNothing)
{
    CloudEditorRig rig;
    auto& e = rig.e();
    // A fixed clock makes the polling start an exact number to compare. The clock is declared
    // before the object that installs it, so it is still alive when that object is destroyed.
    platform::ManualClock clock (777000);
    platform::ScopedClock useClock (clock);

    e.appState = AppState::analysing;
    e.activeSongName = "current";
    e.analysisStatusText = "Compressing to FLAC...";
    const int current = e.analysisGeneration->load();
    const int earlier = current - 1;
    // The earlier job's step names a file that really exists. If the step were obeyed, this file
    // would become the current job's upload.
    const auto upload = makeCacheFile ("earlier.flac");

    // An outdated failure would do the most harm, since it would end the running job and show a
    // box. The notice count of 0 below rules that out.
    auto failed = step (StepKind::failed, earlier);
    failed.error = {"TAMRIL-503-BUSY", "Servers are currently busy", "busy"};
    for (const auto& s : {step (StepKind::statusText, earlier, "Waking up GPU..."), step (StepKind::songName, earlier, "old"),
                          step (StepKind::uploadStarted, earlier, "Uploading...", upload), failed,
                          step (StepKind::accepted, earlier, "old_song")})
        e.handleAnalysisJobStep (s);

    EXPECT_EQ (e.appState, AppState::analysing);
    EXPECT_EQ (e.activeSongName, "current");
    EXPECT_EQ (e.analysisStatusText, "Compressing to FLAC...");
    EXPECT_EQ (e.tempAudioFile, juce::File());
    EXPECT_FALSE (e.statusPollingActive.load());
    EXPECT_EQ (rig.desktop().count (Kind::notice), 0);

    // The current job's steps do their work.
    e.handleAnalysisJobStep (step (StepKind::uploadStarted, current, "Uploading to Cloudflare (Direct)...", upload));
    // This one step carries both the file to clean up later and the text to display.
    EXPECT_EQ (e.tempAudioFile, upload);
    EXPECT_EQ (e.analysisStatusText, "Uploading to Cloudflare (Direct)...");
    // A count left over from before must not shorten the new job's allowance of failed polls, so
    // acceptance has to bring it back to 0.
    e.statusPollFailureCount = 3;
    e.handleAnalysisJobStep (step (StepKind::accepted, current, {}));
    EXPECT_EQ (e.activeSongName, "current"); // an empty name keeps the job's
    EXPECT_TRUE (e.statusPollingActive.load());
    // This is the manual clock's time, so the polling start is taken when the job is accepted.
    EXPECT_EQ (e.pollingStartMs.load(), 777000);
    EXPECT_EQ (e.statusPollFailureCount.load(), 0);
    e.handleAnalysisJobStep (step (StepKind::accepted, current, "0a1b2c3d_Song"));
    EXPECT_EQ (e.activeSongName, "0a1b2c3d_Song");
}

// Follows showAnalysisError through its stages: the job's state is reset and its upload removed
// during the call, the box is recorded, and the overlay comes up later from the message loop.
TEST (CloudEditor, AnErrorEndsTheJobAndShowsTheBoxThenTheOverlay)
{
    CloudEditorRig rig;
    auto& e = rig.e();
    pretendPolling (e);
    e.statusPollFailureCount = 3;
    e.activeSongName = "song";
    e.analysisStatusText = "Separating";
    const auto upload = makeCacheFile ("job.flac");
    e.tempAudioFile = upload;
    const int before = e.analysisGeneration->load();

    // All three texts are empty on purpose. The box joins title, message and code as
    // "title\nmessage\nError Code: code", which leaves "\n\nError Code: " here, while the overlay
    // has to substitute defaults.
    e.showAnalysisError ({}, {}, {});

    // Raising the generation is what makes steps and poll outcomes still on their way for this job
    // count as outdated.
    EXPECT_EQ (e.analysisGeneration->load(), before + 1);
    EXPECT_FALSE (e.statusPollingActive.load());
    EXPECT_FALSE (e.statusRequestInFlight);
    EXPECT_EQ (e.statusPollFailureCount.load(), 0);
    EXPECT_EQ (e.pollingStartMs.load(), 0);
    EXPECT_EQ (e.activeSongName, "");
    EXPECT_EQ (e.analysisStatusText, "");
    // Without a job the progress is -1, which keeps it apart from a job that has reported 0.
    EXPECT_FLOAT_EQ (e.analysisProgress, -1.0f);
    EXPECT_EQ (e.appState, AppState::modeChosen);
    EXPECT_FALSE (upload.exists());
    EXPECT_EQ (e.tempAudioFile, juce::File());

    // The box shows the texts as they are, the overlay (after the box) fills them in.
    EXPECT_EQ (rig.desktop().lastOf (Kind::notice)->message, "\n\nError Code: ");
    EXPECT_FALSE (e.analysisErrorOverlay.isVisible());
    ASSERT_TRUE (pumpUntil ([&]
                            { return e.analysisErrorOverlay.isVisible(); }));
    EXPECT_EQ (e.analysisErrorOverlay.errorTitle, "Analysis interrupted");
    EXPECT_EQ (e.analysisErrorOverlay.errorMessage, "An unexpected error occurred during analysis.");
    EXPECT_EQ (e.analysisErrorOverlay.errorCode, "TAMRIL-500-GPU");
    // The overlay covers the whole editor, not just its panel, so a click beside the panel still
    // reaches it.
    EXPECT_EQ (e.analysisErrorOverlay.getBounds(), e.getLocalBounds());

    // An upload in a folder whose name only begins like the cache stays.
    const auto lookalike = rig.home.temp().getChildFile ("TAMRIL_Cache_old/job.flac");
    // The rule has to compare whole folder names. A test on the leading characters of the path
    // alone could take this folder for the cache and delete a file that is not the editor's.
    lookalike.getParentDirectory().createDirectory();
    lookalike.replaceWithText ("audio");
    e.tempAudioFile = lookalike;
    e.showAnalysisError ("TAMRIL-408-TIMEOUT", "Analysis timed out", "Too long.");
    EXPECT_TRUE (lookalike.existsAsFile());
    EXPECT_EQ (rig.desktop().lastOf (Kind::notice)->message, "Analysis timed out\nToo long.\nError Code: TAMRIL-408-TIMEOUT");
}

// Works through the buttons on one overlay, in an order where copying and contacting support leave
// it open, retrying replaces it with a new error, and closing ends it.
TEST (CloudEditor, OverlayButtonsCopyContactRetryAndClose)
{
    CloudEditorRig rig;
    auto& e = rig.e();
    auto& overlay = e.analysisErrorOverlay;

    // No audio has been imported in this rig, which is why the retry further down fails at the
    // selection check instead of starting a job.
    e.showAnalysisError ("TAMRIL-000-NET", "Connection failed", "Could not reach the server. Check your internet connection.");
    ASSERT_TRUE (pumpUntil ([&]
                            { return overlay.isVisible(); }));

    // triggerClick only posts the click, so its effect has to be waited for. Where a test needs
    // the state right after a click, it calls onClick directly.
    overlay.copyButton.triggerClick();
    ASSERT_TRUE (pumpUntil ([&]
                            { return overlay.copyButton.getButtonText() == "Copied"; }));
    EXPECT_EQ (rig.desktop().clipboard, "TAMRIL-000-NET");
    EXPECT_TRUE (overlay.isVisible());

    // Clearing the clipboard first proves that the support button copies the code itself, and that
    // the earlier copy is not what is found.
    rig.desktop().clipboard.clear();
    overlay.contactSupportButton.triggerClick();
    ASSERT_TRUE (pumpUntil ([&]
                            { return rig.desktop().count (Kind::openUrl) == 1; }));
    EXPECT_EQ (rig.desktop().clipboard, "TAMRIL-000-NET");
    EXPECT_TRUE (rig.desktop().lastOf (Kind::openUrl)->text.endsWith ("code=TAMRIL-000-NET"));
    EXPECT_TRUE (overlay.isVisible());

    // Retry checks the selection again: with none it reports that at once,
    // and the next overlay starts with "Copy" again.
    overlay.retryButton.onClick();
    // Because onClick ran directly, these two lines see the moment between the new box and its
    // overlay: the second notice is there and the old overlay is hidden.
    EXPECT_EQ (rig.desktop().count (Kind::notice), 2);
    EXPECT_FALSE (overlay.isVisible());
    ASSERT_TRUE (pumpUntil ([&]
                            { return overlay.isVisible(); }));
    EXPECT_EQ (overlay.errorCode, "TAMRIL-400-MINLEN");
    EXPECT_EQ (overlay.copyButton.getButtonText(), "Copy");

    overlay.closeErrorButton.triggerClick();
    ASSERT_TRUE (pumpUntil ([&]
                            { return !overlay.isVisible(); }));
    // The pause gives an unwanted further box time to appear. An ordinary error is followed by
    // nothing when it is closed.
    pumpFor (100);
    EXPECT_EQ (rig.desktop().count (Kind::notice), 2);

    // The panel's buttons sit where the layout puts them on a full panel.
    const auto panel = overlay.panelBounds;
    // Subtracting the panel's position makes the rectangles relative to the panel, wherever it
    // lies in the editor. The copy button, for example, spans 214 to 266 across and the support
    // button starts at 286.
    EXPECT_EQ (overlay.copyButton.getBounds() - panel.getPosition(), juce::Rectangle<int> (214, 135, 52, 22));
    EXPECT_EQ (overlay.contactSupportButton.getBounds() - panel.getPosition(), juce::Rectangle<int> (286, 108, 154, 38));
    EXPECT_EQ (overlay.retryButton.getBounds() - panel.getPosition(), juce::Rectangle<int> (18, 184, 96, 28));
    EXPECT_EQ (overlay.closeErrorButton.getBounds() - panel.getPosition(), juce::Rectangle<int> (354, 184, 96, 28));
}

// Walks through the preview samples with the closing button, and checks during the first one that
// the other ways of hiding the overlay do not move on to the next.
TEST (CloudEditor, ErrorPreviewShowsThreeSamplesOneAfterEachClose)
{
    {
        // A value with a leading blank does not switch the preview on. The inner scope destroys
        // this rig and then unsets the variable before the second half sets it again.
        ScopedEnv env ("TAMRIL_PREVIEW_ERROR", " 1");
        CloudEditorRig rig;
        pumpFor (800);
        EXPECT_EQ (rig.desktop().count (Kind::notice), 0);
    }

    // The variable is set before the rig is built, so it is in place when the editor is
    // constructed, and it outlasts the editor.
    ScopedEnv env ("TAMRIL_PREVIEW_ERROR", "1");
    CloudEditorRig rig;
    auto& e = rig.e();
    auto& overlay = e.analysisErrorOverlay;
    const juce::StringArray expected{"TAMRIL-503-BUSY", "TAMRIL-408-TIMEOUT", "TAMRIL-502-UPLOAD"};
    for (int i = 0; i < expected.size(); ++i)
    {
        // The code is part of the condition because visibility alone would not tell this sample
        // from the one before.
        ASSERT_TRUE (pumpUntil ([&]
                                { return overlay.isVisible() && overlay.errorCode == expected[i]; }))
            << i;
        EXPECT_EQ (rig.desktop().count (Kind::notice), i + 1);
        EXPECT_EQ (e.appState, AppState::modeChosen); // even with no file loaded

        // Escape, a click outside the panel and the X hide the overlay but
        // show no further sample (before, each of them advanced the preview).
        if (i == 0)
        {
            // The X in the corner and the closing button used further down are two different
            // buttons, and only the latter advances the preview.
            const std::vector<std::pair<const char*, std::function<void()>>> otherWays{
                {"escape", [&]
                 { overlay.keyPressed (juce::KeyPress (juce::KeyPress::escapeKey)); }},
                {"outside", [&]
                 { overlay.mouseDown (press (overlay, 2.0f, 2.0f)); }},
                {"X", [&]
                 { overlay.closeButton.triggerClick(); }},
            };
            for (const auto& [name, hide] : otherWays)
            {
                hide();
                // The X is clicked through the message loop, so its effect needs this pause, which
                // also gives a wrongly advanced sample time to show.
                pumpFor (50);
                EXPECT_FALSE (overlay.isVisible()) << name;
                EXPECT_EQ (rig.desktop().count (Kind::notice), 1) << name;
                EXPECT_EQ (overlay.errorCode, expected[0]) << name;
                // Shown again by hand, so that the next way, and finally the closing button, has a
                // visible overlay to act on.
                overlay.setVisible (true);
            }
        }
        overlay.closeErrorButton.onClick();
        EXPECT_FALSE (overlay.isVisible());
        // Closing the first sample makes the count 2 and the second makes it 3. After the third, i
        // + 2 would be 4, but there is no fourth sample, so it stays at 3.
        EXPECT_EQ (rig.desktop().count (Kind::notice), juce::jmin (i + 2, 3)); // the next sample's box at once
    }
    EXPECT_EQ (overlay.errorTitle, "Audio upload failed");
    EXPECT_EQ (overlay.errorMessage, "Could not upload the audio file to storage.");

    // After the third, closing shows nothing more, and real errors close normally.
    pumpFor (300);
    EXPECT_EQ (rig.desktop().count (Kind::notice), 3);
    e.showAnalysisError ("TAMRIL-000-NET", "Connection failed", "x");
    ASSERT_TRUE (pumpUntil ([&]
                            { return overlay.isVisible(); }));
    overlay.closeErrorButton.triggerClick();
    pumpFor (300);
    // The fourth notice is the real error's own box, so closing it added none.
    EXPECT_EQ (rig.desktop().count (Kind::notice), 4);
    EXPECT_FALSE (overlay.isVisible());
}

// Feeds poll outcomes straight into the handler: four failures, one success, then five failures.
// Only failures in a row may end the job.
TEST (CloudEditor, FailedPollsAreCountedAndTheFifthEndsTheJob)
{
    CloudEditorRig rig;
    auto& e = rig.e();
    pretendPolling (e);

    cloud::StatusPollOutcome failed;
    // The outcome has to carry the current generation, or the handler would drop it without
    // counting.
    failed.generation = e.analysisGeneration->load();
    failed.statusCode = 502;
    failed.body = "{\"error\": \"bad gateway\"}";
    for (int i = 1; i <= 4; ++i)
    {
        // Set again on each pass because the handler clears it, and every outcome has to free the
        // way for the next request.
        e.statusRequestInFlight = true;
        e.handleStatusResult (failed);
        EXPECT_EQ (e.statusPollFailureCount.load(), i);
        EXPECT_FALSE (e.statusRequestInFlight);
        EXPECT_EQ (e.appState, AppState::analysing);
    }

    // An answered poll publishes progress and message, and the count starts again.
    cloud::StatusPollOutcome running;
    running.generation = failed.generation;
    running.statusCode = 200;
    running.body = R"({"progress": 0.5, "message": "Separating drums"})";
    // The reply is parsed from the same body, so the two halves of the outcome agree as they would
    // after a real poll.
    running.reply = cloud::parseStatusReply (running.body);
    e.statusRequestInFlight = true;
    e.handleStatusResult (running);
    EXPECT_EQ (e.statusPollFailureCount.load(), 0);
    EXPECT_FLOAT_EQ (e.analysisProgress, 0.5f);
    EXPECT_EQ (e.analysisStatusText, "Separating drums");
    EXPECT_FALSE (e.statusRequestInFlight);

    // All five are needed because the success set the count back to 0. Had the earlier four still
    // counted, the first of these would already have ended the job.
    for (int i = 0; i < 5; ++i)
        e.handleStatusResult (failed);
    EXPECT_EQ (e.appState, AppState::modeChosen);
    const auto* box = rig.desktop().lastOf (Kind::notice);
    ASSERT_NE (box, nullptr);
    EXPECT_EQ (box->message, "Status check failed\nLost connection to the server while checking analysis progress.\n"
                             "Error Code: TAMRIL-502-POLL");

    // Outcomes of the job that just ended are dropped.
    e.handleStatusResult (running);
    // The old outcome reports 0.5, so a progress still at -1 shows that it was ignored.
    EXPECT_FLOAT_EQ (e.analysisProgress, -1.0f);
}

// Hands the handler a finished outcome whose project folder is already on disk, so loading is
// tested without a download. The user's lane settings are put in beforehand and looked for
// afterwards in both the controls and the processor.
TEST (CloudEditor, AFinishedResultLoadsWithoutTouchingTheSessionsControls)
{
    CloudEditorRig rig;
    auto& e = rig.e();
    auto& p = *rig.processor;
    ProjectFixtureOptions o;
    o.category = "Isolated_Drums";
    o.song = "Break Beat";
    o.fullMix = false;
    const auto f = writeProjectFixture (e.libraryFolder, o);

    // The reply carries the analysis keys; a session key in it is no edit to apply.
    auto reply = juce::JSON::parse (juce::JSON::toString (f.analysis));
    // The reply was copied through its JSON text because a juce::var shares its object by
    // reference. Without that, these properties would also end up in the fixture's analysis.
    reply.getDynamicObject()->setProperty ("progress", 1.0);
    reply.getDynamicObject()->setProperty ("message", "Done");
    reply.getDynamicObject()->setProperty ("user_bpm", 100.0);

    // The lanes as the user left them before the job.
    using namespace tamril::drums;
    auto& kick = *e.drumEditor.lanes[indexOf (laneKick)];
    // The values are set without notification, so the controls do not announce them to the
    // processor. Finding them there at the end means that loading the result sent them.
    kick.volumeSlider.setValue (0.6, juce::dontSendNotification);
    kick.panSlider.setValue (-0.3, juce::dontSendNotification);
    kick.threshold = 0.2f;
    kick.attackSlider.setValue (10.0, juce::dontSendNotification);
    kick.releaseSlider.setValue (120.0, juce::dontSendNotification);
    e.drumEditor.lanes[indexOf (laneSnare)]->muteButton.setToggleState (true, juce::dontSendNotification);
    e.drumEditor.lanes[indexOf (laneRide)]->soloButton.setToggleState (true, juce::dontSendNotification);
    e.sampleExtractor.padSettings[3][1].pitch = 5.0;

    pretendPolling (e);
    // The job's name has a prefix that the song's folder lacks. After loading, the name must be
    // the plain "Break Beat".
    e.activeSongName = "0a1b2c3d_Break Beat";
    const auto upload = makeCacheFile ("job.flac");
    e.tempAudioFile = upload;

    cloud::StatusPollOutcome done;
    done.generation = e.analysisGeneration->load();
    done.statusCode = 200;
    done.body = juce::JSON::toString (reply);
    done.reply = cloud::parseStatusReply (done.body);
    // The outcome claims a successful download, and the folder given next is the fixture's, so the
    // handler has real stems to load.
    done.downloadAttempted = done.downloadSucceeded = true;
    done.projectFolder = f.projectFolder;

    // The outdated copy goes in first, while the job is still running. It is complete apart from
    // its generation, so it would load if that were not compared.
    auto stale = done;
    stale.generation -= 1;
    e.handleStatusResult (stale);
    EXPECT_EQ (e.appState, AppState::analysing);

    e.handleStatusResult (done);

    EXPECT_EQ (e.appState, AppState::results);
    EXPECT_EQ (e.activeTab, Editor::aiSummaryTab);
    EXPECT_FALSE (e.statusPollingActive.load());
    EXPECT_FALSE (e.statusRequestInFlight);
    // Loading sets many controls, but none of that may count as an edit by the user, and the
    // tracking of edits must be active again afterwards.
    EXPECT_FALSE (e.hasUnsavedEdits);
    EXPECT_FALSE (e.suppressEditTracking);
    EXPECT_EQ (e.tempAudioFile, juce::File());
    EXPECT_TRUE (upload.existsAsFile()); // forgotten, not deleted, by the handler
    EXPECT_EQ (e.projectFolder, f.projectFolder);
    EXPECT_EQ (e.activeSongName, "Break Beat");
    EXPECT_EQ (e.songTitleLabel.getText(), "Break Beat");
    EXPECT_EQ (e.analysisMode, "DRUMS_ONLY");
    EXPECT_EQ (e.stemPaths[0], f.stems[0].getFullPathName());
    for (auto a : tamril::drums::allOf<tamril::drums::AnalysisInstrument>)
        EXPECT_EQ (e.drumPaths[a], f.drumStems[(size_t)indexOf (a)].getFullPathName()) << indexOf (a);

    // Tempo and grid from the reply, not from the session key.
    EXPECT_DOUBLE_EQ (e.sessionBpm, 120.0);
    // The session key in the reply says 100, so 120 in both the editor and the processor shows
    // that the key was not applied.
    EXPECT_DOUBLE_EQ (p.bpm.load(), 120.0);
    EXPECT_TRUE (e.metronomeEnabled);
    EXPECT_FALSE (e.gridBeatTimes[0].isEmpty());
    EXPECT_NE (p.stemReaderSources[0], nullptr);
    EXPECT_GT (p.memoryBuffers[1].getNumSamples(), 0);
    EXPECT_EQ (kick.notes.size(), o.hits[(size_t)indexOf (analysisKick)].size());

    // Loading the stems reset the processor's lanes; the controls' values
    // were sent again (before, the processor played every lane at its default
    // while the lanes showed the user's settings).
    EXPECT_FLOAT_EQ (p.laneGain[analysisKick].load(), 0.6f);
    // The editor's lanes and the processor's lanes are indexed by different enumerations, laneKick
    // for the controls and analysisKick here, so each value has to cross from one order to the
    // other.
    EXPECT_FLOAT_EQ (p.lanePan[analysisKick].load(), -0.3f);
    EXPECT_FLOAT_EQ (p.laneThreshold[analysisKick].load(), 0.2f);
    EXPECT_FLOAT_EQ (p.laneAttackMs[analysisKick].load(), 10.0f);
    EXPECT_FLOAT_EQ (p.laneReleaseMs[analysisKick].load(), 120.0f);
    EXPECT_TRUE (p.laneMute[analysisSnare].load());
    EXPECT_TRUE (p.laneSolo[analysisRide].load());
    // The controls themselves must also have kept their values, or the processor might only be
    // matching controls that were changed.
    EXPECT_FLOAT_EQ (kick.threshold, 0.2f);
    EXPECT_DOUBLE_EQ (e.sampleExtractor.padSettings[3][1].pitch, 5.0);

    // The song heads the recent tracks.
    const auto recent = juce::File::getSpecialLocation (juce::File::userApplicationDataDirectory).getChildFile ("TAMRIL_Recent.txt");
    // The path has to stand at the very start of the file, since being listed further down would
    // not make it the most recent.
    EXPECT_TRUE (recent.loadFileAsString().startsWith (f.projectFolder.getFullPathName()));
}
