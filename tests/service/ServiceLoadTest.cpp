// The analysis service under load: sixteen clients at once, each running
// whole jobs (ticket, upload, processing request, a status poll every
// 250 ms, download) on drum loops and mixes of 10.5 to 20 s in both modes,
// while a stream of connection tests and bad requests goes between them.
// Nothing is lost: every job the service took ends done, every download is
// the archive of its own job, status replies and connection tests stay under
// a second, and where more jobs come than it takes the service says it is
// busy. The load runs twice on one service; the second run must leave its
// memory and open files no higher than the first did.
//
// It takes a minute or two and keeps every core busy, so it is not part of
// the default test run: run build/tests/service/service_load_tests, or
// configure with -DTAMRIL_LOAD_TESTS=ON and run `ctest -L load`.

#include "cloud/AnalysisError.h"
#include "service/DrumLoopSynth.h"
#include "service/ServiceHttp.h"
#include "service/ServiceProcess.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <atomic>
#include <condition_variable>
#include <functional>
#include <iomanip>
#include <iostream>
#include <map>
#include <mutex>
#include <thread>

namespace
{
using namespace tamril::test;

constexpr int kClients = 16;
constexpr int kJobsPerClient = 2;
constexpr int kPollMs = 250;         // how often a client asks about its job
constexpr int kBusyBackOffMs = 1000; // how long a client refused as busy waits before it starts over
constexpr int kProbeGapMs = 100;     // between two connection tests
constexpr double kLengths[] = {10.5, 12.0, 14.0, 16.0, 18.0, 20.0};
constexpr int kRunDeadlineMs = 300000; // a run that takes longer has lost something

double nowMs()
{
    return juce::Time::getMillisecondCounterHiRes();
}

// Ends every wait of the clients at once when the run is over or given up.
class Pacer
{
public:
    // Waits; false when the run was stopped meanwhile.
    bool wait (int milliseconds)
    {
        std::unique_lock<std::mutex> l (lock);
        return !woken.wait_for (l, std::chrono::milliseconds (milliseconds), [this]
                                { return stopped; });
    }

    void stop()
    {
        {
            std::lock_guard<std::mutex> l (lock);
            stopped = true;
        }
        woken.notify_all();
    }

    bool isStopped()
    {
        std::lock_guard<std::mutex> l (lock);
        return stopped;
    }

private:
    std::mutex lock;
    std::condition_variable woken;
    bool stopped = false;
};

// The loops the clients upload: each length in both modes, as 16-bit FLAC.
struct Songs
{
    Songs()
    {
        TempDir dir;
        for (const double seconds : kLengths)
            for (const bool fullMix : {false, true})
            {
                DrumLoopOptions o;
                o.seconds = seconds;
                o.withBassAndPad = fullMix;
                o.bpm = 90.0 + seconds * 3.0;
                auto loop = synthesiseDrumLoop (o);
                loop.mix.applyGain (0.5f);
                const auto file = dir["loop.flac"];
                EXPECT_TRUE (writeAudioFile (file, fullMix ? loop.mix : loop.drums, o.sampleRate, 16));
                file.loadFileAsData (flac[key (seconds, fullMix)]);
            }
    }

    const juce::MemoryBlock& get (double seconds, bool fullMix) const { return flac.at (key (seconds, fullMix)); }

private:
    static juce::String key (double seconds, bool fullMix) { return juce::String (seconds, 1) + (fullMix ? "m" : "d"); }
    std::map<juce::String, juce::MemoryBlock> flac;
};

// One job of one client and what became of it.
struct JobRecord
{
    int client = 0, index = 0;
    double seconds = 0;
    bool fullMix = false;
    juce::String fileName;

    int busyTickets = 0, busyProcessing = 0; // refusals before the service took it
    bool accepted = false, done = false, failed = false, downloaded = false;
    juce::String song, problem;
    double acceptedAtMs = 0, endedAtMs = 0, downloadMs = 0;
    double slowestStatusMs = 0;

    juce::String label() const { return fileName + " (" + (fullMix ? "FULL_MIX" : "DRUMS_ONLY") + ")"; }
    juce::String folder() const { return fileName.upToLastOccurrenceOf (".", false, false); }
};

// What came back from one run.
struct RunFigures
{
    std::vector<JobRecord> jobs;
    int probes = 0, badRequests = 0;
    double slowestProbeMs = 0, slowestStatusMs = 0, wallMs = 0;
    std::vector<juce::String> probeProblems;
    juce::int64 rssBeforeKb = 0, rssAfterKb = 0;
    int filesBefore = 0, filesAfter = 0;
};

// Is the download the archive of this very job? Its entries all lie in the
// job's own song folder, and its analysis file says the job's length and mode.
juce::String checkArchive (const JobRecord& job, const std::string& body, const juce::var& finalStatus)
{
    const juce::MemoryBlock data (body.data(), body.size());
    juce::ZipFile zip (new juce::MemoryInputStream (data, false), true);
    if (zip.getNumEntries() == 0)
        return "the download is no archive";

    const juce::String project = juce::String (job.fullMix ? "Full_Mixes/" : "Isolated_Drums/") + job.folder() + "/Whole_Song/";
    juce::StringArray names;
    for (int i = 0; i < zip.getNumEntries(); ++i)
    {
        names.add (zip.getEntry (i)->filename);
        if (!names[i].startsWith (project))
            return "an entry of another job: " + names[i];
    }
    juce::StringArray wanted{"analysis_data.json", "drums.flac", "separated_drums/kick.flac", "separated_drums/shaker.flac"};
    if (job.fullMix)
        wanted.addArray ({"bass.flac", "other.flac", "vocals.flac"});
    for (const auto& w : wanted)
        if (!names.contains (project + w))
            return "no " + w + " in the archive";

    juce::MemoryBlock json;
    std::unique_ptr<juce::InputStream> in (zip.createStreamForEntry (zip.getIndexOfFileName (project + "analysis_data.json")));
    if (in == nullptr)
        return "unreadable analysis file";
    in->readIntoMemoryBlock (json);
    const auto analysis = juce::JSON::parse (json.toString());
    const auto time = juce::String ((int)job.seconds / 60) + ":" + juce::String ((int)job.seconds % 60).paddedLeft ('0', 2);
    if (analysis["time"].toString() != time)
        return "the analysis file says " + analysis["time"].toString() + ", the job was " + time;
    if (analysis["stems"]["drums"].toString() != project + "drums.flac")
        return "the analysis file names " + analysis["stems"]["drums"].toString();
    if (finalStatus["stems"]["drums"].toString() != analysis["stems"]["drums"].toString())
        return "the final status reply and the archive disagree";
    return {};
}

// One client: its jobs one after the other, each started over (as the
// program's Retry does) when the service says it is busy.
void runClient (int port, int client, const Songs& songs, Pacer& pacer, std::vector<JobRecord>& records, std::mutex& recordsLock)
{
    for (int index = 0; index < kJobsPerClient && !pacer.isStopped(); ++index)
    {
        JobRecord job;
        job.client = client;
        job.index = index;
        job.seconds = kLengths[(size_t)(client * kJobsPerClient + index) % std::size (kLengths)];
        job.fullMix = (client + index) % 2 == 1;
        job.fileName = "Load Client " + juce::String (client).paddedLeft ('0', 2) + " Job " + juce::String (index) + ".wav";
        const auto& audio = songs.get (job.seconds, job.fullMix);
        const auto body = processBody (job.fullMix ? "FULL_MIX" : "DRUMS_ONLY", 0.0, job.seconds);

        while (!job.accepted && !pacer.isStopped())
        {
            const auto submitted = submitJob (port, job.fileName, audio, "audio/flac", body);
            if (submitted.accepted())
            {
                job.accepted = true;
                job.song = submitted.song;
                job.acceptedAtMs = nowMs();
                break;
            }
            if (submitted.ticket.status == 503)
                ++job.busyTickets;
            else if (submitted.process.status == 503)
                ++job.busyProcessing;
            else
            {
                job.problem = "refused: ticket " + juce::String (submitted.ticket.status) + ", upload " + juce::String (submitted.upload.status) + ", processing " + juce::String (submitted.process.status);
                break;
            }
            pacer.wait (kBusyBackOffMs);
        }

        juce::var status;
        while (job.accepted && !pacer.isStopped())
        {
            const auto before = nowMs();
            const auto reply = postJson (port, "/status", obj ({{"song_name", job.song}}));
            job.slowestStatusMs = std::max (job.slowestStatusMs, nowMs() - before);
            status = reply.json();
            if (reply.status != 200)
            {
                job.problem = "status " + juce::String (reply.status) + ": " + juce::String (reply.body);
                break;
            }
            if (jobEnded (status))
            {
                job.endedAtMs = nowMs();
                job.done = (double)status["progress"] >= 1.0;
                job.failed = !job.done;
                if (job.failed)
                    job.problem = tamril::cloud::serviceJobFailure (status["message"].toString()).code + ": " + status["message"].toString();
                break;
            }
            pacer.wait (kPollMs);
        }

        if (job.done)
        {
            const auto before = nowMs();
            const auto archive = get (port, pathOf (status["download_url"].toString()));
            job.downloadMs = nowMs() - before;
            if (archive.status != 200)
                job.problem = "download " + juce::String (archive.status);
            else
                job.problem = checkArchive (job, archive.body, status);
            job.downloaded = job.problem.isEmpty();
        }

        std::lock_guard<std::mutex> l (recordsLock);
        records.push_back (job);
    }
}

// Connection tests, each followed by one bad request, until the run is over.
void runProbes (int port, Pacer& pacer, RunFigures& figures)
{
    struct Bad
    {
        const char* what;
        std::function<Reply()> send;
        int expected;
    };
    const std::vector<Bad> bad{
        {"ticket body that is no JSON", [port]
         { return post (port, "/get_upload_url", "filename=x"); },
         400},
        {"status of a name with path characters", [port]
         { return postJson (port, "/status", obj ({{"song_name", "../../etc/passwd"}})); },
         400},
        {"status of an unknown song", [port]
         { return postJson (port, "/status", obj ({{"song_name", "12345678_Nobody"}})); },
         404},
        {"download of an unknown song", [port]
         { return get (port, "/download/12345678_Nobody"); },
         404},
        {"upload to an unknown address", [port]
         { return put (port, "/upload/0123456789abcdef0123456789abcdef", juce::MemoryBlock (1000, true), "audio/flac"); },
         404},
        {"processing of an unknown key", [port]
         {
             auto body = processBody ("FULL_MIX", 0.0, 20.0);
             body.getDynamicObject()->setProperty ("r2_object_key", "uploads/none.flac");
             return postJson (port, "/process", body);
         },
         400},
        {"oversized body", [port]
         { return post (port, "/process", std::string (200000, ' ')); },
         400},
        {"unknown route", [port]
         { return get (port, "/nothing/here"); },
         404},
    };

    for (size_t i = 0; !pacer.isStopped(); ++i)
    {
        const auto before = nowMs();
        const auto probe = get (port, "/status");
        figures.slowestProbeMs = std::max (figures.slowestProbeMs, nowMs() - before);
        ++figures.probes;
        if (probe.status != 200)
            figures.probeProblems.push_back ("connection test answered " + juce::String (probe.status));

        const auto& b = bad[i % bad.size()];
        const auto reply = b.send();
        ++figures.badRequests;
        if (reply.status != b.expected || reply.json()["error"].toString().isEmpty())
            figures.probeProblems.push_back (juce::String (b.what) + " answered " + juce::String (reply.status) + " " + juce::String (reply.body));
        pacer.wait (kProbeGapMs);
    }
}

// The service's open files once it has let go of the run's connections, and then its memory.
void settle (ServiceProcess& service, int filesBefore, int& files, juce::int64& rssKb)
{
    pumpUntil ([&]
               { return service.openFileCount() <= filesBefore; },
               10000);
    files = service.openFileCount();
    rssKb = service.residentKilobytes();
}

RunFigures runLoad (ServiceProcess& service, const Songs& songs)
{
    RunFigures figures;
    const int port = service.getPort();
    figures.filesBefore = service.openFileCount();
    figures.rssBeforeKb = service.residentKilobytes();

    Pacer pacer;
    std::mutex recordsLock;
    std::atomic<int> finished{0};
    const auto start = nowMs();
    std::vector<std::thread> clients;
    for (int c = 0; c < kClients; ++c)
        clients.emplace_back ([&, c]
                              {
            runClient (port, c, songs, pacer, figures.jobs, recordsLock);
            ++finished; });
    RunFigures probeFigures;
    std::thread probes ([&]
                        { runProbes (port, pacer, probeFigures); });

    const bool allFinished = pumpUntil ([&]
                                        { return finished.load() == kClients; },
                                        kRunDeadlineMs);
    EXPECT_TRUE (allFinished) << "the clients did not finish within " << kRunDeadlineMs / 1000 << " s";
    pacer.stop();
    for (auto& t : clients)
        t.join();
    probes.join();
    figures.wallMs = nowMs() - start;
    figures.probes = probeFigures.probes;
    figures.badRequests = probeFigures.badRequests;
    figures.slowestProbeMs = probeFigures.slowestProbeMs;
    figures.probeProblems = probeFigures.probeProblems;
    for (const auto& j : figures.jobs)
        figures.slowestStatusMs = std::max (figures.slowestStatusMs, j.slowestStatusMs);

    settle (service, figures.filesBefore, figures.filesAfter, figures.rssAfterKb);
    return figures;
}

void printFigures (const char* name, const RunFigures& f)
{
    int accepted = 0, done = 0, busyTickets = 0, busyProcessing = 0;
    double longest = 0, total = 0, longestDownload = 0;
    for (const auto& j : f.jobs)
    {
        accepted += j.accepted ? 1 : 0;
        done += j.downloaded ? 1 : 0;
        busyTickets += j.busyTickets;
        busyProcessing += j.busyProcessing;
        if (j.done)
        {
            longest = std::max (longest, j.endedAtMs - j.acceptedAtMs);
            total += j.endedAtMs - j.acceptedAtMs;
        }
        longestDownload = std::max (longestDownload, j.downloadMs);
    }
    std::cout << std::fixed << std::setprecision (1)
              << name << ": " << f.jobs.size() << " jobs, " << accepted << " taken, " << done << " done and downloaded in "
              << f.wallMs / 1000.0 << " s; refused as busy: " << busyTickets << " tickets, " << busyProcessing
              << " processing requests; time from taken to done: mean " << (done > 0 ? total / done / 1000.0 : 0.0)
              << " s, longest " << longest / 1000.0 << " s; longest download " << longestDownload << " ms\n"
              << "  slowest status reply " << f.slowestStatusMs << " ms, slowest connection test " << f.slowestProbeMs
              << " ms (" << f.probes << " connection tests, " << f.badRequests << " bad requests)\n"
              << "  service memory (VmRSS) " << f.rssBeforeKb / 1024.0 << " MB before, " << f.rssAfterKb / 1024.0
              << " MB after; open files " << f.filesBefore << " before, " << f.filesAfter << " after" << std::endl;
    for (const auto& j : f.jobs)
        std::cout << "    " << j.label() << ": " << j.seconds << " s, taken after " << j.busyTickets + j.busyProcessing
                  << " busy answers, " << (j.done ? (j.endedAtMs - j.acceptedAtMs) / 1000.0 : -1.0) << " s to done, download "
                  << j.downloadMs << " ms" << (j.problem.isEmpty() ? "" : " - " + j.problem) << "\n";
}

void checkRun (const char* name, const RunFigures& f)
{
    SCOPED_TRACE (name);
    EXPECT_EQ ((int)f.jobs.size(), kClients * kJobsPerClient);
    for (const auto& j : f.jobs)
    {
        // Taken means ended and downloaded whole: nothing lost, nothing mixed up.
        EXPECT_TRUE (j.accepted) << j.label() << ": " << j.problem;
        EXPECT_TRUE (j.done) << j.label() << ": " << j.problem;
        EXPECT_TRUE (j.downloaded) << j.label() << ": " << j.problem;
        EXPECT_LT (j.slowestStatusMs, 1000.0) << j.label();
    }
    EXPECT_LT (f.slowestProbeMs, 1000.0);
    EXPECT_GT (f.probes, 10);
    for (const auto& p : f.probeProblems)
        ADD_FAILURE() << p;
}
} // namespace

TEST (ServiceLoad, SixteenClientsTwiceLoseNothingAndKeepNothing)
{
    const Songs songs;
    ServiceProcess service;
    ASSERT_TRUE (service.start());

    const auto first = runLoad (service, songs);
    printFigures ("first run", first);
    checkRun ("first run", first);
    const auto second = runLoad (service, songs);
    printFigures ("second run", second);
    checkRun ("second run", second);

    // Sixteen clients at once are more than the service takes: some were
    // told it is busy, with the status the client reports as busy.
    int busy = 0;
    for (const auto* run : {&first, &second})
        for (const auto& j : run->jobs)
            busy += j.busyTickets + j.busyProcessing;
    EXPECT_GT (busy, 0);

    // The second run leaves nothing more behind than the first: no open
    // file, and no memory beyond 5 MB. The allowance is for the allocator:
    // each of the service's threads (32 for requests, 3 workers, each job's
    // encoders) has its own arena, which keeps the small blocks it last
    // used, and which thread serves what differs from run to run; that
    // settles within a few runs (measured: 2 MB on the second, under 1 MB
    // on each further one). A job's results kept in memory would show as
    // about 7 MB for a run's 32 jobs.
    EXPECT_LE (second.filesAfter, first.filesAfter);
    EXPECT_LE (second.rssAfterKb, first.rssAfterKb + 5 * 1024);
    EXPECT_TRUE (service.stop());
}
