#pragma once

// Writing a song's analysis file. Every rewrite goes through a temporary file
// beside the target that then replaces it, so a full disk, a read-only folder
// or a crash part-way leaves the old file whole. Each read-modify-write of
// "analysis_data.json" holds getAnalysisJsonWriteLock() from the read to the
// write.

#include <juce_core/juce_core.h>

namespace tamril::session
{
// The session keys the program adds to the analysis file, in the order a
// reset removes them; "library_bpm", "artist" and "album" are not among them.
constexpr const char* kSessionKeys[] = {"user_bpm", "user_base_grid_bpm", "user_matched_bpm_state",
                                        "user_grid_shift", "user_grid_offset", "user_pivot_time",
                                        "user_primary_anchor", "user_secondary_anchors", "user_dynamic_mode",
                                        "user_edits"};

// Replaces the file's contents with text (UTF-8, no byte-order mark) through
// a temporary file; false when anything failed, the old file then untouched.
bool replaceFileAtomically (const juce::File& target, const juce::String& text);

// Writes a JSON value with the framework's multi-line writer, atomically.
bool writeJsonFile (const juce::File& target, const juce::var& root);

// The tempo stored for the library: one decimal, halves away from zero
// (127.96 -> 128.0, 127.94 -> 127.9, 127.25 -> 127.3).
double roundLibraryBpm (double tempo);

// The library tempo write of one project folder, run on a worker: under the
// write lock, reads the analysis file and, when its "library_bpm" differs
// from roundedTempo by more than 0.000001 (or is absent), stores it.
enum class LibraryBpmWrite
{
    notStored, // no folder, no readable object file, or the write failed
    written,
    alreadyStored // the file held that tempo already; nothing written
};
LibraryBpmWrite storeLibraryBpm (const juce::File& projectFolder, double roundedTempo);

// The reset's rewrite: under the write lock, removes the session keys from
// the folder's analysis file.
enum class SessionKeysRemoval
{
    removed,
    noFile,    // missing, unreadable or no object: a reload reports it
    notWritten // the file is readable but could not be rewritten; it stays as it was
};
SessionKeysRemoval removeSessionKeys (const juce::File& projectFolder);
} // namespace tamril::session
