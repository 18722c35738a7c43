#include "analysis/HitFilter.h"

#include <gtest/gtest.h>

namespace
{
// An envelope of 128 frames over 16 s: a hit at t reads the frames around
// t x 8, exactly (all times below are exact in binary).
constexpr double kDuration = 16.0;

juce::Array<double> flatEnvelope (double level)
{
    juce::Array<double> e;
    e.insertMultiple (0, level, 128);
    return e;
}

std::vector<PeakCategory> categorize (const juce::String& name, const juce::Array<double>& peaks,
                                      const juce::Array<double>& envelope, float sensitivity = 0.85f,
                                      const juce::Array<double>& kick = {}, const juce::Array<double>& snare = {},
                                      const juce::Array<double>& hats = {}, const juce::Array<double>& toms = {})
{
    return HitFilter::categorizePeaks (name, peaks, kick, snare, hats, toms, sensitivity, envelope, kDuration);
}
} // namespace

// Neighbours closer than spacing + tolerance flag both hits; further apart
// neither. The name is matched upper-cased and exactly.
TEST (HitFilter, NeighbourSpacingPerInstrument)
{
    const struct
    {
        const char* name;
        double reach; // spacing + tolerance
    } cases[] = {
        {"SNARE", 0.27},
        {"Clap", 0.27},
        {"HI-HATS", 0.13},
        {"hats", 0.13},
        {"OPEN HAT", 0.63},
        {"Open_Hat", 0.63},
        {"OPENHAT", 0.63},
        {"TOMS", 0.34},
        {"Ride", 0.63},
        {"CRASH", 0.64},
        {"SHAKER", 0.15},
        {"Shakers", 0.15},
        {"KICK", 0.24},
        {"PERC", 0.24},
        // "contains" is not enough: a hi-hat spelling outside the list is a kick.
        {"HI-HAT", 0.24},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        const auto close = categorize (c.name, {2.0, 2.0 + c.reach - 0.005}, flatEnvelope (1.0));
        const auto apart = categorize (c.name, {2.0, 2.0 + c.reach + 0.005}, flatEnvelope (1.0));
        ASSERT_EQ (close.size(), 2u);
        EXPECT_TRUE (close[0].flagged && close[1].flagged);
        EXPECT_FALSE (apart[0].flagged || apart[1].flagged);
    }

    const auto snares26 = categorize ("Snare", {1.0, 1.26}, flatEnvelope (1.0));
    const auto snares30 = categorize ("Snare", {1.0, 1.30}, flatEnvelope (1.0));
    EXPECT_TRUE (snares26[0].flagged && snares26[1].flagged);
    EXPECT_FALSE (snares30[0].flagged || snares30[1].flagged);
    EXPECT_EQ (snares30[0].category, 0);
}

// Which other instruments' hits within 35 ms flag a hit; the hi-hat list is
// never consulted.
TEST (HitFilter, CoincidenceWithCompetingInstruments)
{
    const struct
    {
        const char* name;
        bool kick, snare, hats, toms;
    } cases[] = {
        {"KICK", false, true, false, true},
        {"SNARE", true, false, false, true},
        {"CLAP", true, false, false, true},
        {"HI-HATS", true, true, false, true},
        {"HATS", true, true, false, true},
        {"TOMS", true, true, false, false},
        {"SHAKER", false, true, false, false},
        {"OPEN HAT", false, false, false, false},
        {"RIDE", false, false, false, false},
        {"CRASH", false, false, false, false},
    };
    const juce::Array<double> other{5.02};
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        const juce::Array<double> hit{5.0};
        EXPECT_EQ (categorize (c.name, hit, flatEnvelope (1.0), 0.85f, other, {}, {}, {})[0].flagged, c.kick);
        EXPECT_EQ (categorize (c.name, hit, flatEnvelope (1.0), 0.85f, {}, other, {}, {})[0].flagged, c.snare);
        EXPECT_EQ (categorize (c.name, hit, flatEnvelope (1.0), 0.85f, {}, {}, other, {})[0].flagged, c.hats);
        EXPECT_EQ (categorize (c.name, hit, flatEnvelope (1.0), 0.85f, {}, {}, {}, other)[0].flagged, c.toms);
    }

    // Unsorted lists are scanned whole; 40 ms away is clear.
    EXPECT_TRUE (categorize ("Kick", {5.0}, flatEnvelope (1.0), 0.85f, {}, {9.0, 1.0, 4.97})[0].flagged);
    EXPECT_FALSE (categorize ("Kick", {5.0}, flatEnvelope (1.0), 0.85f, {}, {4.96, 5.04})[0].flagged);
}

// Strength is the loudest envelope frame within three frames of the hit; the
// threshold is the loudest clean hit x sensitivity; category 0 needs 80 % of
// the loudest hit of all and no flag.
TEST (HitFilter, LoudnessCategories)
{
    auto envelope = flatEnvelope (0.0);
    envelope.set (8, 1.0);   // hit at 1.0 s: the loudest
    envelope.set (27, 0.5);  // hit at 3.0 s reads frames 21..27: exactly the threshold
    envelope.set (40, 0.25); // hit at 5.0 s: below it
    envelope.set (56, 0.75); // hit at 7.0 s: above the threshold, below 80 %
    const juce::Array<double> times{1.0, 3.0, 5.0, 7.0};
    const auto result = categorize ("Crash", times, envelope, 0.5f);

    ASSERT_EQ (result.size(), 4u);
    for (size_t i = 0; i < result.size(); ++i)
        EXPECT_EQ (result[i].time, times[(int)i]);
    EXPECT_EQ (result[0].category, 0);
    EXPECT_EQ (result[1].category, 2) << "a hit exactly at the threshold is not quiet";
    EXPECT_EQ (result[2].category, 1);
    EXPECT_EQ (result[3].category, 2);
}

// A flagged hit never counts as clean, even the loudest; the threshold comes
// from unflagged hits only.
TEST (HitFilter, FlaggedHitsAndTheThreshold)
{
    auto envelope = flatEnvelope (0.0);
    envelope.set (8, 1.0);   // two loud hits 0.125 s apart: both flagged
    envelope.set (40, 0.25); // one quiet clean hit
    const auto result = categorize ("Kick", {1.0, 1.125, 5.0}, envelope, 0.85f);

    EXPECT_EQ (result[0].category, 2);
    EXPECT_TRUE (result[0].flagged);
    // The quiet hit sets the threshold (0.25 x 0.85), so it passes, but its
    // ratio to the loudest hit (0.25) keeps it doubtful.
    EXPECT_EQ (result[2].category, 2);
    EXPECT_FALSE (result[2].flagged);
}

// Without an envelope (or duration) every strength is 0 and every hit quiet.
TEST (HitFilter, NoEnvelopeMakesEveryHitQuiet)
{
    for (const auto& envelope : {juce::Array<double>(), flatEnvelope (1.0)})
    {
        const double duration = envelope.isEmpty() ? kDuration : 0.0;
        const auto result = HitFilter::categorizePeaks ("Snare", {1.0, 4.0, 8.0}, {}, {}, {}, {}, 0.85f, envelope, duration);
        ASSERT_EQ (result.size(), 3u);
        for (const auto& r : result)
            EXPECT_EQ (r.category, 1);
    }
    EXPECT_TRUE (categorize ("Snare", {}, flatEnvelope (1.0)).empty());
}

// Hits at or beyond the track's ends read the first or last frame.
TEST (HitFilter, EdgesReadClampedFrames)
{
    auto envelope = flatEnvelope (0.0);
    envelope.set (0, 0.9);
    envelope.set (127, 0.9);
    for (double t : {-0.5, 0.0, 15.875, 20.0, 1e300})
    {
        SCOPED_TRACE (t);
        const auto result = categorize ("Ride", {t}, envelope, 0.5f);
        ASSERT_EQ (result.size(), 1u);
        EXPECT_EQ (result[0].category, 0);
    }
}
