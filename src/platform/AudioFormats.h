#pragma once

#include <juce_audio_formats/juce_audio_formats.h>

namespace tamril::platform
{
// Registers every audio format the program reads: JUCE's basic formats (WAV,
// AIFF, FLAC, Ogg Vorbis, MP3) plus our own decoders for what JUCE cannot read
// on this platform. Every format manager of the program is set up here.
void registerAudioFormats (juce::AudioFormatManager& manager);
} // namespace tamril::platform
