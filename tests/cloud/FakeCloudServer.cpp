/*
 * Runs an httplib server on a loopback port in its own thread and answers GET, POST and PUT
 * requests from a table of scripted routes. Tests fill the table through on() and read back what
 * arrived through requests(), while server threads look up handlers and append to the record in
 * Impl::handle; one mutex guards both. Routes can be replaced while the server runs, so a test can
 * change an answer between two requests.
 */
#include "cloud/FakeCloudServer.h"

#include <httplib.h>

#include <condition_variable>
#include <csignal>
#include <thread>

namespace tamril::test
{
struct FakeCloudServer::Impl
{
    httplib::Server server;
    std::thread thread;
    int port = 0;

    mutable std::mutex lock;
    std::map<std::pair<std::string, std::string>, Handler> routes;
    std::vector<Request> recorded;

    // Separate from lock, so a reply that hangs does not block on(), requests() or other incoming
    // requests.
    std::mutex hangLock;
    std::condition_variable hangRelease;
    bool releasing = false;

    void handle (const httplib::Request& in, httplib::Response& out)
    {
        // path has its percent escapes decoded, while target is the address as sent, query
        // included; a test of escaping has to look at target.
        Request r{in.method, in.path, in.target, in.get_header_value ("Content-Type"), in.body};

        Handler handler;
        {
            std::lock_guard<std::mutex> l (lock);
            recorded.push_back (r);
            // With GET routes "/" and "/download/", the path "/download/x" matches both, first
            // with length 1 and then 10, so the second handler stays. The >= lets an empty prefix
            // match too.
            size_t best = 0;
            for (auto& [key, h] : routes)
                if (key.first == r.method && r.path.rfind (key.second, 0) == 0 && key.second.size() >= best)
                {
                    best = key.second.size();
                    handler = h;
                }
        }

        // Runs on a copy of the handler after lock is released, so a handler may itself call on()
        // or requests() without a deadlock.
        const auto reply = handler ? handler (r) : Reply::text (404, "no route");
        if (reply.hang)
        {
            std::unique_lock<std::mutex> l (hangLock);
            hangRelease.wait_for (l, std::chrono::seconds (60), [this]
                                  { return releasing; });
            out.status = 500;
            return;
        }

        out.status = reply.status;
        if (reply.cutShort)
        {
            // httplib calls the content provider after handle() has returned and reply is gone, so
            // the lambda shares ownership of the body.
            auto body = std::make_shared<std::string> (reply.body);
            out.set_content_provider (body->size(), reply.contentType,
                                      [body] (size_t offset, size_t, httplib::DataSink& sink)
                                      {
                                          if (offset >= body->size() / 2)
                                              return false; // the connection drops
                                          sink.write (body->data() + offset, body->size() / 2 - offset);
                                          return true;
                                      });
            return;
        }
        out.set_content (reply.body.data(), reply.body.size(), reply.contentType);
    }
};

FakeCloudServer::FakeCloudServer()
    : impl (std::make_unique<Impl>())
{
    // Applies to the whole process: without it, writing to a client that has already hung up could
    // end the test run.
    std::signal (SIGPIPE, SIG_IGN);

    auto handler = [this] (const httplib::Request& in, httplib::Response& out)
    { impl->handle (in, out); };
    impl->server.Get (".*", handler);
    impl->server.Post (".*", handler);
    impl->server.Put (".*", handler);
    impl->server.set_read_timeout (5, 0);
    impl->server.set_write_timeout (5, 0);

    // Binding happens before the thread starts, so the port is known and baseUrl() is valid once
    // the constructor returns.
    impl->port = impl->server.bind_to_any_port ("127.0.0.1");
    impl->thread = std::thread ([this]
                                { impl->server.listen_after_bind(); });
}

FakeCloudServer::~FakeCloudServer()
{
    {
        // Must come before stop() and join(): a hanging handler would otherwise keep the server
        // thread busy for up to 60 seconds.
        std::lock_guard<std::mutex> l (impl->hangLock);
        impl->releasing = true;
    }
    impl->hangRelease.notify_all();
    impl->server.stop();
    if (impl->thread.joinable())
        impl->thread.join();
}

juce::String FakeCloudServer::baseUrl() const
{
    return "http://127.0.0.1:" + juce::String (impl->port);
}

void FakeCloudServer::on (const std::string& method, const std::string& pathPrefix, Handler handler)
{
    std::lock_guard<std::mutex> l (impl->lock);
    impl->routes[{method, pathPrefix}] = std::move (handler);
}

void FakeCloudServer::on (const std::string& method, const std::string& pathPrefix, const Reply& reply)
{
    on (method, pathPrefix, [reply] (const Request&)
        { return reply; });
}

std::vector<FakeCloudServer::Request> FakeCloudServer::requests (const std::string& pathPrefix) const
{
    std::lock_guard<std::mutex> l (impl->lock);
    std::vector<Request> result;
    for (auto& r : impl->recorded)
        if (r.path.rfind (pathPrefix, 0) == 0)
            result.push_back (r);
    return result;
}

void FakeCloudServer::scriptHappyJob()
{
    const auto base = baseUrl();
    on ("POST", "/get_upload_url", [base] (const Request& r)
        {
        const auto name = juce::File::createFileWithoutCheckingPath ("/" + r.json().getProperty ("filename", {}).toString())
                              .getFileNameWithoutExtension();
        auto* ticket = new juce::DynamicObject();
        ticket->setProperty ("r2_object_key", "uploads/0a1b2c3d_" + name + ".flac");
        ticket->setProperty ("upload_url", base + "/upload/0a1b2c3d_" + name + ".flac?sig=abc%2Bdef");
        return Reply::json (juce::var (ticket)); });
    on ("PUT", "/upload/", Reply::text (200));
    on ("POST", "/process", [] (const Request& r)
        {
        auto* reply = new juce::DynamicObject();
        reply->setProperty ("song_name", juce::File::createFileWithoutCheckingPath (
                                             "/" + r.json().getProperty ("r2_object_key", {}).toString())
                                             .getFileNameWithoutExtension());
        return Reply::json (juce::var (reply)); });
}

int unusedLoopbackPort()
{
    // Port 0 lets the system pick a free port. The socket closes on return, which leaves that port
    // without a listener.
    juce::StreamingSocket socket;
    socket.createListener (0, "127.0.0.1");
    return socket.getBoundPort();
}
} // namespace tamril::test
