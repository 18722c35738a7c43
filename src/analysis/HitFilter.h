#pragma once

#include "analysis/PeakCategory.h"

#include <juce_core/juce_core.h>

#include <vector>

// Grades every detected hit of one instrument: loud enough, far enough from
// its neighbours, and clear of kick, snare and tom hits that would bleed into
// the cut. Holds no state.
class HitFilter
{
public:
    // One entry per hit of `peaks`, in input order. `instrumentName` is
    // compared upper-cased and exactly ("SNARE", "HI-HATS", ...). `sensitivity`
    // is the fraction of the loudest clean hit below which a hit is quiet;
    // `onsetEnvelope` spans `durationSeconds` evenly. The hi-hat list is taken
    // for symmetry with the others but no rule reads it.
    static std::vector<PeakCategory> categorizePeaks (const juce::String& instrumentName,
                                                      const juce::Array<double>& peaks,
                                                      const juce::Array<double>& kickPeaks,
                                                      const juce::Array<double>& snarePeaks,
                                                      const juce::Array<double>& hiHatPeaks,
                                                      const juce::Array<double>& tomPeaks,
                                                      float sensitivity,
                                                      const juce::Array<double>& onsetEnvelope,
                                                      double durationSeconds);

    HitFilter() = delete;
};
