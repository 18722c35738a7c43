#pragma once

// Audio copied unchanged into WAV files at the export bit depth: the stem
// export and the custom metronome clicks. No gain, mixing, trimming or
// resampling: each file keeps its source's sample rate, channel count and
// length; the bit depth decides the sample format (16 or 24: integer PCM,
// 32: IEEE float).

#include <juce_audio_formats/juce_audio_formats.h>

namespace tamril::library
{
// Writes every sample of the reader to target as a WAV file without
// metadata. The file is written beside the target first and then put in its
// place, so a write that fails (no writer for the format, a full disk)
// leaves an existing target as it was. True when the target holds the copy.
bool writeReaderToWav (juce::AudioFormatReader& reader, const juce::File& target, int bitsPerSample);

// The output names of the stem export, index for index with the sources:
// "Drums", "Bass", "Instrumental", "Vocals", or "01_Kick" .. "09_Shaker".
juce::StringArray stemExportNames (bool drums);

// The export folder's name: the song title kept to letters, digits, "_",
// "-" and blanks ("TAMRIL_Track" when nothing remains), then "_Drum_Stems"
// or "_4_Stems".
juce::String stemExportFolderName (const juce::String& songTitle, bool drums);

// Writes sources[i] as names[i] + ".wav" into folder for every index below
// both sizes, skipping empty, missing and unreadable sources and any
// directory. Returns how many files were written; when notCopied is given,
// it receives every non-empty source path that gave no file.
int exportStemFiles (juce::AudioFormatManager& formats, const juce::StringArray& sources, const juce::StringArray& names,
                     const juce::File& folder, int bitsPerSample, juce::StringArray* notCopied = nullptr);
} // namespace tamril::library
