#pragma once

#include "analysis/PeakCategory.h"

#include <juce_core/juce_core.h>

#include <utility>
#include <vector>

// The arithmetic of the sample extractor's timeline: the onset envelope's
// scale, the stretches where it exceeds the threshold, which lane's hits the
// markers show and how each marker looks. Plain values, so the painter and
// the tests share it.
namespace tamril::editor
{
// What the envelope is divided by before it is drawn or compared with the
// threshold: its largest value (at least 0.0001), or 1 when that is below
// 0.15, so a quiet instrument stays low instead of filling the strip.
double extractorEnvelopeNorm (const juce::Array<double>& envelope);

// The envelope indices (clamped to [0, n - 1]) whose times, i / n x envSpan,
// cover [start, end].
std::pair<int, int> envelopeIndexRange (int n, double envSpan, double start, double end);

// A stretch of time, in seconds.
struct TimeRegion
{
    double start = 0.0, end = 0.0;
    bool operator== (const TimeRegion& o) const noexcept { return start == o.start && end == o.end; }
};

// The stretches where the normalised envelope reaches the threshold, over
// [visibleStart - 2, visibleEnd + 2]: each as it is (raw) and widened by the
// attack before and the release after, the widened ones merged where they
// touch or overlap.
struct GateRegions
{
    std::vector<TimeRegion> raw, merged;
};
GateRegions gateRegions (const juce::Array<double>& envelope, double norm, float threshold, double visibleStart,
                         double visibleEnd, double attackSeconds, double releaseSeconds);

// The drum editor lane (InstrumentLane order) whose hits the markers of an
// upper-cased instrument name show, or -1 for a name no lane goes by (the
// classified hits are then drawn as they are).
int extractorLaneForInstrument (const juce::String& upperCasedName);

// The classification a lane's hit is drawn with: 1 (below the threshold)
// for a user hit, else that of the first record within 1 ms of it, else 1.
int categoryForLaneHit (double time, bool user, const std::vector<PeakCategory>& records);

// The colour (ARGB) of a hit marker: a user hit is purple when the envelope
// under it reaches the threshold, else red; a detected hit is green for a
// clean hit (0), orange for a doubtful one (2) and red otherwise.
juce::uint32 hitMarkerColour (bool user, int category, float threshold, double envelopeAtHit);

// The top corners (left x, right x) of the inspected-hit triangle at x,
// moved back inside an area of the given x and width; the tip stays at x.
std::pair<float, float> inspectedMarkerCorners (float x, float areaX, float areaWidth);

// "THRESHOLD: 25%" for 0.25.
juce::String thresholdLabel (float threshold);
} // namespace tamril::editor
