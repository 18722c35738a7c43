/*
 * Tests the decisions around a status poll without a server or a timer. parseStatusReply turns a
 * body into a reply, decideStatusResult turns an outcome, the current generation and the failures
 * so far into an action, and pollingTick says when a poll is due. Outcomes are built by hand, so
 * combinations of status, reply and download flags can be tried one at a time. The other tests
 * cover the values read from a song's analysis file and the choice of the song name.
 */
#include "cloud/StatusResult.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

using namespace tamril::cloud;
using Action = StatusResultDecision::Action;

namespace
{
// Leaves the download fields at their defaults, as after a poll that tried no download. Generation
// 7 is the current one in these tests, so an outcome counts as up to date unless a test says
// otherwise.
StatusPollOutcome answered (const juce::String& body, int generation = 7)
{
    StatusPollOutcome o;
    o.generation = generation;
    o.statusCode = 200;
    o.body = body;
    o.reply = parseStatusReply (body);
    return o;
}

// reply stays at its default because there is no usable body. Status 0 stands for no answer at
// all.
StatusPollOutcome unanswered (int status, int generation = 7)
{
    StatusPollOutcome o;
    o.generation = generation;
    o.statusCode = status;
    return o;
}
} // namespace

TEST (StatusResult, OutcomesOfAnEarlierJobAreDropped)
{
    // The outcome belongs to generation 6 while 7 is current. It would have been the fifth
    // failure, yet the count comes back as 4: a dropped outcome has no effect.
    const auto d = decideStatusResult (unanswered (0, 6), 7, 4);
    EXPECT_EQ (d.action, Action::drop);
    EXPECT_EQ (d.failureCount, 4);
}

TEST (StatusResult, TheFifthFailedPollInARowEndsTheJob)
{
    // Counts of 0 to 3 become 1 to 4 and polling goes on. The cases below start from 4, so one
    // more failure is the fifth.
    for (int before = 0; before < 4; ++before)
    {
        const auto d = decideStatusResult (unanswered (502), 7, before);
        EXPECT_EQ (d.action, Action::countFailure);
        EXPECT_EQ (d.failureCount, before + 1);
    }

    struct Case
    {
        StatusPollOutcome outcome;
        const char* code;
        const char* title;
    };
    // The code holds the status as three digits, so 0 becomes 000. Only status 0 gets the title
    // about a lost connection.
    const Case cases[] = {
        {unanswered (0), "TAMRIL-000-POLL", "Connection lost"},
        {unanswered (502), "TAMRIL-502-POLL", "Status check failed"},
        {answered (""), "TAMRIL-200-POLL", "Status check failed"}, // 200 with an empty reply
    };
    for (auto& c : cases)
    {
        const auto d = decideStatusResult (c.outcome, 7, 4);
        EXPECT_EQ (d.action, Action::fail);
        EXPECT_EQ (d.error.code, c.code);
        EXPECT_EQ (d.error.title, c.title);
        EXPECT_EQ (d.error.message, "Lost connection to the server while checking analysis progress.");
    }

    // An answered poll after four failures starts the count afresh.
    const auto d = decideStatusResult (answered ("{\"progress\":0.2}"), 7, 4);
    EXPECT_EQ (d.action, Action::update);
    EXPECT_EQ (d.failureCount, 0);
}

TEST (StatusResult, AnsweredPollsPublishProgressOrEndTheJob)
{
    // The service answered, so the failure count goes from 2 to 0, but a body that is not JSON has
    // nothing to publish.
    auto d = decideStatusResult (answered ("not json"), 7, 2);
    EXPECT_EQ (d.action, Action::ignore);
    EXPECT_EQ (d.failureCount, 0);
    EXPECT_FALSE (d.publish);

    d = decideStatusResult (answered ("{\"progress\":0.5,\"message\":\"Separating stems\"}"), 7, 0);
    EXPECT_EQ (d.action, Action::update);
    EXPECT_TRUE (d.publish);
    EXPECT_FLOAT_EQ (d.progress, 0.5f);
    EXPECT_EQ (d.message, "Separating stems");

    // A negative progress means the job failed on the service. The 429 in the message selects the
    // busy error; without a message, the general error and its standard text follow.
    d = decideStatusResult (answered ("{\"progress\":-1,\"message\":\"Too many requests (429)\"}"), 7, 0);
    EXPECT_EQ (d.action, Action::fail);
    EXPECT_EQ (d.error, (AnalysisError{"TAMRIL-503-BUSY", "Servers are currently busy", "Too many requests (429)"}));

    d = decideStatusResult (answered ("{\"progress\":-1}"), 7, 0);
    EXPECT_EQ (d.error.code, "TAMRIL-500-GPU");
    EXPECT_EQ (d.error.message, "An unexpected error occurred during analysis.");

    // Finished, but the worker has not downloaded yet: only the progress moves.
    d = decideStatusResult (answered ("{\"progress\":1.0}"), 7, 0);
    EXPECT_EQ (d.action, Action::update);

    // errorMessage is left empty here, so the text checked below is the fallback, while the code
    // is taken over from the outcome.
    auto failedDownload = answered ("{\"progress\":1.0}");
    failedDownload.downloadAttempted = true;
    failedDownload.errorCode = "TAMRIL-404-DOWNLOAD";
    d = decideStatusResult (failedDownload, 7, 0);
    EXPECT_EQ (d.action, Action::fail);
    EXPECT_EQ (d.error, (AnalysisError{"TAMRIL-404-DOWNLOAD", "Result download failed",
                                       "Could not download or extract the analysis results."}));

    auto done = answered ("{\"progress\":1.0}");
    done.downloadAttempted = done.downloadSucceeded = true;
    EXPECT_EQ (decideStatusResult (done, 7, 0).action, Action::loadResult);
}

TEST (StatusReply, KeysAreReadLikeTheAnalysisFile)
{
    // Values of the wrong type are converted rather than refused: "1" is read as 1.0, 42 as text,
    // "abc" as 0.0 and true as 1.0. A single number where a list belongs gives an empty list, and
    // a negative anchor time becomes -1.0.
    const auto reply = parseStatusReply (R"({
        "progress": "1", "message": 42,
        "raw_peaks": 3.5,
        "kick_peaks": [0.5, "1.5", "abc", true],
        "shaker_onset": [0.25],
        "grid": "none",
        "anchor_time": -0.2,
        "stems": { "drums": "Isolated_Drums/S/Whole_Song/drums.flac", "bass": "", "vocals": "/abs/vocals.flac" }
    })");

    EXPECT_TRUE (reply.isObject);
    EXPECT_FLOAT_EQ (reply.progress, 1.0f);
    EXPECT_EQ (reply.message, "42");
    EXPECT_TRUE (reply.rawPeaks.isEmpty());
    EXPECT_EQ (reply.peaks[tamril::drums::analysisKick], (juce::Array<double>{0.5, 1.5, 0.0, 1.0}));
    EXPECT_EQ (reply.onsets[tamril::drums::analysisShaker], (juce::Array<double>{0.25}));
    EXPECT_FALSE (reply.hasBpm);
    EXPECT_EQ (reply.gridKey, StatusReply::GridKey::notArray);
    EXPECT_DOUBLE_EQ (reply.anchorTime, -1.0);
    EXPECT_TRUE (reply.hasStems);
    // The vocals path makes this a full mix. In the second reply only drums has a path, which
    // gives DRUMS_ONLY.
    EXPECT_EQ (reply.analysisMode(), "FULL_MIX");

    // A relative stem path is taken from the library folder, an absolute one stays as it is, and
    // an empty one gives no file.
    const juce::File library ("/lib");
    EXPECT_EQ (reply.stemFile (library, StatusReply::stemDrums).getFullPathName(),
               "/lib/Isolated_Drums/S/Whole_Song/drums.flac");
    EXPECT_EQ (reply.stemFile (library, StatusReply::stemVocals).getFullPathName(), "/abs/vocals.flac");
    EXPECT_EQ (reply.stemFile (library, StatusReply::stemBass), juce::File());

    const auto drumsOnly = parseStatusReply (R"({"bpm": 121.5, "grid": [0.5, 1.0], "anchor_time": 0.5,
                                                 "stems": {"drums": "d.flac", "bass": "", "other": "", "vocals": ""}})");
    EXPECT_EQ (drumsOnly.analysisMode(), "DRUMS_ONLY");
    EXPECT_TRUE (drumsOnly.hasBpm);
    EXPECT_DOUBLE_EQ (drumsOnly.bpm, 121.5);
    EXPECT_EQ (drumsOnly.gridKey, StatusReply::GridKey::array);
    EXPECT_DOUBLE_EQ (drumsOnly.anchorTime, 0.5);

    EXPECT_FALSE (parseStatusReply ("[1,2]").isObject);
    // Before: the parser went one stack level deeper per "[", and such a reply ended the program.
    EXPECT_FALSE (parseStatusReply ("{\"progress\": " + juce::String::repeatedString ("[", 200000)).isObject);
}

TEST (StatusReply, RareInstrumentsComeFromTheSongFileOnlyWhereTheReplyIsEmpty)
{
    tamril::test::TempDir dir;
    const auto file = dir["analysis_data.json"];
    // Open hats and shaker are missing from the reply and have to be filled in. Ride and kick are
    // in both, with different values that show which source won.
    file.replaceWithText (R"({"openhats_peaks": [1.0, 2.0], "ride_peaks": [9.0], "kick_peaks": [7.0],
                              "shaker_onset": [0.5]})");

    auto reply = parseStatusReply (R"({"kick_peaks": [0.5], "ride_peaks": [3.0]})");
    fillRareInstrumentsFromAnalysisFile (reply, file);

    using namespace tamril::drums;
    EXPECT_EQ (reply.peaks[analysisOpenHats], (juce::Array<double>{1.0, 2.0}));
    EXPECT_EQ (reply.peaks[analysisRide], (juce::Array<double>{3.0}));
    EXPECT_EQ (reply.peaks[analysisKick], (juce::Array<double>{0.5}));
    EXPECT_EQ (reply.onsets[analysisShaker], (juce::Array<double>{0.5}));

    file.replaceWithText ("[]");
    auto untouched = parseStatusReply ("{}");
    fillRareInstrumentsFromAnalysisFile (untouched, file);
    EXPECT_TRUE (untouched.peaks[analysisOpenHats].isEmpty());
}

TEST (StatusReply, ResultSongNamePrefersTheSongFolder)
{
    tamril::test::TempDir dir;
    const auto project = dir["Isolated_Drums/My Song/Whole_Song"];
    project.createDirectory();
    // The name is that of the project folder's parent; the job name counts only when there is no
    // project folder.
    EXPECT_EQ (resultSongName (project, "0a1b2c3d_Other"), "My Song");

    // The prefix that is cut off is eight hexadecimal digits of either case and an underscore at
    // index 8, nine characters in all. If one of these does not fit, the job name is shown whole.
    const struct
    {
        const char* job;
        const char* shown;
    } cases[] = {
        {"0a1b2c3d_My Song", "My Song"},
        {"0A1B2C3D_Loud", "Loud"},
        {"0a1b2c3g_My Song", "0a1b2c3g_My Song"}, // "g" is no hexadecimal digit
        {"0a1b2c3_My Song", "0a1b2c3_My Song"},   // underscore at index 7
        {"plain", "plain"},
    };
    for (auto& c : cases)
        EXPECT_EQ (resultSongName ({}, c.job), c.shown) << c.job;
}

TEST (PollingTick, OnePollEverySixtyTicksAndATimeLimit)
{
    int counter = 0;
    int ticksUntilPoll = 0;
    // The increment runs before the condition is tested, so the tick that starts the poll is
    // counted as well and the total is 60.
    for (PollingTick t = PollingTick::none; t != PollingTick::startPoll; ++ticksUntilPoll)
        t = pollingTick (true, false, 1000, 2000, counter);
    EXPECT_EQ (ticksUntilPoll, 60);
    EXPECT_EQ (counter, 0);

    // Nothing is counted while a poll is in flight or polling is off.
    counter = 30;
    EXPECT_EQ (pollingTick (true, true, 1000, 2000, counter), PollingTick::none);
    EXPECT_EQ (pollingTick (false, false, 1000, 2000, counter), PollingTick::none);
    EXPECT_EQ (counter, 30);

    // The limit: more than 600000 ms after the service took the job.
    EXPECT_EQ (pollingTick (true, false, 1000, 601000, counter), PollingTick::none);
    // 601001 - 1000 is 600001, one past the limit; the line before gives exactly 600000 and does
    // not time out.
    EXPECT_EQ (pollingTick (true, false, 1000, 601001, counter), PollingTick::timedOut);
    // A poll in flight holds back the time limit too, so its outcome can still arrive.
    EXPECT_EQ (pollingTick (true, true, 1000, 900000, counter), PollingTick::none);
    // A start time of 0 means that no start is known, so the limit does not apply however late it
    // is.
    EXPECT_NE (pollingTick (true, false, 0, 900000, counter), PollingTick::timedOut);
}
