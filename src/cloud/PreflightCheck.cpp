/*
 * Judges a selection before any job starts and derives the figures that go with it. The path form
 * of checkSelection looks up the file's size and passes it to the byte form, which returns the
 * first limit broken. The functions share no state, and only sourceFileSize reads the disk.
 */
#include "cloud/PreflightCheck.h"

#include <cmath>
#include <cstdio>

namespace tamril::cloud
{
double selectionLength (double trimStart, double trimEnd)
{
    const auto length = trimEnd - trimStart;
    return length > 0.0 ? length : 0.0;
}

double requestDuration (double trimStart, double trimEnd)
{
    const auto length = trimEnd - trimStart;
    if (length <= 0.0)
        return 1.0;
    // 12.3456 s becomes 1234.56, rounds to 1235 and is returned as 12.35.
    return std::round (length * 100.0) / 100.0;
}

juce::int64 estimateUploadBytes (double selectionSeconds, double trackSeconds, juce::int64 fileBytes)
{
    // The test avoids dividing by zero. 60 s of a 240 s track gives 0.25, so a 40000000-byte file
    // counts as 10000000.
    const double ratio = trackSeconds > 0.0 ? std::min (selectionSeconds / trackSeconds, 1.0) : 1.0;
    return (juce::int64)std::llround (ratio * (double)fileBytes);
}

juce::String formatMegabytes (juce::int64 bytes)
{
    char text[64];
    std::snprintf (text, sizeof (text), "%.6g", (double)bytes / 1048576.0);
    return text;
}

std::optional<juce::int64> sourceFileSize (const juce::String& sourcePath)
{
    // The loaded path may be a bare name, which juce::File must not be given.
    if (sourcePath.isEmpty() || !juce::File::isAbsolutePath (sourcePath))
        return std::nullopt;
    const juce::File file (sourcePath);
    if (!file.exists() || file.isDirectory())
        return std::nullopt;
    return file.getSize();
}

AnalysisError uploadTooLarge (juce::int64 bytes)
{
    return makeAnalysisError (AnalysisErrorCase::selectionTooLarge, 0, formatMegabytes (bytes));
}

std::optional<AnalysisError> checkSelection (double trimStart, double trimEnd,
                                             std::optional<juce::int64> sourceBytes, double trackSeconds)
{
    const auto length = selectionLength (trimStart, trimEnd);

    // A reversed selection has length 0 and is refused here as "0.0".
    if (length < kMinSelectionSeconds)
        return makeAnalysisError (AnalysisErrorCase::selectionTooShort, 0, juce::String (length, 1));

    if (length > kMaxSelectionSeconds)
        return makeAnalysisError (AnalysisErrorCase::selectionTooLong);

    if (sourceBytes.has_value())
    {
        const auto estimate = estimateUploadBytes (length, trackSeconds, *sourceBytes);
        // An estimate of exactly kMaxUploadBytes still passes.
        if (estimate > kMaxUploadBytes)
            return uploadTooLarge (estimate);
    }

    return std::nullopt;
}

std::optional<AnalysisError> checkSelection (double trimStart, double trimEnd,
                                             const juce::String& sourcePath, double trackSeconds)
{
    return checkSelection (trimStart, trimEnd, sourceFileSize (sourcePath), trackSeconds);
}
} // namespace tamril::cloud
