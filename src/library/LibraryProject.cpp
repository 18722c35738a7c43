/*
 * Gathers what a library row needs from one project folder: its audio files, the one that stands
 * for the song, and the texts to show. Folder listings feed the two file choosers, which fall back
 * on listing order when no name matches. The texts come in two steps that share one ProjectTexts:
 * the analysis object fills it first, then the main audio file fills fields still at their
 * defaults. The default strings therefore double as "not known yet" marks and must stay the same
 * in both steps.
 */
#include "library/LibraryProject.h"

#include "library/AudioTagExtractor.h"
#include "platform/AudioFormats.h"

#include <juce_audio_formats/juce_audio_formats.h>

#include <cmath>

#if JUCE_LINUX || JUCE_BSD || JUCE_MAC
#include <dirent.h>
#include <sys/stat.h>
#endif

namespace tamril::library
{
bool isStemName (const juce::String& lowerName)
{
    static const juce::StringArray kStemNames{"drums", "bass", "vocals", "other", "kick", "snare", "hihat",
                                              "open_hat", "crash", "tom", "clap", "snap", "perc", "maracas"};
    return kStemNames.contains (lowerName);
}

juce::String reducedName (const juce::String& name)
{
    // "My_Song - Live" becomes "mysonglive", so spelling differences between folder and file names
    // do not matter.
    return name.toLowerCase().removeCharacters (" _-");
}

bool isProjectAudioFile (const juce::File& file)
{
    static const juce::StringArray kExtensions{".wav", ".mp3", ".flac", ".m4a", ".aiff", ".aif", ".ogg", ".aac", ".wma"};
    return kExtensions.contains (file.getFileExtension().toLowerCase());
}

void forEachFolderEntry (const juce::File& folder, const std::function<void (const juce::String& name, bool isDirectory, bool isFile)>& fn)
{
#if JUCE_LINUX || JUCE_BSD || JUCE_MAC
    const auto folderPath = folder.getFullPathName();
    DIR* dir = ::opendir (folderPath.toRawUTF8());
    if (dir == nullptr)
        return;
    while (auto* entry = ::readdir (dir))
    {
        const char* raw = entry->d_name;
        // Skips exactly "." and ".."; other names with a leading dot are passed on, and callers
        // filter them if they need to.
        if (raw[0] == '.' && (raw[1] == 0 || (raw[1] == '.' && raw[2] == 0)))
            continue;
        const auto name = juce::String (juce::CharPointer_UTF8 (raw));
        bool isDirectory = entry->d_type == DT_DIR;
        bool isFile = entry->d_type == DT_REG;
        // Some file systems report no entry type, and a link reports only itself, so these two
        // cases cost an extra stat. A link whose target is gone fails there and is left out.
        if (entry->d_type == DT_UNKNOWN || entry->d_type == DT_LNK) // ask, following links
        {
            struct stat info;
            if (::stat ((folderPath + "/" + name).toRawUTF8(), &info) != 0)
                continue;
            isDirectory = S_ISDIR (info.st_mode);
            isFile = S_ISREG (info.st_mode);
        }
        // An entry that is neither, such as a socket or pipe, arrives with both flags false, so
        // callers must not take "no folder" to mean "file".
        fn (name, isDirectory, isFile);
    }
    ::closedir (dir);
#else
    for (const auto& entry : juce::RangedDirectoryIterator (folder, false, "*", juce::File::findFilesAndDirectories))
        fn (entry.getFile().getFileName(), entry.isDirectory(), !entry.isDirectory());
#endif
}

juce::Array<juce::File> listFolder (const juce::File& folder, bool directories)
{
    juce::Array<juce::File> found;
    forEachFolderEntry (folder, [&] (const juce::String& name, bool isDirectory, bool isFile)
                        {
        if (directories ? isDirectory : isFile)
            found.add (folder.getChildFile (name)); });
    return found;
}

juce::Array<juce::File> listProjectAudioFiles (const juce::File& projectFolder)
{
    juce::Array<juce::File> files;
    for (const auto& file : listFolder (projectFolder, false))
        if (isProjectAudioFile (file))
            files.add (file);
    return files;
}

juce::File findMainAudioFile (const juce::Array<juce::File>& audioFiles, const juce::String& title)
{
    // The match works both ways: for the title "Blue Sky Live" (key "blueskylive"), "blue_sky.wav"
    // reduces to "bluesky" and lies within the key, while "Blue Sky Live master.wav" contains it.
    // An empty key skips matching, as each name would contain it.
    const auto key = reducedName (title);
    juce::File first, firstNonStem;
    for (const auto& file : audioFiles)
    {
        if (first == juce::File())
            first = file;
        const auto name = file.getFileNameWithoutExtension().toLowerCase();
        // Stems are passed over before the title comparison, so "bass.wav" cannot win for a song
        // called "Bass Line". It can still be returned as the first file when the folder holds
        // nothing but stems.
        if (isStemName (name))
            continue;
        if (firstNonStem == juce::File())
            firstNonStem = file;
        const auto reduced = reducedName (name);
        if (key.isNotEmpty() && (reduced.contains (key) || key.contains (reduced)))
            return file;
    }
    return firstNonStem != juce::File() ? firstNonStem : first;
}

juce::File chooseWaveformSourceFile (const juce::File& projectFolder)
{
    // The project's parent is the song folder, whose name serves as the title here.
    const auto key = reducedName (projectFolder.getParentDirectory().getFileName());
    juce::File first, firstNonStem, firstDrums;
    for (const auto& file : listProjectAudioFiles (projectFolder))
    {
        if (first == juce::File())
            first = file;
        const auto stem = file.getFileNameWithoutExtension().toLowerCase();
        const bool drumsFlac = stem == "drums" && file.getFileExtension().equalsIgnoreCase (".flac");
        // Stricter than findMainAudioFile: the reduced names must be equal, and stems take part.
        // For a song folder "Drums", "drums.wav" matches at once, while "drums.flac" is held back
        // and used only if no non-stem file turns up.
        if (key.isNotEmpty() && key == reducedName (stem) && !drumsFlac)
            return file;
        if (!isStemName (stem) && firstNonStem == juce::File())
            firstNonStem = file;
        if (stem == "drums" && firstDrums == juce::File())
            firstDrums = file;
    }
    if (firstNonStem != juce::File())
        return firstNonStem;
    return firstDrums != juce::File() ? firstDrums : first;
}

juce::String formatLibraryBpm (const juce::var& value)
{
    // Going through text lets numbers and numeric strings take the same path; 97.46 and "97.46"
    // both show as "97.5".
    const double bpm = value.toString().getDoubleValue();
    return std::isfinite (bpm) ? juce::String (bpm, 1) : juce::String ("-");
}

juce::String formatDuration (juce::int64 wholeSeconds)
{
    // Negative lengths count as zero. 185 seconds split into 185 / 60 = 3 and 185 % 60 = 5, padded
    // to "3:05".
    wholeSeconds = std::max<juce::int64> (0, wholeSeconds);
    return juce::String (wholeSeconds / 60) + ":" + juce::String (wholeSeconds % 60).paddedLeft ('0', 2);
}

ProjectTexts readProjectTexts (const juce::var& analysis)
{
    ProjectTexts t;
    auto* object = analysis.getDynamicObject();
    if (object == nullptr)
        return t;

    // Presence decides, not content: once "library_bpm" exists, "bpm" is not consulted.
    if (object->hasProperty ("library_bpm"))
        t.bpm = formatLibraryBpm (object->getProperty ("library_bpm"));
    else if (object->hasProperty ("bpm"))
        t.bpm = formatLibraryBpm (object->getProperty ("bpm"));
    if (object->hasProperty ("key"))
        t.key = object->getProperty ("key").toString();
    if (object->hasProperty ("artist"))
    {
        t.artist = object->getProperty ("artist").toString();
        // Set even when the stored text is empty or the default, which keeps completeProjectTexts
        // from searching the tags later.
        t.analysisNamedArtistOrAlbum = true;
    }
    if (object->hasProperty ("album"))
    {
        t.album = object->getProperty ("album").toString();
        t.analysisNamedArtistOrAlbum = true;
    }
    if (object->hasProperty ("time"))
        t.time = object->getProperty ("time").toString();
    return t;
}

void completeProjectTexts (ProjectTexts& t, const juce::File& mainAudioFile)
{
    if (!mainAudioFile.existsAsFile())
        return;

    // The file is opened only when the duration is open, so the reader's artist and album are
    // looked at only in that case too.
    if (t.time == "-:--")
    {
        juce::AudioFormatManager formats;
        tamril::platform::registerAudioFormats (formats);
        if (std::unique_ptr<juce::AudioFormatReader> reader{formats.createReaderFor (mainAudioFile)})
        {
            // The rate check avoids dividing by zero and leaves "-:--" in place. Fractions of a
            // second are dropped: 8000000 samples at 44100 Hz are about 181.4 s, shown as "3:01".
            if (reader->sampleRate > 0.0)
                t.time = formatDuration ((juce::int64) ((double)reader->lengthInSamples / reader->sampleRate));

            const auto& md = reader->metadataValues;
            for (int i = 0; i < md.size(); ++i)
            {
                // Formats name the same fact differently, for example "IART" in WAV info chunks
                // and "TPE1" in ID3, hence the lower-casing and the several spellings.
                const auto key = md.getAllKeys()[i].toLowerCase();
                const auto value = md.getAllValues()[i].trim();
                if (value.isEmpty())
                    continue;
                if (key == "artist" || key == "iart" || key == "authors" || key.contains ("tpe1") || key.contains ("tpe2"))
                {
                    // Testing for the default lets the first non-empty value win and protects a
                    // name from the analysis.
                    if (t.artist == kUnknownArtist)
                        t.artist = value;
                }
                else if (key == "album" || key == "iprd" || key.contains ("talb"))
                {
                    if (t.album == kUnknownAlbum)
                        t.album = value;
                }
            }
        }
    }

    // Runs after the reader so that tags are parsed only for what is still open. One name in the
    // analysis is enough to skip this step, even if the other is unknown.
    if (!t.analysisNamedArtistOrAlbum && (t.artist == kUnknownArtist || t.album == kUnknownAlbum))
    {
        const auto tags = AudioTagExtractor::extractMetadata (mainAudioFile);
        if (tags.artist.isNotEmpty() && t.artist == kUnknownArtist)
            t.artist = tags.artist;
        if (t.album == kUnknownAlbum)
        {
            // With no album tag, the year stands in as the album text.
            if (tags.album.isNotEmpty())
                t.album = tags.album;
            else if (tags.year.isNotEmpty())
                t.album = tags.year;
        }
    }
}
} // namespace tamril::library
