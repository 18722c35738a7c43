#pragma once

#include "AnalysisPipeline.h"

#include <juce_core/juce_core.h>

#include <atomic>
#include <condition_variable>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <thread>
#include <vector>

namespace tamril::service
{
// The service's state: upload tickets, uploaded audio and analysis jobs, each
// job run by one of a few worker threads. Everything it writes lies in its
// data folder ("uploads" and "jobs" inside it); finished jobs and unused
// uploads are removed after a while. It takes only so many jobs at once
// (queued or running); beyond that the service says it is busy.
class JobStore
{
public:
    // Jobs queued or running at once, unless told otherwise. The client
    // gives up on a job 600 s after the service took it, so the last job
    // taken must still finish well inside that with every job before it
    // ahead of it, even when all are 10-minute songs (see service/README.md).
    static constexpr int defaultMaxJobs = 12;

    struct Options
    {
        juce::File dataFolder;
        int workers = 3;
        juce::int64 keepMs = 3 * 60 * 60 * 1000; // how long finished jobs and unused uploads stay
        std::shared_ptr<const DrumNet> drumNet;  // what every job transcribes the drums with
        int maxJobs = defaultMaxJobs;            // queued or running at once

        // Called on a worker with the job's song name right before it starts
        // the job (the fault injection holds jobs here).
        std::function<void (const juce::String& songName)> beforeJob;
    };

    struct Ticket
    {
        juce::String key, token, fileName, songName;
        juce::File upload; // the stored audio once uploaded
        bool uploaded = false;
        juce::int64 createdMs = 0;
    };

    struct Status
    {
        enum class State
        {
            queued,
            running,
            done,
            failed
        } state = State::queued;
        double progress = 0.0;
        juce::String message;
        // When done: the analysis keys as JSON object text, in a file of the
        // job's folder (a long song's is megabytes; finished jobs stay for
        // hours, so it is not kept in memory), and the results archive.
        juce::File finalBody;
        juce::File archive;
    };

    explicit JobStore (const Options& options);
    ~JobStore();

    // A new ticket for an upload of fileName.
    Ticket createTicket (const juce::String& fileName);

    // The ticket behind an upload token.
    std::optional<Ticket> ticketForToken (const juce::String& token) const;

    // Where an upload of this token is written while it arrives, and the
    // call that records it once complete.
    juce::File partialUploadFile (const juce::String& token) const;
    bool completeUpload (const juce::String& token, const juce::File& partial, const juce::String& contentType);

    struct ProcessRequest
    {
        juce::String key, mode;
        double trimStart = 0, trimEnd = 0;
        bool preTrimmed = true, wholeSong = false;
    };

    // Starts (or finds) the job of an uploaded key; the song name, or an error
    // text. `busy` is set when a new job was refused only because as many
    // jobs as the service takes are queued or running.
    juce::Result startJob (const ProcessRequest& request, juce::String& songName, bool& busy);

    // True while as many jobs as the service takes are queued or running.
    bool isFull() const;

    std::optional<Status> status (const juce::String& songName) const;

    // Removes old jobs and unused uploads now (also done every minute).
    void removeOld (juce::int64 olderThanMs);

    static juce::int64 nowMs();

private:
    struct Job
    {
        juce::String id, songName, songFolder, key;
        ProcessRequest request;
        juce::File upload, folder;
        mutable std::mutex lock;
        Status status;
        juce::int64 finishedMs = 0;
        std::atomic<bool> cancelled{false};
    };

    void workerLoop();
    void runJob (Job& job);
    void janitorLoop();
    juce::File uploadsFolder() const { return options.dataFolder.getChildFile ("uploads"); }
    juce::File jobsFolder() const { return options.dataFolder.getChildFile ("jobs"); }

    Options options;
    mutable std::mutex lock;
    std::map<juce::String, Ticket> ticketsByKey;
    std::map<juce::String, juce::String> keysByToken;
    std::map<juce::String, std::shared_ptr<Job>> jobsBySong;
    std::deque<std::shared_ptr<Job>> queue;
    int activeJobs = 0; // queued or running
    std::condition_variable wake, janitorWake;
    bool stopping = false;
    std::vector<std::thread> workers;
    std::thread janitor;
};
} // namespace tamril::service
