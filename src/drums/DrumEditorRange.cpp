/*
 * Turns selector ids, a start beat and wheel movements into ranges, captions and windows, holding
 * no state of its own. computeMeasureRange looks up the beat count for an id, pulls the start beat
 * inside the song, converts both ends through the grid mapper and then builds the caption and
 * button flags from the same index. wheelViewWindow works apart from it: it zooms, then scrolls,
 * then pushes the result back inside the limits.
 */
#include "drums/DrumEditorRange.h"

#include <cmath>

namespace tamril::drums
{
int rangeBeatsForId (int rangeId) noexcept
{
    switch (rangeId)
    {
        case 1:
            return 4;
        case 2:
            return 8;
        case 3:
            return 16;
        case 4:
            return 32;
        default:
            return 0;
    }
}

int snapDivisionsPerBar (int snapId) noexcept
{
    static constexpr int divisions[] = {0, 96, 64, 48, 32, 16, 24, 16, 12, 8, 4, 1};
    return snapId >= 1 && snapId <= 12 ? divisions[snapId - 1] : 16;
}

juce::String formatMMSS (double seconds)
{
    const auto s = (long long)seconds; // toward zero
    return juce::String (s / 60) + ":" + juce::String (s % 60).paddedLeft ('0', 2);
}

juce::String beatPositionText (int beatIndex)
{
    return juce::String (beatIndex / 4 + 1) + "." + juce::String (beatIndex % 4 + 1);
}

std::optional<MeasureRange> computeMeasureRange (const GridTimeMapper& mapper, double bpm, double songLengthSeconds,
                                                 int rangeId, int beatIndex)
{
    // Written as a negation so that NaN is refused along with zero and negative values.
    if (!(bpm > 0.0 && songLengthSeconds > 0.0))
        return std::nullopt;

    MeasureRange r;
    const int n = rangeBeatsForId (rangeId);
    if (n == 0)
    {
        r.wholeTrack = true;
        r.beatIndex = 0;
        r.startSeconds = 0.0;
        r.endSeconds = songLengthSeconds;
        r.caption = "All Bars (0:00 - " + formatMMSS (songLengthSeconds) + ")";
        return r;
    }

    // A partly filled last beat counts as a whole one, and the minimum of 1 keeps beat 0
    // selectable.
    const int beatCount = juce::jmax (1, (int)std::ceil (mapper.timeToBeat (songLengthSeconds)));
    const int index = juce::jmax (0, beatIndex >= beatCount ? beatCount - 1 : beatIndex);

    r.beatIndex = index;
    r.startSeconds = juce::jmax (0.0, mapper.beatToTime (index));
    r.endSeconds = mapper.beatToTime (index + n);
    r.caption = "Bars " + beatPositionText (index) + "-" + beatPositionText (index + n) + " (" + formatMMSS (r.startSeconds) + " - " + formatMMSS (r.endSeconds) + ")";
    // With 40 beats, a 16-beat range at index 30 can go back (30 >= 16) but not forward (46 >=
    // 40), while a one-beat shift right still fits (31 < 40).
    r.prevEnabled = index >= n;
    r.nextEnabled = index + n < beatCount;
    r.shiftLeftEnabled = index > 0;
    r.shiftRightEnabled = index + 1 < beatCount;
    return r;
}

std::optional<ViewWindow> wheelViewWindow (ViewWindow view, ViewWindow limits, double t, float deltaX, float deltaY)
{
    auto s = view.startSeconds, e = view.endSeconds;
    const auto len = e - s;
    if (!(len > 0.0))
        return std::nullopt;

    if (std::abs (deltaY) > 0.001f)
    {
        auto newLen = (1.0 - 1.5 * deltaY) * len;
        // The floor also catches a deltaY of 2/3 or more, where the factor reaches zero or turns
        // negative.
        newLen = newLen < 0.3 ? 0.3 : juce::jmin (newLen, limits.endSeconds - limits.startSeconds);
        // Keeps t at the same fraction of the window: 0 to 10 with t = 4 and deltaY = 0.2 becomes
        // 7 long, from 1.2 to 8.2.
        s = t - (t - s) / len * newLen;
        e = s + newLen;
    }
    if (std::abs (deltaX) > 0.001f)
    {
        // Uses the length from before the zoom; a positive deltaX moves the window earlier.
        const auto shift = -0.5 * deltaX * len;
        s += shift;
        e += shift;
    }

    if (s < limits.startSeconds)
    {
        e += limits.startSeconds - s;
        s = limits.startSeconds;
    }
    if (e > limits.endSeconds)
    {
        s -= e - limits.endSeconds;
        e = limits.endSeconds;
        // A window longer than the limits ends up as exactly the limits.
        s = juce::jmax (s, limits.startSeconds);
    }
    return ViewWindow{s, e};
}
} // namespace tamril::drums
