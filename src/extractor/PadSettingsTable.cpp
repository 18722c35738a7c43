/*
 * Fills the settings table with each pad's defaults, compares two records within small tolerances,
 * and steps through whole-table snapshots kept on two stacks. push takes the state from before an
 * edit; undo and redo move snapshots between the stacks. The state now shown is on neither stack,
 * so the caller must pass it in at each step.
 */
#include "extractor/PadSettingsTable.h"

#include <cmath>

namespace tamril::extractor
{
PadTable defaultPadTable()
{
    PadTable t;
    for (int p = 0; p < numPads; ++p)
        t[(size_t)p].fill (padDefaults (p));
    return t;
}

bool settingsDiffer (const PadSettings& a, const PadSettings& b)
{
    // The two lists are compared by position, so a new field has to go into both at the same
    // place.
    const double knobsA[] = {a.start, a.length, a.gain, a.pan, a.delay, a.attack, a.hold, a.decay,
                             a.sustain, a.release, a.pitch, a.fine, a.drive, a.punch, a.tone, a.width};
    const double knobsB[] = {b.start, b.length, b.gain, b.pan, b.delay, b.attack, b.hold, b.decay,
                             b.sustain, b.release, b.pitch, b.fine, b.drive, b.punch, b.tone, b.width};
    for (size_t i = 0; i < std::size (knobsA); ++i)
        if (std::abs (knobsA[i] - knobsB[i]) > 1.0e-6)
            return true;
    const float eqA[] = {a.eqLowFreq, a.eqLowGain, a.eqMidFreq, a.eqMidGain, a.eqHighFreq, a.eqHighGain};
    const float eqB[] = {b.eqLowFreq, b.eqLowGain, b.eqMidFreq, b.eqMidGain, b.eqHighFreq, b.eqHighGain};
    for (size_t i = 0; i < std::size (eqA); ++i)
        if (std::abs (eqA[i] - eqB[i]) > 1.0e-4f)
            return true;
    return a.reverse != b.reverse || a.normalize != b.normalize;
}

void PadHistory::push (const ExtractorHistoryState& before)
{
    undoStack.push_back (before);
    redoStack.clear();
}

std::optional<ExtractorHistoryState> PadHistory::undo (const ExtractorHistoryState& current)
{
    // Tested before the push, so a refused step leaves both stacks as they were.
    if (undoStack.empty())
        return std::nullopt;
    redoStack.push_back (current);
    auto entry = std::move (undoStack.back());
    undoStack.pop_back();
    return entry;
}

std::optional<ExtractorHistoryState> PadHistory::redo (const ExtractorHistoryState& current)
{
    if (redoStack.empty())
        return std::nullopt;
    undoStack.push_back (current);
    auto entry = std::move (redoStack.back());
    redoStack.pop_back();
    return entry;
}

void PadHistory::clear()
{
    // The temporary takes over the old storage and frees it at the end of the statement;
    // vector::clear would keep the capacity.
    std::vector<ExtractorHistoryState>().swap (undoStack);
    std::vector<ExtractorHistoryState>().swap (redoStack);
}
} // namespace tamril::extractor
