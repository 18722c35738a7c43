/*
 * Holds one lane's hits and onset envelope, with the values derived from them. storePeaks replaces
 * the working notes and the copy of them together; storeOnsetEnvelope recomputes the normaliser
 * and span whenever the envelope is set. The free functions below keep no state.
 */
#include "drums/DrumLaneModel.h"
#include "drums/DrumInstruments.h"

#include <algorithm>
#include <cmath>

DrumLaneModel::DrumLaneModel (const juce::String& name)
    : laneName (name)
{
    threshold = isHiHats() ? 0.04f : 0.05f;
    // A default that reports no bleed, so the callback can be called before another is assigned.
    checkBleed = [] (double)
    { return false; };
}

void DrumLaneModel::storePeaks (const juce::Array<double>& times)
{
    notes.clear();
    notes.reserve ((size_t)times.size());
    for (auto t : times)
        notes.push_back ({t, 0, 0.0});
    std::stable_sort (notes.begin(), notes.end(), [] (const DrumNote& a, const DrumNote& b)
                      { return a.time < b.time; });
    // Copied after sorting, so both lists start out in the same time order.
    originalNotes = notes;
}

void DrumLaneModel::storeOnsetEnvelope (const juce::Array<double>& envelope)
{
    // The member itself may be passed in to refresh the derived values without copying.
    if (&envelope != &onsetEnvelope)
        onsetEnvelope = envelope;
    envelopeNormaliser = tamril::drums::envelopeNormaliserFor (onsetEnvelope);
    envelopeSpanSeconds = tamril::drums::envelopeSpanFor (onsetEnvelope.size());
    ++envelopeRevision;
}

bool DrumLaneModel::isHiHats() const
{
    return tamril::drums::isLaneNamed (laneName.toRawUTF8(), tamril::drums::laneHiHats);
}

bool DrumLaneModel::isShaker() const
{
    return tamril::drums::isLaneNamed (laneName.toRawUTF8(), tamril::drums::laneShaker);
}

namespace tamril::drums
{
double envelopeNormaliserFor (const juce::Array<double>& envelope)
{
    double peak = 0.0001;
    for (auto v : envelope)
        peak = std::max (peak, v);
    // Quiet envelopes are not scaled up: a peak of 0.12 gives 1.0, a peak of 0.6 gives 0.6.
    return (envelope.isEmpty() || peak < 0.15) ? 1.0 : peak;
}

double windowPeak (const juce::Array<double>& envelope, double t, double span)
{
    const int n = envelope.size();
    if (n == 0 || !(span > 0.0))
        return 0.0;
    const double position = std::round ((double)n * t / span);
    // Clamped while still a double, so a time far outside the span cannot overflow the int. With
    // 100 values over 10 s, t = 3.14 gives centre 31 and searches 29 to 33.
    const int centre = position <= 0.0 ? 0 : (position >= (double)(n - 1) ? n - 1 : (int)position);
    double peak = envelope.getUnchecked (centre);
    for (int i = std::max (0, centre - 2); i <= std::min (n - 1, centre + 2); ++i)
        peak = std::max (peak, envelope.getUnchecked (i));
    return peak;
}

double snappedTime (const GridTimeMapper& grid, double t, double step)
{
    if (!(step > 0.0))
        return t;
    // Rounds in beats, not seconds, so the result follows the grid: beat 2.4 with step 0.25
    // becomes 2.5.
    return grid.beatToTime (std::round (grid.timeToBeat (t) / step) * step);
}
} // namespace tamril::drums
