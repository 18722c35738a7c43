/*
 * Keeps the extractor's sound controls consistent by pure calculation: crop edges keep a minimum
 * gap, the envelope is made to fit the cropped slice, and hits and pads are looked up by index or
 * text. minimumCropGapPercent builds on sourceDurationMs and yields the gap in the unit
 * startAfterChange and endAfterChange expect. Nothing is stored between calls.
 */
#include "extractor/ControlMaths.h"

#include <algorithm>
#include <cstring>

namespace tamril::extractor
{
double sourceDurationMs (int numSamples, double rate)
{
    if (numSamples <= 0)
        return 500.0;
    return numSamples / (rate > 0.0 ? rate : 44100.0) * 1000.0;
}

double minimumCropGapPercent (int numSamples, double rate)
{
    // A 500 ms source gives 1.8 percent; the shorter the source, the wider the gap.
    return 9.0 / std::max (1.0, sourceDurationMs (numSamples, rate)) * 100.0;
}

double startAfterChange (double start, double end, double gapPct)
{
    return start >= end - gapPct ? end - gapPct : start;
}

double endAfterChange (double start, double end, double gapPct)
{
    return end <= start + gapPct ? start + gapPct : end;
}

Reversal reverseCrop (double start, double end, double attack, double release)
{
    return {100.0 - end, 100.0 - start, std::max (0.0, release), std::max (5.0, attack)};
}

Envelope enforceEnvelopeBounds (const Envelope& knobs, double durationMs, double startPct, double endPct,
                                bool longDecayInstrument)
{
    auto e = knobs;
    const double slice = std::max (10.0, std::max (1.0, durationMs) * (endPct - startPct) / 100.0);
    const bool ringing = longDecayInstrument && slice > 70.0;
    const double minRelease = ringing ? 50.0 : 5.0;

    // Works back from a 50 ms release: with a 500 ms slice, attack 0.5 and decay 5, HOLD becomes
    // 444.5.
    if (ringing && e.release < 55.0)
        e.hold = std::max (5.0, slice - (50.0 + e.decay + e.attack));

    double excess = e.attack + e.hold + e.decay - (slice - minRelease);
    auto takeFrom = [&excess] (double& value, double floor)
    {
        if (excess <= 0.001)
            return;
        const double take = std::min (excess, std::max (0.0, value - floor));
        value -= take;
        excess -= take;
    };
    // The call order is the priority. In a 500 ms slice without ringing, 1 + 480 + 50 is 36 over
    // the 495 allowed; DEC alone gives it up, going to 14, and REL ends at 5.
    takeFrom (e.decay, 2.0);
    takeFrom (e.hold, 0.0);
    takeFrom (e.attack, 0.0);

    e.release = std::max (minRelease, slice - (e.attack + e.hold + e.decay));
    // takeFrom never raises a value, so knobs that came in under their floor are lifted here.
    e.attack = std::max (0.0, e.attack);
    e.decay = std::max (2.0, e.decay);
    return e;
}

int stepHit (const std::vector<bool>& valid, int index, int direction, bool validOnly)
{
    const int n = (int)valid.size();
    // direction must not be 0, or the index would never move.
    for (int i = index + direction; i >= 0 && i < n; i += direction)
        if (!validOnly || valid[(size_t)i])
            return i;
    return -1;
}

int nearestValidHit (const std::vector<bool>& valid, int index)
{
    const int n = (int)valid.size();
    for (int d = 0; d < n; ++d)
    {
        if (index - d >= 0 && index - d < n && valid[(size_t)(index - d)])
            return index - d;
        if (index + d >= 0 && index + d < n && valid[(size_t)(index + d)])
            return index + d;
    }
    return -1;
}

int padForComboText (const char* text)
{
    static const struct
    {
        const char* text;
        int pad;
    } pads[] = {{"KICK", 12}, {"SNARE", 14}, {"HI-HATS", 9}, {"TOMS", 4}, {"OPEN HAT", 11}, {"RIDE", 1}, {"CLAP", 8}, {"CRASH", 0}, {"SHAKER", 7}};
    for (const auto& p : pads)
        if (std::strcmp (p.text, text) == 0)
            return p.pad;
    return -1;
}
} // namespace tamril::extractor
