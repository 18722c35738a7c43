/*
 * Turns the outcome of each analysis stage into the code, title and message shown to the user. A
 * constant table holds one row per error case, and the failure functions choose a case from an
 * HTTP status or from the service's own text. They all build the result through makeAnalysisError,
 * which looks up the row and fills in its placeholders. No state is kept between calls, so the
 * same input gives the same error each time.
 */
#include "cloud/AnalysisError.h"

namespace tamril::cloud
{
namespace
{
using C = AnalysisErrorCase;

// Each of these four texts is used by two rows of the table, so a change of wording here shows up
// in both cases.
constexpr const char* kGpuBusyMessage = "All GPU analysis slots are busy. Please try again shortly.";
constexpr const char* kPollMessage = "Lost connection to the server while checking analysis progress.";
constexpr const char* kDownloadMessage = "Could not download or extract the analysis results.";
constexpr const char* kUploadMessage = "Could not upload the audio file to storage.";

// The rows must stand in the order of the enum, because analysisErrorRow uses the case's number as
// the index. The array takes its size from numCases: one row too many does not compile, but one
// too few does, and leaves a last row of null pointers. The last column is a description of when
// the case arises and is not copied into an AnalysisError.
const std::array<AnalysisErrorRow, (size_t)C::numCases> kTable{{
    {C::selectionTooShort, "TAMRIL-400-MINLEN", "Selection too short",
     "Selected audio is {length}s. Minimum required duration is 10 seconds.",
     "the selection is shorter than 9.999 s"},
    {C::selectionTooLong, "TAMRIL-400-MAXLEN", "Selection exceeds 10 minutes",
     "Selected audio is over the 10-minute limit. Adjust start/end to 10:00 or less.",
     "the selection is longer than 600.05 s"},
    {C::selectionTooLarge, "TAMRIL-400-MAXSIZE", "Audio size exceeds 500 MB",
     "Selected audio (~{megabytes} MB) exceeds the 500 MB limit. Trim a shorter section.",
     "the estimated upload size (or the real size of a whole-file upload) exceeds 524288000 bytes"},
    {C::ticketNoResponse, "TAMRIL-000-NET", "Connection failed",
     "Could not reach the server. Check your internet connection.",
     "the upload-ticket request got no response"},
    {C::ticketBusy, "TAMRIL-{status}-BUSY", "Servers are currently busy",
     "All analysis servers are busy. Please try again in a moment.",
     "the upload-ticket request answered 429 or 503"},
    {C::ticketRejected, "TAMRIL-{status}-TICKET", "Upload ticket failed",
     "Could not initialize upload with the server.",
     "the upload-ticket request answered any other status than 200, or 200 without a reply"},
    {C::ticketIncomplete, "TAMRIL-502-TICKET", "Invalid upload ticket",
     "The server returned an incomplete upload ticket.",
     "the ticket reply has no usable \"upload_url\" (empty, or not an http or https address)"},
    {C::uploadTimedOut, "TAMRIL-408-UPLOAD", "Upload timed out",
     "Uploading the audio file timed out. Please try again.",
     "the upload answered 408 or got no response"},
    {C::uploadRejected, "TAMRIL-{status}-UPLOAD", "Audio upload failed", kUploadMessage,
     "the upload answered any other status than 200 (400: the audio file could not be read)"},
    {C::processNoResponse, "TAMRIL-000-NET", "Connection lost",
     "Could not reach the analysis server.",
     "the processing request got no response"},
    {C::processBusy, "TAMRIL-{status}-BUSY", "Servers are currently busy", kGpuBusyMessage,
     "the processing request answered 429 or 503"},
    {C::processTimedOut, "TAMRIL-{status}-TIMEOUT", "Request timed out",
     "The GPU server took too long to respond.",
     "the processing request answered 408 or 504"},
    {C::processRejected, "TAMRIL-{status}-GPU", "Analysis rejected",
     "The GPU server could not start processing this track.",
     "the processing request answered any other status than 200"},
    {C::analysisTimedOut, "TAMRIL-408-TIMEOUT", "Analysis timed out",
     "The server took too long to finish analysis. Please try again.",
     "more than 600000 ms have passed since the service accepted the job"},
    {C::pollNoResponse, "TAMRIL-000-POLL", "Connection lost", kPollMessage,
     "the 5th status poll in a row failed and the last one got no response"},
    {C::pollRejected, "TAMRIL-{status}-POLL", "Status check failed", kPollMessage,
     "the 5th status poll in a row failed and the last one had a status (not 200, or 200 with an empty reply)"},
    {C::serviceBusy, "TAMRIL-503-BUSY", "Servers are currently busy", kGpuBusyMessage,
     "a status reply with negative \"progress\" whose message mentions busy, semaphore, 429 or 503"},
    {C::serviceTimedOut, "TAMRIL-408-TIMEOUT", "Analysis timed out",
     "Analysis timed out on the server.",
     "negative \"progress\" with a message that mentions timeout or timed out"},
    {C::serviceFailed, "TAMRIL-500-GPU", "Analysis failed",
     "An unexpected error occurred during analysis.",
     "any other negative \"progress\""},
    {C::downloadNoResponse, "TAMRIL-000-DOWNLOAD", kDownloadFailedTitle,
     "Timed out or lost connection while downloading results.",
     "the results download got no response"},
    {C::downloadRejected, "TAMRIL-{status}-DOWNLOAD", kDownloadFailedTitle, kDownloadMessage,
     "the results download answered another status than 200, or its 200 reply stored nothing"},
    {C::downloadNothing, "TAMRIL-502-DOWNLOAD", kDownloadFailedTitle, kDownloadMessage,
     "nothing was stored and no status is known (also: a \"download_url\" that is not http or https)"},
    {C::archiveUnusable, "TAMRIL-502-ZIP", kDownloadFailedTitle,
     "Could not extract analysis archive: {detail}",
     "the download is no ZIP or holds no files, an entry or the project folder lies outside the library, "
     "or unpacking failed"},
    {C::interrupted, "TAMRIL-500-GPU", "Analysis interrupted",
     "An unexpected error occurred during analysis.",
     "shown by the error overlay in place of an empty code, title or message"},
    {C::previewUpload, "TAMRIL-502-UPLOAD", "Audio upload failed", kUploadMessage,
     "only as a sample of the developer error preview"},
}};

// Only 0 is written with three digits by hand; real HTTP statuses have three already, so 404
// becomes "404" without padding.
juce::String statusDigits (int httpStatus)
{
    return httpStatus == 0 ? juce::String ("000") : juce::String (httpStatus);
}

// The statuses with which a server says it has no free slot right now.
bool isBusyStatus (int httpStatus)
{
    return httpStatus == 429 || httpStatus == 503;
}
} // namespace

const std::array<AnalysisErrorRow, (size_t)AnalysisErrorCase::numCases>& analysisErrorTable()
{
    return kTable;
}

// A plain index into the table, so numCases itself must not be passed: it lies one past the last
// row. The assertion catches a row out of place, but only in debug builds.
const AnalysisErrorRow& analysisErrorRow (AnalysisErrorCase c)
{
    auto& row = kTable[(size_t)c];
    jassert (row.errorCase == c);
    return row;
}

// For example, status 0 with the kind "NET" gives "TAMRIL-000-NET", and 504 with "TIMEOUT" gives
// "TAMRIL-504-TIMEOUT".
juce::String makeErrorCode (int httpStatus, const juce::String& kind)
{
    return "TAMRIL-" + statusDigits (httpStatus) + "-" + kind;
}

// The one detail text is put in for all three placeholders, which works because no row uses more
// than one of them. A detail of "7.5" with selectionTooShort gives "Selected audio is 7.5s. ...".
// The status matters only where the row's code has "{status}": processBusy with 503 gives
// "TAMRIL-503-BUSY", while a row with fixed digits ignores it.
AnalysisError makeAnalysisError (AnalysisErrorCase c, int httpStatus, const juce::String& detail)
{
    auto& row = analysisErrorRow (c);
    juce::String message (row.message);
    message = message.replace ("{length}", detail)
                  .replace ("{megabytes}", detail)
                  .replace ("{detail}", detail);
    return {juce::String (row.code).replace ("{status}", statusDigits (httpStatus)), row.title, message};
}

// The job also comes here with a 200 whose reply could not be read. That falls through to
// ticketRejected and shows as "TAMRIL-200-TICKET".
AnalysisError ticketFailure (int httpStatus)
{
    if (httpStatus == 0)
        return makeAnalysisError (C::ticketNoResponse);
    if (isBusyStatus (httpStatus))
        return makeAnalysisError (C::ticketBusy, httpStatus);
    return makeAnalysisError (C::ticketRejected, httpStatus);
}

// No response and 408 share one row with fixed digits, so a lost connection also shows as
// "TAMRIL-408-UPLOAD". The job passes 400 when the audio file cannot be opened locally, which
// gives "TAMRIL-400-UPLOAD" although no request was sent.
AnalysisError uploadFailure (int httpStatus)
{
    if (httpStatus == 0 || httpStatus == 408)
        return makeAnalysisError (C::uploadTimedOut);
    return makeAnalysisError (C::uploadRejected, httpStatus);
}

// The statuses tested here do not overlap, and each keeps its own digits: 504 gives
// "TAMRIL-504-TIMEOUT", 429 gives "TAMRIL-429-BUSY" and 500 gives "TAMRIL-500-GPU".
AnalysisError processingFailure (int httpStatus)
{
    if (httpStatus == 0)
        return makeAnalysisError (C::processNoResponse);
    if (httpStatus == 408 || httpStatus == 504)
        return makeAnalysisError (C::processTimedOut, httpStatus);
    if (isBusyStatus (httpStatus))
        return makeAnalysisError (C::processBusy, httpStatus);
    return makeAnalysisError (C::processRejected, httpStatus);
}

// Failed polls are not counted here; the status passed in alone decides. A 200 with an empty reply
// counts as rejected and gives "TAMRIL-200-POLL".
AnalysisError pollFailure (int httpStatus)
{
    return httpStatus == 0 ? makeAnalysisError (C::pollNoResponse)
                           : makeAnalysisError (C::pollRejected, httpStatus);
}

AnalysisError serviceJobFailure (const juce::String& serviceMessage)
{
    const auto lower = serviceMessage.toLowerCase();
    // The words must be given in lower case, since they are looked up in the lowered message. They
    // match anywhere in it, also inside a longer word.
    auto mentions = [&lower] (std::initializer_list<const char*> words)
    {
        for (auto* w : words)
            if (lower.contains (w))
                return true;
        return false;
    };

    // The busy words are tried first, so a message such as "GPU busy, request timed out" counts as
    // busy and not as a timeout. An empty message matches nothing and ends as serviceFailed.
    auto error = mentions ({"busy", "semaphore", "429", "503"}) ? makeAnalysisError (C::serviceBusy)
                 : mentions ({"timeout", "timed out"})          ? makeAnalysisError (C::serviceTimedOut)
                                                                : makeAnalysisError (C::serviceFailed);
    // Only the message gives way to the service's text, in its original case; the code and title
    // stay those of the chosen row.
    if (serviceMessage.isNotEmpty())
        error.message = serviceMessage;
    return error;
}

// Each text is replaced on its own, so an error with a code but no title keeps its code and takes
// only the title of the interrupted row.
AnalysisError withOverlayDefaults (const AnalysisError& e)
{
    auto fallback = makeAnalysisError (C::interrupted);
    return {e.code.isEmpty() ? fallback.code : e.code,
            e.title.isEmpty() ? fallback.title : e.title,
            e.message.isEmpty() ? fallback.message : e.message};
}

// The comparison is exact: "true", "01" or "1 " do not arm the preview.
bool isErrorPreviewRequested (const juce::String& environmentValue)
{
    return environmentValue == "1";
}

// The first and last samples come from the table and follow its wording. The middle one is written
// out because its message is not that of any row.
std::array<AnalysisError, 3> errorPreviewSamples()
{
    return {{makeAnalysisError (C::serviceBusy),
             {"TAMRIL-408-TIMEOUT", "Analysis timed out", "The server took too long to respond. Please try again."},
             makeAnalysisError (C::previewUpload)}};
}
} // namespace tamril::cloud
