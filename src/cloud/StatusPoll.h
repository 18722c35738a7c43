#pragma once

#include "cloud/AnalysisJob.h"
#include "cloud/StatusReply.h"

#include <optional>

namespace tamril::cloud
{
// The editor timer's polling duty while analysing: one poll every 60 ticks
// of the 16 ms timer, never two at once, and the job ends when the service
// has not finished 600000 ms after it accepted the job.
inline constexpr int kPollEveryTicks = 60;
inline constexpr juce::int64 kAnalysisTimeLimitMs = 600000;

enum class PollingTick
{
    none,     // nothing to do on this tick
    timedOut, // end the job with "TAMRIL-408-TIMEOUT"
    startPoll // set the in-flight flag and launch one status poll
};

// One timer tick while analysing. pollingStartMs is when the service took the
// job (0 = not yet), read from the program's clock like nowMs. tickCounter is
// the editor's count of qualifying ticks; it is reset only when a poll starts.
PollingTick pollingTick (bool pollingActive, bool requestInFlight, juce::int64 pollingStartMs, juce::int64 nowMs,
                         int& tickCounter);

// What one poll needs, copied from the editor when it is launched.
struct StatusPollRequest
{
    GenerationCell generationCell;
    int generation = 0;
    juce::String baseUrl;        // the status address is baseUrl + "/status"
    juce::String songName;       // the job's song name, sent as "song_name"
    juce::File libraryFolder;    // the archive is unpacked here
    juce::String loadedFilePath; // the imported source file
    juce::File tempAudioFile;    // the job's uploaded audio
    CloudTimeouts timeouts;
};

// Where a finished download put the song, for the completion hook.
struct SongFolderInfo
{
    juce::File projectFolder;
    juce::String sourcePath;  // the imported source file (tags, cover)
    juce::File uploadedAudio; // the job's uploaded audio (still present)
};

// Work the poll leaves to its caller, run on the poll's worker thread.
struct StatusPollHooks
{
    // Moves an existing project folder of the same song to the Trash before
    // the new results are unpacked; must be safe to call off the message
    // thread. Empty: tamril::platform::moveToTrash.
    std::function<bool (const juce::File&)> moveToTrash;

    // Adds the uploaded audio, the cover, the tags and the waveform thumbnail
    // to the project folder after a successful unpack (before the outcome is
    // posted and before the uploaded audio is deleted). Failures are silent.
    std::function<void (const SongFolderInfo&)> completeSongFolder;
};

// The outcome of one poll, handed to the message thread.
struct StatusPollOutcome
{
    int generation = 0;             // the generation the poll was launched with
    int statusCode = 0;             // of POST "/status"; 0 when no response came
    juce::String body;              // the whole reply text; empty without a response
    bool downloadAttempted = false; // the reply said finished and a download was tried
    bool downloadSucceeded = false; // the archive was downloaded and unpacked
    juce::String errorCode = "TAMRIL-502-DOWNLOAD";
    juce::String errorMessage = "Could not download or extract the analysis results.";

    // The reply, parsed on the worker (only for status 200 with a body). After
    // a successful download the rarer instruments the reply left empty are
    // already filled from the song's analysis file.
    StatusReply reply;
    juce::File projectFolder; // the unpacked project folder (none without a "drums" stem)
};

// One status poll: POST "/status" and, once the service reports the job
// finished, the results download into "TAMRIL_Cache" and its unpacking into
// the library. Never touches the user interface.
class StatusPoll
{
public:
    // Runs the poll on the calling thread. Returns nothing when the job was
    // superseded (the generation moved on) at one of its checks.
    static std::optional<StatusPollOutcome> run (const StatusPollRequest& request, const StatusPollHooks& hooks = {});

    // Runs the poll on a new detached thread and hands a non-stale outcome to
    // `post` (called on that thread; the caller forwards it to the message
    // thread and drops it there unless the generation is still current).
    static bool launch (StatusPollRequest request, StatusPollHooks hooks,
                        std::function<void (StatusPollOutcome)> post);

    // The results address: the reply's "download_url" when given (only an
    // http or https address; another one gives an empty text), else the
    // service's "/download/" with the song name percent-escaped.
    static juce::String downloadAddress (const juce::String& baseUrl, const juce::String& songName,
                                         const juce::String& downloadUrl);
};
} // namespace tamril::cloud
