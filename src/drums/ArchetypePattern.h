#pragma once

#include "drums/DrumInstruments.h"

#include <array>
#include <vector>

// One extracted drum pattern: a plain value that the drum editor produces,
// the pattern panel shows and the session edits document stores. The drum
// editor knows it as DrumEditorComponent::ArchetypePattern.
struct ArchetypePattern
{
    tamril::drums::ByLane<std::vector<int>> lanes; // ticks (kTicksPerBeat to a beat)
    int barCount = 0;                              // bars sharing its kick-and-snare skeleton
    int firstBarIndex = 0;                         // 1-based bar that matches it best
    double firstBarStart = 0.0, firstBarEnd = 0.0; // seconds
    int timeSigBars = 1;                           // 1 for 4/4, 2 for 8/4
};
