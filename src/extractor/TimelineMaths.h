#pragma once

#include <juce_core/juce_core.h>

#include <vector>

// The extractor's timeline strip: where the mouse is in song time, which hit
// a press snaps to or grabs, how wheel and drag move the view, and which hit
// becomes current after the view moved.
namespace tamril::extractor
{
constexpr double hitSnapSeconds = 0.05; // a new or moved hit lands on a hit this close
constexpr double hitGrabSeconds = 0.06; // a press this close to a hit takes that hit
constexpr double minimumViewSeconds = 0.1, maximumViewSeconds = 30.0;

// visibleStart + the mouse's share of the strip's width x the span; the span
// is 0.1 s when the view is empty unless `withFallback` is false.
double mouseTimeOnStrip (int mouseX, int areaX, int areaWidth, double visibleStart, double visibleEnd,
                         bool withFallback = true);

// The hit nearest to t among those at most hitSnapSeconds away (the first on
// a tie), else t.
double snapToHit (double t, const juce::Array<double>& hits);

// The first hit within `tolerance` of t, -1 for none.
int firstHitWithin (const std::vector<double>& hits, double t, double tolerance);

// The drum lane the timeline edits for an instrument ("KICK" .. "SHAKER"),
// by its name before the first "_"; empty when it names no lane.
juce::String timelineLaneName (const juce::String& currentInstrument);

// The grid value a new hit gets from the lane's snap combo id.
double gridForSnapId (int snapComboId);

// The view after a wheel step around `anchor`: 0.85 x the span inwards, 1.15
// x outwards, between 0.1 s and the smaller of the song and 30 s, kept
// inside the song.
juce::Range<double> zoomedView (double visibleStart, double visibleEnd, double anchor, float deltaY, double songSeconds);

// The view's new start after a pan of deltaX pixels over a strip of
// `areaWidth` pixels from the saved view [savedStart, savedStart + span].
double pannedStart (double savedStart, double span, float deltaX, int areaWidth, double songSeconds);

// The hit that becomes current near t after the view [a, b] moved: the
// nearest in view (a valid one first when only valid hits count), else the
// nearest overall; lower index on a tie; -1 without hits.
int chooseCurrentHit (const juce::Array<double>& hits, const std::vector<bool>& valid, double t, double a, double b,
                      bool validOnly);
} // namespace tamril::extractor
