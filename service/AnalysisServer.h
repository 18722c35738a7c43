#pragma once

#include "FaultInjector.h"
#include "JobStore.h"

#include <juce_core/juce_core.h>

#include <memory>

namespace httplib
{
class Server;
class ContentReader;
struct Request;
struct Response;
} // namespace httplib

namespace tamril::service
{
// The HTTP face of the service: the cloud analysis protocol (upload ticket,
// upload, processing, status, download, version) over the job store, plus the
// fault-injection control when enabled.
class AnalysisServer
{
public:
    struct Options
    {
        juce::String host = "127.0.0.1";
        int port = 47710; // 0: any free port
        juce::File dataFolder;
        bool faultInjection = false;
        juce::int64 maxUploadBytes = (juce::int64)1 << 30; // 1 GiB
        size_t maxJsonBytes = 64 * 1024;
        int workers = 3;
        std::shared_ptr<const DrumNet> drumNet;
        int maxJobs = JobStore::defaultMaxJobs; // queued or running at once
    };

    explicit AnalysisServer (const Options& options);
    ~AnalysisServer();

    // Binds the listening socket; the port in use, or -1.
    int bind();

    // Serves until stop() (blocks).
    void run();

    // Ends run(); callable from any thread.
    void stop();

    int getPort() const noexcept { return port; }

    // The routes' handlers, as the routes call them once the HTTP library
    // has read the request line and headers. They need no socket, so the
    // fuzz targets feed them request bodies and uploads directly. token is
    // the upload address's 32 hex digits; the upload's body comes through
    // content as it arrives, and its reply goes through the fault injection
    // as every route's reply does.
    void getUploadUrl (const httplib::Request& req, httplib::Response& res);
    void upload (const httplib::Request& req, httplib::Response& res, const juce::String& token, const httplib::ContentReader& content);
    void process (const httplib::Request& req, httplib::Response& res);
    void postStatus (const httplib::Request& req, httplib::Response& res);
    void download (const httplib::Request& req, httplib::Response& res, const juce::String& songName);
    void addFaultRule (const httplib::Request& req, httplib::Response& res); // only with faultInjection

private:
    using Handler = std::function<void (const httplib::Request&, httplib::Response&)>;
    void installRoutes();
    void serve (const httplib::Request& req, httplib::Response& res, const Handler& handler);
    bool applyFault (const FaultInjector::Action& action, const httplib::Request& req, httplib::Response& res);

    juce::String baseUrl (const httplib::Request& req) const;
    juce::String downloadUrl (const httplib::Request& req, const juce::String& songName) const;

    Options options;
    int port = -1;
    std::unique_ptr<httplib::Server> server;
    std::unique_ptr<JobStore> jobs;
    std::unique_ptr<FaultInjector> faults;
};
} // namespace tamril::service
