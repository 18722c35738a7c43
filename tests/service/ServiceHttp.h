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
} // namespace tamril::test
