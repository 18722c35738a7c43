/*
 * Supplies the fuzz targets with a failure path, a scratch area, folder comparison and checks on
 * parsed values. The scratch root is the one piece of shared state: scratchFolder creates it on
 * first use, freshFolder builds on it, and an exit handler deletes it. Failed checks and failed
 * file operations end in fail(), which aborts. An abort skips exit handlers, so the scratch folder
 * then stays on disk.
 */
#include "FuzzSupport.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <unistd.h>

#if defined(__clang__) && TAMRIL_FUZZ_BUILD
// A fuzz run stops at the first report of UndefinedBehaviorSanitizer, however
// the program was started; the suppressions are the ones the sanitizer runs
// of the tests use (findings inside JUCE that cannot be mended from here).
extern "C" const char* __ubsan_default_options()
{
    // The sanitizer's runtime looks this function up by its exact C name at start-up. The
    // suppressions macro must be a string literal, since it is joined to the text before it.
    return "halt_on_error=1:print_stacktrace=1:suppressions=" TAMRIL_UBSAN_SUPPRESSIONS;
}
#endif

namespace tamril::fuzz
{
// Prints the detail, then hands over to the overload below, which does not return.
void fail (const char* condition, const juce::String& detail, const char* file, int line)
{
    std::fprintf (stderr, "\n==== %s\n", detail.toRawUTF8());
    fail (condition, file, line);
}

void fail (const char* condition, const char* file, int line)
{
    std::fprintf (stderr, "\n==== fuzz check failed: %s\n     at %s:%d\n", condition, file, line);
    // abort() need not flush stdio buffers, so the message is pushed out first.
    std::fflush (stderr);
    std::abort();
}

namespace
{
// An empty File means that no scratch folder has been made yet.
juce::File& scratchRoot()
{
    static juce::File root;
    return root;
}

void removeScratch()
{
    if (scratchRoot() != juce::File())
        scratchRoot().deleteRecursively();
}
} // namespace

juce::File scratchFolder()
{
    auto& root = scratchRoot();
    if (root == juce::File())
    {
        root = juce::File::getSpecialLocation (juce::File::tempDirectory)
                   .getChildFile ("tamril_fuzz_" + juce::String ((int)::getpid()));
        // Process ids are reused, so a folder left by an earlier aborted run may carry the same
        // name.
        root.deleteRecursively();
        if (!root.createDirectory())
            fail ("the scratch folder can be created", __FILE__, __LINE__);
        // The XDG variables take precedence over HOME, so they are removed as well; otherwise
        // settings could still resolve to the user's own folders. A target must call scratchFolder
        // before it runs code that looks up these paths.
        const auto home = root.getChildFile ("home");
        home.getChildFile (".config").createDirectory();
        ::setenv ("HOME", home.getFullPathName().toRawUTF8(), 1);
        ::unsetenv ("XDG_CONFIG_HOME");
        ::unsetenv ("XDG_DATA_HOME");
        ::unsetenv ("XDG_CACHE_HOME");
        // Registered after the static root was constructed, so at exit the handler runs before
        // that File is destroyed.
        std::atexit (removeScratch);
    }
    return root;
}

juce::File freshFolder (const juce::String& name)
{
    const auto folder = scratchFolder().getChildFile (name);
    folder.deleteRecursively();
    if (!folder.createDirectory())
        fail ("a scratch folder can be created", __FILE__, __LINE__);
    return folder;
}

// A root that is not a folder gives an empty snapshot, the same as an empty folder does.
FolderSnapshot snapshotFolder (const juce::File& root)
{
    FolderSnapshot snapshot;
    if (!root.isDirectory())
        return snapshot;
    // Links are not followed, so a link to a parent cannot cause endless recursion and content
    // outside the root stays out.
    for (const auto& item : juce::RangedDirectoryIterator (root, true, "*", juce::File::findFilesAndDirectories,
                                                           juce::File::FollowSymlinks::no))
    {
        const auto file = item.getFile();
        SnapshotEntry entry;
        // Tested before the folder case, because a link to a folder may also report itself as a
        // directory.
        if (file.isSymbolicLink())
        {
            entry.kind = SnapshotEntry::Kind::link;
            entry.bytes = file.getLinkedTarget().getFullPathName().toStdString();
        }
        else if (item.isDirectory())
        {
            entry.kind = SnapshotEntry::Kind::folder;
        }
        else
        {
            juce::MemoryBlock bytes;
            file.loadFileAsData (bytes);
            entry.bytes = bytesOf (bytes);
        }
        // Relative keys let snapshots of two different roots be compared.
        snapshot[file.getRelativePathFrom (root)] = std::move (entry);
    }
    return snapshot;
}

// The first pass finds removals and changes, the second additions, so renaming a to b is reported
// as "removed: a".
juce::String firstDifference (const FolderSnapshot& before, const FolderSnapshot& after)
{
    for (const auto& [path, entry] : before)
    {
        const auto other = after.find (path);
        if (other == after.end())
            return "removed: " + path;
        if (other->second != entry)
            return "changed: " + path;
    }
    for (const auto& [path, entry] : after)
        if (before.count (path) == 0)
            return "added: " + path;
    return {};
}

bool isCleanText (const juce::String& text, size_t maxCharacters)
{
    size_t count = 0;
    for (auto p = text.getCharPointer(); !p.isEmpty(); ++p)
    {
        const auto c = *p;
        if (c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF))
            return false;
        // Exactly maxCharacters passes: with a limit of 3, the fourth character makes count 4 and
        // fails. Characters are counted, not UTF-8 bytes.
        if (++count > maxCharacters)
            return false;
    }
    return true;
}

bool isCleanTrimmedText (const juce::String& text, size_t maxCharacters)
{
    return isCleanText (text, maxCharacters) && text == text.trim();
}

bool sameBytes (const juce::MemoryBlock& a, const juce::MemoryBlock& b)
{
    return a.getSize() == b.getSize() && (a.isEmpty() || std::memcmp (a.getData(), b.getData(), a.getSize()) == 0);
}

std::string bytesOf (const juce::MemoryBlock& block)
{
    // The explicit length keeps zero bytes inside the block, and the empty case avoids building a
    // string from a null pointer.
    return block.isEmpty() ? std::string() : std::string (static_cast<const char*> (block.getData()), block.getSize());
}

bool isWithin (double value, double low, double high)
{
    // Comparisons with NaN are false, so NaN fails; infinities fail as long as both bounds are
    // finite.
    return value >= low && value <= high;
}

std::uint8_t InputReader::takeByte()
{
    // The position stops at size, so restSize() cannot wrap below zero. A 0 from used-up input
    // looks the same as a real zero byte.
    return position < size ? data[position++] : 0;
}

void writeInputFile (const juce::File& file, const void* data, size_t size)
{
    file.deleteFile();
    juce::FileOutputStream out (file);
    // An empty input skips the write, so data may be null, and still leaves an empty file behind.
    if (!out.openedOk() || (size > 0 && !out.write (data, size)))
        fail ("the input can be written to the scratch folder", __FILE__, __LINE__);
    // The stream buffers its writes, so some errors only show in the status after the flush.
    out.flush();
    if (out.getStatus().failed())
        fail ("the input can be written to the scratch folder", __FILE__, __LINE__);
}
} // namespace tamril::fuzz
