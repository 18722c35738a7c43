#pragma once

#include <juce_audio_formats/juce_audio_formats.h>

#include <utility>
#include <vector>

// Names, folders and WAV writing of the extractor's sample exports: the
// inspected hit, the pad version being edited and the best samples of every
// instrument.
namespace tamril::extractor
{
// The rate a sample export writes at: the device rate, 44100 when unknown.
inline double exportSampleRate (double deviceRate)
{
    return deviceRate > 0.0 ? deviceRate : 44100.0;
}

// Writes the buffer as a WAV file without metadata at `bitsPerSample` (16 or
// 24 integer PCM, 32 IEEE float). The file is written beside the target and
// then put in its place, so a failed write leaves no half file. False when
// nothing could be written or the buffer is empty.
bool writeBufferToWav (const juce::File& target, const juce::AudioBuffer<float>& buffer, double sampleRate,
                       int bitsPerSample);

// The folder the inspected hit goes into, by instrument: the summary
// instrument unchanged while results are shown, else "KICK", "SNARE",
// "HATS" (open hats too), "TOMS" or the current instrument's first word in
// capitals.
juce::String inspectedHitFolderName (bool showingResults, const juce::String& summaryInstrument,
                                     const juce::String& currentInstrument);

// "Kick_01m_23s_457ms.wav" for a hit at 83.4567 s: whole milliseconds
// rounded half away from zero, minutes not wrapped at 60.
juce::String inspectedHitFileName (const juce::String& folderName, double hitSeconds);

// The slice of a hit window between two fractions, as sample indices
// [first, end); empty (first >= end) when there is nothing to write.
std::pair<int, int> inspectedHitSlice (int numSamples, double startFraction, double endFraction);

// The instrument a pad's label exports as. For the best samples: "Kick",
// "Snare", "Clap", "Open Hat", "Hats", "Toms", "Crash", "Ride", and empty
// for the shaker and pads of no instrument. For the pad being dragged the
// shaker keeps its name and any other label its first word.
juce::String bestSampleInstrumentForPad (int pad, const juce::String& label);
juce::String dragInstrumentForPad (const juce::String& label);

// "RAW", "Reconstruct A" .. "Reconstruct C", and "V1 - RAW" .. "V4 - Reconstruct C".
juce::String versionWord (int version);
juce::String versionName (int version);

// "HATS_V4_-_Reconstruct C.wav" for "Hats" and version index 3.
juce::String currentSampleDragFileName (const juce::String& instrument, int version);

// The pads the best samples are rendered from, in pad order, each
// instrument once: {pad, instrument}.
std::vector<std::pair<int, juce::String>> bestSamplePads (const std::vector<juce::String>& padLabels);
} // namespace tamril::extractor
