#pragma once

#include "cloud/StatusPoll.h"

#include <juce_core/juce_core.h>

namespace tamril::cloud
{
// What a finished download adds to a new project folder besides the archive:
// the uploaded audio, the source's cover, its artist and album, and the
// waveform thumbnail.

// Copies the uploaded audio into the project folder, named like the source
// file without its extension plus the uploaded file's own extension (".flac"
// for the compressed selection; a whole-file upload keeps its format). An
// existing file of that name is kept. Returns the copy, or no file.
juce::File copyUploadedAudio (const juce::File& projectFolder, const juce::String& sourcePath,
                              const juce::File& uploadedAudio);

// Sets "artist" (when not empty) and "album" (the album, else the year, when
// not empty) in the project's "analysis_data.json", holding the analysis-file
// write lock from the read to the write. The file is rewritten only when it
// holds a JSON object and a key was set, and is never left half-written.
// Returns whether it was rewritten.
bool writeTrackTags (const juce::File& projectFolder, const juce::String& artist, const juce::String& album,
                     const juce::String& year);

// The picture work of the completion. Encoding JPEG and PNG needs the
// graphics module, which this library does not link, so the app hands it in
// (tamril::library::songFolderPictures). An empty member is skipped.
struct SongFolderPictures
{
    // Writes the source file's embedded picture as coverFile; writes nothing
    // when the source carries none.
    std::function<void (const juce::File& sourceFile, const juce::File& coverFile)> saveCover;
    // Writes the project folder's "waveform.png".
    std::function<void (const juce::File& projectFolder)> renderWaveform;
};

// What the status poll adds to a freshly unpacked project folder, on the
// poll's worker (file work only, never the editor), in this order: the
// uploaded audio, "cover.jpg", "artist" and "album" in the analysis file,
// "waveform.png". Failures are silent; the download stays a success.
void completeSongFolder (const SongFolderInfo& info, const SongFolderPictures& pictures = {});

// The hooks the editor's status polls run with.
StatusPollHooks songFolderHooks (SongFolderPictures pictures = {});
} // namespace tamril::cloud
