#pragma once

#include "drums/DrumNote.h"
#include "grid/GridTimeMapper.h"

#include <juce_core/juce_core.h>
#include <functional>
#include <vector>

// What one drum lane holds that needs no component: its hits, the onset
// envelope with the divisor the threshold is measured against, the shown
// time range and the beat grid. The lane component is built on it; the
// visibility test, the phrase rules, the quantisation and the hit editing
// rules read it and are plain functions beside it.
class DrumLaneModel
{
public:
    explicit DrumLaneModel (const juce::String& name = {});

    // Replaces the hits by one detected hit per time, sorted by time, and
    // keeps a copy as the detected hits.
    void storePeaks (const juce::Array<double>& times);

    // Copies the onset envelope (one value per 512 samples at 96 kHz) and
    // derives its normaliser and the seconds it spans.
    void storeOnsetEnvelope (const juce::Array<double>& envelope);

    bool isHiHats() const;
    bool isShaker() const;

    //==========================================================================
    juce::String laneName;
    std::vector<DrumNote> notes;         // detected and user hits, always sorted by time
    std::vector<DrumNote> originalNotes; // the detected hits as last stored
    juce::Array<double> onsetEnvelope;
    double envelopeNormaliser = 1.0;   // see envelopeNormaliserFor
    double envelopeSpanSeconds = 1.0;  // seconds the envelope covers
    double envelopeDisplayMax = 1.0;   // the envelope's maximum over the last drawn range
    juce::uint32 envelopeRevision = 0; // counts stored envelopes, for the drawing's cache
    float threshold = 0.05f;           // hit threshold, a fraction of envelopeNormaliser
    double viewStartSeconds = 0.0, viewEndSeconds = 10.0;
    double bpm = 120.0;
    double playheadSeconds = -1.0;
    double gridOffsetSeconds = 0.0;
    GridTimeMapper gridMapper;

    // Whether a detected hit at this time is another drum bleeding into this
    // instrument's stem; a lane nobody tells otherwise has no bleed.
    std::function<bool (double seconds)> checkBleed;
};

namespace tamril::drums
{
// The onset envelope has one frame per 512 samples at 96 kHz.
constexpr double kEnvelopeFrameSeconds = 512.0 / 96000.0;

inline double envelopeSpanFor (int frames) noexcept
{
    return frames * kEnvelopeFrameSeconds;
}

// The divisor an envelope's values are measured against: its largest value
// (at least 0.0001), or 1.0 when that is below 0.15 or the envelope is empty,
// so a faint lane is compared unscaled instead of being blown up to full
// scale. The lane's drawing, its hit filter, its exports and the processor's
// gate all use this one divisor.
double envelopeNormaliserFor (const juce::Array<double>& envelope);

// The largest envelope value within two frames of the frame nearest to t,
// for an envelope of `span` seconds (which must be above 0).
double windowPeak (const juce::Array<double>& envelope, double t, double span);

// t moved to the nearest multiple of `step` beats on the grid (half away
// from zero); a step of 0 or less leaves it alone.
double snappedTime (const GridTimeMapper& grid, double t, double step);
} // namespace tamril::drums
