#pragma once

#include "grid/GridTimeMapper.h"

#include <juce_core/juce_core.h>
#include <optional>

// The drum editor's arithmetic without its components: which bars the range
// selector covers, what its caption says, which navigation buttons make
// sense, and how the wheel zooms and scrolls the visible window.
namespace tamril::drums
{
// The range selector's ids: 1 to 4 are 4, 8, 16 and 32 beats; 5 (and any
// other id) is the whole track.
constexpr int kFreeRangeId = 5;
int rangeBeatsForId (int rangeId) noexcept; // 0 for the whole track

// The snap selector's ids 1 to 12 as ruler divisions per bar; any other id 16.
int snapDivisionsPerBar (int snapId) noexcept;

// Whole seconds as m:ss, truncated: 83.9 gives "1:23", 600 gives "10:00".
juce::String formatMMSS (double seconds);

// A beat index (four to a bar) written bar.beat, 1-based: 14 gives "4.3".
juce::String beatPositionText (int beatIndex);

struct MeasureRange
{
    bool wholeTrack = false;
    int beatIndex = 0; // the start beat after pulling it back inside the song
    double startSeconds = 0.0, endSeconds = 0.0;
    juce::String caption;
    bool prevEnabled = false, nextEnabled = false, shiftLeftEnabled = false, shiftRightEnabled = false;
};

// The selected range for a range id and start beat, or nothing while the
// tempo or the song length is not positive. The end of a bar range is not
// clipped to the song.
std::optional<MeasureRange> computeMeasureRange (const GridTimeMapper& mapper, double bpm, double songLengthSeconds,
                                                 int rangeId, int beatIndex);

struct ViewWindow
{
    double startSeconds = 0.0, endSeconds = 0.0;
};

// The window after one wheel event at time t: deltaY zooms around t (the
// time under the pointer stays put; never below 0.3 s nor above the limits'
// span), deltaX scrolls by half the span per unit; the result is kept inside
// the limits. Nothing for an empty window.
std::optional<ViewWindow> wheelViewWindow (ViewWindow view, ViewWindow limits, double t, float deltaX, float deltaY);
} // namespace tamril::drums
