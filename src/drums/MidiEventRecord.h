#pragma once

#include <juce_core/juce_core.h>

// One lane hit quantised for MIDI: where it falls in the song's bars at 960
// ticks per beat and four beats per bar. Every MIDI export and the pattern
// extraction start from these.
struct MidiEventRecord
{
    juce::String instrument; // the lane name, e.g. "KICK"
    int bar = 1;             // 1-based, counted from beat 0 of the lane's grid
    double timeSec = 0.0;    // snapped time; relative to the range start in the range form
    double beatInBar = 0.0;  // tickInBar / 960
    double tickInBar = 0.0;  // 0..3839, a whole number
    juce::uint8 user = 0;    // the hit's DrumNote::user

    bool operator== (const MidiEventRecord& o) const noexcept
    {
        return instrument == o.instrument && bar == o.bar && timeSec == o.timeSec && beatInBar == o.beatInBar && tickInBar == o.tickInBar && user == o.user;
    }
};
