// Which hits of a lane count, the phrases they form and the MIDI records
// they become. A lane at 120 BPM without a beat list: beat b is at b / 2 s,
// a bar is 2 s.

#include "drums/LaneQuantiser.h"

#include <gtest/gtest.h>

#include <vector>

using namespace tamril::drums;

namespace
{
DrumLaneModel laneOf (const char* name, std::vector<DrumNote> notes)
{
    DrumLaneModel lane (name);
    lane.notes = std::move (notes);
    return lane;
}

// An envelope of `frames` zeros with the given values set.
juce::Array<double> envelopeWith (int frames, std::initializer_list<std::pair<int, double>> values)
{
    juce::Array<double> env;
    env.insertMultiple (0, 0.0, frames);
    for (auto [i, v] : values)
        env.set (i, v);
    return env;
}

// The time of envelope frame i.
double frameTime (int i)
{
    return i * kEnvelopeFrameSeconds;
}

struct Expected
{
    int bar;
    double tickInBar;
    double timeSec;
    int user;
};

void expectEvents (const juce::Array<MidiEventRecord>& events, const std::vector<Expected>& expected)
{
    ASSERT_EQ (events.size(), (int)expected.size());
    for (int i = 0; i < events.size(); ++i)
    {
        SCOPED_TRACE (i);
        const auto& e = events.getReference (i);
        EXPECT_EQ (e.bar, expected[(size_t)i].bar);
        EXPECT_DOUBLE_EQ (e.tickInBar, expected[(size_t)i].tickInBar);
        EXPECT_DOUBLE_EQ (e.beatInBar, expected[(size_t)i].tickInBar / 960.0);
        EXPECT_NEAR (e.timeSec, expected[(size_t)i].timeSec, 1e-9);
        EXPECT_EQ ((int)e.user, expected[(size_t)i].user);
    }
}
} // namespace

TEST (LaneQuantiser, EventsFollowTheQuantisationRules)
{
    struct Case
    {
        const char* what;
        const char* lane;
        std::vector<DrumNote> notes;
        bool wholeTrack;
        double viewStart, viewEnd;
        double gridOffset; // seconds of beat 0
        std::vector<Expected> events;
    };
    const double end = 4.0, start = 2.0;
    const Case cases[] = {
        {"two hits on one tick give one event, the earlier", "KICK", {{0.50, 0, 0.0}, {0.52, 1, 0.25}}, true, 0, 10, 0, {{1, 960, 0.5, 0}}},
        {"a negative tick is dropped", "KICK", {{0.2, 0, 0.0}, {1.5, 0, 0.0}}, true, 0, 10, 1.0, {{1, 960, 1.5, 0}}},
        {"a user hit with grid 0 stays where it is", "SNARE", {{0.53, 1, 0.0}}, true, 0, 10, 0, {{1, 1018, 0.53, 1}}},
        {"a snap at the range end less 2 ms is dropped, at its start less 2 ms kept at 0", "KICK", {{start - kEdgeToleranceSeconds, 1, 0.0}, {3.0, 0, 0.0}, {end - kEdgeToleranceSeconds, 1, 0.0}}, false, start, end, 0, {{1, std::round ((start - kEdgeToleranceSeconds) * 2 * 960), 0.0, 1}, {2, 1920, 1.0, 0}}},
        {"a range from bar 9 reads bar 9 and times from its start", "KICK", {{16.0, 0, 0.0}, {17.26, 0, 0.0}}, false, 16, 18, 0, {{9, 0, 0.0, 0}, {9, 2400, 1.25, 0}}},
        {"hits further than 0.2 s outside the range are left out", "KICK", {{1.7, 0, 0.0}, {4.3, 0, 0.0}}, false, start, end, 0, {}},
        {"hi-hats 0, 1/8, 1/4, 3/8 beat snap to 1/16", "HI-HATS", {{0.0, 0, 0.0}, {0.0625, 0, 0.0}, {0.125, 0, 0.0}, {0.1875, 0, 0.0}}, true, 0, 10, 0, {{1, 0, 0.0, 0}, {1, 120, 0.0625, 0}, {1, 240, 0.125, 0}, {1, 360, 0.1875, 0}}},
        // At 1/16 the second and third would share a tick and one would be lost.
        {"hi-hats 0, 1/24, 2/24 beat snap to 1/24", "HI-HATS", {{0.0, 0, 0.0}, {0.5 / 24, 0, 0.0}, {1.0 / 24, 0, 0.0}}, true, 0, 10, 0, {{1, 0, 0.0, 0}, {1, 40, 0.5 / 24, 0}, {1, 80, 1.0 / 24, 0}}},
        {"the same hits on the kick lane snap to a step", "KICK", {{0.0, 0, 0.0}, {0.5 / 24, 0, 0.0}, {1.0 / 24, 0, 0.0}}, true, 0, 10, 0, {{1, 0, 0.0, 0}}},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        auto lane = laneOf (c.lane, c.notes);
        lane.viewStartSeconds = c.viewStart;
        lane.viewEndSeconds = c.viewEnd;
        lane.gridMapper.offsetSec = c.gridOffset;
        const auto events = quantizeLaneEvents (lane, c.wholeTrack);
        expectEvents (events, c.events);
        for (const auto& e : events)
            EXPECT_EQ (e.instrument, juce::String (c.lane));
    }
}

TEST (LaneQuantiser, HiHatPhrasesTakeTheGridThatTellsTheirHitsApart)
{
    struct Case
    {
        std::vector<double> beats;
        double step;
    };
    const Case cases[] = {
        {{0.0}, 0.25},                         // a single hit
        {{0.0, 0.125, 0.25, 0.375}, 1.0 / 16}, // both grids tell them apart; the mean gap decides
        {{0.0, 1.0 / 24, 2.0 / 24}, 1.0 / 24}, // 1/24 tells more apart
        {{0.03, 0.032}, 1.0 / 16},             // 1/16 tells more apart
        {{0.0, 0.05, 0.1}, 1.0 / 24},          // a tie, closer than 0.05208 beat on average
    };
    for (const auto& c : cases)
    {
        auto lane = laneOf ("HI-HATS", {});
        std::vector<int> hits;
        for (auto b : c.beats)
        {
            hits.push_back ((int)lane.notes.size());
            lane.notes.push_back ({b / 2.0, 0, 0.0});
        }
        const auto phrases = groupIntoPhrases (lane, hits);
        ASSERT_EQ (phrases.size(), 1u) << c.beats.size();
        EXPECT_DOUBLE_EQ (phrases[0].step, c.step) << c.beats.size() << " hits";
    }

    // Phrases break at a gap of more than 0.15 beat on the hi-hats and 0.25
    // beat elsewhere; a 0.2-beat gap is one or the other.
    for (auto [name, count] : {std::pair{"HI-HATS", 2u}, std::pair{"SNARE", 1u}})
    {
        auto lane = laneOf (name, {{0.0, 0, 0.0}, {0.1, 0, 0.0}});
        EXPECT_EQ (groupIntoPhrases (lane, {0, 1}).size(), count) << name;
    }
}

// What a lane exports is what it shows as visible: every filter measures
// the envelope against the whole track's normaliser.
TEST (LaneQuantiser, VisibilityMeasuresTheWholeTrackEnvelope)
{
    const int loud = 300, bleed = 350, quiet = 100, atThreshold = 150, below = 200;
    auto lane = laneOf ("KICK", {});
    lane.storeOnsetEnvelope (
        envelopeWith (400, {{loud, 1.0}, {bleed, 1.0}, {quiet, 0.04}, {atThreshold, 0.05}, {below, 0.0499}}));
    ASSERT_DOUBLE_EQ (lane.envelopeNormaliser, 1.0);
    lane.checkBleed = [] (double t)
    { return std::abs (t - frameTime (bleed)) < 0.05; };

    struct Case
    {
        const char* what;
        DrumNote note;
        bool visible;
    };
    const Case cases[] = {
        {"a peak exactly at the threshold", {frameTime (atThreshold), 0, 0.0}, true},
        {"a peak just below it", {frameTime (below), 0, 0.0}, false},
        {"a loud peak", {frameTime (loud), 0, 0.0}, true},
        {"a user hit on silence", {frameTime (quiet) + 0.5, 1, 0.25}, true},
        {"a loud detected hit judged bleed", {frameTime (bleed), 0, 0.0}, false},
        {"a user hit where bleed would be", {frameTime (bleed), 1, 0.0}, true},
    };
    for (const auto& c : cases)
        EXPECT_EQ (isHitVisible (lane, c.note), c.visible) << c.what;

    // A quiet hit in a range whose own maximum is small: the range form once
    // measured it against that maximum (0.04) and exported a hit the lane
    // drew as hidden.
    lane.notes = {{frameTime (quiet), 0, 0.0}};
    lane.viewStartSeconds = frameTime (quiet) - 0.1;
    lane.viewEndSeconds = frameTime (quiet) + 0.1;
    lane.envelopeDisplayMax = 0.04;
    EXPECT_FALSE (isHitVisible (lane, lane.notes[0]));
    EXPECT_TRUE (quantizeLaneEvents (lane, false).isEmpty());
    EXPECT_TRUE (quantizeLaneEvents (lane, true).isEmpty());
    lane.threshold = 0.04f;
    EXPECT_EQ (quantizeLaneEvents (lane, false).size(), 1);

    // Without an envelope every detected hit that is not bleed counts.
    auto bare = laneOf ("KICK", {{0.5, 0, 0.0}, {1.1, 0, 0.0}});
    bare.checkBleed = [] (double t)
    { return t > 1.0 && t < 1.2; };
    EXPECT_TRUE (isHitVisible (bare, bare.notes[0]));
    EXPECT_EQ (quantizeLaneEvents (bare, true).size(), 1);
}
