#pragma once

#include <juce_core/juce_core.h>

#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

namespace tamril::test
{
// A scripted stand-in for the analysis service on 127.0.0.1 (a free port),
// for tests of the cloud client. Every request is recorded; each route
// answers with a scripted reply, or hangs until the server goes away.
class FakeCloudServer
{
public:
    struct Request
    {
        std::string method, path, target, contentType, body;

        juce::var json() const { return juce::JSON::parse (juce::String (body)); }
    };

    struct Reply
    {
        int status = 200;
        std::string body;
        std::string contentType = "application/json";
        bool hang = false;     // never answer (until the server is destroyed)
        bool cutShort = false; // announce the whole body, send half of it, close

        static Reply json (const juce::var& v, int status = 200) { return {status, juce::JSON::toString (v, true).toStdString()}; }
        static Reply text (int status, const std::string& body = {}) { return {status, body, "text/plain"}; }
        static Reply bytes (const juce::MemoryBlock& data)
        {
            return {200, data.isEmpty() ? std::string() : std::string ((const char*)data.getData(), data.getSize()), "application/zip"};
        }
        static Reply cutShortBytes (const juce::MemoryBlock& data)
        {
            auto r = bytes (data);
            r.cutShort = true;
            return r;
        }
        static Reply hanging()
        {
            Reply r;
            r.hang = true;
            return r;
        }
    };

    using Handler = std::function<Reply (const Request&)>;

    FakeCloudServer();
    ~FakeCloudServer();
    FakeCloudServer (const FakeCloudServer&) = delete;
    FakeCloudServer& operator= (const FakeCloudServer&) = delete;

    // "http://127.0.0.1:<port>", no trailing slash.
    juce::String baseUrl() const;

    // Scripts a route: the handler answers requests of that method whose path
    // starts with the prefix (the longest matching prefix wins).
    void on (const std::string& method, const std::string& pathPrefix, Handler handler);
    void on (const std::string& method, const std::string& pathPrefix, const Reply& reply);

    // The recorded requests whose path starts with the prefix.
    std::vector<Request> requests (const std::string& pathPrefix = "/") const;

    // A good service: a ticket whose object key is "uploads/0a1b2c3d_<name>.flac"
    // and whose upload address is this server's "/upload/...", uploads and
    // processing accepted ("song_name" is the key's name).
    void scriptHappyJob();

private:
    struct Impl;
    std::unique_ptr<Impl> impl;
};

// A loopback port nothing listens on (connections are refused at once).
int unusedLoopbackPort();
} // namespace tamril::test
