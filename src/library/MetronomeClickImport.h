#pragma once

// A sound of the user's choice made into one of the two metronome clicks:
// "click_high.wav" (beat 1) or "click_low.wav" (beats 2 to 4) in the
// library's "Metronome" folder, copied whole at the export bit depth.

#include <juce_audio_formats/juce_audio_formats.h>

namespace tamril::library
{
inline constexpr const char* kHighClickFile = "click_high.wav";
inline constexpr const char* kLowClickFile = "click_low.wav";

enum class ClickImportResult
{
    updated,
    unsupportedType, // not .wav, .aiff, .aif, .mp3 or .flac (any case)
    unreadable,      // no reader opens it
    notWritten       // the WAV could not be written; the old click stays
};

bool isSupportedClickFile (const juce::File& file);

// Checks the chosen file and writes it to target, whole at any length: the
// sound is the user's choice, even one that rings over the following beats.
// Anything but updated leaves target as it was.
ClickImportResult importMetronomeClick (juce::AudioFormatManager& formats, const juce::File& chosen,
                                        const juce::File& target, int bitsPerSample);
} // namespace tamril::library
