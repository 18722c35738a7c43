#pragma once

#include <juce_core/juce_core.h>

namespace tamril::cloud
{
// Compresses the selection of a source file to a 16-bit FLAC file. A failure
// is no error: the caller then sends the whole source file instead.
struct CompressedSelection
{
    // What the source reader said (haveReader is false when no reader could
    // be opened); the whole-song flag sent to the service is derived from it.
    bool haveReader = false;
    double sampleRate = 0.0;
    juce::int64 lengthInSamples = 0;

    // The selection in samples that was (or would have been) written.
    juce::int64 firstSample = 0, numSamples = 0;

    // True when the FLAC file was written completely and holds at least one
    // byte; otherwise the target file does not exist.
    bool compressed = false;
};

// Writes the samples of [trimStart, trimEnd) seconds, clamped to the file
// (at least one sample), to target. Failures to read the source, to open or
// write the target (a full disk included) leave no target file behind.
CompressedSelection compressSelectionToFlac (const juce::File& source, double trimStart, double trimEnd,
                                             const juce::File& target);

// True when the selection covers the whole source: it starts within 0.1 s of
// the beginning and ends at most 0.2 s before the end.
bool selectionIsWholeSong (const CompressedSelection&, double trimStart, double trimEnd);
} // namespace tamril::cloud
