// An upload to the analysis service up to the start of its analysis: the
// ticket, the PUT of the audio, the /process request and the job's
// decoding of the upload, all through the service's own handlers.
//
// Input: the first byte picks the uploaded file's name, the content type and
// whether the upload is the selection itself; the rest is the uploaded file.
// The mode is always a full mix, whose analysis stops soonest when the job
// is cancelled (decoding is the same for both). The job either fails with a message (and leaves nothing of
// the upload behind) or decodes at least ten seconds of audio and goes on to
// the analysis, which this target does not wait for: the service is then
// replaced by a fresh one, which cancels the job.

#include "ServiceRig.h"

#include <chrono>
#include <string>
#include <thread>

namespace
{
using namespace tamril;
using fuzz::ServiceRig;

const char* const kFileNames[] = {"song.wav", "song.flac", "song.mp3", "song.m4a", "song.aac", "song.ogg",
                                  "song.aiff", "song.wma", "song", "song.bin", "Song.With.Dots.MP3", "s.toolongext"};

fuzz::Reply call (void (service::AnalysisServer::*handler) (const httplib::Request&, httplib::Response&),
                  ServiceRig& rig, const char* path, const juce::String& body)
{
    httplib::Response res;
    ((*rig).*handler) (ServiceRig::request ("POST", path, body.toStdString()), res);
    return ServiceRig::check (res);
}

bool isOursToKeep (const juce::File& upload, const juce::String& token)
{
    const auto name = upload.getFileName();
    const auto extension = name.fromFirstOccurrenceOf (".", false, false);
    return name.startsWith (token + ".") && extension.length() >= 1 && extension.length() <= 5 && extension.containsOnly ("abcdefghijklmnopqrstuvwxyz0123456789");
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput (const std::uint8_t* data, size_t size)
{
    static ServiceRig rig ("service_upload");
    fuzz::InputReader input (data, size);
    const auto choice = input.takeByte();
    const juce::String fileName (kFileNames[(choice & 0x0f) % std::size (kFileNames)]);
    const bool flacType = (choice & 0x10) != 0;
    const bool preTrimmed = (choice & 0x40) == 0;

    const auto ticket = call (&service::AnalysisServer::getUploadUrl, rig, "/get_upload_url",
                              ServiceRig::json ({{"filename", fileName}, {"duration", 12.0}}));
    TAMRIL_FUZZ_CHECK (ticket.status == 200);
    const auto key = ticket.body["r2_object_key"].toString();
    const auto token = ticket.body["upload_url"].toString().fromLastOccurrenceOf ("/", false, false);

    // The body arrives in pieces, as it does over a socket.
    httplib::ContentReader content ([&] (httplib::ContentReceiver receive)
                                    {
        for (size_t at = 0; at < input.restSize(); at += 4096)
            if (! receive (reinterpret_cast<const char*> (input.restData()) + at, std::min ((size_t) 4096, input.restSize() - at)))
                return false;
        return true; },
                                    [] (httplib::MultipartContentHeader, httplib::ContentReceiver)
                                    { return false; });
    auto put = ServiceRig::request ("PUT", "/upload", {});
    put.headers.erase ("Content-Type");
    put.headers.emplace ("Content-Type", flacType ? "audio/flac" : "application/octet-stream");
    httplib::Response uploaded;
    rig->upload (put, uploaded, token, content);
    const auto upload = ServiceRig::check (uploaded);

    const auto uploads = rig.dataFolder.getChildFile ("uploads").findChildFiles (juce::File::findFiles, false, "*");
    if (input.restSize() == 0)
    {
        TAMRIL_FUZZ_CHECK (upload.status == 400 && uploads.isEmpty());
        rig.restart();
        return 0;
    }
    TAMRIL_FUZZ_CHECK (upload.status == 200);
    TAMRIL_FUZZ_CHECK (uploads.size() == 1 && isOursToKeep (uploads[0], token));
    TAMRIL_FUZZ_CHECK (uploads[0].getSize() == (juce::int64)input.restSize());

    const auto processed = call (&service::AnalysisServer::process, rig, "/process",
                                 ServiceRig::json ({{"r2_object_key", key}, {"mode", "FULL_MIX"}, {"trim_start", 0.0}, {"trim_end", preTrimmed ? 12.0 : 10.5}, {"is_pre_trimmed", preTrimmed}, {"is_whole_song", preTrimmed}, {"duration", 12.0}}));
    TAMRIL_FUZZ_CHECK (processed.status == 200);
    const auto song = processed.body["song_name"].toString();

    // Until the job fails or has decoded the upload (its progress moves on
    // from decoding).
    const auto deadline = juce::Time::getMillisecondCounter() + 20000;
    for (;;)
    {
        const auto status = call (&service::AnalysisServer::postStatus, rig, "/status", ServiceRig::json ({{"song_name", song}}));
        TAMRIL_FUZZ_CHECK (status.status == 200);
        const auto progress = (double)status.body["progress"];
        const auto message = status.body["message"].toString();
        if (progress < 0.0)
        {
            // A refusal says why, and the upload goes (just after the job
            // reported its end).
            TAMRIL_FUZZ_CHECK (message.isNotEmpty());
            rig.checkDataFolder();
            while (!rig.dataFolder.getChildFile ("uploads").findChildFiles (juce::File::findFiles, false, "*").isEmpty())
            {
                TAMRIL_FUZZ_CHECK (juce::Time::getMillisecondCounter() < deadline);
                std::this_thread::sleep_for (std::chrono::milliseconds (1));
            }
            // The next input meets a fresh service, and nothing of this one
            // goes on in the service's threads once it has returned.
            rig.restart();
            return 0;
        }
        TAMRIL_FUZZ_CHECK (fuzz::isWithin (progress, 0.0, 1.0));
        if (progress > 0.02)
            break;
        TAMRIL_FUZZ_CHECK (juce::Time::getMillisecondCounter() < deadline);
        std::this_thread::sleep_for (std::chrono::milliseconds (1));
    }

    // Ten seconds or more of audio: the analysis runs on it, which is no
    // parser's business. A fresh service cancels it.
    rig.checkDataFolder();
    rig.restart();
    return 0;
}
