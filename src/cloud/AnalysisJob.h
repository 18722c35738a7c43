#pragma once

#include "cloud/AnalysisError.h"
#include "cloud/CloudHttp.h"

#include <atomic>
#include <functional>
#include <memory>

namespace tamril::cloud
{
// The job generation, shared between the editor and its workers. The editor
// advances it whenever a job ends or starts (and in its destructor), and every
// worker compares it with the value it was started with. It outlives the
// editor, so a worker never has to reach into an editor that may be going.
using GenerationCell = std::shared_ptr<std::atomic<int>>;

inline bool isGenerationCurrent (const GenerationCell& cell, int generation)
{
    return cell != nullptr && cell->load() == generation;
}

// The status line while a job is prepared (the service's own messages follow
// once polling runs).
inline constexpr const char* kStatusConnecting = "Connecting to Server...";
inline constexpr const char* kStatusTicket = "Getting Upload Ticket...";
inline constexpr const char* kStatusCompressing = "Compressing to FLAC...";
inline constexpr const char* kStatusUploading = "Uploading to Cloudflare (Direct)...";
inline constexpr const char* kStatusProcessing = "Waking up GPU...";

// Everything the job needs, copied when it starts; later edits of the
// selection do not change a running job.
struct AnalysisJobRecord
{
    GenerationCell generationCell;
    int generation = 0;
    juce::String sourcePath; // the imported audio file
    juce::String mode;       // "FULL_MIX" or "DRUMS_ONLY"
    juce::String baseUrl;    // the service's base address, no trailing slash
    double trimStart = 0.0, trimEnd = 0.0;
    CloudTimeouts timeouts;
};

// One step the job hands to the message thread, in the order they happen.
struct AnalysisJobStep
{
    enum class Kind
    {
        statusText,    // show `text` as the status line
        songName,      // the job's song name is `text` (even when empty)
        uploadStarted, // `uploadFile` is the job's temporary audio; show `text`
        failed,        // end the job with `error`
        accepted       // the service took the job: start polling; `text` is the
                       // song name it gave (keep the current one when empty)
    };

    Kind kind = Kind::statusText;
    int generation = 0;
    juce::String text;
    juce::File uploadFile;
    AnalysisError error;
    int httpStatus = 0; // of the request a failed or accepted step reports
};

// The analysis job: upload ticket, FLAC compression of the selection, upload
// and processing request. It runs on a worker of its own and never touches
// the user interface: each step goes to `post` (called on the worker; the
// caller forwards it to the message thread, where it must be dropped unless
// the generation is still current). The job checks the generation after
// every request, stops silently once it moved on, and deletes its own
// temporary FLAC file whenever it ends before the service accepted the job.
class AnalysisJob
{
public:
    using PostStep = std::function<void (const AnalysisJobStep&)>;

    // Runs the whole job on the calling thread.
    static void run (const AnalysisJobRecord& record, const PostStep& post);

    // Runs the job on a new worker thread (tamril::platform::launchWorker).
    static bool launch (AnalysisJobRecord record, PostStep post);

    // The job's song name from the object key: its last path element without
    // its last "." and what follows ("a/b/x_y.flac" gives "x_y").
    static juce::String songNameFromObjectKey (const juce::String& objectKey);

    // The request bodies (one-line JSON).
    static juce::String ticketRequestBody (const juce::String& sourcePath, double trimStart, double trimEnd);
    static juce::String processRequestBody (const juce::String& objectKey, const AnalysisJobRecord& record,
                                            bool preTrimmed, bool wholeSong);
};
} // namespace tamril::cloud
