#pragma once

#include "AnalysisPipeline.h"

#include <juce_core/juce_core.h>

#include <atomic>
#include <condition_variable>
#include <deque>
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
// uploads are removed after a while.
class JobStore
{
public:
    struct Options
    {
        juce::File dataFolder;
        int workers = 3;
        juce::int64 keepMs = 3 * 60 * 60 * 1000; // how long finished jobs and unused uploads stay
        std::shared_ptr<const DrumNet> drumNet;  // what every job transcribes the drums with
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
        std::shared_ptr<const juce::String> finalBody; // the analysis keys as JSON object text, when done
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

    // Starts (or finds) the job of an uploaded key; the song name, or an error text.
    juce::Result startJob (const ProcessRequest& request, juce::String& songName);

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
    std::condition_variable wake, janitorWake;
    bool stopping = false;
    std::vector<std::thread> workers;
    std::thread janitor;
};
} // namespace tamril::service
