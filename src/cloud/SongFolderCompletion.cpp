/*
 * Adds audio, cover, tags and a waveform picture to a freshly unpacked project folder.
 * songFolderHooks wraps the picture callbacks in a hook that runs completeSongFolder, which calls
 * copyUploadedAudio and writeTrackTags and ignores their results, so a step that reports failure
 * does not stop the next.
 */
#include "cloud/SongFolderCompletion.h"
#include "library/AudioTagExtractor.h"
#include "session/AnalysisFile.h"
#include "session/AnalysisFileWrite.h"
#include "session/AnalysisJsonWriteLock.h"

namespace tamril::cloud
{
juce::File copyUploadedAudio (const juce::File& projectFolder, const juce::String& sourcePath,
                              const juce::File& uploadedAudio)
{
    if (!juce::File::isAbsolutePath (sourcePath) || !uploadedAudio.existsAsFile() || !projectFolder.isDirectory())
        return {};

    // A source "/music/Song.wav" with an upload ending in ".flac" becomes "Song.flac".
    const auto target = projectFolder.getChildFile (juce::File (sourcePath).getFileNameWithoutExtension() + uploadedAudio.getFileExtension());
    // Leaving here when the name is taken means the delete after a failed copy cannot remove a
    // file found by this check.
    if (target.exists())
        return {};

    if (!uploadedAudio.copyFileTo (target))
    {
        target.deleteFile(); // no half copy on a full disk
        return {};
    }
    return target;
}

void completeSongFolder (const SongFolderInfo& info, const SongFolderPictures& pictures)
{
    if (!info.projectFolder.isDirectory())
        return;
    copyUploadedAudio (info.projectFolder, info.sourcePath, info.uploadedAudio);

    // The source's cover and tags; a source path that is not a full path
    // names nothing we could read.
    if (juce::File::isAbsolutePath (info.sourcePath))
    {
        const juce::File source (info.sourcePath);
        if (pictures.saveCover && source.existsAsFile())
            pictures.saveCover (source, info.projectFolder.getChildFile ("cover.jpg"));
        const auto tags = AudioTagExtractor::extractMetadata (source);
        writeTrackTags (info.projectFolder, tags.artist, tags.album, tags.year);
    }

    if (pictures.renderWaveform)
        pictures.renderWaveform (info.projectFolder);
}

StatusPollHooks songFolderHooks (SongFolderPictures pictures)
{
    StatusPollHooks hooks;
    // The hook owns the callbacks, so it can run after this function has returned.
    hooks.completeSongFolder = [pictures = std::move (pictures)] (const SongFolderInfo& info)
    { completeSongFolder (info, pictures); };
    return hooks;
}

bool writeTrackTags (const juce::File& projectFolder, const juce::String& artist, const juce::String& album,
                     const juce::String& year)
{
    const auto analysisFile = projectFolder.getChildFile (session::kAnalysisFileName);

    // Without one lock over read and write, a change saved in between by another holder of the
    // lock would be overwritten with older data.
    const juce::ScopedLock lock (session::getAnalysisJsonWriteLock());
    auto read = session::readAnalysisFile (analysisFile);
    if (read.status != session::AnalysisFileRead::Status::ok)
        return false;
    // Points into read.root, so the properties set below are part of what is written at the end.
    auto* object = read.root.getDynamicObject();

    bool changed = false;
    if (artist.isNotEmpty())
    {
        object->setProperty ("artist", artist);
        changed = true;
    }
    // An empty album with year "1999" stores "1999" as the album.
    const auto albumText = album.isNotEmpty() ? album : year;
    if (albumText.isNotEmpty())
    {
        object->setProperty ("album", albumText);
        changed = true;
    }

    return changed && session::writeJsonFile (analysisFile, read.root);
}
} // namespace tamril::cloud
