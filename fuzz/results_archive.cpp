// A downloaded results archive unpacked into the library, as a finished
// analysis job unpacks it.
//
// Input: the first byte picks the reply's "drums" stem path (which names the
// project folder the archive may replace); the rest is the ZIP archive.
//
// The run's folder holds the library (with two projects already in it), a
// folder beside the library and the stand-in for the Trash. Whatever the
// archive holds, nothing outside the library changes; an archive that is
// refused leaves the library exactly as it was; one that is taken leaves
// every file of the archive in the library with the archive's bytes, and
// every other file where it was (or, for the project it replaced, in the
// Trash).

#include "FuzzSupport.h"

#include "cloud/ResultsUnpacker.h"

namespace
{
using namespace tamril;

const char* const kDrumsPaths[] = {
    "",
    "Full_Mixes/Song/Whole_Song/drums.flac",
    "Full_Mixes/New Song/Whole_Song/drums.flac",
    "Isolated_Drums/Loop/Range_0.00s-12.00s/drums.flac",
    "Full_Mixes/Song/drums.flac",
    "../outside/Song/Whole_Song/drums.flac",
    "Full_Mixes/../../outside/x/y/drums.flac",
    "/tmp/Full_Mixes/Song/Whole_Song/drums.flac",
};

void makeLibrary (const juce::File& library)
{
    const auto project = library.getChildFile ("Full_Mixes/Song/Whole_Song");
    project.getChildFile ("separated_drums").createDirectory();
    project.getChildFile ("analysis_data.json").replaceWithText ("{\"bpm\": 120, \"user_bpm\": 121}");
    project.getChildFile ("drums.flac").replaceWithText ("old drums");
    project.getChildFile ("separated_drums/kick.flac").replaceWithText ("old kick");
    library.getChildFile ("Isolated_Drums/Loop/Whole_Song/analysis_data.json").replaceWithText ("{}");
    library.getChildFile ("Metronome/click_high.wav").replaceWithText ("click");
    library.getChildFile ("library_index.json").replaceWithText ("{\"version\": 1, \"songs\": {}}");
}

// The entries' final bytes by the path they land on inside the library (a
// later entry of the same path replaces an earlier one), read with a reader
// of its own.
std::map<juce::String, std::string> archiveFiles (const juce::File& archive, const juce::File& library)
{
    std::map<juce::String, std::string> files;
    juce::ZipFile zip (archive);
    for (int i = 0; i < zip.getNumEntries(); ++i)
    {
        const auto path = zip.getEntry (i)->filename.replaceCharacter ('\\', '/');
        if (path.isEmpty() || path.endsWithChar ('/'))
            continue;
        juce::MemoryBlock bytes;
        if (std::unique_ptr<juce::InputStream> in{zip.createStreamForEntry (i)})
            in->readIntoMemoryBlock (bytes);
        files[library.getChildFile (path).getRelativePathFrom (library)] = fuzz::bytesOf (bytes);
    }
    return files;
}

// The snapshot entries below a prefix ("library/"), re-keyed without it.
fuzz::FolderSnapshot below (const fuzz::FolderSnapshot& all, const juce::String& prefix)
{
    fuzz::FolderSnapshot part;
    for (const auto& [path, entry] : all)
        if (path.startsWith (prefix))
            part[path.substring (prefix.length())] = entry;
    return part;
}

fuzz::FolderSnapshot withoutLibraryAndTrash (const fuzz::FolderSnapshot& all)
{
    fuzz::FolderSnapshot rest;
    for (const auto& [path, entry] : all)
        if (!path.startsWith ("library/") && !path.startsWith ("trash/") && path != "library" && path != "trash")
            rest[path] = entry;
    return rest;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput (const std::uint8_t* data, size_t size)
{
    fuzz::InputReader input (data, size);
    const juce::String drumsPath (kDrumsPaths[input.takeByte() % std::size (kDrumsPaths)]);

    const auto root = fuzz::freshFolder ("results_archive");
    const auto library = root.getChildFile ("library");
    const auto trash = root.getChildFile ("trash");
    makeLibrary (library);
    root.getChildFile ("outside/sentinel.txt").replaceWithText ("outside");
    trash.createDirectory();
    const auto archive = root.getChildFile ("download.zip");
    fuzz::writeInputFile (archive, input.restData(), input.restSize());

    const auto before = fuzz::snapshotFolder (root);

    juce::Array<juce::File> trashed;
    const auto moveToTrash = [&] (const juce::File& folder)
    {
        trashed.add (folder);
        return folder.moveFileTo (trash.getChildFile (juce::String (trashed.size())));
    };
    const auto outcome = cloud::ResultsUnpacker::unpack (archive, library, drumsPath, moveToTrash);

    const auto after = fuzz::snapshotFolder (root);
    const auto outsideChange = fuzz::firstDifference (withoutLibraryAndTrash (before), withoutLibraryAndTrash (after));
    TAMRIL_FUZZ_CHECK_SAYING (outsideChange.isEmpty(), "outside the library: " + outsideChange);

    const auto libraryBefore = below (before, "library/");
    const auto libraryAfter = below (after, "library/");
    if (!outcome.ok)
    {
        const auto change = fuzz::firstDifference (libraryBefore, libraryAfter);
        TAMRIL_FUZZ_CHECK_SAYING (change.isEmpty(), "refused (" + outcome.error + ") but the library changed: " + change);
        TAMRIL_FUZZ_CHECK_SAYING (trashed.isEmpty(), "refused (" + outcome.error + ") but a folder went to the Trash");
        return 0;
    }

    // Only the project folder the reply names goes to the Trash, whole.
    TAMRIL_FUZZ_CHECK_SAYING (trashed.size() <= 1, "more than one folder went to the Trash");
    juce::String trashedPrefix;
    if (!trashed.isEmpty())
    {
        TAMRIL_FUZZ_CHECK_SAYING (trashed[0] == outcome.projectFolder && trashed[0].isAChildOf (library), "trashed " + trashed[0].getFullPathName());
        trashedPrefix = trashed[0].getRelativePathFrom (library);
        const auto inTrash = below (after, "trash/1/");
        const auto change = fuzz::firstDifference (below (libraryBefore, trashedPrefix + "/"), inTrash);
        TAMRIL_FUZZ_CHECK_SAYING (change.isEmpty(), "the trashed project is not whole: " + change);
    }

    // Every file of the archive is in the library with its bytes.
    const auto files = archiveFiles (archive, library);
    for (const auto& [path, bytes] : files)
    {
        const auto entry = libraryAfter.find (path);
        TAMRIL_FUZZ_CHECK_SAYING (entry != libraryAfter.end() && entry->second.kind == fuzz::SnapshotEntry::Kind::file, "missing: " + path);
        TAMRIL_FUZZ_CHECK_SAYING (entry->second.bytes == bytes, "wrong bytes: " + path);
    }

    // Everything else in the library is as it was, or a folder an entry needed.
    for (const auto& [path, entry] : libraryAfter)
    {
        if (files.count (path) > 0)
            continue;
        const auto old = libraryBefore.find (path);
        if (old != libraryBefore.end())
        {
            TAMRIL_FUZZ_CHECK_SAYING (old->second == entry, "changed: " + path);
            continue;
        }
        TAMRIL_FUZZ_CHECK_SAYING (entry.kind == fuzz::SnapshotEntry::Kind::folder, "a file came from nowhere: " + path);
    }
    for (const auto& [path, entry] : libraryBefore)
    {
        const bool replaced = trashedPrefix.isNotEmpty() && (path == trashedPrefix || path.startsWith (trashedPrefix + "/"));
        TAMRIL_FUZZ_CHECK_SAYING (replaced || libraryAfter.count (path) > 0, "removed: " + path);
    }
    return 0;
}
