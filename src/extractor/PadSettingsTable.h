#pragma once

#include "extractor/InstrumentNames.h"

#include <array>
#include <optional>
#include <vector>

// The sample extractor's settings of sixteen pads with four versions each,
// and the unlimited undo/redo history of the whole table.
namespace tamril::extractor
{
using PadSettings = tamril::analysis::PadSettings;
using PadTable = std::array<std::array<PadSettings, numVersions>, numPads>;

// Every version of every pad at its pad's defaults.
PadTable defaultPadTable();

// Whether two records differ by more than the controls can show: 1e-6 for
// the knob values, 1e-4 for the equaliser's, or either switch.
bool settingsDiffer (const PadSettings& a, const PadSettings& b);

// One history entry: the whole table and the pad selected with it. The
// active version is not part of it; an entry is shown in whichever version
// is toggled when it comes back.
struct ExtractorHistoryState
{
    PadTable pads;
    int selectedPad = 0;
};

class PadHistory
{
public:
    // A new edit: `before` can be gone back to; what was undone is forgotten.
    void push (const ExtractorHistoryState& before);

    // Steps back (forward): `current` goes onto the other stack and the entry
    // to show comes back; nothing when that stack is empty.
    std::optional<ExtractorHistoryState> undo (const ExtractorHistoryState& current);
    std::optional<ExtractorHistoryState> redo (const ExtractorHistoryState& current);

    // Forgets everything and releases the entries' storage.
    void clear();

    bool canUndo() const noexcept { return !undoStack.empty(); }
    bool canRedo() const noexcept { return !redoStack.empty(); }
    size_t undoSize() const noexcept { return undoStack.size(); }

private:
    std::vector<ExtractorHistoryState> undoStack, redoStack;
};
} // namespace tamril::extractor
