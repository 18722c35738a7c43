// Faults while the service serves: clients that go away halfway through an
// upload or a download, a data disk that fills up, more jobs than it takes,
// and the service stopped in the middle of a job and started again on the
// same data folder. Through all of them it keeps serving and leaves nothing
// half-written behind that a later request could hand out.

#include "cloud/AnalysisError.h"
#include "service/DrumLoopSynth.h"
#include "service/ServiceHttp.h"
#include "service/ServiceProcess.h"
#include "support/TestSupport.h"
#include "support/TestTime.h"

#include <gtest/gtest.h>

#include <future>
#include <thread>

#include <arpa/inet.h>
#include <csignal>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

namespace
{
using namespace tamril::test;

// A drum loop (with bass and pad for a full mix) as the 16-bit FLAC the client uploads.
juce::MemoryBlock loopFlac (double seconds, bool fullMix = false)
{
    DrumLoopOptions o;
    o.seconds = seconds;
    o.withBassAndPad = fullMix;
    auto loop = synthesiseDrumLoop (o);
    if (fullMix)
        loop.mix.applyGain (0.5f); // no clipping in the 16-bit file
    TempDir dir;
    const auto file = dir["loop.flac"];
    EXPECT_TRUE (writeAudioFile (file, fullMix ? loop.mix : loop.drums, o.sampleRate, 16));
    juce::MemoryBlock data;
    file.loadFileAsData (data);
    return data;
}

// Polls a job every 50 ms until it ends (or the service no longer answers);
// the last status reply.
juce::var waitForJobEnd (int port, const juce::String& song, int timeoutMs = 60000)
{
    juce::var last;
    EXPECT_TRUE (pumpUntil ([&]
                            {
        const auto reply = postJson (port, "/status", obj ({ { "song_name", song } }));
        last = reply.json();
        if (reply.status == 0 || jobEnded (last))
            return true;
        pumpFor (50);
        return false; },
                            timeoutMs))
        << song;
    return last;
}

// A whole job that must end done; its song name.
juce::String runJob (int port, const juce::String& fileName, const juce::MemoryBlock& audio, double seconds)
{
    const auto job = submitJob (port, fileName, audio, "audio/flac", processBody ("DRUMS_ONLY", 0.0, seconds));
    EXPECT_TRUE (job.accepted()) << job.ticket.body << job.upload.body << job.process.body;
    const auto status = waitForJobEnd (port, job.song);
    EXPECT_EQ ((double)status["progress"], 1.0) << status["message"].toString();
    return job.song;
}

// Every file below a folder, as sorted relative paths.
juce::StringArray filesBelow (const juce::File& folder)
{
    juce::StringArray out;
    for (const auto& f : folder.findChildFiles (juce::File::findFiles, true))
        out.add (f.getRelativePathFrom (folder));
    out.sort (false);
    return out;
}

// Entry names and the largest entry of a ZIP archive in memory.
struct ZipFacts
{
    juce::StringArray names;
    juce::int64 largestEntry = 0;
};

ZipFacts zipFacts (const std::string& body)
{
    const juce::MemoryBlock data (body.data(), body.size());
    juce::ZipFile zip (new juce::MemoryInputStream (data, false), true);
    ZipFacts facts;
    for (int i = 0; i < zip.getNumEntries(); ++i)
    {
        facts.names.add (zip.getEntry (i)->filename);
        facts.largestEntry = std::max (facts.largestEntry, zip.getEntry (i)->uncompressedSize);
    }
    return facts;
}

// A bare TCP connection to the service, for clients that go away halfway:
// close() ends it in order (FIN), reset() aborts it (RST), as a crashed
// client or a dropped network does.
class RawConnection
{
public:
    explicit RawConnection (int port)
    {
        fd = ::socket (AF_INET, SOCK_STREAM, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_port = htons ((uint16_t)port);
        address.sin_addr.s_addr = htonl (INADDR_LOOPBACK);
        if (fd >= 0 && ::connect (fd, (const sockaddr*)&address, sizeof (address)) != 0)
            close();
    }

    ~RawConnection() { close(); }
    RawConnection (const RawConnection&) = delete;
    RawConnection& operator= (const RawConnection&) = delete;

    bool isOpen() const { return fd >= 0; }

    bool send (const void* data, size_t size)
    {
        auto* bytes = static_cast<const char*> (data);
        while (fd >= 0 && size > 0)
        {
            const auto sent = ::send (fd, bytes, size, MSG_NOSIGNAL);
            if (sent <= 0)
                return false;
            bytes += sent;
            size -= (size_t)sent;
        }
        return fd >= 0;
    }

    bool send (const std::string& text) { return send (text.data(), text.size()); }

    // Reads until at least `count` bytes have come, the peer closed or the time-out passed.
    std::string receive (size_t count, int timeoutMs)
    {
        std::string got;
        const auto end = juce::Time::getMillisecondCounterHiRes() + scaledTimeout (timeoutMs);
        char buffer[16384];
        while (fd >= 0 && got.size() < count && juce::Time::getMillisecondCounterHiRes() < end)
        {
            pollfd p{fd, POLLIN, 0};
            if (::poll (&p, 1, 50) <= 0)
                continue;
            const auto n = ::recv (fd, buffer, sizeof (buffer), 0);
            if (n <= 0)
                break;
            got.append (buffer, (size_t)n);
        }
        return got;
    }

    void close()
    {
        if (fd >= 0)
            ::close (fd);
        fd = -1;
    }

    void reset()
    {
        if (fd < 0)
            return;
        linger abort{1, 0};
        ::setsockopt (fd, SOL_SOCKET, SO_LINGER, &abort, sizeof (abort));
        close();
    }

private:
    int fd = -1;
};

enum class Leaving
{
    inOrder,
    abruptly
};

void leave (RawConnection& c, Leaving how)
{
    how == Leaving::inOrder ? c.close() : c.reset();
}

const char* describe (Leaving how)
{
    return how == Leaving::inOrder ? "closed" : "reset";
}

// The service's open files once they have stayed the same for a while.
int steadyOpenFiles (ServiceProcess& service)
{
    int count = service.openFileCount();
    pumpUntil ([&]
               {
        const int before = count;
        pumpFor (200);
        count = service.openFileCount();
        return count == before; });
    return count;
}

// The service's open files once it has let go of finished connections.
int settledOpenFiles (ServiceProcess& service, int atMost)
{
    int count = service.openFileCount();
    pumpUntil ([&]
               {
        count = service.openFileCount();
        return count <= atMost; },
               5000);
    return count;
}
} // namespace

// Many clients that connect at the same moment (every poll and connection
// test is a connection of its own) are each answered at once. Before, the
// service listened with a backlog of 5: connections beyond it were dropped
// and tried again only a second later.
TEST (ServiceServingFaults, ClientsConnectingAtOnceAreAnsweredAtOnce)
{
    ServiceProcess service;
    ASSERT_TRUE (service.start());
    const int port = service.getPort();

    constexpr int clients = 96;
    std::promise<void> start;
    const auto go = start.get_future().share();
    std::vector<Reply> replies (clients);
    std::vector<double> milliseconds (clients, 0.0);
    std::vector<std::thread> threads;
    for (int i = 0; i < clients; ++i)
        threads.emplace_back ([&, i]
                              {
            go.wait();
            const auto before = juce::Time::getMillisecondCounterHiRes();
            replies[(size_t) i] = i % 2 == 0 ? get (port, "/status") : postJson (port, "/status", obj ({ { "song_name", "12345678_Nobody" } }));
            milliseconds[(size_t) i] = juce::Time::getMillisecondCounterHiRes() - before; });
    start.set_value();
    for (auto& t : threads)
        t.join();

    for (int i = 0; i < clients; ++i)
    {
        EXPECT_EQ (replies[(size_t)i].status, i % 2 == 0 ? 200 : 404) << i;
        EXPECT_LT (milliseconds[(size_t)i], 1000.0) << i;
    }
    EXPECT_TRUE (service.stop());
}

// Before, the bytes that had come when a client went away mid-upload were
// kept as the whole upload, so a processing request analysed a cut-off file.
TEST (ServiceServingFaults, ClientGoneMidUploadLeavesNoUpload)
{
    ServiceProcess service;
    ASSERT_TRUE (service.start());
    const int port = service.getPort();
    const auto uploads = service.getDataFolder().getChildFile ("uploads");
    const auto audio = loopFlac (12.0);
    const auto openFiles = steadyOpenFiles (service);

    const auto ticket = postJson (port, "/get_upload_url", obj ({{"filename", "Half Sent.wav"}, {"duration", 12.0}}));
    ASSERT_EQ (ticket.status, 200);
    const auto path = pathOf (ticket.json()["upload_url"].toString());
    const auto key = ticket.json()["r2_object_key"].toString();
    const auto token = juce::String (path).fromLastOccurrenceOf ("/", false, false);
    const auto partial = uploads.getChildFile (token + ".part");

    for (auto how : {Leaving::inOrder, Leaving::abruptly})
    {
        RawConnection c (port);
        ASSERT_TRUE (c.isOpen());
        const std::string head = "PUT " + path + " HTTP/1.1\r\nHost: 127.0.0.1:" + std::to_string (port) + "\r\nContent-Type: audio/flac\r\nContent-Length: " + std::to_string (audio.getSize()) + "\r\n\r\n";
        const size_t half = audio.getSize() / 2;
        ASSERT_TRUE (c.send (head) && c.send (audio.getData(), half));

        // The service is storing what came; the client goes away.
        ASSERT_TRUE (pumpUntil ([&]
                                { return partial.getSize() >= (juce::int64)half - 65536; }))
            << describe (how);
        leave (c, how);
        ASSERT_TRUE (pumpUntil ([&]
                                { return !partial.exists(); }))
            << describe (how);

        // Half a file is no upload: nothing to process, nothing kept.
        auto body = processBody ("DRUMS_ONLY", 0.0, 12.0);
        body.getDynamicObject()->setProperty ("r2_object_key", key);
        const auto refused = postJson (port, "/process", body);
        EXPECT_EQ (refused.status, 400) << describe (how) << ": " << refused.body;
        EXPECT_TRUE (refused.json()["error"].toString().contains ("no audio")) << refused.body;
        EXPECT_TRUE (filesBelow (uploads).isEmpty()) << describe (how) << ": " << filesBelow (uploads).joinIntoString (", ");
    }

    // The same address takes the whole file afterwards, and the job runs on all of it.
    EXPECT_EQ (put (port, path, audio, "audio/flac").status, 200);
    auto body = processBody ("DRUMS_ONLY", 0.0, 12.0);
    body.getDynamicObject()->setProperty ("r2_object_key", key);
    const auto accepted = postJson (port, "/process", body);
    ASSERT_EQ (accepted.status, 200) << accepted.body;
    const auto status = waitForJobEnd (port, accepted.json()["song_name"].toString());
    EXPECT_EQ ((double)status["progress"], 1.0) << status["message"].toString();
    EXPECT_EQ (status["time"].toString(), "0:12");

    EXPECT_EQ (get (port, "/status").status, 200);
    EXPECT_LE (settledOpenFiles (service, openFiles), openFiles);
    EXPECT_TRUE (service.stop());
}

TEST (ServiceServingFaults, ClientGoneMidDownloadLeavesTheArchiveWhole)
{
    ServiceProcess service;
    ASSERT_TRUE (service.start());
    const int port = service.getPort();
    const auto song = runJob (port, "Download Twice.wav", loopFlac (12.0), 12.0);
    const auto path = "/download/" + song.replace (" ", "%20").toStdString();
    const auto whole = get (port, path);
    ASSERT_EQ (whole.status, 200);
    ASSERT_GT (whole.body.size(), (size_t)200000); // well more than one read of the service
    const auto openFiles = steadyOpenFiles (service);

    // Ten clients each for both ways of going away, after a part of the archive.
    for (auto how : {Leaving::inOrder, Leaving::abruptly})
        for (int i = 0; i < 10; ++i)
        {
            RawConnection c (port);
            ASSERT_TRUE (c.send ("GET " + path + " HTTP/1.1\r\nHost: 127.0.0.1\r\n\r\n"));
            const auto part = c.receive (100000, 10000);
            ASSERT_TRUE (juce::String (part).startsWith ("HTTP/1.1 200")) << describe (how);
            leave (c, how);
        }

    // The service let go of every broken connection and its archive stream,
    // and hands out the same whole archive.
    EXPECT_LE (settledOpenFiles (service, openFiles), openFiles);
    const auto again = get (port, path);
    EXPECT_EQ (again.status, 200);
    EXPECT_TRUE (again.body == whole.body);
    EXPECT_EQ (get (port, "/status").status, 200);
    EXPECT_TRUE (service.stop());
}

// A file-size limit (RLIMIT_FSIZE) stands in for a full data disk: every
// write past it fails, as on a disk that has no room left. Before, the first
// such write ended the whole service (SIGXFSZ).
TEST (ServiceServingFaults, FullDataDiskFailsTheRequestAndTheServiceGoesOn)
{
    ServiceProcess service;
    ASSERT_TRUE (service.start());
    const int port = service.getPort();
    const auto data = service.getDataFolder();
    const auto audio = loopFlac (12.0);

    // An upload that does not fit: refused, and nothing of it kept.
    ASSERT_TRUE (service.setFileSizeLimit (64 * 1024));
    const auto tooBig = submitJob (port, "No Room.wav", audio, "audio/flac", processBody ("DRUMS_ONLY", 0.0, 12.0));
    ASSERT_TRUE (service.isRunning());
    EXPECT_EQ (tooBig.upload.status, 500) << tooBig.upload.body;
    EXPECT_EQ (tamril::cloud::uploadFailure (tooBig.upload.status).code, "TAMRIL-500-UPLOAD");
    EXPECT_TRUE (filesBelow (data.getChildFile ("uploads")).isEmpty());
    EXPECT_EQ (get (port, "/status").status, 200);

    // Room for the upload and every stem, but not for the results archive:
    // measured on the same job with room enough.
    ASSERT_TRUE (service.setFileSizeLimit (0));
    const auto measured = runJob (port, "Measured.wav", audio, 12.0);
    const auto archive = get (port, "/download/" + measured.toStdString());
    ASSERT_EQ (archive.status, 200);
    const auto facts = zipFacts (archive.body);
    const auto largestWritten = std::max (facts.largestEntry, (juce::int64)audio.getSize());
    ASSERT_LT (largestWritten * 5 / 4, (juce::int64)archive.body.size()) << "no file size fails only the archive";
    ASSERT_TRUE (service.setFileSizeLimit ((largestWritten + (juce::int64)archive.body.size()) / 2));

    const auto job = submitJob (port, "No Room For Results.wav", audio, "audio/flac", processBody ("DRUMS_ONLY", 0.0, 12.0));
    ASSERT_TRUE (job.accepted()) << job.upload.body << job.process.body;
    const auto failed = waitForJobEnd (port, job.song);
    ASSERT_TRUE (service.isRunning());
    EXPECT_EQ ((double)failed["progress"], -1.0);
    const auto error = tamril::cloud::serviceJobFailure (failed["message"].toString());
    EXPECT_EQ (error.code, "TAMRIL-500-GPU");
    EXPECT_EQ (error.message, "The service could not pack the results.");

    // No archive, whole or half, is there to be downloaded, and the job left
    // nothing behind: every file there is belongs to the measured job.
    EXPECT_EQ (get (port, "/download/" + job.song.replace (" ", "%20").toStdString()).status, 404);
    const auto left = filesBelow (data);
    juce::StringArray archives;
    for (const auto& f : left)
        if (f.endsWithIgnoreCase (".zip"))
            archives.add (f);
    ASSERT_EQ (archives.size(), 1) << left.joinIntoString (", ");
    const auto measuredFolder = archives[0].upToLastOccurrenceOf ("/", true, false);
    EXPECT_TRUE (archives[0].startsWith ("jobs/") && archives[0].endsWith ("/results.zip")) << archives[0];
    for (const auto& f : left)
        EXPECT_TRUE (f.startsWith (measuredFolder)) << f;

    // With room again, the next job goes through.
    ASSERT_TRUE (service.setFileSizeLimit (0));
    runJob (port, "Room Again.wav", audio, 12.0);
    EXPECT_TRUE (service.stop());
}

// As many jobs as the service takes are queued or running: tickets and
// processing requests answer 503, which the client reports as busy, until
// a job ends.
TEST (ServiceServingFaults, MoreJobsThanItTakesAreRefusedAsBusy)
{
    ServiceProcess service ({true, {}, 4});
    ASSERT_TRUE (service.start());
    const int port = service.getPort();
    const auto audio = loopFlac (10.5);

    // Every job is held before its analysis until the rules are cleared.
    ASSERT_EQ (postJson (port, "/_faults", obj ({{"route", "/_jobs"}, {"hang", true}})).status, 200);

    // A ticket and an upload taken while there was room.
    const auto ticketed = postJson (port, "/get_upload_url", obj ({{"filename", "Early.wav"}, {"duration", 10.5}}));
    ASSERT_EQ (ticketed.status, 200);
    ASSERT_EQ (put (port, pathOf (ticketed.json()["upload_url"].toString()), audio, "audio/flac").status, 200);
    auto body = processBody ("DRUMS_ONLY", 0.0, 10.5);
    body.getDynamicObject()->setProperty ("r2_object_key", ticketed.json()["r2_object_key"]);

    std::vector<SubmittedJob> jobs;
    for (int i = 0; i < 4; ++i)
    {
        jobs.push_back (submitJob (port, "Held " + juce::String (i) + ".wav", audio, "audio/flac", processBody ("DRUMS_ONLY", 0.0, 10.5)));
        ASSERT_TRUE (jobs.back().accepted()) << i << ": " << jobs.back().process.body;
    }
    ASSERT_TRUE (pumpUntil ([&]
                            { return (int)get (port, "/_faults").json()["rules"][0]["hits"] == 3; }));

    // Full: a new ticket and the early upload's processing request are refused.
    const auto ticket = postJson (port, "/get_upload_url", obj ({{"filename", "Late.wav"}, {"duration", 10.5}}));
    EXPECT_EQ (ticket.status, 503);
    EXPECT_FALSE (ticket.json()["error"].toString().isEmpty());
    EXPECT_EQ (tamril::cloud::ticketFailure (ticket.status).code, "TAMRIL-503-BUSY");
    const auto process = postJson (port, "/process", body);
    EXPECT_EQ (process.status, 503);
    EXPECT_EQ (tamril::cloud::processingFailure (process.status).code, "TAMRIL-503-BUSY");

    // The jobs taken are still answered, and a processing request repeated
    // for one of them is no new job, so it is not refused.
    const auto queued = jobStatus (port, jobs.back().song);
    EXPECT_EQ ((double)queued["progress"], 0.0);
    EXPECT_EQ (queued["message"].toString(), "Queued...");
    auto repeated = processBody ("DRUMS_ONLY", 0.0, 10.5);
    repeated.getDynamicObject()->setProperty ("r2_object_key", jobs.front().key);
    const auto same = postJson (port, "/process", repeated);
    EXPECT_EQ (same.status, 200) << same.body;
    EXPECT_EQ (same.json()["song_name"].toString(), jobs.front().song);
    EXPECT_EQ (get (port, "/status").status, 200);

    // Released, every job taken ends done, and the refused one goes through.
    ASSERT_EQ (del (port, "/_faults").status, 200);
    for (const auto& job : jobs)
        EXPECT_EQ ((double)waitForJobEnd (port, job.song)["progress"], 1.0) << job.song;
    const auto late = postJson (port, "/process", body);
    ASSERT_EQ (late.status, 200) << late.body;
    EXPECT_EQ ((double)waitForJobEnd (port, late.json()["song_name"].toString())["progress"], 1.0);
    EXPECT_EQ (postJson (port, "/get_upload_url", obj ({{"filename", "Late.wav"}, {"duration", 10.5}})).status, 200);
    EXPECT_TRUE (service.stop());
}

// Stopped in the middle of a job, by SIGTERM or by a crash, and started again
// on the same data folder: the dead job is gone with everything it left, and
// new jobs run.
TEST (ServiceServingFaults, StoppedMidJobAndStartedAgainOnTheSameData)
{
    TempDir data;
    ServiceProcess service ({false, data.get()});
    const auto audio = loopFlac (20.0, true);

    for (const bool crash : {false, true})
    {
        const char* how = crash ? "SIGKILL" : "SIGTERM";
        ASSERT_TRUE (service.start()) << how;
        int port = service.getPort();
        const auto job = submitJob (port, "Cut Short.wav", audio, "audio/flac", processBody ("FULL_MIX", 0.0, 20.0));
        ASSERT_TRUE (job.accepted()) << how << ": " << job.process.body;

        // Well into the analysis, with stems on their way to the disk.
        juce::var status;
        ASSERT_TRUE (pumpUntil ([&]
                                {
            status = jobStatus (port, job.song);
            return (double)status["progress"] >= 0.5 || jobEnded (status); }))
            << how;
        ASSERT_FALSE (jobEnded (status)) << how << ": the job ended before it could be cut short";
        EXPECT_FALSE (filesBelow (data.get()).isEmpty());

        if (crash)
        {
            service.kill();
            EXPECT_FALSE (filesBelow (data["jobs"]).isEmpty()) << how; // what the dead job left
        }
        else
        {
            // SIGTERM cancels the running job and ends the service cleanly and soon.
            const auto before = juce::Time::getMillisecondCounterHiRes();
            EXPECT_TRUE (service.stop()) << how;
            EXPECT_LT (juce::Time::getMillisecondCounterHiRes() - before, scaledTimeout (5000)) << how;
        }

        ASSERT_TRUE (service.start()) << how;
        port = service.getPort();
        EXPECT_TRUE (filesBelow (data["jobs"]).isEmpty()) << how << ": " << filesBelow (data["jobs"]).joinIntoString (", ");
        EXPECT_TRUE (filesBelow (data["uploads"]).isEmpty()) << how << ": " << filesBelow (data["uploads"]).joinIntoString (", ");
        EXPECT_EQ (postJson (port, "/status", obj ({{"song_name", job.song}})).status, 404) << how;
        EXPECT_EQ (get (port, "/download/" + job.song.replace (" ", "%20").toStdString()).status, 404) << how;

        runJob (port, "After Restart.wav", loopFlac (10.5), 10.5);
        EXPECT_TRUE (service.stop()) << how;
    }
}

// A job's working memory goes back to the system once the job has ended,
// so an idle service stays small. Before, the allocator kept most of it in
// the worker's heap: a service that had analysed one 10-minute song idled
// at about 300 MB, and each worker kept the peak of its largest job.
TEST (ServiceMemory, AJobsWorkingMemoryIsGivenBackWhenItEnds)
{
#if defined(__SANITIZE_ADDRESS__)
    // AddressSanitizer replaces the allocator and holds freed memory in
    // quarantine, so what the service gives back cannot be seen there.
    GTEST_SKIP() << "the allocator under test is replaced by AddressSanitizer's";
#endif
    ServiceProcess service;
    ASSERT_TRUE (service.start());
    const int port = service.getPort();

    // A first short job brings in everything the service keeps for good
    // (tables, thread stacks, caches).
    runJob (port, "Warm Up.wav", loopFlac (10.5), 10.5);
    const auto idle = service.residentKilobytes();

    const auto job = submitJob (port, "One Minute.wav", loopFlac (60.0, true), "audio/flac", processBody ("FULL_MIX", 0.0, 60.0));
    ASSERT_TRUE (job.accepted()) << job.process.body;
    ASSERT_EQ ((double)waitForJobEnd (port, job.song)["progress"], 1.0);
    const auto peak = service.peakResidentKilobytes();
    const auto after = service.residentKilobytes();

    // The job needed well over a hundred megabytes more at its peak; at most
    // a third of that rise stays.
    ASSERT_GT (peak - idle, 40 * 1024) << "the job was too small to tell";
    EXPECT_LT (after - idle, (peak - idle) / 3) << "idle " << idle / 1024 << " MB, peak " << peak / 1024 << " MB, after " << after / 1024 << " MB";
    EXPECT_TRUE (service.stop());
}
