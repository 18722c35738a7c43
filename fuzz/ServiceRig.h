#pragma once

// The analysis service in process for the service targets: its server
// object with its job store (never bound to a socket), requests made up as
// the HTTP library would hand them to the route handlers, and the checks
// every reply passes.

#include "FuzzSupport.h"

#include "AnalysisServer.h"
#include "dsp/DrumNet.h"

#include <httplib.h>

#include <memory>

namespace tamril::fuzz
{
struct Reply
{
    int status = 0;
    juce::var body; // the reply parsed as JSON
};

class ServiceRig
{
public:
    explicit ServiceRig (const juce::String& folderName, bool withFaultInjection = false)
        : dataFolder (freshFolder (folderName)), faultInjection (withFaultInjection)
    {
        restart();
    }

    // A fresh server over an empty data folder: jobs still running are
    // cancelled and every ticket is forgotten.
    void restart()
    {
        server.reset();
        dataFolder.deleteRecursively();
        service::AnalysisServer::Options options;
        options.dataFolder = dataFolder;
        options.port = 0;
        options.workers = 1;
        options.faultInjection = faultInjection;
        options.drumNet = drumNet();
        server = std::make_unique<service::AnalysisServer> (options);
    }

    // The committed drum model, loaded once for every server of the run.
    static std::shared_ptr<const service::DrumNet> drumNet()
    {
        static const std::shared_ptr<const service::DrumNet> net = []
        {
            juce::String error;
            std::shared_ptr<const service::DrumNet> loaded = service::DrumNet::load (juce::File (TAMRIL_DRUM_MODEL_FILE), error);
            TAMRIL_FUZZ_CHECK (loaded != nullptr);
            return loaded;
        }();
        return net;
    }

    service::AnalysisServer& operator*() { return *server; }
    service::AnalysisServer* operator->() { return server.get(); }

    static httplib::Request request (const char* method, const char* path, std::string body)
    {
        httplib::Request req;
        req.method = method;
        req.path = path;
        req.body = std::move (body);
        req.headers.emplace ("Host", "127.0.0.1:47710");
        req.headers.emplace ("Content-Type", "application/json");
        return req;
    }

    // Every reply the service composes is a JSON object; an error carries its
    // text under "error".
    static Reply check (const httplib::Response& res)
    {
        Reply reply;
        reply.status = res.status;
        TAMRIL_FUZZ_CHECK (res.status == 200 || res.status == 400 || res.status == 404 || res.status == 500);
        reply.body = juce::JSON::parse (juce::String::fromUTF8 (res.body.data(), (int)res.body.size()));
        TAMRIL_FUZZ_CHECK (reply.body.getDynamicObject() != nullptr);
        if (res.status != 200)
            TAMRIL_FUZZ_CHECK (reply.body["error"].isString() && reply.body["error"].toString().isNotEmpty());
        return reply;
    }

    static juce::String json (std::initializer_list<std::pair<const char*, juce::var>> properties)
    {
        juce::DynamicObject::Ptr o = new juce::DynamicObject();
        for (const auto& p : properties)
            o->setProperty (p.first, p.second);
        return juce::JSON::toString (juce::var (o.get()), true);
    }

    // Only the service's own folders lie in its data folder.
    void checkDataFolder() const
    {
        for (const auto& item : dataFolder.findChildFiles (juce::File::findFilesAndDirectories, false, "*"))
            TAMRIL_FUZZ_CHECK (item.getFileName() == "uploads" || item.getFileName() == "jobs");
    }

    const juce::File dataFolder;

private:
    const bool faultInjection;
    std::unique_ptr<service::AnalysisServer> server;
};
} // namespace tamril::fuzz
