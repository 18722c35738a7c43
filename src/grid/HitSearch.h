#pragma once

#include <juce_core/juce_core.h>

#include <utility>
#include <vector>

// The drum hit lists the beat grid reads (seconds, in any order).
struct GridHits
{
    juce::Array<double> kick;
    juce::Array<double> snare;
    juce::Array<double> clap;
    juce::Array<double> raw;
};

// One hit list sorted once per grid computation, so that every "nearest hit"
// question of the bar tracker is a binary search instead of a scan. It gives
// exactly the answer of scanning the list in its own order and keeping a hit
// only when it is strictly closer than the best so far: among equally close
// hits the one earlier in the list wins.
class SortedHits
{
public:
    SortedHits() = default;
    explicit SortedHits (const juce::Array<double>& hits);

    struct Candidate
    {
        double time = 0.0;
        double distance = 0.0;
        int index = -1; // position in the original list
    };

    // The closest hit to t with a distance of at most tol, if any.
    bool nearest (double t, double tol, Candidate& out) const;

    // Whether some hit lies within tol of t.
    bool anyWithin (double t, double tol) const;

    bool isEmpty() const noexcept { return entries.empty(); }

private:
    // (time, original index), ascending by time then index; values that are
    // not finite can never be near anything and are left out.
    std::vector<std::pair<double, int>> entries;
};

// The nearest-hit search of the grid: the lists compete in the given order,
// starting from a best distance of 999 s; a hit replaces the best only when it
// lies within tol and strictly closer. Returns whether a hit was found.
bool findNearestHit (double t, double tol, std::initializer_list<const SortedHits*> lists, double& hitOut);
