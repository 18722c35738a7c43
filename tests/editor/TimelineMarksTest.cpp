// The arithmetic of the results and extractor timelines: which beats and
// bars the grid marks and how, and the extractor's envelope scale, gate
// regions and hit markers.

#include "editor/BeatGridMarks.h"
#include "editor/ExtractorTimelineMaths.h"

#include <gtest/gtest.h>

using namespace tamril::editor;

namespace
{
juce::Array<double> beatsAt (double bpm, double from, double to)
{
    juce::Array<double> beats;
    for (double t = from; t <= to + 1.0e-9; t += 60.0 / bpm)
        beats.add (t);
    return beats;
}

std::vector<juce::String> labelsOf (const std::vector<BeatGridMark>& marks, BeatGridMark::Kind kind)
{
    std::vector<juce::String> out;
    for (const auto& m : marks)
        if (m.kind == kind)
            out.push_back (m.label);
    return out;
}
} // namespace

TEST (BeatGridMarks, BeatsAndBarsThinOutWithTheirWidth)
{
    struct Case
    {
        const char* what;
        double bpm, span;
        int width;
        size_t beats, bars; // marks drawn
        bool beatOne;       // bars show ".1"
    };
    const Case cases[] = {
        {"120 BPM over 10 s in 1000 px: 50 px a beat", 120.0, 10.0, 1000, 15, 6, true},
        {"120 BPM over 10 s in 500 px: 25 px, no room for .1", 120.0, 10.0, 500, 15, 6, false},
        {"120 BPM over 40 s in 1000 px: 12.5 px, bars only", 120.0, 40.0, 1000, 0, 21, false},
        {"180 BPM over 60 s in 600 px: 3.3 px, nothing", 180.0, 60.0, 600, 0, 0, false},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        const auto marks = beatGridMarks (beatsAt (c.bpm, 0.0, c.span), 0.0, c.span, 0, c.width, c.bpm);
        const auto beats = labelsOf (marks, BeatGridMark::Kind::beat), bars = labelsOf (marks, BeatGridMark::Kind::bar);
        EXPECT_EQ (beats.size(), c.beats);
        EXPECT_EQ (bars.size(), c.bars);
        for (const auto& m : marks)
        {
            if (m.kind == BeatGridMark::Kind::bar)
            {
                EXPECT_EQ (m.showsBeatOne, c.beatOne);
            }
        }
    }

    // The labels of one bar and the places of the marks.
    const auto marks = beatGridMarks (beatsAt (120.0, 0.0, 10.0), 0.0, 10.0, 100, 1000, 120.0);
    const auto beats = labelsOf (marks, BeatGridMark::Kind::beat);
    ASSERT_GE (beats.size(), 3u);
    EXPECT_EQ (std::vector<juce::String> (beats.begin(), beats.begin() + 3), (std::vector<juce::String>{".2", ".3", ".4"}));
    EXPECT_EQ (labelsOf (marks, BeatGridMark::Kind::bar), (std::vector<juce::String>{"1", "2", "3", "4", "5", "6"}));
    EXPECT_FLOAT_EQ (marks[1].x, 150.0f);
    EXPECT_FLOAT_EQ (marks.back().x, 1100.0f); // a beat exactly at the visible end counts
}

TEST (BeatGridMarks, BarNumbersStartAtTheFirstBarFromZero)
{
    // Two bars before 0 s: the bar at 0 s is bar 1, those before are 0 and -1.
    const auto beats = beatsAt (120.0, -4.0, 6.0);
    EXPECT_EQ (countNegativeBars (beats), 2);
    const auto marks = beatGridMarks (beats, -4.0, 6.0, 0, 1000, 120.0);
    EXPECT_EQ (labelsOf (marks, BeatGridMark::Kind::bar), (std::vector<juce::String>{"-1", "0", "1", "2", "3", "4"}));

    // The last beat lasts 60 / tempo: at 30 BPM a lone beat takes 2 s.
    const juce::Array<double> lone{0.0};
    const auto last = beatGridMarks (lone, 0.0, 10.0, 0, 100, 30.0);
    ASSERT_EQ (last.size(), 1u);
    EXPECT_DOUBLE_EQ (last[0].beatPixels, 20.0);

    // No span, no marks.
    EXPECT_TRUE (beatGridMarks (beats, 5.0, 5.0, 0, 1000, 120.0).empty());
}

TEST (ExtractorTimelineMaths, EnvelopeScaleAndGateRegions)
{
    // Quiet envelopes are not blown up to the full height.
    EXPECT_DOUBLE_EQ (extractorEnvelopeNorm ({0.02, 0.1, 0.05}), 1.0);
    EXPECT_DOUBLE_EQ (extractorEnvelopeNorm ({0.2, 0.6, 0.1}), 0.6);
    EXPECT_DOUBLE_EQ (extractorEnvelopeNorm ({}), 1.0);

    // Two bursts 4 frames apart, each 2 frames over the threshold: two raw
    // regions; widened by 20 ms each way they overlap into one.
    const double frame = 512.0 / 96000.0;
    juce::Array<double> env;
    for (int i = 0; i < 40; ++i)
        env.add ((i >= 10 && i < 12) || (i >= 16 && i < 18) ? 1.0 : 0.1);
    const auto regions = gateRegions (env, 1.0, 0.5f, 0.0, 1.0, 0.02, 0.02);
    ASSERT_EQ (regions.raw.size(), 2u);
    EXPECT_NEAR (regions.raw[0].start, 10 * frame, 1e-12);
    EXPECT_NEAR (regions.raw[0].end, 12 * frame, 1e-12);
    EXPECT_NEAR (regions.raw[1].start, 16 * frame, 1e-12);
    ASSERT_EQ (regions.merged.size(), 1u);
    EXPECT_NEAR (regions.merged[0].start, 10 * frame - 0.02, 1e-12);
    EXPECT_NEAR (regions.merged[0].end, 18 * frame + 0.02, 1e-12);

    // Without widening they stay apart; a region still open at the end
    // closes at the last frame.
    EXPECT_EQ (gateRegions (env, 1.0, 0.5f, 0.0, 1.0, 0.0, 0.0).merged.size(), 2u);
    env.set (39, 1.0);
    const auto open = gateRegions (env, 1.0, 0.5f, 0.0, 1.0, 0.0, 0.0);
    ASSERT_EQ (open.raw.size(), 3u);
    EXPECT_NEAR (open.raw[2].start, 39 * frame, 1e-12);
    EXPECT_NEAR (open.raw[2].end, 39 * frame, 1e-12);
}

TEST (ExtractorTimelineMaths, LanesCategoriesAndMarkers)
{
    const std::pair<const char*, int> lanes[] = {{"KICK", 0}, {"SNARE", 1}, {"HATS", 2}, {"HI-HATS", 2}, {"OPEN HAT", 3}, {"OPEN_HAT", 3}, {"RIDE", 4}, {"TOMS", 5}, {"CLAPS", 6}, {"CRASH", 7}, {"SHAKERS", 8}, {"PERC", -1}, {"Kick", -1}};
    for (const auto& [name, lane] : lanes)
        EXPECT_EQ (extractorLaneForInstrument (name), lane) << name;

    const std::vector<PeakCategory> records{{1.0, 0, false}, {2.0, 2, true}};
    EXPECT_EQ (categoryForLaneHit (1.0005, false, records), 0);
    EXPECT_EQ (categoryForLaneHit (2.0, false, records), 2);
    EXPECT_EQ (categoryForLaneHit (3.0, false, records), 1); // no record within 1 ms: a red cross
    EXPECT_EQ (categoryForLaneHit (1.0, true, records), 1);

    struct Colour
    {
        bool user;
        int category;
        double envelope;
        juce::uint32 argb;
    };
    const Colour colours[] = {{true, 1, 0.05, 0xffff0000}, // a user hit far below the threshold
                              {true, 1, 0.30, 0xffb026ff},
                              {false, 0, 0.0, 0xff00e676},
                              {false, 2, 0.0, 0xffffa500},
                              {false, 1, 0.9, 0xffff0000},
                              {false, 5, 0.9, 0xffff0000}};
    for (const auto& c : colours)
        EXPECT_EQ (hitMarkerColour (c.user, c.category, 0.25f, c.envelope), c.argb) << c.user << " " << c.category;

    EXPECT_EQ (thresholdLabel (0.25f), "THRESHOLD: 25%");

    // Near the left edge the triangle's corners move in; its tip stays.
    EXPECT_EQ (inspectedMarkerCorners (102.0f, 100.0f, 500.0f), std::make_pair (100.0f, 110.0f));
    EXPECT_EQ (inspectedMarkerCorners (598.0f, 100.0f, 500.0f), std::make_pair (590.0f, 600.0f));
    EXPECT_EQ (inspectedMarkerCorners (300.0f, 100.0f, 500.0f), std::make_pair (295.0f, 305.0f));
}
