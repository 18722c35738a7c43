#include "cloud/ResultsUnpacker.h"
#include "platform/TextFile.h"
#include "session/AnalysisJsonWriteLock.h"

#include <cstring>
#include <filesystem>

namespace tamril::cloud
{
namespace
{
// JUCE's own recursive delete passes over some names an archive can hold
// (a folder called "..."), which would leave the staging folder behind.
void removeFolder (const juce::File& folder)
{
    folder.deleteRecursively();
    if (folder.exists())
    {
        std::error_code ignored;
        std::filesystem::remove_all (folder.getFullPathName().toStdString(), ignored);
    }
}

juce::String entryPath (const juce::ZipFile::ZipEntry& entry)
{
    return entry.filename.replaceCharacter ('\\', '/');
}

bool isFolderEntry (const juce::String& path)
{
    return path.endsWithChar ('/');
}

// Whether a path lies below a folder, both absolute and free of "." and ".."
// (as getChildFile leaves them). File::isAChildOf asks itself again for each
// parent, and the thousands of path elements an entry may name overflowed the
// stack of a sanitized build; comparing the texts takes one pass.
bool liesBelow (const juce::File& file, const juce::File& folder)
{
    auto prefix = folder.getFullPathName();
    if (!prefix.endsWith (juce::File::getSeparatorString()))
        prefix += juce::File::getSeparatorString();
    return file.getFullPathName().startsWith (prefix);
}

int depthBelow (const juce::File& folder, const juce::File& root)
{
    if (!liesBelow (folder, root))
        return 0;
    return juce::StringArray::fromTokens (folder.getRelativePathFrom (root), "/", {}).size();
}

// Writes one entry; false when it could not be read whole or written
// whole (a full disk included).
bool extractEntry (juce::ZipFile& zip, int index, const juce::File& target, juce::String& error)
{
    const auto* entry = zip.getEntry (index);
    if (!target.getParentDirectory().createDirectory())
    {
        error = "could not create the folder of " + entryPath (*entry);
        return false;
    }

    std::unique_ptr<juce::InputStream> in (zip.createStreamForEntry (index));
    if (in == nullptr)
    {
        error = "could not read entry " + entryPath (*entry);
        return false;
    }

    // A path the archive holds twice is the later entry's: the stream would
    // append to what the earlier one wrote.
    if (target.existsAsFile() && !target.deleteFile())
    {
        error = "could not write " + entryPath (*entry);
        return false;
    }
    juce::FileOutputStream out (target);
    if (out.failedToOpen())
    {
        error = "could not write " + entryPath (*entry);
        return false;
    }

    // No more than the entry declares is written: the free-space check counted
    // the declared sizes, and an archive that understates them (a ZIP bomb)
    // must not fill the disk before it is found out.
    const auto declared = entry->uncompressedSize;
    const auto written = out.writeFromInputStream (*in, declared);
    out.flush();
    if (out.getStatus().failed())
    {
        error = "could not write " + entryPath (*entry) + " (" + out.getStatus().getErrorMessage() + ")";
        return false;
    }
    char beyond = 0;
    if (written != declared || in->read (&beyond, 1) > 0)
    {
        error = "entry " + entryPath (*entry) + " is damaged or could not be written whole";
        return false;
    }
    return true;
}
} // namespace

std::optional<juce::File> ResultsUnpacker::projectFolderFor (const juce::File& libraryFolder, const juce::String& drumsPath)
{
    if (drumsPath.isEmpty())
        return std::nullopt;
    const auto project = libraryFolder.getChildFile (drumsPath).getParentDirectory();
    if (depthBelow (project, libraryFolder) < 3)
        return std::nullopt;
    return project;
}

ResultsUnpacker::Outcome ResultsUnpacker::unpack (const juce::File& archive, const juce::File& libraryFolder,
                                                  const juce::String& drumsPath, const MoveToTrash& moveToTrash,
                                                  const IsStale& isStale)
{
    Outcome outcome;
    auto fail = [&outcome] (const juce::String& why)
    {
        outcome.error = why;
        return outcome;
    };

    juce::File project;
    if (drumsPath.isNotEmpty())
    {
        auto folder = projectFolderFor (libraryFolder, drumsPath);
        if (!folder.has_value())
            return fail ("the results name a project folder outside the library (" + drumsPath + ")");
        project = *folder;
    }
    outcome.projectFolder = project;

    juce::ZipFile zip (archive);

    // Check every entry before anything is written.
    int numFiles = 0;
    bool writesIntoProject = false;
    for (int i = 0; i < zip.getNumEntries(); ++i)
    {
        const auto* entry = zip.getEntry (i);
        const auto path = entryPath (*entry);
        if (path.isEmpty())
            continue;

        // A name that is no UTF-8 would become a file name that JUCE's own
        // directory listing reads past the end of (and no name the service
        // ever writes).
        const auto* raw = path.toRawUTF8();
        if (platform::decodeText (raw, std::strlen (raw)) != path)
            return fail ("entry " + platform::decodeText (raw, std::strlen (raw)) + " has a name that is not valid text");

        // A name made of dots alone ("." or "...") is no folder the service writes,
        // and JUCE's file walks pass over it: what lay below would be lost.
        for (const auto& part : juce::StringArray::fromTokens (path, "/", {}))
            if (part.isNotEmpty() && part.containsOnly (".") && part != "..")
                return fail ("entry " + path + " has a name made of dots");

        const auto target = libraryFolder.getChildFile (path);
        if (!liesBelow (target, libraryFolder))
            return fail ("entry " + path + " lies outside the library folder");
        if (entry->isSymbolicLink)
            return fail ("entry " + path + " is a symbolic link");

        if (!isFolderEntry (path))
        {
            ++numFiles;
            if (project != juce::File() && liesBelow (target, project))
                writesIntoProject = true;
        }
    }

    if (numFiles == 0)
        return fail ("the download is no ZIP archive or holds no files");

    // Refuse at once what cannot fit, rather than filling the disk first.
    juce::int64 unpackedBytes = 0;
    for (int i = 0; i < zip.getNumEntries(); ++i)
        unpackedBytes += zip.getEntry (i)->uncompressedSize;
    const auto freeBytes = libraryFolder.getBytesFreeOnVolume();
    if (freeBytes > 0 && unpackedBytes > freeBytes)
        return fail ("not enough free disk space in the library folder");

    // Unpack into a staging folder in the library root (same volume, so the
    // final moves need no space and cannot half-fail on a full disk).
    if (!libraryFolder.createDirectory())
        return fail ("could not create the library folder");
    const auto staging = libraryFolder.getChildFile (".TAMRIL_Unpack_" + juce::Uuid().toString());
    if (!staging.createDirectory())
        return fail ("could not create a folder in the library");

    auto failStaged = [&] (const juce::String& why)
    {
        removeFolder (staging);
        return fail (why);
    };

    for (int i = 0; i < zip.getNumEntries(); ++i)
    {
        const auto path = entryPath (*zip.getEntry (i));
        if (path.isEmpty())
            continue;

        const auto target = staging.getChildFile (path);
        if (isFolderEntry (path))
        {
            if (!target.createDirectory())
                return failStaged ("could not create folder " + path);
            continue;
        }

        juce::String error;
        if (!extractEntry (zip, i, target, error))
            return failStaged (error);
    }

    if (isStale && isStale())
    {
        removeFolder (staging);
        outcome.stale = true;
        return outcome;
    }

    const juce::ScopedLock lock (session::getAnalysisJsonWriteLock());

    const bool replaceProject = writesIntoProject && project.exists();

    // Nothing may stand in the way of a move (a folder where a file goes, or
    // a file where a folder goes) outside the project folder being replaced.
    juce::Array<juce::File> staged;
    for (const auto& item : juce::RangedDirectoryIterator (staging, true, "*", juce::File::findFilesAndDirectories))
        staged.add (item.getFile());

    for (const auto& item : staged)
    {
        const auto target = libraryFolder.getChildFile (item.getRelativePathFrom (staging));
        if (replaceProject && (target == project || liesBelow (target, project)))
            continue;
        if (item.isDirectory() ? target.existsAsFile() : target.isDirectory())
            return failStaged ("entry " + item.getRelativePathFrom (staging) + " collides with an entry in the library");
    }

    if (replaceProject && !(moveToTrash && moveToTrash (project)))
        return failStaged ("the existing project folder " + project.getFileName() + " could not be moved to the Trash");

    for (const auto& item : staged)
    {
        const auto target = libraryFolder.getChildFile (item.getRelativePathFrom (staging));
        const bool moved = item.isDirectory() ? target.createDirectory().wasOk()
                                              : target.getParentDirectory().createDirectory().wasOk() && item.moveFileTo (target);
        if (!moved)
            return failStaged ("could not move " + item.getRelativePathFrom (staging) + " into the library");
    }

    removeFolder (staging);
    outcome.ok = true;
    return outcome;
}
} // namespace tamril::cloud
