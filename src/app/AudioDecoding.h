#pragma once

#include <juce_audio_formats/juce_audio_formats.h>

#include <memory>

namespace tamril::engine
{
// A reader for the file, or null when it cannot be opened or describes
// nothing playable: no samples, no channels, or a sample rate outside
// 1 kHz..768 kHz (a broken header rather than real audio).
std::unique_ptr<juce::AudioFormatReader> openAudioFile (juce::AudioFormatManager& formats, const juce::File& file);

// Decodes the whole file into dest at targetRate. Rates within 1 Hz of the
// file's are read unchanged; others are converted by four-point Catmull-Rom
// interpolation, each channel on its own. Returns false (dest emptied) when
// the file is empty or too long to hold in memory. When filePeak is given it
// receives the file's largest absolute sample (before any conversion), the
// same value a separate scan of the file would find.
bool readAndResampleBuffer (juce::AudioFormatReader& reader, juce::AudioBuffer<float>& dest, double targetRate,
                            float* filePeak = nullptr);

// The headroom of a file whose loudest sample is peak: 20 log10 (1 / peak)
// clamped to 0..48 dB; 6 dB for a file that never rises above 0.0001.
float headroomDbForPeak (float peak) noexcept;

// Reads the file from start to end and returns its headroom.
float measureHeadroomDb (juce::AudioFormatReader& reader);
} // namespace tamril::engine
