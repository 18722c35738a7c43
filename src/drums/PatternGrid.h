#pragma once

#include "drums/ArchetypePattern.h"
#include "drums/DrumInstruments.h"
#include "drums/PatternTicks.h"

#include <juce_core/juce_core.h>

#include <array>
#include <utility>
#include <vector>

// The pattern panel's step grid as plain values: a pattern's tick lists to
// hit counts per sixteenth step and back, the cell rule of a click, the
// caption, and where each cell of the drawn grid lies.

namespace tamril::drums
{
// Rows in SequencerRow order x 32 steps: hits per step, 0..4.
using StepGrid = ByRow<std::array<int, kMaxPatternSteps>>;
constexpr int kMaxHitsPerStep = 4;
constexpr int kStepsPerPage = 16;

// Rows 0..7 from the pattern's lanes (ticks -239..7679; each tick adds a hit
// to its step, up to four); the shaker row stays empty.
StepGrid gridFromPattern (const ArchetypePattern& pattern);

// Rows 0..7 back into the pattern's lanes for a pattern of `bars` bars: a
// step with n hits becomes n ticks evenly spaced inside it; the shaker lane
// is emptied. Steps beyond the pattern's length are dropped.
void writeGridIntoPattern (const StepGrid& grid, int bars, ArchetypePattern& pattern);

// A cell's new count after a click: left cycles 0-1-2-3-4-1, right (without
// left) empties it, neither leaves it.
int nextCellCount (int count, bool leftButton, bool rightButton) noexcept;

// The step a visible column edits on a page, the page limited to the pages
// the pattern has (one for 4/4, two for 8/4).
int stepForColumn (int page, int column, int bars) noexcept;

// "k/n | Bar b (m:ss - m:ss)", "Bar b-(b+1)" for a two-bar pattern.
juce::String patternCaption (const ArchetypePattern& pattern, int index, int count);

// An index into a list of `size` patterns: negative gives 0, too large the
// last, 0 for an empty list.
int clampPatternIndex (int index, int size) noexcept;

// A grid history is kept per (pattern length, pattern index).
using PatternHistoryKey = std::pair<int, int>;

} // namespace tamril::drums
