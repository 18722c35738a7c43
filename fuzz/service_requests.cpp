// The analysis service's JSON request bodies: POST /get_upload_url,
// /process and /status, the song name of GET /download/<name>, and the
// fault-injection rules of POST /_faults.
//
// Input: the first byte picks the route; the rest is the body (for the
// download, the song name). "$KEY" and "$SONG" in it stand for the key and
// song name of an upload the service already holds, so the fuzzer can reach
// a job.

#include "ServiceRig.h"

#include "Naming.h"
#include "platform/TextFile.h"

#include <string>

namespace
{
using namespace tamril;
using fuzz::ServiceRig;

struct Rig
{
    ServiceRig service{"service_requests"};
    ServiceRig faults{"service_requests_faults", true};
    juce::String key, song;
    int requests = 0;

    Rig() { prepare(); }

    // An upload of a few bytes that are no audio: a job for it fails at once.
    void prepare()
    {
        httplib::Response ticket;
        service->getUploadUrl (ServiceRig::request ("POST", "/get_upload_url", ServiceRig::json ({{"filename", "held.wav"}}).toStdString()), ticket);
        const auto reply = ServiceRig::check (ticket);
        key = reply.body["r2_object_key"].toString();
        song = service::naming::songNameFromKey (key);
        const auto token = reply.body["upload_url"].toString().fromLastOccurrenceOf ("/", false, false);

        const std::string bytes ("not audio at all");
        httplib::ContentReader content ([&] (httplib::ContentReceiver receive)
                                        { return receive (bytes.data(), bytes.size()); },
                                        [] (httplib::MultipartContentHeader, httplib::ContentReceiver)
                                        { return false; });
        httplib::Response uploaded;
        auto req = ServiceRig::request ("PUT", "/upload", {});
        service->upload (req, uploaded, token, content);
        TAMRIL_FUZZ_CHECK (ServiceRig::check (uploaded).status == 200);
    }
};

std::string withPlaceholders (std::string text, const juce::String& key, const juce::String& song)
{
    for (const auto& [name, value] : {std::pair<std::string, std::string> ("$KEY", key.toStdString()), {"$SONG", song.toStdString()}})
        for (size_t at = text.find (name); at != std::string::npos; at = text.find (name, at + value.size()))
            text.replace (at, name.size(), value);
    return text;
}

bool isHex (const juce::String& s, int length)
{
    return s.length() == length && s.containsOnly ("0123456789abcdef");
}

void checkTicket (const fuzz::Reply& reply)
{
    // The key names the upload safely, and the song name a client derives
    // from it is one the service's own routes accept.
    const auto key = reply.body["r2_object_key"].toString();
    TAMRIL_FUZZ_CHECK (key.startsWith ("uploads/") && isHex (key.substring (8, 16), 8) && key[16] == '_');
    const auto fileName = key.substring (17);
    TAMRIL_FUZZ_CHECK (fileName.isNotEmpty() && !fileName.containsAnyOf ("/\\") && !fileName.contains (".."));
    TAMRIL_FUZZ_CHECK (service::naming::isValidSongName (service::naming::songNameFromKey (key)));
    const auto url = reply.body["upload_url"].toString();
    TAMRIL_FUZZ_CHECK (url.startsWith ("http://") && isHex (url.fromLastOccurrenceOf ("/upload/", false, false), 32));
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput (const std::uint8_t* data, size_t size)
{
    static Rig rig;
    // The service forgets nothing by itself within three hours; a fresh one
    // now and then keeps a long run's memory flat.
    if (++rig.requests % 20000 == 0)
    {
        rig.service.restart();
        rig.faults.restart();
        rig.prepare();
    }

    fuzz::InputReader input (data, size);
    const auto route = input.takeByte() % 5;
    const auto body = withPlaceholders (std::string (reinterpret_cast<const char*> (input.restData()), input.restSize()), rig.key, rig.song);

    httplib::Response res;
    switch (route)
    {
        case 0:
        {
            rig.service->getUploadUrl (ServiceRig::request ("POST", "/get_upload_url", body), res);
            const auto reply = ServiceRig::check (res);
            TAMRIL_FUZZ_CHECK (reply.status == 200 || reply.status == 400);
            if (reply.status == 200)
                checkTicket (reply);
            break;
        }
        case 1:
        {
            rig.service->process (ServiceRig::request ("POST", "/process", body), res);
            const auto reply = ServiceRig::check (res);
            TAMRIL_FUZZ_CHECK (reply.status == 200 || reply.status == 400);
            // Only the held upload has a job to start.
            if (reply.status == 200)
                TAMRIL_FUZZ_CHECK (reply.body["song_name"].toString() == rig.song);
            break;
        }
        case 2:
        {
            rig.service->postStatus (ServiceRig::request ("POST", "/status", body), res);
            const auto reply = ServiceRig::check (res);
            TAMRIL_FUZZ_CHECK (reply.status == 200 || reply.status == 400 || reply.status == 404);
            if (reply.status == 200)
            {
                const auto progress = (double)reply.body["progress"];
                TAMRIL_FUZZ_CHECK (progress == -1.0 || fuzz::isWithin (progress, 0.0, 1.0));
                TAMRIL_FUZZ_CHECK (reply.body["message"].isString());
                TAMRIL_FUZZ_CHECK (reply.body["download_url"].toString().startsWith ("http://"));
            }
            break;
        }
        case 3:
        {
            // As the route reads the percent-decoded path.
            const auto name = platform::decodeText (body.data(), body.size());
            rig.service->download (ServiceRig::request ("GET", "/download", {}), res, name);
            // The held upload's job fails: nothing is ever downloadable here.
            TAMRIL_FUZZ_CHECK (ServiceRig::check (res).status != 200);
            break;
        }
        default:
        {
            rig.faults->addFaultRule (ServiceRig::request ("POST", "/_faults", body), res);
            const auto reply = ServiceRig::check (res);
            TAMRIL_FUZZ_CHECK (reply.status == 200 || reply.status == 400);
            if (reply.status == 200)
                TAMRIL_FUZZ_CHECK ((int)reply.body["id"] >= 1);
            break;
        }
    }
    rig.service.checkDataFolder();
    return 0;
}
