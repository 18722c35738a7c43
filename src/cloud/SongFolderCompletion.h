#pragma once

#include "cloud/StatusPoll.h"

#include <juce_core/juce_core.h>

namespace tamril::cloud
{
// What a finished download adds to a new project folder besides the archive:
// the uploaded audio and the source's tags (the cover and the waveform
// thumbnail come from the library code through the poll's completion hook).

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

// What the status poll adds to a freshly unpacked project folder, on the
// poll's worker (file work only, never the editor): the uploaded audio. The
// cover, the tags and the waveform thumbnail join here once the library can
// read tags and render thumbnails.
void completeSongFolder (const SongFolderInfo& info);

// The hooks the editor's status polls run with.
StatusPollHooks songFolderHooks();
} // namespace tamril::cloud
