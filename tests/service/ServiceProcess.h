#pragma once

#include <juce_core/juce_core.h>

#include <sys/types.h>

namespace tamril::test
{
// Runs tamril-analysis-service as a child process on a free loopback port
// for a test: start() launches it with --port 0 --port-file and waits until
// it listens; stop() (or the destructor) ends it. Data and port file live in
// a temporary folder that goes with this object unless a data folder is given.
//
// The service writes to the test's own standard output and error, so what it
// reports (a sanitizer's finding, a failed request) shows in the test's log.
// stop() ends it with SIGTERM, which the service handles by shutting down in
// order, so its exit checks (a leak check under a sanitizer) run; stop()
// says whether it then exited cleanly.
//
// The service never outlives the test program: should the program end without
// stopping it (a sanitizer stopped it, it crashed or was killed), the kernel
// sends the service SIGTERM as well. That signal follows the thread that
// called start(), so start it from one that lives as long as the service (the
// test's main thread).
//
//     ServiceProcess service ({ .faultInjection = true });
//     ASSERT_TRUE (service.start());
//     auto url = service.getBaseUrl(); // "http://127.0.0.1:<port>"
//     ...
//     EXPECT_TRUE (service.stop());
class ServiceProcess
{
public:
    struct Options
    {
        bool faultInjection = false;
        juce::File dataFolder;       // empty: a temporary folder
        int maxJobs = 0;             // jobs queued or running at once; 0: the service's default
        juce::File program;          // empty: the service program of this build
        juce::StringArray arguments; // given after the usual ones
    };

    ServiceProcess();
    explicit ServiceProcess (const Options& options);
    ~ServiceProcess();
    ServiceProcess (const ServiceProcess&) = delete;
    ServiceProcess& operator= (const ServiceProcess&) = delete;

    // Launches the service and waits until it listens; false when it did not come up.
    bool start (int timeoutMs = 20000);

    // Ends the service: SIGTERM, then SIGKILL if it has not gone after a
    // while. True when it exited with status 0 (or was not running); false
    // when it had to be killed, died of a signal or exited with an error.
    bool stop();

    // Ends the service at once by SIGKILL, as a crash or a power cut would:
    // it cleans up nothing.
    void kill();

    // The largest file the running service may write (RLIMIT_FSIZE, set
    // from outside with prlimit); 0 lifts the limit. A longer write then
    // fails as on a full disk. False when the limit could not be set.
    bool setFileSizeLimit (juce::int64 bytes);

    // What the running service holds: its resident memory in kB (VmRSS of
    // /proc/<pid>/status), the most it has held so far (VmHWM) and its open
    // file descriptors (/proc/<pid>/fd); -1 when it does not run.
    juce::int64 residentKilobytes() const;
    juce::int64 peakResidentKilobytes() const;
    int openFileCount() const;

    bool isRunning();
    int getPort() const noexcept { return port; }
    pid_t getPid() const noexcept { return pid; } // -1 when not started
    juce::String getBaseUrl() const { return "http://127.0.0.1:" + juce::String (port); }
    juce::File getDataFolder() const { return dataFolder; }

    // The built service program.
    static juce::File executable();

private:
    // Collects the child's status if it has ended; true while it runs.
    bool poll();

    // A "kB" figure of /proc/<pid>/status, or -1.
    juce::int64 statusFigure (const char* name) const;

    Options options;
    juce::File scratch, dataFolder, portFile;
    pid_t pid = -1;
    int status = 0;    // as waitpid reports it, once the child has ended
    bool ended = true; // no child, or its status has been collected
    int port = 0;
};
} // namespace tamril::test
