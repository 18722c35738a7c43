/*
 * Polls the service for one analysis job and, once its progress reaches 1.0, fetches and unpacks
 * the results. pollingTick decides on a timer tick whether to poll or time out; launch moves the
 * work to a worker, where PollRunner goes from run into download and fills one StatusPollOutcome.
 * Between the slow steps the request's generation is checked again, and a superseded job yields no
 * outcome, so post is not called.
 */
#include "platform/Workers.h"
#include "cloud/StatusPoll.h"
#include "platform/Trash.h"
#include "cloud/AnalysisError.h"
#include "cloud/ResultsUnpacker.h"

namespace tamril::cloud
{
PollingTick pollingTick (bool pollingActive, bool requestInFlight, juce::int64 pollingStartMs, juce::int64 nowMs,
                         int& tickCounter)
{
    // Tested before the time limit, so a limit that passes during a request is reported only on a
    // later tick, once the request is no longer in flight.
    if (!pollingActive || requestInFlight)
        return PollingTick::none;

    // A start of 0 switches the limit off. With a start of 1000, a tick at 601000 may still poll
    // and one at 601001 times out.
    if (pollingStartMs > 0 && nowMs - pollingStartMs > kAnalysisTimeLimitMs)
        return PollingTick::timedOut;

    // Compares the count before adding one: from 0, the 60th tick sees 59 and starts a poll, about
    // 0.96 s after the count began at 16 ms a tick.
    if (tickCounter++ >= kPollEveryTicks - 1)
    {
        tickCounter = 0;
        return PollingTick::startPoll;
    }
    return PollingTick::none;
}

juce::String StatusPoll::downloadAddress (const juce::String& baseUrl, const juce::String& songName,
                                          const juce::String& downloadUrl)
{
    if (downloadUrl.isNotEmpty())
        return isHttpAddress (downloadUrl) ? downloadUrl : juce::String();
    return baseUrl + "/download/" + escapePathSegment (songName);
}

namespace
{
struct PollRunner
{
    // References suffice because the runner lives only inside StatusPoll::run, whose caller keeps
    // both objects alive.
    const StatusPollRequest& request;
    const StatusPollHooks& hooks;

    bool isStale() const { return !isGenerationCurrent (request.generationCell, request.generation); }

    // The results download and unpacking of a finished job; false when the
    // job went stale.
    bool download (StatusPollOutcome& outcome)
    {
        // An empty address leaves the outcome's default error texts in place and downloadSucceeded
        // false.
        const auto address = StatusPoll::downloadAddress (request.baseUrl, request.songName, outcome.reply.downloadUrl);
        if (address.isEmpty())
            return true; // an address we will not fetch: nothing stored, no status

        const auto archive = newCacheFile (".zip");
        archive.deleteFile();

        const auto reply = downloadToFile (address, archive, request.timeouts.downloadMs);
        if (!reply.answered || reply.cutShort)
        {
            // A status from a reply that was not cut short goes into the code and leaves the
            // default message; otherwise the no-response error replaces both.
            if (reply.status > 0 && !reply.cutShort)
                outcome.errorCode = makeErrorCode (reply.status, "DOWNLOAD");
            else
                outcome = withError (outcome, makeAnalysisError (AnalysisErrorCase::downloadNoResponse));
            archive.deleteFile();
            // True means the outcome is still reported, here as a failure; false is kept for
            // superseded jobs.
            return true;
        }
        // Sets only the message. With no archive on disk, the last branch below then takes the
        // code from the status, if there is one.
        if (reply.couldNotCreate)
            outcome.errorMessage = "Could not create temporary download file.";

        if (isStale())
        {
            archive.deleteFile();
            return false;
        }

        if (archive.existsAsFile() && archive.getSize() > 0)
        {
            const auto drumsPath = outcome.reply.stems[StatusReply::stemDrums];
            ResultsUnpacker::MoveToTrash trash = hooks.moveToTrash;
            if (!trash)
                trash = [] (const juce::File& f)
                { return tamril::platform::moveToTrash (f); };
            // The staleness check is handed in so that a job superseded during unpacking can still
            // stop before anything is moved into the library.
            const auto unpacked = ResultsUnpacker::unpack (archive, request.libraryFolder, drumsPath, trash,
                                                           [this]
                                                           { return isStale(); });
            if (unpacked.stale)
            {
                archive.deleteFile();
                return false;
            }

            if (!unpacked.ok)
            {
                outcome = withError (outcome, makeAnalysisError (AnalysisErrorCase::archiveUnusable, 0, unpacked.error));
            }
            else
            {
                outcome.projectFolder = unpacked.projectFolder;
                // Without a project folder the hook and the instrument fill are skipped, but the
                // download still counts as a success.
                if (outcome.projectFolder != juce::File())
                {
                    if (hooks.completeSongFolder)
                        hooks.completeSongFolder ({outcome.projectFolder, request.loadedFilePath, request.tempAudioFile});
                    fillRareInstrumentsFromAnalysisFile (outcome.reply,
                                                         outcome.projectFolder.getChildFile ("analysis_data.json"));
                }
                outcome.downloadSucceeded = true;
            }
        }
        else if (reply.status > 0)
        {
            outcome.errorCode = makeErrorCode (reply.status, "DOWNLOAD");
        }

        archive.deleteFile();

        // After a failed download the uploaded audio stays on disk.
        if (outcome.downloadSucceeded)
            deleteTemporaryUpload (request.tempAudioFile);
        return true;
    }

    // Works on a copy and replaces only the two error texts, so the status, body and parsed reply
    // are kept.
    static StatusPollOutcome withError (StatusPollOutcome outcome, const AnalysisError& error)
    {
        outcome.errorCode = error.code;
        outcome.errorMessage = error.message;
        return outcome;
    }

    std::optional<StatusPollOutcome> run()
    {
        if (isStale())
            return std::nullopt;

        // The juce::var built below takes a counted reference to this object and frees it, so
        // there is no delete.
        auto* body = new juce::DynamicObject();
        body->setProperty ("song_name", request.songName);
        const auto reply = postJson (request.baseUrl + "/status", juce::JSON::toString (juce::var (body), true),
                                     request.timeouts.statusMs);

        if (isStale())
            return std::nullopt;

        StatusPollOutcome outcome;
        outcome.generation = request.generation;
        outcome.statusCode = reply.status;
        outcome.body = reply.body;

        // Any other reply still returns an outcome with its status and body, but with the parsed
        // reply left at its defaults.
        if (reply.status == 200 && reply.body.isNotEmpty())
        {
            outcome.reply = parseStatusReply (reply.body);
            if (outcome.reply.isObject && outcome.reply.progress >= 1.0f)
            {
                outcome.downloadAttempted = true;
                if (!download (outcome))
                    return std::nullopt;
            }
        }
        return outcome;
    }
};
} // namespace

std::optional<StatusPollOutcome> StatusPoll::run (const StatusPollRequest& request, const StatusPollHooks& hooks)
{
    return PollRunner{request, hooks}.run();
}

bool StatusPoll::launch (StatusPollRequest request, StatusPollHooks hooks, std::function<void (StatusPollOutcome)> post)
{
    // The lambda owns the request, hooks and post because the worker may outlive this call. The
    // returned bool comes from launchWorker and says nothing about the poll's result.
    return tamril::platform::launchWorker ([request = std::move (request), hooks = std::move (hooks), post = std::move (post)]
                                           {
                                     if (auto outcome = run (request, hooks))
                                         post (std::move (*outcome)); });
}
} // namespace tamril::cloud
