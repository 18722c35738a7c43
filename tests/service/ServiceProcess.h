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
        juce::File dataFolder; // empty: a temporary folder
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

    Options options;
    juce::File scratch, dataFolder, portFile;
    pid_t pid = -1;
    int status = 0;    // as waitpid reports it, once the child has ended
    bool ended = true; // no child, or its status has been collected
    int port = 0;
};
} // namespace tamril::test
