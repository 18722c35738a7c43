#pragma once

#include "drums/ArchetypePattern.h"
#include "drums/MidiEventRecord.h"
#include "grid/GridTimeMapper.h"

#include <vector>

// Finds the drum patterns that recur most often in a song's quantised hits.
// Bars are grouped by their kick-and-snare skeleton (the exact kick and snare
// ticks); the other instruments of a group are decided by a vote over its
// bars. A two-bar pattern takes its second bar from the bars that follow the
// group's bars.

namespace tamril::drums
{
// At most this many patterns come out, the most frequent first.
constexpr int kMaxArchetypes = 3;

// barsPerPattern: 1 (4/4) or 2 (8/4). The grid places the representative bar
// in seconds. Reads nothing else; an empty list gives an empty result.
std::vector<ArchetypePattern> extractArchetypes (const juce::Array<MidiEventRecord>& events, int barsPerPattern,
                                                 const GridTimeMapper& grid);
} // namespace tamril::drums
