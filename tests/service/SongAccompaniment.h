#pragma once

#include "service/KitCatalogue.h"
#include "service/SongGroove.h"

#include <random>

namespace tamril::test
{
// A band under the drums, in the melodic sounds of one group only: a bass
// (often on the kicks) and some of keys, pad, guitar and a singing lead line,
// over a chord progression in a random key, on the song's tempo map. Each
// part is brought to its own level, the whole added into audio (stereo, the
// song's length) for the caller to set against the drums. False when the
// group has no melodic sounds installed.
bool renderAccompaniment (std::mt19937& rng, SoundFontLibrary& library, int group, const Groove& groove,
                          double seconds, double sampleRate, juce::AudioBuffer<float>& audio,
                          juce::String& description, juce::String* error = nullptr);
} // namespace tamril::test
