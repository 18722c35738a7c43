/*
 * Converts the library index between its JSON file and a map, and takes the file stamps its
 * records hold. The scan reuses a record only when a fresh stamp equals the stored size and time,
 * so a change in how stamps are computed makes stored records look outdated. Reading and building
 * share one set of property names, which keeps both directions in step.
 */
#include "library/LibraryIndex.h"

#include "platform/JsonText.h"
#include "session/AnalysisFileWrite.h"

#if JUCE_LINUX || JUCE_BSD || JUCE_MAC
#include <sys/stat.h>
#endif

namespace tamril::library
{
namespace
{
// Far beyond an index of many thousand songs; anything larger is not ours.
constexpr juce::int64 kMaxIndexBytes = (juce::int64)64 * 1024 * 1024;

const juce::Identifier kVersion ("version"), kSongs ("songs"), kSize ("size"), kMtime ("mtime"), kBpm ("bpm"),
    kKey ("key"), kTime ("time"), kArtist ("artist"), kAlbum ("album");
} // namespace

LibraryIndexMap readLibraryIndex (const juce::File& libraryRoot)
{
    // Each early return below hands back this empty map; a scan then finds no earlier record and
    // reads the projects afresh.
    LibraryIndexMap index;
    const auto file = libraryRoot.getChildFile (kLibraryIndexFileName);
    if (!file.existsAsFile() || file.getSize() > kMaxIndexBytes)
        return index;

    const auto root = platform::parseJson (file.loadFileAsString());
    auto* object = root.getDynamicObject();
    if (object == nullptr || !object->hasProperty (kVersion) || platform::jsonInteger (object->getProperty (kVersion)) != 1)
        return index;
    auto* songs = object->getProperty (kSongs).getDynamicObject();
    if (songs == nullptr)
        return index;

    for (const auto& song : songs->getProperties())
    {
        // A text missing from an entry comes back as an empty string, so one incomplete entry does
        // not stop the others from loading.
        const auto& v = song.value;
        LibraryIndexRecord r;
        r.size = platform::jsonInteger64 (v[kSize]);
        r.mtime = platform::jsonInteger64 (v[kMtime]);
        r.bpm = v[kBpm].toString();
        r.key = v[kKey].toString();
        r.time = v[kTime].toString();
        r.artist = v[kArtist].toString();
        r.album = v[kAlbum].toString();
        index[song.name.toString()] = r;
    }
    return index;
}

juce::var libraryIndexToVar (const LibraryIndexMap& index)
{
    // Each new object is handed to a juce::var, which counts references and frees it. The map's
    // key order carries over because a DynamicObject keeps its properties in the order they were
    // set.
    auto* songs = new juce::DynamicObject();
    for (const auto& [path, r] : index)
    {
        auto* record = new juce::DynamicObject();
        record->setProperty (kSize, r.size);
        record->setProperty (kMtime, r.mtime);
        record->setProperty (kBpm, r.bpm);
        record->setProperty (kKey, r.key);
        record->setProperty (kTime, r.time);
        record->setProperty (kArtist, r.artist);
        record->setProperty (kAlbum, r.album);
        songs->setProperty (path, juce::var (record));
    }
    auto* root = new juce::DynamicObject();
    root->setProperty (kVersion, 1);
    root->setProperty (kSongs, juce::var (songs));
    return juce::var (root);
}

bool writeLibraryIndex (const juce::File& libraryRoot, const LibraryIndexMap& index)
{
    return session::writeJsonFile (libraryRoot.getChildFile (kLibraryIndexFileName), libraryIndexToVar (index));
}

bool readFileStamp (const juce::File& file, FileStamp& stamp)
{
#if JUCE_LINUX || JUCE_BSD
    struct stat info;
    // stat follows links, so a link to a plain file counts. On failure the caller's stamp keeps
    // its old values.
    if (::stat (file.getFullPathName().toRawUTF8(), &info) != 0 || !S_ISREG (info.st_mode))
        return false;
    stamp.size = (juce::int64)info.st_size;
    // Whole milliseconds, the remainder cut off: 12 s and 345678901 ns give 12000 + 345 = 12345.
    stamp.mtime = (juce::int64)info.st_mtim.tv_sec * 1000 + (juce::int64)info.st_mtim.tv_nsec / 1000000;
    return true;
#elif JUCE_MAC
    struct stat info;
    if (::stat (file.getFullPathName().toRawUTF8(), &info) != 0 || !S_ISREG (info.st_mode))
        return false;
    stamp.size = (juce::int64)info.st_size;
    stamp.mtime = (juce::int64)info.st_mtimespec.tv_sec * 1000 + (juce::int64)info.st_mtimespec.tv_nsec / 1000000;
    return true;
#else
    if (!file.existsAsFile())
        return false;
    stamp.size = file.getSize();
    stamp.mtime = file.getLastModificationTime().toMilliseconds();
    return true;
#endif
}
} // namespace tamril::library
