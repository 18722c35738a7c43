#pragma once

#include "service/KitCatalogue.h"

#include <juce_audio_basics/juce_audio_basics.h>

#include <array>
#include <vector>

namespace tamril::test
{
// Songs with exact ground truth for training a drum transcriber: a seed
// picks a catalogue kit of the allowed groups, a groove on a drifting tempo,
// how each piece sounds (tuning, decay, tone, level, place, layers) and how
// the whole was recorded (bleed, overheads, room, compression, sample rate,
// lossy coding, level); a full mix adds a band from the same group's sounds.
// The same seed renders the same audio bit for bit on any thread.
struct SongSpec
{
    unsigned int seed = 1;
    std::vector<int> groups{0, 1, 2};
    bool fullMix = false;
    double seconds = 20.0;
    juce::String kit; // a catalogue kit by name (groups are then ignored)
    // Classes that sound and are labelled; the groove is planned with all of
    // them, so a song restricted to some classes has the same hits in those.
    std::array<bool, kNumDrumClasses> classes{true, true, true, true, true, true, true, true, true};
    bool otherPercussion = true; // the unlabelled cowbells, side sticks, congas...
    bool production = true;      // false: the kit alone, dry, at 44.1 kHz
};

struct RenderedSong
{
    double sampleRate = 44100.0;
    juce::AudioBuffer<float> audio; // stereo
    // Per class, ascending: where each hit's sound starts in the audio
    // (seconds); the ghost notes (and flams' grace notes) among them.
    std::array<std::vector<double>, kNumDrumClasses> hits, ghosts;
    std::vector<double> beats, downbeats; // every beat and bar start within the song
    double bpm = 120.0;                   // the tempo the song starts from (quarter notes)
    juce::String description;
    juce::String kit;
    int group = 0;
    bool electronic = false, fullMix = false;
};

// Renders a song; false with a message when no installed kit fits the SongSpec
// or a sound cannot be loaded.
bool renderSong (const SongSpec& spec, SoundFontLibrary& library, RenderedSong& out, juce::String* error = nullptr);

// With the process's shared library.
bool renderSong (const SongSpec& spec, RenderedSong& out, juce::String* error = nullptr);

// For a song rendered with one class alone: where each of its labelled hits
// starts in the audio by the same measure (its peak taken over up to 80 ms,
// until the next hit), minus its label, in seconds. Only hits that stand
// clear of what still rings before them are measured.
std::vector<double> startErrors (const RenderedSong& alone, int drumClass);
} // namespace tamril::test
