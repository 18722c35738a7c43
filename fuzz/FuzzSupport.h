#pragma once

// What every fuzz target shares: the check that stops a run when something
// that must hold does not, a private scratch folder per process, folder
// snapshots for "nothing else changed", and the checks on texts and numbers
// that several parsers' records have to pass.
//
// A target is one LLVMFuzzerTestOneInput. Built with TAMRIL_FUZZ (clang),
// libFuzzer drives it; in every other build the replay program
// (ReplayMain.cpp) feeds it each file of the target's committed corpus.

#include <juce_core/juce_core.h>

#include <cstddef>
#include <cstdint>
#include <map>
#include <string>

namespace tamril::fuzz
{
// Prints what broke and aborts: libFuzzer keeps the input as a crash file,
// the replay program (and with it its CTest test) fails.
[[noreturn]] void fail (const char* condition, const char* file, int line);

#define TAMRIL_FUZZ_CHECK(condition) \
    ((condition) ? (void)0 : ::tamril::fuzz::fail (#condition, __FILE__, __LINE__))

// The same, printing what the target knows about the failure first.
[[noreturn]] void fail (const char* condition, const juce::String& detail, const char* file, int line);

#define TAMRIL_FUZZ_CHECK_SAYING(condition, detail) \
    ((condition) ? (void)0 : ::tamril::fuzz::fail (#condition, (detail), __FILE__, __LINE__))

// This process's own folder below the system temporary folder, made on first
// use and removed when the process ends normally. The first call also points
// HOME at a folder inside it, so no target can reach the user's settings,
// recent tracks or library.
juce::File scratchFolder();

// An empty folder of that name inside the scratch folder (whatever an
// earlier input left there is deleted first).
juce::File freshFolder (const juce::String& name);

// Everything below a folder: each file's bytes, each folder, each symbolic
// link's target, by relative path. Two snapshots compare equal only when
// nothing was added, removed or changed.
struct SnapshotEntry
{
    enum class Kind
    {
        file,
        folder,
        link
    } kind = Kind::file;
    std::string bytes; // a file's content, a link's target text
    bool operator== (const SnapshotEntry& o) const { return kind == o.kind && bytes == o.bytes; }
    bool operator!= (const SnapshotEntry& o) const { return !(*this == o); }
};
using FolderSnapshot = std::map<juce::String, SnapshotEntry>;
FolderSnapshot snapshotFolder (const juce::File& root);

// The first difference between two snapshots, for the failure message
// (empty when they are equal).
juce::String firstDifference (const FolderSnapshot& before, const FolderSnapshot& after);

// A text a parser hands on: only Unicode scalar values (no surrogate, nothing
// above U+10FFFF) and at most maxCharacters of them.
bool isCleanText (const juce::String& text, size_t maxCharacters);

// The same, with no blank at either end.
bool isCleanTrimmedText (const juce::String& text, size_t maxCharacters);

// Two blocks of the same bytes. (The framework's own comparison hands
// memcmp a null pointer when a block is empty, which the sanitizer reports.)
bool sameBytes (const juce::MemoryBlock& a, const juce::MemoryBlock& b);

// A block's bytes as a string (empty for an empty block).
std::string bytesOf (const juce::MemoryBlock& block);

// A number within low..high (and so neither infinite nor NaN).
bool isWithin (double value, double low, double high);

// Reads an input from the front: the targets whose input carries a choice
// (a route, a file name, a mode) take it from the first bytes.
class InputReader
{
public:
    InputReader (const std::uint8_t* data, size_t size)
        : data (data), size (size) {}

    // The next byte, or 0 when the input is used up.
    std::uint8_t takeByte();

    // Everything not taken yet.
    const std::uint8_t* restData() const { return data + position; }
    size_t restSize() const { return size - position; }

private:
    const std::uint8_t* data;
    size_t size;
    size_t position = 0;
};

// Writes the input to a file (replacing it); aborts the run when the scratch
// folder cannot be written, since every later check would be meaningless.
void writeInputFile (const juce::File& file, const void* data, size_t size);
} // namespace tamril::fuzz
