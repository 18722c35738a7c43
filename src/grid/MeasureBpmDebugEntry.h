#pragma once

#include <juce_core/juce_core.h>

// One measure's tempo record: built by the beat grid computation, listed by
// the dynamic BPM debug window. Copied by value.
struct MeasureBpmDebugEntry
{
    int measure = 0;               // the first bar starting at or after 0 s is 1; earlier bars 0, -1, ...
    double startSec = 0.0;         // bar start
    double endSec = 0.0;           // bar end
    double actualBpm = 0.0;        // 240 / bar length
    double rollingBpm = 0.0;       // 240 / the tracker's rolling bar length
    double actualChangePct = 0.0;  // change of actualBpm against the previous row, percent
    double rollingChangePct = 0.0; // change of rollingBpm against the previous row, percent
    juce::Array<double> history;   // the last (up to 3) rolling tempos, oldest first
    juce::String status;           // "A1", "SNAP", "A2+", "MISS", "GAP" or "STATIC"
};
