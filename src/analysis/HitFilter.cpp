/*
 * Grades hits in two passes. The first flags each hit that lies too near a neighbour or a
 * competing instrument's hit and reads its strength from the onset envelope, gathering the loudest
 * value overall and among unflagged hits. The second needs both maxima complete, as it turns each
 * strength into a category: 1 for quiet, 0 for loud and unflagged, 2 for the rest.
 */
#include "analysis/HitFilter.h"

#include <cmath>

namespace
{
// How close two hits of one instrument may lie (spacing plus tolerance, in
// seconds) before neither is trusted as a clean cut.
struct Spacing
{
    // The two are added when compared: a snare needs a gap of about 0.27 s, so hits 0.25 s apart
    // are both flagged and hits 0.30 s apart are not.
    double spacing, tolerance;
};

Spacing spacingFor (const juce::String& upper)
{
    if (upper == "SNARE" || upper == "CLAP")
        return {0.23, 0.04};
    if (upper == "HI-HATS" || upper == "HATS")
        return {0.10, 0.03};
    if (upper == "OPEN HAT" || upper == "OPEN_HAT" || upper == "OPENHAT")
        return {0.60, 0.03};
    if (upper == "TOMS")
        return {0.30, 0.04};
    if (upper == "RIDE")
        return {0.60, 0.03};
    if (upper == "CRASH")
        return {0.60, 0.04};
    if (upper == "SHAKER" || upper == "SHAKERS")
        return {0.12, 0.03};
    return {0.20, 0.04};
}

// The instruments whose hits bleed audibly into this one's cut. Cymbals ring
// over everything, so for them no coincidence counts.
std::vector<const juce::Array<double>*> competitorsFor (const juce::String& upper,
                                                        const juce::Array<double>& kick,
                                                        const juce::Array<double>& snare,
                                                        const juce::Array<double>& tom)
{
    // The result points into the caller's arrays, which must outlive it. An instrument's own list
    // must stay out, since each hit would coincide with itself.
    if (upper == "KICK")
        return {&snare, &tom};
    if (upper == "SNARE" || upper == "CLAP")
        return {&kick, &tom};
    if (upper == "HI-HATS" || upper == "HATS")
        return {&kick, &snare, &tom};
    if (upper == "TOMS")
        return {&kick, &snare};
    if (upper == "SHAKER" || upper == "SHAKERS")
        return {&snare};
    return {};
}

// In seconds, to either side: a kick at 1.00 flags a snare at 1.03 but not one at 1.04.
constexpr double kCoincidence = 0.035;
// Keeps the loudest value above zero, so the ratio below never divides by zero, and lets hits with
// no envelope strength count as quiet under a positive sensitivity.
constexpr float kStrengthFloor = 0.0001f;

// The loudest envelope value within three frames of the hit.
float strengthAt (double t, const juce::Array<double>& envelope, double durationSeconds)
{
    // Written as a negated comparison so that a NaN duration is turned away too.
    const int n = envelope.size();
    if (n == 0 || !(durationSeconds > 0.0) || !std::isfinite (t))
        return 0.0f;

    // Held to a little beyond the envelope before truncating, so a far-off
    // time cannot overflow the index.
    const double pos = juce::jlimit (-8.0, (double)n + 8.0, (double)n * (t / durationSeconds));
    // With 1000 values over 10 s, a hit at 2.5 s gives frame 250 and the loop reads 247 to 253.
    // Indices past either end are held to the first or last value.
    const int k = (int)pos;
    float best = 0.0f;
    for (int i = k - 3; i <= k + 3; ++i)
        best = juce::jmax (best, (float)envelope.getUnchecked (juce::jlimit (0, n - 1, i)));
    return best;
}
} // namespace

std::vector<PeakCategory> HitFilter::categorizePeaks (const juce::String& instrumentName,
                                                      const juce::Array<double>& peaks,
                                                      const juce::Array<double>& kickPeaks,
                                                      const juce::Array<double>& snarePeaks,
                                                      const juce::Array<double>&,
                                                      const juce::Array<double>& tomPeaks,
                                                      float sensitivity,
                                                      const juce::Array<double>& onsetEnvelope,
                                                      double durationSeconds)
{
    const auto upper = instrumentName.toUpperCase();
    const auto [spacing, tolerance] = spacingFor (upper);
    const auto competitors = competitorsFor (upper, kickPeaks, snarePeaks, tomPeaks);

    struct HitData
    {
        double time;
        float strength;
        bool flagged;
    };

    const int count = peaks.size();
    std::vector<HitData> hits;
    hits.reserve ((size_t)count);
    float globalMax = kStrengthFloor;
    float cleanMax = 0.0f;

    for (int i = 0; i < count; ++i)
    {
        const double t = peaks.getUnchecked (i);
        // Only the direct neighbours are compared, so the peaks must be in ascending order. Two
        // hits at the same time flag each other.
        bool flagged = (i > 0 && peaks.getUnchecked (i - 1) + spacing > t - tolerance) || (i + 1 < count && t + spacing > peaks.getUnchecked (i + 1) - tolerance);

        for (const auto* list : competitors)
        {
            if (flagged)
                break;
            for (double u : *list)
                if (std::abs (t - u) <= kCoincidence)
                {
                    flagged = true;
                    break;
                }
        }

        const float strength = strengthAt (t, onsetEnvelope, durationSeconds);
        // Flagged hits count towards the overall maximum but not the clean one, so bleed cannot
        // raise the quietness threshold, though it can lower the ratios below.
        globalMax = juce::jmax (globalMax, strength);
        if (!flagged)
            cleanMax = juce::jmax (cleanMax, strength);
        hits.push_back ({t, strength, flagged});
    }

    // With a clean maximum of 0.5 and a sensitivity of 0.85, hits below 0.425 are quiet. If every
    // hit is flagged, the floor takes the place of the clean maximum.
    const float threshold = juce::jmax (cleanMax, kStrengthFloor) * sensitivity;

    std::vector<PeakCategory> result;
    result.reserve (hits.size());
    for (const auto& h : hits)
    {
        if (h.strength < threshold)
        {
            result.push_back ({h.time, 1, h.flagged});
            continue;
        }
        const float ratio = h.strength / globalMax;
        // Category 2 holds both clean hits of middling strength and flagged ones, so a caller that
        // wants clean cuts must read the flag as well. A clean hit of 0.5 beside a flagged one of
        // 1.0 has ratio 0.5 and lands here too.
        if (ratio >= 0.8f && !h.flagged)
            result.push_back ({h.time, 0, false});
        else
            result.push_back ({h.time, 2, h.flagged});
    }
    return result;
}
