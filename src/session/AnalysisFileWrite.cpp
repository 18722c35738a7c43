/*
 * Rewrites JSON files by filling a temporary file, checking it and then swapping it for the
 * target. The two edits of the analysis file take the shared write lock, read the file, change the
 * parsed object and write it back whole, so keys they do not know are kept. Neither writes
 * anything when the file cannot be read as an object.
 */
#include "session/AnalysisFileWrite.h"
#include "session/AnalysisFile.h"
#include "session/AnalysisJsonWriteLock.h"

#include <cmath>

namespace tamril::session
{
bool replaceFileAtomically (const juce::File& target, const juce::String& text)
{
    if (target == juce::File() || target.isDirectory())
        return false;

    // Lies beside the target, and its destructor deletes it on each early return.
    juce::TemporaryFile temp (target, juce::TemporaryFile::useHiddenFile);
    {
        juce::FileOutputStream out (temp.getFile());
        if (!out.openedOk())
            return false;
        const auto* utf8 = text.toRawUTF8();
        const auto bytes = text.getNumBytesAsUTF8();
        if (!out.write (utf8, bytes))
            return false;
        // Flushing pushes out buffered bytes, so a full disk shows up in the checks here. The
        // stream then closes before the size is compared and the file swapped.
        out.flush();
        if (out.getStatus().failed() || out.getPosition() != (juce::int64)bytes)
            return false;
    }
    if (temp.getFile().getSize() != (juce::int64)text.getNumBytesAsUTF8())
        return false;
    return temp.overwriteTargetFileWithTemporary();
}

bool writeJsonFile (const juce::File& target, const juce::var& root)
{
    return replaceFileAtomically (target, juce::JSON::toString (root, false));
}

double roundLibraryBpm (double tempo)
{
    return std::round (tempo * 10.0) / 10.0;
}

LibraryBpmWrite storeLibraryBpm (const juce::File& projectFolder, double roundedTempo)
{
    if (projectFolder == juce::File() || !projectFolder.isDirectory())
        return LibraryBpmWrite::notStored;

    const juce::ScopedLock lock (getAnalysisJsonWriteLock());
    const auto file = projectFolder.getChildFile (kAnalysisFileName);
    auto read = readAnalysisFile (file);
    if (read.status != AnalysisFileRead::Status::ok)
        return LibraryBpmWrite::notStored;

    // This points at the same object that read.root holds, so the change below is part of what
    // gets written.
    auto* root = read.root.getDynamicObject();
    // -1 stands for an absent key and is far from any positive tempo, so the comparison leads to a
    // write.
    const double stored = root->hasProperty ("library_bpm") ? (double)root->getProperty ("library_bpm") : -1.0;
    if (std::abs (stored - roundedTempo) <= 0.000001)
        return LibraryBpmWrite::alreadyStored;

    root->setProperty ("library_bpm", roundedTempo);
    return writeJsonFile (file, read.root) ? LibraryBpmWrite::written : LibraryBpmWrite::notStored;
}

SessionKeysRemoval removeSessionKeys (const juce::File& projectFolder)
{
    const juce::ScopedLock lock (getAnalysisJsonWriteLock());
    const auto file = projectFolder.getChildFile (kAnalysisFileName);
    auto read = readAnalysisFile (file);
    if (read.status != AnalysisFileRead::Status::ok)
        return SessionKeysRemoval::noFile;

    auto* root = read.root.getDynamicObject();
    // Removing an absent key does nothing; the file is rewritten and reported as removed even when
    // it held none of them.
    for (auto* key : kSessionKeys)
        root->removeProperty (key);
    return writeJsonFile (file, read.root) ? SessionKeysRemoval::removed : SessionKeysRemoval::notWritten;
}
} // namespace tamril::session
