#pragma once

// What the library reads from one project folder (the folder holding
// "analysis_data.json"): the row texts from its analysis file, its main
// audio file and the audio the waveform thumbnail is drawn from.

#include <juce_core/juce_core.h>

#include <functional>

namespace tamril::library
{
inline constexpr const char* kUnknownSong = "Unknown Song";
inline constexpr const char* kUnknownArtist = "Unknown Artist";
inline constexpr const char* kUnknownAlbum = "Unknown Album";

// Whether a lower-cased file name without extension is one of the stem names
// the service writes ("drums", "bass", ..., "maracas").
bool isStemName (const juce::String& lowerName);

// A name lower-cased without blanks, "_" and "-", for loose comparisons.
juce::String reducedName (const juce::String& name);

// Calls fn with the name of each entry of a folder (not recursive, without
// "." and ".."), in listing order, and whether it is a folder or a plain
// file (links followed). Reads only the listing where the file system tells
// the kind of each entry, so a scan of many projects does not query every
// file.
void forEachFolderEntry (const juce::File& folder, const std::function<void (const juce::String& name, bool isDirectory, bool isFile)>& fn);

// A folder's subfolders or files (not both, not recursive), in listing order.
juce::Array<juce::File> listFolder (const juce::File& folder, bool directories);

// The project folder's own audio files, in listing order (extensions
// compared ignoring case).
juce::Array<juce::File> listProjectAudioFiles (const juce::File& projectFolder);
bool isProjectAudioFile (const juce::File& file);

// The uploaded song audio among a project's audio files: the first non-stem
// file whose reduced name contains the song's reduced title or lies within
// it, else the first non-stem file, else the first file, else none.
juce::File findMainAudioFile (const juce::Array<juce::File>& audioFiles, const juce::String& title);

// The file a single-file waveform thumbnail is drawn from: the file named
// like the song folder (not the FLAC drums stem), else the first non-stem
// file, else the first "drums" file, else the first file, else none.
juce::File chooseWaveformSourceFile (const juce::File& projectFolder);

// A tempo value as the table shows it: one decimal ("97.5"), or "-" for a
// value that is no finite number.
juce::String formatLibraryBpm (const juce::var& value);

// Whole seconds as minutes and two-digit seconds ("3:05", "75:00").
juce::String formatDuration (juce::int64 wholeSeconds);

// A row's texts, defaults first.
struct ProjectTexts
{
    juce::String bpm{"-"}, key{"-"}, time{"-:--"};
    juce::String artist{kUnknownArtist}, album{kUnknownAlbum};
    bool analysisNamedArtistOrAlbum = false; // "artist" or "album" was in the analysis file
};

// The texts an analysis object holds ("library_bpm" before "bpm", "key",
// "time", "artist", "album").
ProjectTexts readProjectTexts (const juce::var& analysis);

// Fills what the analysis left open from the main audio file: the duration
// and the reader's artist and album when no time was given, then the tags
// when the analysis named neither artist nor album.
void completeProjectTexts (ProjectTexts& texts, const juce::File& mainAudioFile);
} // namespace tamril::library
