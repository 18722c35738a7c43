#include "cloud/SongFolderCompletion.h"
#include "session/AnalysisJsonWriteLock.h"

namespace tamril::cloud
{
juce::File copyUploadedAudio (const juce::File& projectFolder, const juce::String& sourcePath,
                              const juce::File& uploadedAudio)
{
    if (!juce::File::isAbsolutePath (sourcePath) || !uploadedAudio.existsAsFile() || !projectFolder.isDirectory())
        return {};

    const auto target = projectFolder.getChildFile (juce::File (sourcePath).getFileNameWithoutExtension() + uploadedAudio.getFileExtension());
    if (target.exists())
        return {};

    if (!uploadedAudio.copyFileTo (target))
    {
        target.deleteFile(); // no half copy on a full disk
        return {};
    }
    return target;
}

void completeSongFolder (const SongFolderInfo& info)
{
    copyUploadedAudio (info.projectFolder, info.sourcePath, info.uploadedAudio);
}

StatusPollHooks songFolderHooks()
{
    StatusPollHooks hooks;
    hooks.completeSongFolder = completeSongFolder;
    return hooks;
}

bool replaceFileWithTextSafely (const juce::File& file, const juce::String& text)
{
    juce::TemporaryFile temp (file, juce::TemporaryFile::useHiddenFile);
    {
        juce::FileOutputStream out (temp.getFile());
        if (out.failedToOpen() || !out.writeText (text, false, false, nullptr))
            return false;
        out.flush();
        if (out.getStatus().failed())
            return false;
    }
    return temp.overwriteTargetFileWithTemporary();
}

bool writeTrackTags (const juce::File& projectFolder, const juce::String& artist, const juce::String& album,
                     const juce::String& year)
{
    const auto analysisFile = projectFolder.getChildFile ("analysis_data.json");

    const juce::ScopedLock lock (session::getAnalysisJsonWriteLock());
    if (!analysisFile.existsAsFile())
        return false;

    auto json = juce::JSON::parse (analysisFile.loadFileAsString());
    auto* object = json.getDynamicObject();
    if (object == nullptr)
        return false;

    bool changed = false;
    if (artist.isNotEmpty())
    {
        object->setProperty ("artist", artist);
        changed = true;
    }
    const auto albumText = album.isNotEmpty() ? album : year;
    if (albumText.isNotEmpty())
    {
        object->setProperty ("album", albumText);
        changed = true;
    }

    return changed && replaceFileWithTextSafely (analysisFile, juce::JSON::toString (json));
}
} // namespace tamril::cloud
