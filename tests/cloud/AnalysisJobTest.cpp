/*
 * Runs whole analysis jobs against a scripted local HTTP server and checks both sides: the steps
 * the job reports and the requests the server received. A job asks for an upload ticket,
 * compresses the selection to FLAC, uploads it and then requests processing; each test lets that
 * chain succeed, fail at one point or become outdated halfway. Jobs share a generation counter
 * with their owner, and a job whose number no longer matches stops silently. The last tests check
 * the song name, the compressor and the whole-song rule without a server.
 */
#include "cloud/AnalysisJob.h"
#include "cloud/CloudFixtures.h"
#include "cloud/FakeCloudServer.h"
#include "cloud/PreflightCheck.h"
#include "cloud/SelectionCompressor.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <juce_events/juce_events.h>
#include <unistd.h>

using namespace tamril;
using namespace tamril::cloud;
using test::FakeCloudServer;
using Kind = AnalysisJobStep::Kind;

namespace
{
// GoogleTest builds a new fixture for each test, so the server's request log, the folder and the
// generation counter start afresh. The cache folder lies outside the fixture and has to be emptied
// by hand.
class AnalysisJobTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Files left by an earlier test or run would make the later checks for an empty cache
        // fail.
        cacheFolder().deleteRecursively();
        source = test::writeTestWav (dir["loop.wav"], 13.0);
        server.scriptHappyJob();
    }

    AnalysisJobRecord record (double trimStart = 0.0, double trimEnd = 12.345)
    {
        AnalysisJobRecord r;
        r.generationCell = generation;
        // The record keeps both the shared counter and the number it had at this moment. Raising
        // the counter later makes this record outdated without touching it.
        r.generation = generation->load();
        r.sourcePath = source.getFullPathName();
        r.mode = "DRUMS_ONLY";
        r.baseUrl = server.baseUrl();
        r.trimStart = trimStart;
        r.trimEnd = trimEnd;
        // One second per request keeps the cases with a hanging server short. A reply that takes
        // longer than that counts as no answer.
        r.timeouts.ticketMs = r.timeouts.uploadMs = r.timeouts.processMs = 1000;
        return r;
    }

    // Runs the job on the calling thread and returns its steps in the order reported. The callback
    // refers to the local vector, which works because run has finished before the vector is
    // returned.
    std::vector<AnalysisJobStep> run (const AnalysisJobRecord& r)
    {
        std::vector<AnalysisJobStep> steps;
        AnalysisJob::run (r, [&steps] (const AnalysisJobStep& s)
                          { steps.push_back (s); });
        return steps;
    }

    // Returns the first step of that kind, or nullptr if there is none. The pointer leads into the
    // given vector and is valid only as long as that vector lives unchanged.
    static const AnalysisJobStep* find (const std::vector<AnalysisJobStep>& steps, Kind kind)
    {
        for (auto& s : steps)
            if (s.kind == kind)
                return &s;
        return nullptr;
    }

    // A failed step has to be the last one. For any other ending the result is an empty error, so
    // the caller's comparison of the code fails instead of reading from an empty vector.
    static AnalysisError failure (const std::vector<AnalysisJobStep>& steps)
    {
        EXPECT_FALSE (steps.empty());
        if (steps.empty() || steps.back().kind != Kind::failed)
            return {};
        return steps.back().error;
    }

    test::TempDir dir;
    FakeCloudServer server;
    // Held by shared_ptr because each record carries its own reference to the counter, which
    // therefore lives as long as the last record that uses it.
    GenerationCell generation = std::make_shared<std::atomic<int>> (3);
    juce::File source;
};
} // namespace

TEST_F (AnalysisJobTest, UploadsTheSelectionAsFlacAndStartsProcessing)
{
    const auto steps = run (record (0.0, 12.345));

    ASSERT_EQ (steps.size(), 6u);
    EXPECT_EQ (steps[0].kind, Kind::statusText);
    EXPECT_EQ (steps[0].text, "Getting Upload Ticket...");
    EXPECT_EQ (steps[1].kind, Kind::songName);
    EXPECT_EQ (steps[1].text, "0a1b2c3d_loop");
    EXPECT_EQ (steps[2].text, "Compressing to FLAC...");
    EXPECT_EQ (steps[3].kind, Kind::uploadStarted);
    EXPECT_EQ (steps[3].text, "Uploading to Cloudflare (Direct)...");
    EXPECT_EQ (steps[4].text, "Waking up GPU...");
    EXPECT_EQ (steps[5].kind, Kind::accepted);
    EXPECT_EQ (steps[5].text, "0a1b2c3d_loop");
    for (auto& s : steps)
        EXPECT_EQ (s.generation, 3);

    // The ticket names the source with its own extension; durations are rounded.
    const auto tickets = server.requests ("/get_upload_url");
    ASSERT_EQ (tickets.size(), 1u);
    EXPECT_EQ (tickets[0].contentType, "application/json");
    EXPECT_EQ (tickets[0].json().getProperty ("filename", {}).toString(), "loop.wav");
    EXPECT_DOUBLE_EQ ((double)tickets[0].json().getProperty ("duration", {}), 12.35);

    // The temporary FLAC: 32 hex digits in "TAMRIL_Cache", kept for the poll.
    const auto flac = steps[3].uploadFile;
    EXPECT_EQ (flac.getParentDirectory(), cacheFolder());
    EXPECT_TRUE (flac.getFileNameWithoutExtension().containsOnly ("0123456789abcdef"));
    EXPECT_EQ (flac.getFileNameWithoutExtension().length(), 32);
    EXPECT_EQ (flac.getFileExtension(), ".flac");
    EXPECT_TRUE (flac.existsAsFile());

    // One PUT to the ticket's address as given, with the FLAC of the selection.
    const auto uploads = server.requests ("/upload/");
    ASSERT_EQ (uploads.size(), 1u);
    // The %2B has to arrive as it was given. Decoding and re-encoding the address on the way could
    // turn it into a plus sign and change the signature.
    EXPECT_EQ (uploads[0].target, "/upload/0a1b2c3d_loop.flac?sig=abc%2Bdef");
    EXPECT_EQ (uploads[0].contentType, "audio/flac");
    const auto uploaded = dir["uploaded.flac"];
    uploaded.replaceWithData (uploads[0].body.data(), uploads[0].body.size());
    double rate = 0;
    const auto audio = test::readAudioFile (uploaded, &rate);
    EXPECT_EQ (rate, 8000.0);
    EXPECT_EQ (audio.getNumSamples(), 98760); // 12.345 s at 8000 Hz

    // The processing request: keys in order, trims unrounded.
    const auto process = server.requests ("/process");
    ASSERT_EQ (process.size(), 1u);
    const auto body = process[0].json();
    // JUCE keeps properties in the order they were parsed, so comparing by index checks the order
    // of the keys as sent. The pointer leads into body, which must outlive it.
    auto* props = &body.getDynamicObject()->getProperties();
    const juce::StringArray expectedKeys{"r2_object_key", "mode", "trim_start", "trim_end", "is_pre_trimmed",
                                         "is_whole_song", "duration"};
    ASSERT_EQ (props->size(), expectedKeys.size());
    for (int i = 0; i < props->size(); ++i)
        EXPECT_EQ (props->getName (i).toString(), expectedKeys[i]);
    EXPECT_EQ (body["r2_object_key"].toString(), "uploads/0a1b2c3d_loop.flac");
    EXPECT_EQ (body["mode"].toString(), "DRUMS_ONLY");
    EXPECT_DOUBLE_EQ ((double)body["trim_end"], 12.345);
    EXPECT_TRUE ((bool)body["is_pre_trimmed"]);
    // The source lasts 13 s and the selection stops at 12.345 s. The 0.655 s left over are more
    // than the 0.2 s that still count as the whole song.
    EXPECT_FALSE ((bool)body["is_whole_song"]);
    EXPECT_DOUBLE_EQ ((double)body["duration"], 12.35);
}

TEST_F (AnalysisJobTest, FailedRequestsEndWithTheirCodeAndLeaveNoTemporaryFile)
{
    using Reply = FakeCloudServer::Reply;
    // An address on a port where nothing listens, so that connecting fails at once and no HTTP
    // status exists.
    const auto closed = "http://127.0.0.1:" + juce::String (test::unusedLoopbackPort());

    // Each script spoils one point of a job that would otherwise succeed, either by replacing a
    // reply of the server or by changing the record.
    struct Case
    {
        const char* what;
        std::function<void (FakeCloudServer&, AnalysisJobRecord&)> script;
        const char* code;
    };
    const Case cases[] = {
        {"ticket unanswered", [&] (auto&, auto& r)
         { r.baseUrl = closed; },
         "TAMRIL-000-NET"},
        {"ticket hangs", [] (auto& s, auto&)
         { s.on ("POST", "/get_upload_url", Reply::hanging()); },
         "TAMRIL-000-NET"},
        {"ticket 503", [] (auto& s, auto&)
         { s.on ("POST", "/get_upload_url", Reply::text (503)); },
         "TAMRIL-503-BUSY"},
        {"ticket 404", [] (auto& s, auto&)
         { s.on ("POST", "/get_upload_url", Reply::text (404)); },
         "TAMRIL-404-TICKET"},
        {"ticket 200 empty", [] (auto& s, auto&)
         { s.on ("POST", "/get_upload_url", Reply::text (200)); },
         "TAMRIL-502-TICKET"},
        {"ticket garbage", [] (auto& s, auto&)
         { s.on ("POST", "/get_upload_url", Reply::text (200, "<html>")); },
         "TAMRIL-502-TICKET"},
        // Before: the parser went one stack level deeper per "[", and this reply ended the program.
        {"ticket nested deeper than any reply", [] (auto& s, auto&)
         { s.on ("POST", "/get_upload_url", Reply::text (200, std::string (200000, '['))); },
         "TAMRIL-502-TICKET"},
        {"ticket to a local file",
         [] (auto& s, auto&)
         { s.on ("POST", "/get_upload_url", Reply::text (200, R"({"upload_url":"file:///tmp/x","r2_object_key":"k"})")); },
         "TAMRIL-502-TICKET"},
        {"upload 408", [] (auto& s, auto&)
         { s.on ("PUT", "/upload/", Reply::text (408)); },
         "TAMRIL-408-UPLOAD"},
        {"upload never connects",
         [&] (auto& s, auto&)
         { s.on ("POST", "/get_upload_url", Reply::text (200, R"({"upload_url":")" + closed.toStdString() + R"(/u","r2_object_key":"k"})")); },
         "TAMRIL-408-UPLOAD"},
        {"upload 201", [] (auto& s, auto&)
         { s.on ("PUT", "/upload/", Reply::text (201)); },
         "TAMRIL-201-UPLOAD"},
        {"upload 403", [] (auto& s, auto&)
         { s.on ("PUT", "/upload/", Reply::text (403)); },
         "TAMRIL-403-UPLOAD"},
        {"process 504", [] (auto& s, auto&)
         { s.on ("POST", "/process", Reply::text (504)); },
         "TAMRIL-504-TIMEOUT"},
        {"process 500", [] (auto& s, auto&)
         { s.on ("POST", "/process", Reply::text (500)); },
         "TAMRIL-500-GPU"},
        // Before: the parser went one stack level deeper per "[", and this reply ended the program.
        {"process 500 nested deeper than any reply", [] (auto& s, auto&)
         { s.on ("POST", "/process", Reply::text (500, std::string (200000, '['))); },
         "TAMRIL-500-GPU"},
        {"process 429", [] (auto& s, auto&)
         { s.on ("POST", "/process", Reply::text (429)); },
         "TAMRIL-429-BUSY"},
        {"process hangs", [] (auto& s, auto&)
         { s.on ("POST", "/process", Reply::hanging()); },
         "TAMRIL-000-NET"},
    };

    for (auto& c : cases)
    {
        // A server of its own for each case, so that a reply replaced by one case does not reach
        // the next.
        FakeCloudServer s;
        s.scriptHappyJob();
        auto r = record();
        // record() names the fixture's server. The switch to this case's server must come before
        // the script runs, because the first script sets an address of its own that would
        // otherwise be overwritten.
        if (r.baseUrl == server.baseUrl())
            r.baseUrl = s.baseUrl();
        c.script (s, r);

        const auto steps = run (r);
        EXPECT_EQ (failure (steps).code, c.code) << c.what;
        // This holds for the processing failures as well, where the FLAC had already been written
        // and uploaded.
        EXPECT_TRUE (test::cacheFiles().isEmpty()) << c.what;
    }
}

TEST_F (AnalysisJobTest, AnUnreadableSourceIsSentWholeAsOctetStream)
{
    const auto garbage = dir["track.xyz"];
    garbage.replaceWithText ("not audio at all");
    auto r = record();
    r.sourcePath = garbage.getFullPathName();

    const auto steps = run (r);
    ASSERT_EQ (steps.back().kind, Kind::accepted);
    // The step names the source itself, not a temporary copy. Cleaning up after the job must
    // therefore tell the two apart, or it would delete the user's file; the last check of this
    // test covers that.
    EXPECT_EQ (find (steps, Kind::uploadStarted)->uploadFile, garbage);
    EXPECT_TRUE (test::cacheFiles().isEmpty());

    const auto uploads = server.requests ("/upload/");
    ASSERT_EQ (uploads.size(), 1u);
    EXPECT_EQ (uploads[0].contentType, "application/octet-stream");
    EXPECT_EQ (uploads[0].body, "not audio at all");
    EXPECT_EQ (server.requests ("/get_upload_url")[0].json()["filename"].toString(), "track.xyz");

    const auto body = server.requests ("/process")[0].json();
    // Nothing was cut, so the file is not pre-trimmed. Its length could not be read either, so it
    // is not claimed to be the whole song.
    EXPECT_FALSE ((bool)body["is_pre_trimmed"]);
    EXPECT_FALSE ((bool)body["is_whole_song"]);
    EXPECT_TRUE (garbage.existsAsFile());
}

TEST_F (AnalysisJobTest, AWholeFileUploadIsHeldToTheSizeLimit)
{
    // Before: the whole-file fallback sent any size, read whole into memory.
    const auto big = dir["huge.xyz"];
    big.create();
    // Setting the length alone makes a file one byte over the limit without writing its contents.
    // The extra byte vanishes in the rounded message below, which says about 500 MB.
    ASSERT_EQ (::truncate (big.getFullPathName().toRawUTF8(), (off_t)kMaxUploadBytes + 1), 0); // sparse
    auto r = record();
    r.sourcePath = big.getFullPathName();

    const auto error = failure (run (r));
    EXPECT_EQ (error.code, "TAMRIL-400-MAXSIZE");
    EXPECT_EQ (error.message, "Selected audio (~500 MB) exceeds the 500 MB limit. Trim a shorter section.");
    EXPECT_TRUE (server.requests ("/upload/").empty());
}

TEST_F (AnalysisJobTest, ASourceThatDisappearedIsACodedError)
{
    auto r = record();
    // Deleted after the record was made, so the job holds a path that no longer leads to a file.
    // With nothing to send, the whole-file fallback must end in an error too.
    source.deleteFile();

    const auto error = failure (run (r));
    EXPECT_EQ (error.code, "TAMRIL-400-UPLOAD");
    EXPECT_TRUE (server.requests ("/upload/").empty());
    EXPECT_TRUE (test::cacheFiles().isEmpty());
}

TEST_F (AnalysisJobTest, AFullDiskWhileCompressingFallsBackToTheWholeFile)
{
    auto r = record();
    {
        // The limit applies to files that grow while it is in scope. The source was written in
        // full by SetUp, so reading and uploading it still works; only the FLAC fails.
        test::ScopedFileSizeLimit limit (4096); // the FLAC of the selection needs far more
        const auto steps = run (r);
        ASSERT_EQ (steps.back().kind, Kind::accepted);
    }
    // The part of the FLAC written before the limit struck must be gone as well.
    EXPECT_TRUE (test::cacheFiles().isEmpty());
    const auto uploads = server.requests ("/upload/");
    ASSERT_EQ (uploads.size(), 1u);
    EXPECT_EQ (uploads[0].contentType, "application/octet-stream");
    EXPECT_EQ ((juce::int64)uploads[0].body.size(), source.getSize());
}

TEST_F (AnalysisJobTest, ASupersededJobStopsAndRemovesItsFile)
{
    // Retry while the upload runs: the old job's later steps never come.
    server.on ("PUT", "/upload/", [this] (const FakeCloudServer::Request&)
               {
        // Raises the counter from 3 to 4 while the upload is being answered. The job then gets its
        // 200 but finds its own number 3 outdated, so it neither asks for processing nor reports a
        // failure.
        ++*generation;
        return FakeCloudServer::Reply::text (200); });

    const auto steps = run (record());
    EXPECT_EQ (steps.back().kind, Kind::uploadStarted);
    EXPECT_TRUE (server.requests ("/process").empty());
    EXPECT_TRUE (test::cacheFiles().isEmpty());

    // A job that is stale before it starts sends nothing at all.
    auto stale = record();
    stale.generation = 1;
    EXPECT_TRUE (run (stale).empty());
    // The one ticket request belongs to the first job; the outdated one added none.
    EXPECT_EQ (server.requests ("/get_upload_url").size(), 1u);
}

TEST_F (AnalysisJobTest, LaunchedJobPostsToTheMessageThread)
{
    std::vector<AnalysisJobStep> steps;
    std::atomic<bool> wrongThread{false};
    ASSERT_TRUE (AnalysisJob::launch (record(), [&] (const AnalysisJobStep& s)
                                      {
        // The callback is expected on a thread other than the message thread, so a receiver that
        // touches the interface has to pass the step on itself.
        if (juce::MessageManager::getInstance()->isThisTheMessageThread())
            wrongThread = true;
        // The step is copied because the reference need not outlive the callback. The vector is
        // touched only on the message thread, so it needs no lock.
        juce::MessageManager::callAsync ([&steps, s] { steps.push_back (s); }); }));

    ASSERT_TRUE (test::pumpUntil ([&]
                                  { return !steps.empty() && steps.back().kind == Kind::accepted; }));
    EXPECT_FALSE (wrongThread);
    EXPECT_EQ (steps.size(), 6u);
}

TEST (AnalysisJobNames, SongNameIsTheKeysLastElementWithoutItsLastDot)
{
    // Only the last dot is cut, so "a.b.flac" keeps "a.b", and a key without slash or dot is
    // returned whole. A key that ends in a slash gives an empty name.
    const struct
    {
        const char* key;
        const char* name;
    } cases[] = {
        {"uploads/0a1b2c3d_song.flac", "0a1b2c3d_song"},
        {"uploads/a.b.flac", "a.b"},
        {"plainkey", "plainkey"},
        {"uploads/", ""},
        {"", ""},
    };
    for (auto& c : cases)
        EXPECT_EQ (AnalysisJob::songNameFromObjectKey (c.key), c.name) << c.key;
}

TEST (SelectionCompressor, SelectionIsClampedToTheFileAndNeverEmpty)
{
    test::TempDir dir;
    const auto source = test::writeTestWav (dir["s.wav"], 1.0, 8000.0);

    // Seconds become sample numbers at 8000 Hz: 0.25 s to 0.5 s starts at 2000 and holds 2000
    // samples. The file has samples 0 to 7999, which is why a start at 2.0 s falls back to 7999. A
    // negative start becomes 0, leaving 0.001 s, or 8 samples.
    const struct
    {
        double start, end;
        juce::int64 first, count;
    } cases[] = {
        {0.25, 0.5, 2000, 2000},
        {0.5, 3.0, 4000, 4000}, // beyond the end: up to the last sample
        {2.0, 3.0, 7999, 1},    // starting after the end: the last sample
        {0.5, 0.5, 4000, 1},    // empty selection: one sample
        {-1.0, 0.001, 0, 8},
    };
    for (auto& c : cases)
    {
        const auto target = dir["out.flac"];
        const auto result = compressSelectionToFlac (source, c.start, c.end, target);
        ASSERT_TRUE (result.compressed) << c.start;
        EXPECT_EQ (result.firstSample, c.first);
        EXPECT_EQ (result.numSamples, c.count);
        // Reads the written file back, so the reported count is checked against the real audio.
        EXPECT_EQ (test::readAudioFile (target).getNumSamples(), (int)c.count);
        target.deleteFile();
    }

    const auto missing = compressSelectionToFlac (dir["none.wav"], 0.0, 1.0, dir["x.flac"]);
    // haveReader is reported apart from compressed, so that a source that could not be opened
    // differs from one whose compression failed.
    EXPECT_FALSE (missing.compressed || missing.haveReader);
    EXPECT_FALSE (dir["x.flac"].exists());
}

TEST (SelectionCompressor, WholeSongAllowsATenthAtTheStartAndAFifthAtTheEnd)
{
    // Filled in by hand, since the rule needs only these fields and no audio. For 10 s the start
    // may be at most 0.1 and the end at least 9.8; one edge out of range is enough to refuse.
    CompressedSelection s;
    s.haveReader = true;
    s.sampleRate = 8000.0;
    s.lengthInSamples = 80000; // 10 s
    EXPECT_TRUE (selectionIsWholeSong (s, 0.1, 9.8));
    EXPECT_FALSE (selectionIsWholeSong (s, 0.11, 10.0));
    EXPECT_FALSE (selectionIsWholeSong (s, 0.0, 9.79));
    // Without a reader the length is unknown, so even the full range does not count as the whole
    // song.
    s.haveReader = false;
    EXPECT_FALSE (selectionIsWholeSong (s, 0.0, 10.0));
}
