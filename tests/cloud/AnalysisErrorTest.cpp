/*
 * Pins the codes and texts that describe a failed or refused analysis. The first tests feed HTTP
 * statuses, service messages and empty errors to the functions that build an AnalysisError, and
 * compare the code, title and message that come out. The later ones give selections, file sizes
 * and track lengths to the checks that refuse a request by its size or length, whose errors have
 * the same shape. Most cases sit in local tables that a loop walks, so a new case is usually one
 * more row.
 */
#include "cloud/AnalysisError.h"
#include "cloud/PreflightCheck.h"

#include <gtest/gtest.h>

using namespace tamril::cloud;

TEST (AnalysisError, EveryRowHasAWellFormedCodeTitleMessageAndCause)
{
    // The kinds allowed as the last part of a code. A table row with a new kind fails here until
    // the kind is added to this list.
    const juce::StringArray kinds{"MINLEN", "MAXLEN", "MAXSIZE", "NET", "BUSY", "TICKET", "UPLOAD",
                                  "TIMEOUT", "GPU", "POLL", "DOWNLOAD", "ZIP"};
    for (size_t i = 0; i < analysisErrorTable().size(); ++i)
    {
        const auto& row = analysisErrorTable()[i];
        // Row i must hold case i, so that a case converted to a number finds its own row.
        // Inserting a row without moving the matching enum value breaks this.
        EXPECT_EQ ((size_t)row.errorCase, i);
        const auto code = makeAnalysisError (row.errorCase, 418, "x").code;
        const auto parts = juce::StringArray::fromTokens (code, "-", {});
        // The parts are indexed below, so a code with a different number of dashes has to end the
        // test here.
        ASSERT_EQ (parts.size(), 3) << code;
        EXPECT_EQ (parts[0], "TAMRIL");
        EXPECT_TRUE (parts[1].length() == 3 && parts[1].containsOnly ("0123456789")) << code;
        EXPECT_TRUE (kinds.contains (parts[2])) << code;
        EXPECT_STRNE (row.title, "");
        EXPECT_STRNE (row.message, "");
        EXPECT_STRNE (row.cause, "");
    }
}

TEST (AnalysisError, RequestFailuresChooseTheirCodes)
{
    struct Case
    {
        // A pointer to the function under test, so that one table covers the ticket, upload,
        // processing and poll failures.
        AnalysisError (*choose) (int);
        int status;
        const char* code;
        const char* title;
    };
    // The same status means different things at different steps. Status 0, where no HTTP status
    // came back, gives 000-NET for the ticket and for processing, but 408-UPLOAD for the upload
    // and 000-POLL for the poll. A success status can be a failure too: 201 from the upload keeps
    // its number and becomes 201-UPLOAD.
    const Case cases[] = {
        {ticketFailure, 0, "TAMRIL-000-NET", "Connection failed"},
        {ticketFailure, 503, "TAMRIL-503-BUSY", "Servers are currently busy"},
        {ticketFailure, 429, "TAMRIL-429-BUSY", "Servers are currently busy"},
        {ticketFailure, 404, "TAMRIL-404-TICKET", "Upload ticket failed"},
        {ticketFailure, 200, "TAMRIL-200-TICKET", "Upload ticket failed"}, // 200 without a reply stream
        {uploadFailure, 0, "TAMRIL-408-UPLOAD", "Upload timed out"},
        {uploadFailure, 408, "TAMRIL-408-UPLOAD", "Upload timed out"},
        {uploadFailure, 403, "TAMRIL-403-UPLOAD", "Audio upload failed"},
        {uploadFailure, 201, "TAMRIL-201-UPLOAD", "Audio upload failed"},
        {processingFailure, 0, "TAMRIL-000-NET", "Connection lost"},
        {processingFailure, 504, "TAMRIL-504-TIMEOUT", "Request timed out"},
        {processingFailure, 408, "TAMRIL-408-TIMEOUT", "Request timed out"},
        {processingFailure, 503, "TAMRIL-503-BUSY", "Servers are currently busy"},
        {processingFailure, 500, "TAMRIL-500-GPU", "Analysis rejected"},
        {processingFailure, 418, "TAMRIL-418-GPU", "Analysis rejected"},
        {pollFailure, 0, "TAMRIL-000-POLL", "Connection lost"},
        {pollFailure, 502, "TAMRIL-502-POLL", "Status check failed"},
    };
    for (auto& c : cases)
    {
        const auto e = c.choose (c.status);
        EXPECT_EQ (e.code, c.code);
        EXPECT_EQ (e.title, c.title) << c.code;
    }
    // Ticket and processing share the code TAMRIL-503-BUSY and its title, so the message is what
    // tells the two apart.
    EXPECT_EQ (ticketFailure (503).message, "All analysis servers are busy. Please try again in a moment.");
    EXPECT_EQ (processingFailure (503).message, "All GPU analysis slots are busy. Please try again shortly.");
}

TEST (AnalysisError, ServiceFailuresAreClassifiedByTheirMessage)
{
    struct Case
    {
        const char* message;
        const char* code;
        const char* title;
        const char* shown;
    };
    // Order matters when a message fits two kinds: "SEMAPHORE full after timeout" mentions a
    // timeout but counts as busy. Upper and mixed case are recognised, a text with 429 still gets
    // the code 503, and a text that fits neither busy nor timeout ends as 500-GPU. The service's
    // own wording is shown unchanged.
    const Case cases[] = {
        {"Rate limited (429)", "TAMRIL-503-BUSY", "Servers are currently busy", "Rate limited (429)"},
        {"SEMAPHORE full after timeout", "TAMRIL-503-BUSY", "Servers are currently busy", "SEMAPHORE full after timeout"},
        {"upstream 503", "TAMRIL-503-BUSY", "Servers are currently busy", "upstream 503"},
        {"Worker Timed Out", "TAMRIL-408-TIMEOUT", "Analysis timed out", "Worker Timed Out"},
        {"CUDA crashed", "TAMRIL-500-GPU", "Analysis failed", "CUDA crashed"},
    };
    for (auto& c : cases)
    {
        const auto e = serviceJobFailure (c.message);
        EXPECT_EQ (e.code, c.code) << c.message;
        EXPECT_EQ (e.title, c.title);
        EXPECT_EQ (e.message, c.shown);
    }
    // Without a message each kind shows its own fallback text.
    EXPECT_EQ (serviceJobFailure ("").code, "TAMRIL-500-GPU");
    EXPECT_EQ (serviceJobFailure ("").message, "An unexpected error occurred during analysis.");
}

TEST (AnalysisError, OverlayFillsEmptyTextsAndThePreviewHasThreeSamples)
{
    const auto shown = withOverlayDefaults ({});
    EXPECT_EQ (shown, (AnalysisError{"TAMRIL-500-GPU", "Analysis interrupted", "An unexpected error occurred during analysis."}));
    // Each text is filled by itself: the given code stays, and the empty title gets the general
    // default rather than one that belongs to the NET code.
    EXPECT_EQ (withOverlayDefaults ({"TAMRIL-000-NET", "", "m"}).title, "Analysis interrupted");

    // The value is compared as exact text, neither trimmed nor read as a number, so "01" and " 1"
    // do not switch the preview on.
    EXPECT_TRUE (isErrorPreviewRequested ("1"));
    for (auto* other : {"", "true", "01", " 1", "1 "})
        EXPECT_FALSE (isErrorPreviewRequested (other)) << other;

    const auto samples = errorPreviewSamples();
    EXPECT_EQ (samples[0].code, "TAMRIL-503-BUSY");
    EXPECT_EQ (samples[1], (AnalysisError{"TAMRIL-408-TIMEOUT", "Analysis timed out", "The server took too long to respond. Please try again."}));
    EXPECT_EQ (samples[2], (AnalysisError{"TAMRIL-502-UPLOAD", "Audio upload failed", "Could not upload the audio file to storage."}));
}

TEST (PreflightCheck, LengthLimitsCarryTheirSlack)
{
    struct Case
    {
        double start, end;
        const char* code; // nullptr: passes
        const char* message = nullptr;
    };
    // The lower edge lies between 9.9989 s (refused) and 9.9995 s (passed), the upper one between
    // 600.04 s and 600.06 s. The message rounds to one decimal, which is why 9.9989 is refused as
    // "10.0s". An end before the start, as in 8.0 to 2.0, counts as 0.0 s and not as minus 6.
    const Case cases[] = {
        {0.0, 10.0, nullptr},
        {0.0, 9.9989, "TAMRIL-400-MINLEN", "Selected audio is 10.0s. Minimum required duration is 10 seconds."},
        {0.0, 9.9995, nullptr},
        {0.0, 5.3, "TAMRIL-400-MINLEN", "Selected audio is 5.3s. Minimum required duration is 10 seconds."},
        {8.0, 2.0, "TAMRIL-400-MINLEN", "Selected audio is 0.0s. Minimum required duration is 10 seconds."},
        {0.0, 600.04, nullptr},
        {0.0, 600.06, "TAMRIL-400-MAXLEN",
         "Selected audio is over the 10-minute limit. Adjust start/end to 10:00 or less."},
    };
    for (auto& c : cases)
    {
        // With no file size given, the length rules alone decide.
        const auto error = checkSelection (c.start, c.end, std::optional<juce::int64>(), 0.0);
        if (c.code == nullptr)
        {
            // GoogleTest evaluates the streamed text only when the check fails, and then error
            // holds a value, so reading its code here is valid.
            EXPECT_FALSE (error.has_value()) << c.end - c.start << " " << error->code;
            continue;
        }
        ASSERT_TRUE (error.has_value()) << c.end - c.start;
        EXPECT_EQ (error->code, c.code);
        EXPECT_EQ (error->message, c.message);
    }
}

TEST (PreflightCheck, SizeEstimateAllowsTheLimitItself)
{
    const juce::int64 twiceLimit = 2 * kMaxUploadBytes;

    // Unknown track length: the whole file counts.
    auto error = checkSelection (0.0, 60.0, twiceLimit, 0.0);
    ASSERT_TRUE (error.has_value());
    EXPECT_EQ (error->code, "TAMRIL-400-MAXSIZE");
    EXPECT_EQ (error->title, "Audio size exceeds 500 MB");
    EXPECT_EQ (error->message, "Selected audio (~1000 MB) exceeds the 500 MB limit. Trim a shorter section.");

    // Half of the track: exactly the limit, which passes; one byte more fails.
    EXPECT_FALSE (checkSelection (0.0, 60.0, twiceLimit, 120.0).has_value());
    // Two more bytes in the file are one more in the estimate: 60 s of 120 s is half, and half of
    // twice the limit plus 2 is the limit plus 1.
    EXPECT_TRUE (checkSelection (0.0, 60.0, twiceLimit + 2, 120.0).has_value());

    // A selection longer than the track counts the whole file.
    EXPECT_EQ (estimateUploadBytes (200.0, 100.0, 1000), 1000);
    // A megabyte is 1048576 bytes here: 525000000 / 1048576 is about 500.679. A whole number, as
    // in the next line, is shown without decimals.
    EXPECT_EQ (formatMegabytes (525000000), "500.679");
    EXPECT_EQ (formatMegabytes (612 * 1048576LL), "612");
}

TEST (PreflightCheck, SizeIsCheckedOnlyForAnExistingFile)
{
    const auto dir = juce::File::getSpecialLocation (juce::File::tempDirectory);
    // A folder, a missing file and an empty path give no value at all, which a caller can tell
    // from a file of 0 bytes.
    EXPECT_FALSE (sourceFileSize (dir.getFullPathName()).has_value());
    EXPECT_FALSE (sourceFileSize (dir.getChildFile ("missing.wav").getFullPathName()).has_value());
    EXPECT_FALSE (sourceFileSize ({}).has_value());

    const auto file = dir.getChildFile ("preflight_size.bin");
    file.replaceWithText ("12345");
    EXPECT_EQ (sourceFileSize (file.getFullPathName()), std::optional<juce::int64> (5));
    file.deleteFile();
}

TEST (PreflightCheck, DurationIsRoundedToHundredths)
{
    // An empty or reversed selection is reported as 1.0 s instead of zero or a negative length.
    // The last case shows that a selection slightly over ten minutes, which the length check lets
    // through, is still sent as 600.0.
    EXPECT_DOUBLE_EQ (requestDuration (0.0, 12.345), 12.35);
    EXPECT_DOUBLE_EQ (requestDuration (3.0, 3.0), 1.0);
    EXPECT_DOUBLE_EQ (requestDuration (5.0, 2.0), 1.0);
    EXPECT_DOUBLE_EQ (requestDuration (0.0, 600.004), 600.0);
}
