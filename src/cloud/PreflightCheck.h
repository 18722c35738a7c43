#pragma once

#include "cloud/AnalysisError.h"

#include <optional>

namespace tamril::cloud
{
// The limits of a selection sent for analysis. The length limits carry a
// little slack over the 10 s and 10 min the messages name, so a selection
// dragged to exactly those values is never refused by rounding.
inline constexpr double kMinSelectionSeconds = 9.999;
inline constexpr double kMaxSelectionSeconds = 600.05;
inline constexpr juce::int64 kMaxUploadBytes = 524288000; // 500 x 1048576

// trimEnd - trimStart, 0 when not positive.
double selectionLength (double trimStart, double trimEnd);

// The "duration" sent to the service: the selection length rounded to 0.01 s
// (halves away from zero), or 1.0 when the selection is not positive.
double requestDuration (double trimStart, double trimEnd);

// The share of the source file the selection stands for, in bytes: the file
// size scaled by selection / track length (capped at the whole file; the whole
// file when the track length is unknown), rounded to the nearest byte.
juce::int64 estimateUploadBytes (double selectionSeconds, double trackSeconds, juce::int64 fileBytes);

// Bytes in units of 1048576, in general notation with up to six significant
// digits ("500.679", "612").
juce::String formatMegabytes (juce::int64 bytes);

// The size of the source when the path names an existing file; nothing for an
// empty path, a missing entry or a folder (no size check is made then).
std::optional<juce::int64> sourceFileSize (const juce::String& sourcePath);

// The checks made before a job starts: length first, then the estimated size.
// trackSeconds is the loaded track's length (0 when unknown). Returns the
// error to show, or nothing when the selection may be sent.
std::optional<AnalysisError> checkSelection (double trimStart, double trimEnd,
                                             std::optional<juce::int64> sourceBytes, double trackSeconds);
std::optional<AnalysisError> checkSelection (double trimStart, double trimEnd,
                                             const juce::String& sourcePath, double trackSeconds);

// "TAMRIL-400-MAXSIZE" for an upload of that many bytes.
AnalysisError uploadTooLarge (juce::int64 bytes);
} // namespace tamril::cloud
