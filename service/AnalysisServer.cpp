/*
 * Serves the analysis over HTTP: a client asks for an upload address, sends its audio there,
 * starts a job, polls its status and downloads the ZIP. The constructor sets up the job store, the
 * HTTP server and the routes; after that bind() must succeed before run() blocks in the listening
 * loop, and stop() ends it. Handlers check the request and turn the job store's answers into
 * replies, while the store keeps the tickets and jobs that the requests share. The client's routes
 * pass through serve(), which lets an optional fault injector delay or replace the reply.
 */
#include "AnalysisServer.h"

#include "Naming.h"
#include "ResultsArchive.h"
#include "platform/JsonText.h"
#include "platform/TextFile.h"

#include <httplib.h>
#include <sys/socket.h>

#include <iostream>

namespace tamril::service
{
namespace
{
// Set on every reply the service composes itself, so the error handler
// leaves it alone (it only dresses up the HTTP library's own errors).
constexpr const char* kComposedHeader = "X-Tamril-Reply";

// Goes out with the composed header set, so the error handler keeps this body even when the status
// is 400 or above.
void sendText (httplib::Response& res, int status, const juce::String& body, const juce::String& type)
{
    res.status = status;
    res.set_header (kComposedHeader, "1");
    res.set_content (body.toStdString(), type.toStdString());
}

void sendJson (httplib::Response& res, int status, const juce::var& value)
{
    sendText (res, status, juce::JSON::toString (value, true), "application/json");
}

// The Ptr holds the new object while its properties are set, and the returned var takes a
// reference of its own before the Ptr lets go.
juce::var object (std::initializer_list<std::pair<const char*, juce::var>> properties)
{
    juce::DynamicObject::Ptr o = new juce::DynamicObject();
    for (const auto& p : properties)
        o->setProperty (p.first, p.second);
    return juce::var (o.get());
}

void sendError (httplib::Response& res, int status, const juce::String& message)
{
    sendJson (res, status, object ({{"error", message}}));
}

// As many jobs as the service takes are queued or running: 503, which the
// client reports as its busy code.
void sendBusy (httplib::Response& res)
{
    res.set_header ("Retry-After", "30");
    sendError (res, 503, "all analysis slots are busy; try again shortly");
}

// The body of a JSON request as an object, or an error reply.
bool parseJsonObject (const httplib::Request& req, httplib::Response& res, juce::var& out)
{
    // The body is taken by its size, not up to a terminating zero. When this returns false the 400
    // reply is already written, so a caller only has to return. A valid JSON array, number or text
    // is refused too; after true, getDynamicObject() on the result is not null.
    const auto text = juce::String::fromUTF8 (req.body.data(), (int)req.body.size());
    out = platform::parseJson (text);
    if (out.getDynamicObject() == nullptr)
    {
        sendError (res, 400, "the request body must be a JSON object");
        return false;
    }
    return true;
}

// A missing property arrives as a void var and fails here, as do booleans and numbers sent as
// text. Infinity and NaN are refused because range checks made with NaN would all come out false.
bool isNumber (const juce::var& v)
{
    return (v.isInt() || v.isInt64() || v.isDouble()) && std::isfinite ((double)v);
}

// The HTTP library listens with a backlog of only 5 connections. Many
// clients that connect at once (each poll and connection test is a
// connection of its own) overflow it, and every one dropped waits a second
// before its connection is tried again. Once bound, the socket listens with
// the system's largest backlog instead.
class ListeningServer : public httplib::Server
{
public:
    // Calling listen() again on a socket that already listens replaces its backlog. It needs a
    // bound socket: before binding there is none, and the result is false.
    bool widenBacklog()
    {
        const auto socket = svr_sock_.load();
        return socket != INVALID_SOCKET && ::listen (socket, SOMAXCONN) == 0;
    }
};

// Returns an object that is still open, such as {"progress": 0.5, "message": "...",
// "download_url": "...". The caller must add either the closing brace or a comma with further keys
// and the brace.
juce::String statusReplyPrefix (double progress, const juce::String& message, const juce::String& downloadUrl)
{
    // Built by hand so the final reply can reuse the stored analysis text.
    juce::String s ("{\"progress\": ");
    // JSON has no form for NaN or infinity, so such a progress is written as 0. Running the two
    // texts through JSON::toString quotes and escapes them.
    s << juce::JSON::toString (juce::var (std::isfinite (progress) ? progress : 0.0))
      << ", \"message\": " << juce::JSON::toString (juce::var (message))
      << ", \"download_url\": " << juce::JSON::toString (juce::var (downloadUrl));
    return s;
}
} // namespace

AnalysisServer::AnalysisServer (const Options& o)
    : options (o)
{
    options.dataFolder.createDirectory();
    JobStore::Options jo;
    jo.dataFolder = options.dataFolder;
    jo.workers = options.workers;
    jo.drumNet = options.drumNet;
    jo.maxJobs = options.maxJobs;
    if (options.faultInjection)
    {
        // Has to exist before the job store, whose beforeJob hook keeps a plain pointer to it, and
        // before installRoutes(), which adds the fault routes only when it is there. Everywhere
        // else a null pointer means that no faults are injected.
        faults = std::make_unique<FaultInjector>();
        // A rule on "/_jobs" (or "/_jobs/<song name>") holds jobs before
        // their analysis starts, so tests can keep the service full.
        jo.beforeJob = [f = faults.get()] (const juce::String& songName)
        {
            // "RUN" takes the place of the HTTP method here, so a rule for job starts is matched
            // in the same way as one for requests.
            if (auto action = f->match ("RUN", "/_jobs/" + songName))
                f->wait (*action);
        };
    }
    jobs = std::make_unique<JobStore> (jo);

    server = std::make_unique<ListeningServer>();
    // Hanging requests of the fault injection must not starve the others.
    server->new_task_queue = []
    { return new httplib::ThreadPool (32); };
    server->set_payload_max_length ((size_t)options.maxUploadBytes);
    // A client that stops reading or sending for a few seconds (a busy
    // machine, a slow disk) must not have its results download or its upload
    // cut off halfway; the library's default is five seconds.
    server->set_read_timeout (60, 0);
    server->set_write_timeout (60, 0);
    installRoutes();
}

// The order matters: the server goes first because its handlers use the job store, and the store
// goes before the fault injector, which its hook points to and which is destroyed only with the
// members.
AnalysisServer::~AnalysisServer()
{
    stop();
    server.reset();
    jobs.reset();
}

// Returns the port in use, or a value that is not positive when binding failed. With port 0 the
// system picks a free one, so the number is known only after this call; baseUrl() needs it for its
// fallback.
int AnalysisServer::bind()
{
    const auto host = options.host.toStdString();
    if (options.port == 0)
        port = server->bind_to_any_port (host);
    else
        port = server->bind_to_port (host, options.port) ? options.port : -1;
    // The cast holds because the constructor creates the server as a ListeningServer.
    if (port > 0)
        static_cast<ListeningServer&> (*server).widenBacklog();
    return port;
}

// Blocks the calling thread until the server is stopped. bind() must have succeeded first, as this
// only listens on the socket made there.
void AnalysisServer::run()
{
    server->listen_after_bind();
}

// The fault injector is shut down first, since request handlers may be waiting inside it while the
// server stops. The null checks let the destructor call this whatever has been set up.
void AnalysisServer::stop()
{
    if (faults != nullptr)
        faults->shutdown();
    if (server != nullptr)
        server->stop();
}

juce::String AnalysisServer::baseUrl (const httplib::Request& req) const
{
    // The address the client used, when it is a plain host and port.
    const auto host = juce::String (req.get_header_value ("Host"));
    // The header comes from the client and ends up inside the addresses sent back, so only
    // characters of a host name, a port or a bracketed IPv6 address pass. "studio:8080" is kept; a
    // header with a slash, a space or 256 or more characters gives the loopback address instead.
    if (host.isNotEmpty() && host.length() < 256 && host.containsOnly ("abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789.-:[]"))
        return "http://" + host;
    return "http://127.0.0.1:" + juce::String (port);
}

// The song name is percent-encoded so that it stays a single path segment; the download route gets
// it back decoded.
juce::String AnalysisServer::downloadUrl (const httplib::Request& req, const juce::String& songName) const
{
    return baseUrl (req) + "/download/" + naming::percentEncode (songName);
}

void AnalysisServer::installRoutes()
{
    auto& s = *server;

    s.set_pre_routing_handler ([this] (const httplib::Request& req, httplib::Response& res)
                               {
        // A request to a JSON route is small; refuse a large one before reading it.
        const bool isUpload = req.method == "PUT" && juce::String (req.path).startsWith ("/upload/");
        // Judges by the declared length alone, before any of the body is read. Uploads are left
        // out because their limit is options.maxUploadBytes.
        if (! isUpload && req.has_header ("Content-Length")
            && std::strtoull (req.get_header_value ("Content-Length").c_str(), nullptr, 10) > options.maxJsonBytes)
        {
            // The refused body is still on its way. On a connection kept open its bytes would be
            // taken for the next request, so the connection is closed.
            res.set_header ("Connection", "close");
            sendError (res, 400, "the request body is too large");
            return httplib::Server::HandlerResponse::Handled;
        }
        return httplib::Server::HandlerResponse::Unhandled; });

    s.set_error_handler (httplib::Server::HandlerWithResponse ([] (const httplib::Request&, httplib::Response& res)
                                                               {
        // This handler also runs for the error replies made by sendError(), whose own message must
        // stay.
        if (res.has_header (kComposedHeader))
            return httplib::Server::HandlerResponse::Unhandled;
        // The library reports a body over its payload limit as 413; the client gets the same 400
        // and text as from the check before routing.
        if (res.status == 413)
        {
            sendError (res, 400, "the request body is too large");
            return httplib::Server::HandlerResponse::Handled;
        }
        sendError (res, res.status, res.status == 404 ? "no such route" : "bad request");
        return httplib::Server::HandlerResponse::Handled; }));

    // Reached when a handler throws. The reply hides the exception's text, and as sendError()
    // marks it as composed, the error handler does not change it.
    s.set_exception_handler ([] (const httplib::Request&, httplib::Response& res, std::exception_ptr)
                             { sendError (res, 500, "internal error"); });

    s.set_logger ([] (const httplib::Request& req, const httplib::Response& res)
                  { std::cerr << req.method << ' ' << req.path << ' ' << res.status << std::endl; });

    s.Post ("/get_upload_url", [this] (const auto& req, auto& res)
            { serve (req, res, [this] (const auto& q, auto& r)
                     { getUploadUrl (q, r); }); });
    s.Post ("/process", [this] (const auto& req, auto& res)
            { serve (req, res, [this] (const auto& q, auto& r)
                     { process (q, r); }); });
    s.Post ("/status", [this] (const auto& req, auto& res)
            { serve (req, res, [this] (const auto& q, auto& r)
                     { postStatus (q, r); }); });
    // Needs nothing from the server object, yet still goes through serve() so that fault rules can
    // match it.
    s.Get ("/status", [this] (const auto& req, auto& res)
           { serve (req, res, [] (const auto&, auto& r)
                    { sendJson (r, 200, object ({{"status", "online"}})); }); });
    s.Get ("/version", [this] (const auto& req, auto& res)
           { serve (req, res, [] (const auto&, auto& r)
                    { sendJson (r, 200, object ({{"latest_version", "1.0.0"}})); }); });
    s.Get ("/download/(.+)", [this] (const auto& req, auto& res)
           {
        // The path arrives percent-decoded, so it may hold any bytes: read
        // strictly, since JUCE's strings step past the end of broken UTF-8.
        const auto match = req.matches[1].str();
        const auto name = platform::decodeText (match.data(), match.size());
        serve (req, res, [this, name] (const auto& q, auto& r) { download (q, r, name); }); });

    // The token must be exactly 32 lowercase hex digits; with any other form the route does not
    // match. Taking a ContentReader hands the body over piece by piece instead of collecting it in
    // memory first.
    s.Put ("/upload/([0-9a-f]{32})", [this] (const httplib::Request& req, httplib::Response& res, const httplib::ContentReader& reader)
           { upload (req, res, juce::String (req.matches[1].str()), reader); });

    if (faults != nullptr)
    {
        // The fault routes skip serve(), so a rule that matches every path cannot block the
        // requests that list or clear the rules.
        s.Post ("/_faults", [this] (const auto& req, auto& res)
                { addFaultRule (req, res); });
        auto clear = [this] (const httplib::Request&, httplib::Response& res)
        {
            faults->clear();
            sendJson (res, 200, object ({{"cleared", true}}));
        };
        s.Delete ("/_faults", clear);
        s.Post ("/_faults/clear", clear);
        s.Get ("/_faults", [this] (const auto&, auto& res)
               { sendJson (res, 200, faults->describe()); });
    }
}

// Waits out the delay of a matching rule first, then lets applyFault() answer. When that returns
// false, as for a rule that only delays, the real handler still runs.
void AnalysisServer::serve (const httplib::Request& req, httplib::Response& res, const Handler& handler)
{
    if (faults != nullptr)
        if (auto action = faults->match (juce::String (req.method), platform::decodeText (req.path.data(), req.path.size())))
        {
            faults->wait (*action);
            if (applyFault (*action, req, res))
                return;
        }
    handler (req, res);
}

// Returns true when it has written the reply. The named replies are tried first, then a plain
// status with the rule's own body; a rule with neither changes nothing but the time taken.
bool AnalysisServer::applyFault (const FaultInjector::Action& a, const httplib::Request& req, httplib::Response& res)
{
    const int status = a.status.value_or (200);
    const auto path = platform::decodeText (req.path.data(), req.path.size());

    // Gives the real ZIP of a finished job when the path is a download, and an empty block in
    // every other case.
    auto jobArchive = [&]
    {
        juce::MemoryBlock data;
        if (path.startsWith ("/download/"))
            if (auto st = jobs->status (path.fromFirstOccurrenceOf ("/download/", false, false)))
                if (st->state == JobStore::Status::State::done)
                    st->archive.loadFileAsData (data);
        return data;
    };
    auto sendBinary = [&] (const juce::MemoryBlock& data)
    {
        res.status = status;
        res.set_header (kComposedHeader, "1");
        res.set_content (std::string ((const char*)data.getData(), data.getSize()), "application/zip");
    };

    if (a.reply == "empty")
        sendText (res, status, {}, a.contentType);
    else if (a.reply == "not_object")
        sendText (res, status, "[\"not\", \"an\", \"object\"]", "application/json");
    else if (a.reply == "not_json")
        sendText (res, status, "this is not JSON", "text/plain");
    else if (a.reply == "fail_job")
    {
        // A download names its song in the path, the other routes in the JSON body. A progress of
        // -1 marks the job as failed.
        const auto songName = path.startsWith ("/download/") ? path.fromFirstOccurrenceOf ("/download/", false, false)
                                                             : platform::parseJson (juce::String::fromUTF8 (req.body.c_str()))["song_name"].toString();
        sendJson (res, status, object ({{"progress", -1.0}, {"message", a.message.isNotEmpty() ? a.message : juce::String ("Analysis failed")}, {"download_url", downloadUrl (req, songName)}}));
    }
    else if (a.reply == "not_zip")
        sendText (res, status, "this is not a ZIP archive", "application/zip");
    else if (a.reply == "empty_zip")
        sendBinary (ResultsArchive::emptyArchive());
    else if (a.reply == "hostile_zip")
        sendBinary (ResultsArchive::hostileArchive (jobArchive()));
    else if (a.reply == "broken_zip")
        sendBinary (ResultsArchive::brokenArchive (jobArchive()));
    else if (a.status.has_value())
        sendText (res, status, a.body, a.contentType);
    else
        return false; // only a delay: answer normally
    return true;
}

// Takes in the body before deciding on the reply, and only then passes through serve(). A fault
// that answers by itself therefore leaves the upload received but not handed to the job store.
void AnalysisServer::upload (const httplib::Request& req, httplib::Response& res, const juce::String& token,
                             const httplib::ContentReader& content)
{
    const auto ticket = jobs->ticketForToken (token);

    // Stream the body to disk as it arrives (whatever happens next, it is read whole).
    juce::File partial;
    std::unique_ptr<juce::FileOutputStream> out;
    if (ticket)
    {
        partial = jobs->partialUploadFile (token);
        // FileOutputStream appends to a file that exists, so the rest of an earlier attempt with
        // this token would otherwise stay in front of the new audio.
        partial.deleteFile();
        out = std::make_unique<juce::FileOutputStream> (partial);
    }
    juce::int64 received = 0;
    // Without a ticket there is no stream and nothing can fail, so this starts as true and the
    // body is read and dropped.
    bool writeOk = out == nullptr || out->openedOk();
    // False when the client went away (or stopped sending) before the
    // body's end: what arrived is only part of the audio.
    const bool complete = content ([&] (const char* data, size_t length)
                                   {
        // Counted before writing, so the piece that crosses the limit never reaches the disk; a
        // body of exactly the limit is accepted. Returning false stops the reading. After a failed
        // write the rest is still read, but no longer written.
        received += (juce::int64) length;
        if (received > options.maxUploadBytes)
            return false;
        if (out != nullptr && writeOk)
            writeOk = out->write (data, length);
        return true; });
    // Buffered data may fail only when flushed, so the status is read after that. Destroying the
    // stream closes the file before it is handed on or deleted.
    if (out != nullptr)
    {
        out->flush();
        writeOk = writeOk && out->getStatus().wasOk();
        out.reset();
    }

    serve (req, res, [&] (const auto&, auto& r)
           {
        if (! ticket)
            return sendError (r, 404, "unknown upload address");
        // Has to come before the check for completeness: going over the limit also stops the
        // reader, and would otherwise be reported as a broken upload.
        if (received > options.maxUploadBytes)
            return partial.deleteFile(), sendError (r, 400, "the upload is too large");
        if (! complete)
            return partial.deleteFile(), sendError (r, 400, "the upload broke off before its end");
        if (received == 0)
            return partial.deleteFile(), sendError (r, 400, "the upload is empty");
        // completeUpload() is called only when every write succeeded, so the store never receives
        // a file known to be damaged.
        if (! writeOk || ! jobs->completeUpload (token, partial, juce::String (req.get_header_value ("Content-Type"))))
            return partial.deleteFile(), sendError (r, 500, "the upload could not be stored");
        sendJson (r, 200, object ({ { "ok", true } })); });
}

// The rule's content is checked by addRule(), whose error text is passed on; on success the reply
// carries the id of the new rule.
void AnalysisServer::addFaultRule (const httplib::Request& req, httplib::Response& res)
{
    juce::var rule;
    if (faults == nullptr || !parseJsonObject (req, res, rule))
        return;
    int id = 0;
    const auto result = faults->addRule (rule, id);
    if (result.failed())
        return sendError (res, 400, result.getErrorMessage());
    sendJson (res, 200, object ({{"id", id}}));
}

void AnalysisServer::getUploadUrl (const httplib::Request& req, httplib::Response& res)
{
    juce::var body;
    if (!parseJsonObject (req, res, body))
        return;
    const auto& fileName = body["filename"];
    if (!fileName.isString())
        return sendError (res, 400, "\"filename\" must be a text");
    // The duration is optional and only its type is checked; its value is not used here.
    if (body.getDynamicObject()->hasProperty ("duration") && !isNumber (body["duration"]))
        return sendError (res, 400, "\"duration\" must be a number");

    // No upload while no job could start: the client would send its audio
    // only to be refused.
    if (jobs->isFull())
        return sendBusy (res);

    // The token becomes part of the upload address, while the key goes back to the client, which
    // sends it with /process to name the audio.
    const auto ticket = jobs->createTicket (fileName.toString());
    sendJson (res, 200, object ({{"upload_url", baseUrl (req) + "/upload/" + ticket.token}, {"r2_object_key", ticket.key}}));
}

void AnalysisServer::process (const httplib::Request& req, httplib::Response& res)
{
    juce::var body;
    if (!parseJsonObject (req, res, body))
        return;

    // Fields are read by name without a check that they exist: a missing key or mode becomes an
    // empty text, and a missing flag becomes false.
    JobStore::ProcessRequest p;
    p.key = body["r2_object_key"].toString();
    p.mode = body["mode"].toString();
    if (p.mode != "FULL_MIX" && p.mode != "DRUMS_ONLY")
        return sendError (res, 400, "\"mode\" must be \"FULL_MIX\" or \"DRUMS_ONLY\"");
    if (!isNumber (body["trim_start"]) || !isNumber (body["trim_end"]))
        return sendError (res, 400, "\"trim_start\" and \"trim_end\" must be numbers");
    p.trimStart = body["trim_start"];
    p.trimEnd = body["trim_end"];
    p.preTrimmed = (bool)body["is_pre_trimmed"];
    p.wholeSong = (bool)body["is_whole_song"];

    // The limits leave a little room for rounding: 9.9995 seconds pass as ten, 9.99 do not, and
    // 600.04 pass while 600.1 do not. An end before the start gives a negative length and is
    // refused as too short.
    const double length = p.trimEnd - p.trimStart;
    if (length < AnalysisPipeline::minSelectionSeconds)
        return sendError (res, 400, "the selection is shorter than 10 seconds");
    if (length > AnalysisPipeline::maxSelectionSeconds)
        return sendError (res, 400, "the selection is longer than 10 minutes");

    juce::String songName;
    bool busy = false;
    // The slots can fill up between the upload and this request, so the store reports again
    // whether it is full. busy is looked at first because it must give a 503, which invites
    // another try, and not a 400.
    const auto started = jobs->startJob (p, songName, busy);
    if (busy)
        return sendBusy (res);
    if (started.failed())
        return sendError (res, 400, started.getErrorMessage());
    sendJson (res, 200, object ({{"song_name", songName}}));
}

// A job that is not done gets only the three status keys. Once it is done, the same request
// returns the whole analysis along with them.
void AnalysisServer::postStatus (const httplib::Request& req, httplib::Response& res)
{
    juce::var body;
    if (!parseJsonObject (req, res, body))
        return;
    const auto songName = body["song_name"].toString();
    if (!naming::isValidSongName (songName))
        return sendError (res, 400, "\"song_name\" is not a valid song name");
    const auto status = jobs->status (songName);
    if (!status)
        return sendError (res, 404, "no job with this song name");

    const auto url = downloadUrl (req, songName);
    if (status->state == JobStore::Status::State::done)
    {
        // Every analysis key, exactly as in the file, after the three status keys.
        const auto analysis = status->finalBody.loadFileAsString();
        // An unreadable file loads as an empty text. Without this check the reply would be an
        // object that never closes.
        if (!analysis.trimStart().startsWithChar ('{'))
            return sendError (res, 500, "the results could not be read");
        auto text = statusReplyPrefix (1.0, status->message, url);
        // Drops the file's opening brace and joins the rest to the prefix, so {"a": 1} adds , "a":
        // 1} and the file's own brace closes the reply. For {} the comma is left out, as it would
        // make the JSON invalid.
        const auto rest = analysis.fromFirstOccurrenceOf ("{", false, false).trimStart();
        text << (rest.startsWithChar ('}') ? "" : ", ") << rest;
        return sendText (res, 200, text, "application/json");
    }
    sendText (res, 200, statusReplyPrefix (status->progress, status->message, url) + "}", "application/json");
}

// An unknown job and one not yet done both give 404, with different messages. The file is checked
// as well as the state, since a finished job's archive may no longer be on disk.
void AnalysisServer::download (const httplib::Request&, httplib::Response& res, const juce::String& songName)
{
    if (!naming::isValidSongName (songName))
        return sendError (res, 400, "not a valid song name");
    const auto status = jobs->status (songName);
    if (!status)
        return sendError (res, 404, "no job with this song name");
    if (status->state != JobStore::Status::State::done || !status->archive.existsAsFile())
        return sendError (res, 404, "the results are not ready");

    const auto file = status->archive;
    // Shared because the library calls the provider after this function has returned; the lambda's
    // copy keeps the file open until the transfer ends.
    auto stream = std::make_shared<juce::FileInputStream> (file);
    if (!stream->openedOk())
        return sendError (res, 500, "the results could not be read");
    res.status = 200;
    res.set_header (kComposedHeader, "1");
    // The length is fixed here, and the library calls the provider until that many bytes are sent.
    // Each call sends at most 65536 bytes: an archive of 150000 goes out as 65536, 65536 and
    // 18928.
    res.set_content_provider ((size_t)stream->getTotalLength(), "application/zip",
                              [stream] (size_t offset, size_t length, httplib::DataSink& sink)
                              {
                                  char buffer[65536];
                                  stream->setPosition ((juce::int64)offset);
                                  const int n = stream->read (buffer, (int)std::min (length, sizeof (buffer)));
                                  // Nothing could be read although bytes are still due. Returning
                                  // false ends the transfer, where true would have the library ask
                                  // for the same offset again and again.
                                  if (n <= 0)
                                      return false;
                                  sink.write (buffer, (size_t)n);
                                  return true;
                              });
}
} // namespace tamril::service
