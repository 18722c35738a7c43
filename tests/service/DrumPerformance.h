#pragma once

#include "service/Kit.h"
#include "service/SoundFontLibrary.h"

#include <juce_audio_basics/juce_audio_basics.h>

#include <array>
#include <memory>
#include <vector>

namespace tamril::test
{
// Drum performances with exact ground truth for the nine drum classes, played
// on General MIDI drum kits of the system's sound fonts: grooves on closed
// hats, open hats or the ride, backbeats on snare or clap, ghost notes, tom
// fills, crashes on section starts, shakers, straight or shuffled, at any
// tempo; optionally under a bass, keys and pad accompaniment. Everything is
// decided by a seed, so a performance can be made again bit for bit.

// The kits the drum model is fitted on, and the kits held out from fitting
// (other sound fonts and other samples) that the accuracy benchmark plays.
std::vector<Kit> fittingKits();
std::vector<Kit> heldOutKits();

struct PerformanceOptions
{
    unsigned int seed = 1;
    double bpm = 120.0;
    double swing = 0.5;           // where the off-beat eighth (or sixteenth) falls: 0.5 straight, ~0.62 shuffled
    bool swingSixteenths = false; // shuffle the sixteenths instead of the eighths
    double seconds = 30.0;
    double sampleRate = 44100.0;
    double firstBeat = 0.25; // the first downbeat
    bool accompaniment = false;
    double accompanimentDb = 0.0; // accompaniment level against the drums (RMS)
    bool variations = true;       // level and tuning changes per class
    std::array<bool, kNumDrumClasses> allowed{true, true, true, true, true, true, true, true, true};
};

struct DrumEvent
{
    double time = 0;
    int drumClass = 0;
    int velocity = 100;
    int keyIndex = -1;  // which of the piece's keys (-1: the performance chooses)
    double cents = 0;   // extra tuning
    bool ghost = false; // a ghost note: played far softer than the class's strokes, between them
};

struct Performance
{
    double sampleRate = 44100.0;
    double bpm = 120.0;
    std::vector<double> downbeats;                               // bar starts
    std::vector<double> beats;                                   // every beat
    std::vector<DrumEvent> events;                               // ascending
    std::array<std::vector<double>, kNumDrumClasses> hits;       // per class, ascending (ghost notes included)
    std::array<std::vector<double>, kNumDrumClasses> ghosts;     // the ghost notes among them, ascending
    std::array<juce::AudioBuffer<float>, kNumDrumClasses> stems; // stereo
    juce::AudioBuffer<float> drums, accompaniment, mix;
    juce::String description;
};

// Plays a performance on a kit; false with a message when a sound font is missing.
bool makePerformance (const Kit& kit, const PerformanceOptions& options, SoundFontLibrary& fonts,
                      Performance& out, juce::String* error = nullptr);

// Plays hand-written events on a kit (for small fixtures); no accompaniment.
bool renderEvents (const Kit& kit, const std::vector<DrumEvent>& events, double seconds, double sampleRate,
                   SoundFontLibrary& fonts, Performance& out, juce::String* error = nullptr);
} // namespace tamril::test
