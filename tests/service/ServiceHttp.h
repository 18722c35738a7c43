#pragma once

// Small HTTP helpers for the service tests (loopback only).

#include <httplib.h>
#include <juce_core/juce_core.h>

#include <memory>

namespace tamril::test
{
struct Reply
{
    int status = 0; // 0: no response
    std::string body;
    juce::var json() const { return juce::JSON::parse (juce::String::fromUTF8 (body.data(), (int)body.size())); }
};

inline std::unique_ptr<httplib::Client> makeClient (int port)
{
    auto c = std::make_unique<httplib::Client> ("127.0.0.1", port);
    c->set_connection_timeout (5, 0);
    c->set_read_timeout (30, 0);
    c->set_write_timeout (30, 0);
    return c;
}

inline Reply toReply (const httplib::Result& r)
{
    Reply out;
    if (r)
    {
        out.status = r->status;
        out.body = r->body;
    }
    return out;
}

inline Reply get (int port, const std::string& path)
{
    return toReply (makeClient (port)->Get (path));
}

inline Reply post (int port, const std::string& path, const std::string& body, const std::string& type = "application/json")
{
    return toReply (makeClient (port)->Post (path, body, type));
}

inline Reply postJson (int port, const std::string& path, const juce::var& v)
{
    return post (port, path, juce::JSON::toString (v, true).toStdString());
}

inline Reply put (int port, const std::string& path, const juce::MemoryBlock& data, const std::string& type)
{
    return toReply (makeClient (port)->Put (path, (const char*)data.getData(), data.getSize(), type));
}

inline Reply del (int port, const std::string& path)
{
    return toReply (makeClient (port)->Delete (path));
}

// The path (and query) of an absolute "http://host:port/..." address.
inline std::string pathOf (const juce::String& url)
{
    return url.fromFirstOccurrenceOf ("://", false, false).fromFirstOccurrenceOf ("/", true, false).toStdString();
}

inline juce::var obj (std::initializer_list<std::pair<const char*, juce::var>> properties)
{
    juce::DynamicObject::Ptr o = new juce::DynamicObject();
    for (const auto& p : properties)
        o->setProperty (p.first, p.second);
    return juce::var (o.get());
}

// A job as the client starts it: upload ticket, upload, processing request.
// Each step runs only when the one before answered 200.
struct SubmittedJob
{
    Reply ticket, upload, process;
    juce::String key, uploadUrl;
    juce::String song; // the name the service gave, once it took the job
    bool accepted() const { return process.status == 200 && song.isNotEmpty(); }
};

// The processing request's body for a selection of the upload (the key is filled in by submitJob).
inline juce::var processBody (const juce::String& mode, double trimStart, double trimEnd, bool preTrimmed = true,
                              bool wholeSong = true)
{
    return obj ({{"mode", mode}, {"trim_start", trimStart}, {"trim_end", trimEnd}, {"is_pre_trimmed", preTrimmed}, {"is_whole_song", wholeSong}, {"duration", trimEnd - trimStart}});
}

inline SubmittedJob submitJob (int port, const juce::String& fileName, const juce::MemoryBlock& audio,
                               const std::string& contentType, const juce::var& body)
{
    SubmittedJob job;
    job.ticket = postJson (port, "/get_upload_url", obj ({{"filename", fileName}, {"duration", body["duration"]}}));
    if (job.ticket.status != 200)
        return job;
    job.uploadUrl = job.ticket.json()["upload_url"].toString();
    job.key = job.ticket.json()["r2_object_key"].toString();
    job.upload = put (port, pathOf (job.uploadUrl), audio, contentType);
    if (job.upload.status != 200)
        return job;
    auto request = juce::JSON::parse (juce::JSON::toString (body, true)); // a copy: the caller's body stays as it was
    request.getDynamicObject()->setProperty ("r2_object_key", job.key);
    job.process = postJson (port, "/process", request);
    if (job.process.status == 200)
        job.song = job.process.json()["song_name"].toString();
    return job;
}

// One status request for a job: the reply's object, or void.
inline juce::var jobStatus (int port, const juce::String& song)
{
    const auto r = postJson (port, "/status", obj ({{"song_name", song}}));
    return r.status == 200 ? r.json() : juce::var();
}

// True once a status reply says the job ended (done or failed).
inline bool jobEnded (const juce::var& status)
{
    const double progress = status["progress"];
    return status.getDynamicObject() != nullptr && (progress < 0.0 || progress >= 1.0);
}
} // namespace tamril::test
