/*
 * Takes one audio selection from an upload ticket through compression and upload to the processing
 * request, all in sequence on one thread. The outcome of each stage goes to the caller as a step
 * stamped with the job's generation, and a failed or accepted step is the last one posted. The
 * generation is compared again after the slow stages, and a job that has been overtaken returns
 * without posting anything more. The object key from the ticket links the stages: it names the
 * song and tells the processing request which upload to use.
 */
#include "platform/Workers.h"
#include "cloud/AnalysisJob.h"
#include "cloud/PreflightCheck.h"
#include "cloud/SelectionCompressor.h"
#include "platform/JsonText.h"

namespace tamril::cloud
{
namespace
{
// juce::File expects an absolute path, so anything else becomes an empty File. Such a file does
// not exist, and the job then ends with the error for unreadable audio.
juce::File fileFromPath (const juce::String& path)
{
    return juce::File::isAbsolutePath (path) ? juce::File (path) : juce::File();
}

// A reply that is no JSON object (a list, a bare value or text that did not parse) gives an empty
// string, just as a missing key does, so callers need only one test.
juce::String textProperty (const juce::var& json, const char* key)
{
    return json.getDynamicObject() != nullptr ? json.getProperty (key, {}).toString() : juce::String();
}

// Holds references, not copies, so the record and the callback must outlive it. It lives only for
// the length of AnalysisJob::run.
struct JobRunner
{
    const AnalysisJobRecord& record;
    const AnalysisJob::PostStep& post;

    bool isStale() const { return !isGenerationCurrent (record.generationCell, record.generation); }

    // Every step carries the generation the job was started with, not the current one, so that the
    // receiver can tell a late step from one of the running job.
    void postStep (AnalysisJobStep::Kind kind, const juce::String& text = {}, const juce::File& file = {})
    {
        AnalysisJobStep step;
        step.kind = kind;
        step.generation = record.generation;
        step.text = text;
        step.uploadFile = file;
        post (step);
    }

    // The status is passed beside the error because the two can differ: audio that cannot be
    // opened shows code 400 to the user, while the step reports 0 since no upload was sent.
    void postFailure (const AnalysisError& error, int httpStatus)
    {
        AnalysisJobStep step;
        step.kind = AnalysisJobStep::Kind::failed;
        step.generation = record.generation;
        step.error = error;
        step.httpStatus = httpStatus;
        post (step);
    }

    void run()
    {
        using Kind = AnalysisJobStep::Kind;

        // The job may have been overtaken before its thread got to run; then it must not even
        // change the status line.
        if (isStale())
            return;
        postStep (Kind::statusText, kStatusTicket);

        // Upload ticket.
        const auto ticket = postJson (record.baseUrl + "/get_upload_url",
                                      AnalysisJob::ticketRequestBody (record.sourcePath, record.trimStart, record.trimEnd),
                                      record.timeouts.ticketMs);
        // The request can block up to its timeout, so this test comes before the reply is looked
        // at. An overtaken job reports neither success nor failure.
        if (isStale())
            return;
        if (ticket.status != 200 || !ticket.answered)
            return postFailure (ticketFailure (ticket.status), ticket.status);

        const auto ticketJson = platform::parseJson (ticket.body);
        const auto uploadUrl = textProperty (ticketJson, "upload_url");
        const auto objectKey = textProperty (ticketJson, "r2_object_key");

        // Only a web address may receive the audio: anything else (a
        // "file:" address, say) would write wherever the reply points.
        if (uploadUrl.isEmpty() || !isHttpAddress (uploadUrl))
            return postFailure (makeAnalysisError (AnalysisErrorCase::ticketIncomplete), ticket.status);

        // Posted as soon as the key is known, so the song has a name while compression and upload
        // still run. The service may give a better one at the end.
        postStep (Kind::songName, AnalysisJob::songNameFromObjectKey (objectKey));
        postStep (Kind::statusText, kStatusCompressing);

        // Compression of the selection (a failure falls back to the whole file).
        const auto source = fileFromPath (record.sourcePath);
        // The name is unique, so jobs running side by side do not write to the same file. dropFlac
        // deletes this file only, never the source, and may be called when nothing was written.
        const auto flacFile = newCacheFile (".flac");
        const auto compression = compressSelectionToFlac (source, record.trimStart, record.trimEnd, flacFile);
        const bool preTrimmed = compression.compressed;
        auto dropFlac = [&]
        { flacFile.deleteFile(); };

        // Upload.
        if (isStale())
            return dropFlac();

        juce::File uploadFile = flacFile;
        juce::String contentType = "audio/flac";
        // Without a compressed selection, any partial FLAC is removed and the user's own file is
        // sent whole. is_pre_trimmed is then false, and the trim positions in the processing
        // request still tell which part is meant.
        if (!preTrimmed)
        {
            dropFlac();
            uploadFile = source;
            contentType = "application/octet-stream";

            // The whole file is sent as it is: hold it to the same limit
            // as a selection, by its real size.
            if (!uploadFile.existsAsFile())
                return postFailure (uploadFailure (400), 0);
            if (uploadFile.getSize() > kMaxUploadBytes)
                return postFailure (uploadTooLarge (uploadFile.getSize()), 0);
        }

        // Opened before uploadStarted is posted, so an unreadable file is reported as a failure
        // without the upload being announced first.
        juce::FileInputStream body (uploadFile);
        if (body.failedToOpen())
        {
            dropFlac();
            return postFailure (uploadFailure (400), 0);
        }

        // After the fallback this is the user's own audio file, so the receiver must not delete it
        // unchecked; deleteTemporaryUpload makes that distinction.
        postStep (Kind::uploadStarted, kStatusUploading, uploadFile);

        const auto uploadStatus = putStream (uploadUrl, body, body.getTotalLength(), contentType,
                                             record.timeouts.uploadMs);
        if (isStale())
            return dropFlac();
        if (uploadStatus != 200)
        {
            dropFlac();
            return postFailure (uploadFailure (uploadStatus), uploadStatus);
        }

        // Processing request.
        postStep (Kind::statusText, kStatusProcessing);
        const bool wholeSong = selectionIsWholeSong (compression, record.trimStart, record.trimEnd);
        const auto process = postJson (record.baseUrl + "/process",
                                       AnalysisJob::processRequestBody (objectKey, record, preTrimmed, wholeSong),
                                       record.timeouts.processMs);
        if (isStale())
            return dropFlac();

        // The name is optional: an unanswered request or a reply without "song_name" gives an
        // empty text, which tells the receiver to keep the name it has. Acceptance is decided by
        // the status alone.
        const auto serviceSongName = process.answered ? textProperty (platform::parseJson (process.body), "song_name")
                                                      : juce::String();
        if (process.status != 200)
        {
            dropFlac();
            return postFailure (processingFailure (process.status), process.status);
        }

        // Built by hand because postStep carries no HTTP status. The uploaded file is left on disk
        // here; the receiver knows it from the uploadStarted step.
        AnalysisJobStep accepted;
        accepted.kind = Kind::accepted;
        accepted.generation = record.generation;
        accepted.text = serviceSongName;
        accepted.httpStatus = process.status;
        post (accepted);
    }
};
} // namespace

void AnalysisJob::run (const AnalysisJobRecord& record, const PostStep& post)
{
    JobRunner{record, post}.run();
}

// The record and callback are moved into the worker's own closure, which keeps the references
// inside JobRunner valid after the caller has returned.
bool AnalysisJob::launch (AnalysisJobRecord record, PostStep post)
{
    return tamril::platform::launchWorker ([record = std::move (record), post = std::move (post)]
                                           { run (record, post); });
}

// Only the last extension goes: "a/b/mix.v2.flac" gives "mix.v2", and a key without slash or dot
// is returned unchanged.
juce::String AnalysisJob::songNameFromObjectKey (const juce::String& objectKey)
{
    auto name = objectKey.fromLastOccurrenceOf ("/", false, false);
    if (name.containsChar ('.'))
        name = name.upToLastOccurrenceOf (".", false, false);
    return name;
}

// Only the file's name is sent, not the folders it lies in. The juce::var takes over the new
// object by reference counting, so it needs no delete.
juce::String AnalysisJob::ticketRequestBody (const juce::String& sourcePath, double trimStart, double trimEnd)
{
    auto* body = new juce::DynamicObject();
    body->setProperty ("filename", fileFromPath (sourcePath).getFileName());
    body->setProperty ("duration", requestDuration (trimStart, trimEnd));
    return juce::JSON::toString (juce::var (body), true);
}

// The trim positions are sent unchanged even when the upload holds just the selection;
// is_pre_trimmed tells the service which of the two it got.
juce::String AnalysisJob::processRequestBody (const juce::String& objectKey, const AnalysisJobRecord& record,
                                              bool preTrimmed, bool wholeSong)
{
    auto* body = new juce::DynamicObject();
    body->setProperty ("r2_object_key", objectKey);
    body->setProperty ("mode", record.mode);
    body->setProperty ("trim_start", record.trimStart);
    body->setProperty ("trim_end", record.trimEnd);
    body->setProperty ("is_pre_trimmed", preTrimmed);
    body->setProperty ("is_whole_song", wholeSong);
    body->setProperty ("duration", requestDuration (record.trimStart, record.trimEnd));
    return juce::JSON::toString (juce::var (body), true);
}
} // namespace tamril::cloud
