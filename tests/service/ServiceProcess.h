#pragma once

#include <juce_core/juce_core.h>

#include <memory>

namespace tamril::test
{
// Runs tamril-analysis-service as a child process on a free loopback port
// for a test: start() launches it with --port 0 --port-file and waits until
// it listens; stop() (or the destructor) ends it. Data and port file live in
// a temporary folder that goes with this object unless a data folder is given.
//
//     ServiceProcess service ({ .faultInjection = true });
//     ASSERT_TRUE (service.start());
//     auto url = service.getBaseUrl(); // "http://127.0.0.1:<port>"
class ServiceProcess
{
public:
    struct Options
    {
        bool faultInjection = false;
        juce::File dataFolder;          // empty: a temporary folder
    };

    ServiceProcess();
    explicit ServiceProcess (const Options& options);
    ~ServiceProcess();
    ServiceProcess (const ServiceProcess&) = delete;
    ServiceProcess& operator= (const ServiceProcess&) = delete;

    // Launches the service and waits until it listens; false when it did not come up.
    bool start (int timeoutMs = 20000);

    // Ends the service (no-op when not running).
    void stop();

    bool isRunning() const;
    int getPort() const noexcept { return port; }
    juce::String getBaseUrl() const { return "http://127.0.0.1:" + juce::String (port); }
    juce::File getDataFolder() const { return dataFolder; }

    // The built service program.
    static juce::File executable();

private:
    Options options;
    juce::File scratch, dataFolder, portFile;
    std::unique_ptr<juce::ChildProcess> process;
    int port = 0;
};
} // namespace tamril::test
