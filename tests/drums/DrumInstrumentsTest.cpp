// The three instrument orders and the per-instrument tables.

#include "drums/DrumInstruments.h"
#include "drums/SnapSteps.h"
#include "drums/TrackLaneComponent.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>

using namespace tamril::drums;

namespace
{
// Pins the drum tables to values written out by hand: the index maps between analysis, lane and
// row order, the names, pitches and pads kept per instrument, the word orders that recognise a
// name, the lane colours and the snap steps. The expected values are literals, not computed from
// the tables, so a reordered enum or table entry fails here. numbers() flattens a typed map into
// plain indices so that a whole table is compared at once. The tests share no state and need no
// order.
template <typename To, typename From>
std::array<int, 9> numbers (const InstrumentArray<From, To>& map)
{
    // Nine slots, so From can have at most nine values; its indices are used as positions without
    // a check.
    std::array<int, 9> out{};
    for (auto i : allOf<From>)
        out[(size_t)indexOf (i)] = indexOf (map[i]);
    return out;
}
} // namespace

TEST (DrumInstruments, IndexMapsAreTheFourTables)
{
    // Each pair of tables must stay inverse: analysis 3 goes to lane 5 here, and entry 5 of the
    // next table leads back to 3. Changing one table means changing its partner.
    EXPECT_EQ (numbers (analysisToLane), (std::array<int, 9>{0, 1, 2, 5, 3, 4, 6, 7, 8}));
    EXPECT_EQ (numbers (laneToAnalysis), (std::array<int, 9>{0, 1, 2, 4, 5, 3, 6, 7, 8}));
    EXPECT_EQ (numbers (rowToLane), (std::array<int, 9>{0, 1, 6, 2, 3, 7, 4, 5, 8}));
    EXPECT_EQ (numbers (laneToRow), (std::array<int, 9>{0, 1, 3, 4, 6, 7, 2, 5, 8}));

    // Going over and back is the identity from the lane side too.
    for (auto l : allOf<InstrumentLane>)
    {
        EXPECT_EQ (analysisToLane[laneToAnalysis[l]], l);
        EXPECT_EQ (rowToLane[laneToRow[l]], l);
    }
}

// One row per instrument: every spelling the orders give it must name the
// same drum.
TEST (DrumInstruments, EachInstrumentKeepsItsNamesAcrossTheOrders)
{
    struct Row
    {
        InstrumentLane lane;
        const char *laneName, *keyStem, *stemWord, *rowName, *button, *patternKey;
        int gmPitch, defaultPad;
    };
    const Row rows[] = {
        {laneKick, "KICK", "kick", "kick", "Kick", "KICK", "kick", 36, 12},
        {laneSnare, "SNARE", "snare", "snare", "Snare", "SNARE", "snare", 38, 14},
        {laneHiHats, "HI-HATS", "hihats", "hihat", "Hi-Hats", "HI HAT", "hats", 42, 9},
        {laneOpenHat, "OPEN HAT", "openhats", "openhat", "Open Hat", "O. HAT", "open_hat", 46, 11},
        {laneRide, "RIDE", "ride", "ride", "Ride", "RIDE", "ride", 51, 1},
        {laneToms, "TOMS", "toms", "tom", "Toms", "TOM", "toms", 45, 4},
        {laneClap, "CLAP", "claps", "clap", "Clap", "CLAP", "clap", 39, 8},
        {laneCrash, "CRASH", "crash", "crash", "Crash", "CRASH", "crash", 49, 0},
        {laneShaker, "SHAKER", "shaker", "shaker", "Shaker", "SHAKER", nullptr, -1, 7},
    };
    for (const auto& r : rows)
    {
        SCOPED_TRACE (r.laneName);
        // The lane is the only key of a row; the other two positions come through the maps, so a
        // wrong map entry also shows up as wrong names.
        const auto a = laneToAnalysis[r.lane];
        const auto row = laneToRow[r.lane];
        EXPECT_STREQ (kLaneNames[r.lane], r.laneName);
        EXPECT_STREQ (kAnalysisKeyStems[a], r.keyStem);
        EXPECT_STREQ (kDrumStemFileWords[a][0], r.stemWord);
        EXPECT_STREQ (kSeqInstNames[row], r.rowName);
        EXPECT_STREQ (kRowButtonTexts[row], r.button);
        // EXPECT_STREQ takes two null pointers as equal but null and "" as different, so the
        // shaker's entry has to be null, not empty.
        EXPECT_STREQ (kPatternKeys[row], r.patternKey);
        EXPECT_EQ (kGmPitch[row], r.gmPitch);
        EXPECT_EQ (kDefaultPadIdx[row], r.defaultPad);
        if (row != rowShaker)
        {
            EXPECT_STREQ (kRowInstNames[(size_t)indexOf (row)], r.rowName);
        }
        EXPECT_STREQ (kRowSampleNames[row][0], r.rowName); // the display name is tried first
    }
}

// A name is recognised by the words of the instrument tables, ignoring case;
// where a name holds the words of two instruments, the order decides.
TEST (DrumInstruments, NamesAreRecognisedByTheirWords)
{
    constexpr int none = -1;
    struct Case
    {
        const char* name;
        int display, padLabel, cacheKey; // SequencerRow, or none
    };
    const int kick = indexOf (rowKick), hats = indexOf (rowHiHats), open = indexOf (rowOpenHat), clap = indexOf (rowClap),
              toms = indexOf (rowToms), shaker = indexOf (rowShaker);
    // "Clap Hat" shows the orders differ: the display and cache key orders settle on the hats, the
    // pad label order on the clap. "Shaker Tom" is the toms for display only.
    const Case cases[] = {
        {"openhats", open, open, open},
        {"O HAT", open, open, open},
        {"C HAT 2", hats, hats, hats},
        {"hi-hats", hats, hats, hats},
        {"kick_stem_2", kick, kick, kick},
        {"Clap Hat", hats, clap, hats},
        {"Shaker Tom", toms, shaker, shaker},
        {"SPLASH", none, none, none},
        {"", none, none, none},
    };
    auto find = [] (const char* name, const NameWordOrder& order)
    {
        SequencerRow row{};
        // The row counts only when the call returns true. Without this test, the zero value set
        // above would pass for a match with index 0.
        return rowForNameWords (name, order, row) ? indexOf (row) : none;
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        EXPECT_EQ (find (c.name, kDisplayNameOrder), c.display);
        EXPECT_EQ (find (c.name, kPadLabelOrder), c.padLabel);
        EXPECT_EQ (find (c.name, kCacheKeyOrder), c.cacheKey);
    }

    // Every instrument's own names lead back to it, and each order tries
    // every instrument once.
    for (auto row : allOf<SequencerRow>)
    {
        SCOPED_TRACE (kSeqInstNames[row]);
        EXPECT_EQ (find (kSeqInstNames[row], kDisplayNameOrder), indexOf (row));
        EXPECT_EQ (find (kPadInstrumentNames[row], kPadLabelOrder), indexOf (row));
        EXPECT_STREQ (kCacheKeys[row][0], kSeqInstNames[row]); // the display name is the first key
        // A count of exactly one catches a row that is missing from an order as well as one listed
        // twice.
        for (const auto* order : {&kDisplayNameOrder, &kPadLabelOrder, &kCacheKeyOrder})
            EXPECT_EQ (std::count (order->begin(), order->end(), row), 1);
    }
    EXPECT_STREQ (kPadInstrumentNames[rowHiHats], "Hats");
}

TEST (DrumInstruments, PadsBelongToTheRowsThatUseThem)
{
    // SPLASH and PERC belong to no row, and neither does a pad number outside 0..15.
    for (int pad : {2, 3, -1, 16})
    {
        SequencerRow r{};
        EXPECT_FALSE (rowOfPad (pad, r)) << pad;
    }
    // Each row's default pad leads back to that row.
    for (auto row : allOf<SequencerRow>)
    {
        SequencerRow back{};
        // Stops the test on failure, since the row compared next would mean nothing.
        ASSERT_TRUE (rowOfPad (kDefaultPadIdx[row], back)) << kSeqInstNames[row];
        EXPECT_EQ (back, row);
    }
    // A row can own more than its default pad: the hi-hats default to pad 9, yet pad 10 is theirs
    // too.
    SequencerRow r{};
    ASSERT_TRUE (rowOfPad (10, r)); // "C HAT 2"
    EXPECT_EQ (r, rowHiHats);
}

TEST (DrumInstruments, LaneColoursComeFromTheName)
{
    // Names match exactly and with case, unlike the word search: "kick", an unknown name and an
    // empty one all fall back to the hi-hats colour.
    const std::pair<const char*, juce::uint32> cases[] = {
        {"KICK", 0xffe91e63},
        {"SNARE", 0xffff9800},
        {"HI-HATS", 0xff00bcd4},
        {"OPEN HAT", 0xffffd600},
        {"RIDE", 0xff2979ff},
        {"TOMS", 0xff9c27b0},
        {"CLAP", 0xffb8e986},
        {"CRASH", 0xffe83e8c},
        {"SHAKER", 0xff20c997},
        {"COWBELL", 0xff00bcd4},
        {"kick", 0xff00bcd4},
        {"", 0xff00bcd4},
    };
    for (const auto& [name, argb] : cases)
    {
        TrackLaneComponent lane (name);
        EXPECT_EQ (lane.laneColour.getARGB(), argb) << name;
    }
    EXPECT_STREQ (laneColourForName ("COWBELL"), "#00bcd4");
}

TEST (DrumInstruments, SnapIdsGiveTheirStepInBeats)
{
    // Steps are fractions of a beat, so id 12 is four beats and id 1 gives 0. Ids just outside 1
    // to 12 fall back to 0.25, the same step as ids 6 and 8.
    const std::pair<int, double> cases[] = {{1, 0.0}, {2, 1.0 / 24}, {3, 1.0 / 16}, {4, 1.0 / 12}, {5, 1.0 / 8}, {6, 0.25}, {7, 1.0 / 6}, {8, 0.25}, {9, 1.0 / 3}, {10, 0.5}, {11, 1.0}, {12, 4.0}, {0, 0.25}, {13, 0.25}};
    for (const auto& [id, beats] : cases)
        EXPECT_DOUBLE_EQ (snapStepBeats (id), beats) << id;
    // Ids count from 1 and the choices from 0, hence the minus one; inserting a choice shifts the
    // ids after it.
    EXPECT_STREQ (TrackLaneComponent::snapChoices[(size_t)kSnapQuarterStepId - 1], "1/4 Step");
    EXPECT_STREQ (TrackLaneComponent::snapChoices[(size_t)kSnapStepId - 1], "Step");
}
