#pragma once

#include "service/Kit.h"

#include <juce_core/juce_core.h>

#include <array>
#include <random>
#include <vector>

namespace tamril::test
{
// A tempo that drifts slowly: a sine of some beats' period and a ramp over
// the song, around a base tempo. Beat b (0 the first downbeat, negative
// before it) falls at time (b); the drift's integral is exact, so beats and
// hits placed on them follow the same curve.
struct TempoMap
{
    double firstDownbeat = 0.0; // seconds (negative: the song starts inside a bar)
    double secondsPerBeat = 0.5;
    double depth = 0.0;   // sine drift, a fraction of the beat's length
    double period = 32.0; // beats
    double phase = 0.0;
    double ramp = 0.0; // change of the beat's length over rampBeats, a fraction
    double rampBeats = 64.0;

    double time (double beat) const;
    double bpmAt (double beat) const;
};

// One stroke of the groove. role picks the sound within the class: hats 0
// closed, 1 pedal; ride 0 bow, 1 bell; crash 0 main, 1 second, 2 splash or
// china; snare 1 its second key; toms 0 (highest) .. 5 (lowest); other
// percussion the index of its key.
struct GrooveHit
{
    double beat = 0.0;
    double offset = 0.0; // seconds of human timing, added after the tempo map
    int drumClass = 0;   // 0 .. 8, or kOtherPercussion (9)
    int velocity = 100;
    bool ghost = false;
    int role = 0;
};

// What a groove may use.
struct GrooveKit
{
    std::array<bool, kNumDrumClasses> has{};
    bool hasPedal = false, hasBell = false, hasOthers = false;
    int numToms = 0, numOthers = 0;
    bool electronic = false, brushes = false;
};

struct Groove
{
    TempoMap tempo;
    double bpm = 120.0;
    std::vector<GrooveHit> hits; // ascending by beat
    juce::String description;
};

// Plays a whole song's drums (from before 0 to seconds): a style (rock, pop,
// funk, shuffle, jazz, half- and double-time, four-on-the-floor, breakbeats,
// trap, one-drop) at 60-200 BPM with sections of 4 or 8 bars, fills, flams,
// ghost notes, open-hat barks, ride bells, crashes on a kick and human or
// machine timing. Every choice comes from rng.
Groove makeGroove (std::mt19937& rng, const GrooveKit& kit, double seconds);
} // namespace tamril::test
