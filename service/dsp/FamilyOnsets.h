#pragma once

#include <juce_core/juce_core.h>
#include "drums/DrumInstruments.h"

#include <vector>

namespace tamril::service
{
// Hits found per frequency family (low: kick and toms; mid: snare and claps;
// high: hi-hats, open hats, rides, crashes and shakers) by the level rises
// of a few sub-bands, so that instruments struck together are all found; a
// hit in one family that is only the spill of a hit in another is dropped;
// within its family each hit goes to one instrument by the character of its
// onset (pitch of the low body, body against noise, how fast it decays); a
// crash struck with a hat or kick by the ring it starts in the high band.
// Quick to place and robust for the common classes on any kit; the drum
// transcription settles the classes this cannot tell apart.
class FamilyOnsets
{
public:
    static constexpr double frameRate = 96000.0 / 512.0;

    struct Hit
    {
        double time = 0;             // seconds
        float strength = 0;          // energy rise in its family's band (relative)
        int instrument = 0;          // AnalysisInstrument
        bool crashRing = false;      // a crash's ring starts with this high-band hit
        bool fallsAway = false;      // a high-band hit whose band is gone soon after: no crash rings there
        bool steadyRide = false;     // a ride stroke struck again over the band's steady ring: no crash either
        bool underSpill = false;     // a mid-band rise taken for a louder family's spill only because the mids were never heard alone
        bool dullClick = false;      // a high-band hit that is gone at once and dull: maybe only a drum's stick heard up there
        bool highUnderSpill = false; // a high-band rise taken for another family's spill, where a hat struck with that drum may be heard
    };

    // ring, when given (numSamples values at the same rate), is the signal the
    // high band's decay is measured on: the mix itself, whose hats and
    // cymbals still ring where a percussive split has cut their tails.
    static std::vector<Hit> detect (const float* mono, juce::int64 numSamples, double sampleRate, const float* ring = nullptr);
};
} // namespace tamril::service
