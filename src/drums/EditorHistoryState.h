#pragma once

#include "drums/DrumInstruments.h"
#include "drums/DrumNote.h"

#include <array>
#include <vector>

// An undo/redo snapshot of the drum editor: the nine lanes' hits in
// InstrumentLane order.
struct EditorHistoryState
{
    std::array<std::vector<DrumNote>, tamril::drums::numInstruments> lanes;

    bool operator== (const EditorHistoryState& o) const { return lanes == o.lanes; }
    bool operator!= (const EditorHistoryState& o) const { return !operator== (o); }
};
