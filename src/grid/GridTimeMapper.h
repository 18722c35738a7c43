#pragma once

#include <juce_core/juce_core.h>

// Converts between seconds and beat positions through the beat times of the
// active grid; beat position 0 is the downbeat of bar 1.
struct GridTimeMapper
{
    juce::Array<double> beatTimes;   // seconds, ascending
    int beatOffset = 0;              // index in beatTimes of beat position 0
    double bpm = 120.0;
    double offsetSec = 0.0;          // time of beat 0 when there is no beat array

    double timeToBeat (double seconds) const;
    double beatToTime (double beat) const;
};
