#pragma once

#include <juce_core/juce_core.h>

#include <array>

namespace tamril::cloud
{
// One analysis failure as the user sees it: a code of the form "TAMRIL-",
// three digits, "-" and a kind word, a short title and a short message.
struct AnalysisError
{
    juce::String code, title, message;

    bool operator== (const AnalysisError& o) const { return code == o.code && title == o.title && message == o.message; }
    bool operator!= (const AnalysisError& o) const { return !operator== (o); }
};

// Every way an analysis can fail. The digits of a code are the HTTP status of
// the failed request where the row says "{status}", else fixed.
enum class AnalysisErrorCase
{
    selectionTooShort,  // TAMRIL-400-MINLEN
    selectionTooLong,   // TAMRIL-400-MAXLEN
    selectionTooLarge,  // TAMRIL-400-MAXSIZE
    ticketNoResponse,   // TAMRIL-000-NET
    ticketBusy,         // TAMRIL-{status}-BUSY
    ticketRejected,     // TAMRIL-{status}-TICKET
    ticketIncomplete,   // TAMRIL-502-TICKET
    uploadTimedOut,     // TAMRIL-408-UPLOAD
    uploadRejected,     // TAMRIL-{status}-UPLOAD
    processNoResponse,  // TAMRIL-000-NET
    processBusy,        // TAMRIL-{status}-BUSY
    processTimedOut,    // TAMRIL-{status}-TIMEOUT
    processRejected,    // TAMRIL-{status}-GPU
    analysisTimedOut,   // TAMRIL-408-TIMEOUT
    pollNoResponse,     // TAMRIL-000-POLL
    pollRejected,       // TAMRIL-{status}-POLL
    serviceBusy,        // TAMRIL-503-BUSY
    serviceTimedOut,    // TAMRIL-408-TIMEOUT
    serviceFailed,      // TAMRIL-500-GPU
    downloadNoResponse, // TAMRIL-000-DOWNLOAD
    downloadRejected,   // TAMRIL-{status}-DOWNLOAD
    downloadNothing,    // TAMRIL-502-DOWNLOAD
    archiveUnusable,    // TAMRIL-502-ZIP
    interrupted,        // TAMRIL-500-GPU: what the error overlay shows for empty texts
    previewUpload,      // TAMRIL-502-UPLOAD: only a sample of the developer error preview
    numCases
};

// One row of the error table: the code (with "{status}" where the HTTP status
// goes), the title, the message (placeholders "{length}", "{megabytes}",
// "{detail}" where a value is filled in) and when it is raised.
struct AnalysisErrorRow
{
    AnalysisErrorCase errorCase;
    const char* code;
    const char* title;
    const char* message;
    const char* cause;
};

const std::array<AnalysisErrorRow, (size_t)AnalysisErrorCase::numCases>& analysisErrorTable();
const AnalysisErrorRow& analysisErrorRow (AnalysisErrorCase);

// The error of a row, with the HTTP status (decimal, "000" for 0) and the
// placeholders filled in.
AnalysisError makeAnalysisError (AnalysisErrorCase, int httpStatus = 0, const juce::String& detail = {});

// "TAMRIL-" + status + "-" + kind; a status of 0 (no response) is written "000".
juce::String makeErrorCode (int httpStatus, const juce::String& kind);

// The choice of error for each failed request (the status is 0 when no
// response came).
AnalysisError ticketFailure (int httpStatus);
AnalysisError uploadFailure (int httpStatus);
AnalysisError processingFailure (int httpStatus);
AnalysisError pollFailure (int httpStatus);

// A status reply with negative progress: busy, timed out or failed, decided by
// the service's message (ignoring case); the message itself is shown when it
// is not empty.
AnalysisError serviceJobFailure (const juce::String& serviceMessage);

// The texts the analysis error overlay shows: empty ones replaced.
AnalysisError withOverlayDefaults (const AnalysisError&);

// The developer error preview: armed only when the environment variable
// "TAMRIL_PREVIEW_ERROR" holds exactly "1" (read once when the editor is
// built); it shows these three samples in this order.
bool isErrorPreviewRequested (const juce::String& environmentValue);
std::array<AnalysisError, 3> errorPreviewSamples();

// The title every result-download failure is shown with.
inline constexpr const char* kDownloadFailedTitle = "Result download failed";
} // namespace tamril::cloud
