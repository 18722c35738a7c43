#include "library/LibraryScanner.h"

#include "library/AudioTagExtractor.h"
#include "library/LibraryFolder.h"
#include "library/LibraryImages.h"
#include "library/LibraryProject.h"
#include "library/WaveformGenerator.h"
#include "session/AnalysisFile.h"

using namespace tamril::library;

namespace
{
// Holds the one scan cache. Its rows share images, so it goes with JUCE's
// other shut-down objects: as a process-lifetime static it let go of them
// only after JUCE had gone, and they were reported as leaked at exit.
class SharedScanCache : private juce::DeletedAtShutdown
{
public:
    ~SharedScanCache() override { clearSingletonInstance(); }

    LibraryScanCache cache;

    JUCE_DECLARE_SINGLETON (SharedScanCache, false)
};

JUCE_IMPLEMENT_SINGLETON (SharedScanCache)
} // namespace

LibraryScanCache& libraryScanCache()
{
    return SharedScanCache::getInstance()->cache;
}

namespace
{
// Serialises the final writes (index file and cache) of concurrent scans,
// so a scan's check that it is still current and its writes are one step.
juce::CriticalSection& scanWriteLock()
{
    static juce::CriticalSection lock;
    return lock;
}

bool isHiddenName (const juce::File& f)
{
    return f.getFileName().startsWithChar ('.');
}

// What one listing of a project folder tells.
struct ProjectListing
{
    juce::Array<juce::File> audioFiles;
    bool coverJpg = false, coverPng = false, noCoverFlag = false, waveformPng = false;
};

ProjectListing listProject (const juce::File& project)
{
    ProjectListing l;
    forEachFolderEntry (project, [&] (const juce::String& name, bool, bool isFile)
                        {
        if (!isFile)
            return;
        if (name == "cover.jpg")
            l.coverJpg = true;
        else if (name == "cover.png")
            l.coverPng = true;
        else if (name == "no_cover.flag")
            l.noCoverFlag = true;
        else if (name == "waveform.png")
            l.waveformPng = true;
        else
        {
            const auto file = project.getChildFile (name);
            if (isProjectAudioFile (file))
                l.audioFiles.add (file);
        } });
    return l;
}
} // namespace

std::vector<LibraryEntry> scanCategoryFolder (LibraryScanContext& context, const juce::File& categoryFolder)
{
    std::vector<LibraryEntry> rows;
    if (!categoryFolder.isDirectory())
        return rows;

    int counter = 1;
    for (const auto& song : listFolder (categoryFolder, true))
    {
        if (isHiddenName (song))
            continue;
        for (const auto& project : listFolder (song, true))
        {
            if (context.isCurrent && !context.isCurrent())
                return rows;

            if (isHiddenName (project))
                continue;
            const auto analysisFile = project.getChildFile (tamril::session::kAnalysisFileName);
            FileStamp stamp;
            if (!readFileStamp (analysisFile, stamp)) // missing, or a folder of that name
                continue;

            const auto key = categoryFolder.getFileName() + "/" + song.getFileName() + "/" + project.getFileName();
            const auto previous = context.previousIndex.find (key);
            const bool reused = previous != context.previousIndex.end() && previous->second.size == stamp.size && previous->second.mtime == stamp.mtime;

            ProjectTexts texts;
            if (reused)
            {
                const auto& r = previous->second;
                texts.bpm = r.bpm;
                texts.key = r.key;
                texts.time = r.time;
                texts.artist = r.artist;
                texts.album = r.album;
            }
            else
            {
                const auto read = tamril::session::readAnalysisFile (analysisFile);
                if (read.status != tamril::session::AnalysisFileRead::Status::ok)
                    continue; // not listed, and gone from the index at its next write
                texts = readProjectTexts (read.root);
            }

            LibraryEntry row;
            row.number = juce::String (counter++);
            row.title = song.getFileName().isEmpty() ? juce::String (kUnknownSong) : song.getFileName();
            row.folderPath = project.getFullPathName();

            const auto listing = listProject (project);
            const auto mainAudio = findMainAudioFile (listing.audioFiles, row.title);
            if (!reused)
                completeProjectTexts (texts, mainAudio);

            const LibraryEntry* cachedRow = nullptr;
            if (reused)
                if (const auto cached = context.cachedEntries.find (row.folderPath); cached != context.cachedEntries.end())
                    cachedRow = &cached->second;

            // Waveform thumbnail.
            if (cachedRow != nullptr && cachedRow->waveform.isValid())
                row.waveform = cachedRow->waveform;
            else
            {
                const auto waveformFile = project.getChildFile ("waveform.png");
                if (!listing.waveformPng)
                    WaveformGenerator::generateWaveformPng (project);
                row.waveform = loadPictureFile (waveformFile);
            }

            // Cover file: extracted once; a project without a picture gets the
            // marker so later scans do not try again.
            bool coverJpg = listing.coverJpg;
            if (!listing.coverJpg && !listing.coverPng && !listing.noCoverFlag)
            {
                const auto jpg = project.getChildFile ("cover.jpg");
                juce::Image extracted;
                const bool found = mainAudio != juce::File() && AudioTagExtractor::extractArtwork (mainAudio, extracted, jpg);
                coverJpg = found && jpg.existsAsFile();
                if (!coverJpg)
                    project.getChildFile ("no_cover.flag").create();
            }

            // Cover image.
            if (cachedRow != nullptr && cachedRow->cover.isValid())
                row.cover = cachedRow->cover;
            else if (coverJpg)
                row.cover = loadPictureFile (project.getChildFile ("cover.jpg"));
            else if (listing.coverPng)
                row.cover = loadPictureFile (project.getChildFile ("cover.png"));

            row.bpm = texts.bpm;
            row.key = texts.key;
            row.time = texts.time;
            row.artist = texts.artist;
            row.album = texts.album;

            context.newIndex[key] = {stamp.size, stamp.mtime, row.bpm, row.key, row.time, row.artist, row.album};
            rows.push_back (std::move (row));
        }
    }
    return rows;
}

std::optional<LibraryScanRows> runLibraryScan (const juce::File& root, bool force,
                                               const std::vector<LibraryEntry>& cachedFullMixes,
                                               const std::vector<LibraryEntry>& cachedIsolatedDrums,
                                               std::function<bool()> isCurrent)
{
    LibraryScanContext context;
    context.root = root;
    context.isCurrent = isCurrent;
    if (!force)
        context.previousIndex = readLibraryIndex (root);
    for (const auto* list : {&cachedFullMixes, &cachedIsolatedDrums})
        for (const auto& row : *list)
            context.cachedEntries[row.folderPath] = row;

    LibraryScanRows rows;
    rows.fullMixes = scanCategoryFolder (context, root.getChildFile (kFullMixesFolder));
    rows.isolatedDrums = scanCategoryFolder (context, root.getChildFile (kIsolatedDrumsFolder));

    // A superseded scan leaves the index and the cache to the newer one:
    // written later, its older view would otherwise replace the newer one's.
    const juce::ScopedLock writing (scanWriteLock());
    if (isCurrent && !isCurrent())
        return std::nullopt;

    // The index is rewritten only when something changed. A forced scan read
    // no index, so it rewrites whenever a project exists, and also when the
    // last projects went: an index left behind would otherwise list them
    // again at the next scan.
    const bool changed = force ? (!context.newIndex.empty() || root.getChildFile (kLibraryIndexFileName).exists())
                               : context.newIndex != context.previousIndex;
    if (changed)
        writeLibraryIndex (root, context.newIndex);

    auto& cache = libraryScanCache();
    const juce::ScopedLock locked (cache.lock);
    cache.rootPath = root.getFullPathName();
    cache.fullMixesEntries = rows.fullMixes;
    cache.isolatedDrumsEntries = rows.isolatedDrums;
    cache.valid = true;
    return rows;
}
