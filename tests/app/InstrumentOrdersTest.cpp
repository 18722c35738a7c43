// The three instrument orders as types: an index of one order cannot address
// another order's array, and the maps between them are the only crossing.
#include "app/PluginProcessor.h"
#include "drums/DrumInstruments.h"
#include "drums/PatternTicks.h"

#include <gtest/gtest.h>

#include <type_traits>
#include <utility>

using namespace tamril::drums;

namespace
{
// Compile-time checks test whether a subscript or an == between given types is well formed, so an
// index type that is wrongly accepted stops the build. The two runtime tests cover what types
// cannot show: that the maps between the orders undo each other and hold the expected entries, and
// that name lookups find the right lane, row and colour. The tests read only constant tables and
// lookup functions; no processor is constructed.
template <typename Array, typename Index, typename = void>
struct CanIndex : std::false_type
{
};
// Chosen only when the subscript compiles; otherwise substitution fails quietly and the false
// primary template remains. Array& makes the check use an lvalue, as real callers do.
template <typename Array, typename Index>
struct CanIndex<Array, Index, std::void_t<decltype (std::declval<Array&>()[std::declval<Index>()])>> : std::true_type
{
};

// int and std::size_t are tried too, since an array that took plain numbers would also let an
// index of the wrong order in after a cast.
template <typename Array, typename Own, typename Other1, typename Other2>
constexpr bool onlyItsOwnOrder = CanIndex<Array, Own>::value && !CanIndex<Array, Other1>::value && !CanIndex<Array, Other2>::value && !CanIndex<Array, int>::value && !CanIndex<Array, std::size_t>::value;

// The processor's lanes take an AnalysisInstrument, its sequencer a
// SequencerRow, the drum editor's tables an InstrumentLane; nothing else.
using P = VexlorAudioProcessor;
// decltype does not evaluate its operand, so naming the member through declval yields its declared
// type without creating a processor.
static_assert (onlyItsOwnOrder<decltype (std::declval<P&>().laneMute), AnalysisInstrument, InstrumentLane, SequencerRow>);
static_assert (onlyItsOwnOrder<decltype (std::declval<P&>().laneTransports), AnalysisInstrument, InstrumentLane, SequencerRow>);
static_assert (onlyItsOwnOrder<decltype (std::declval<P&>().laneEnvelope), AnalysisInstrument, InstrumentLane, SequencerRow>);
static_assert (onlyItsOwnOrder<decltype (std::declval<P&>().sequencerLanes), SequencerRow, AnalysisInstrument, InstrumentLane>);
static_assert (onlyItsOwnOrder<decltype (std::declval<P&>().sequencerHits), SequencerRow, AnalysisInstrument, InstrumentLane>);
static_assert (onlyItsOwnOrder<decltype (kLaneNames), InstrumentLane, AnalysisInstrument, SequencerRow>);
static_assert (onlyItsOwnOrder<decltype (kAnalysisKeyStems), AnalysisInstrument, InstrumentLane, SequencerRow>);
static_assert (onlyItsOwnOrder<decltype (kGmPitch), SequencerRow, AnalysisInstrument, InstrumentLane>);
static_assert (onlyItsOwnOrder<decltype (laneToAnalysis), InstrumentLane, AnalysisInstrument, SequencerRow>);
// Subscripting may yield a const reference; decay_t strips that so only the element type is
// compared.
static_assert (std::is_same_v<std::decay_t<decltype (laneToAnalysis[laneKick])>, AnalysisInstrument>);
static_assert (std::is_same_v<std::decay_t<decltype (rowToLane[rowKick])>, InstrumentLane>);

// The orders do not even compare with each other or with plain numbers.
template <typename A, typename B, typename = void>
struct CanCompare : std::false_type
{
};
template <typename A, typename B>
struct CanCompare<A, B, std::void_t<decltype (std::declval<A>() == std::declval<B>())>> : std::true_type
{
};
static_assert (!CanCompare<InstrumentLane, AnalysisInstrument>::value);
static_assert (!CanCompare<SequencerRow, int>::value);

// Together these fix kStepsPerBeat at 4, as 960 / 240 = 4.
static_assert (kTicksPerStep * kStepsPerBeat == kTicksPerBeat && kTicksPerStep == 240 && kTicksPerBeat == 960);
} // namespace

TEST (InstrumentOrders, MapsAreInversesAndCrossWhereTheOrdersDiffer)
{
    // The round trip also proves that no two analysis instruments share a lane: a shared lane
    // could lead back to only one of them.
    for (auto a : allOf<AnalysisInstrument>)
    {
        EXPECT_EQ (laneToAnalysis[analysisToLane[a]], a);
        EXPECT_EQ (rowToAnalysis (analysisToRow (a)), a);
    }
    for (auto r : allOf<SequencerRow>)
        EXPECT_EQ (laneToRow[rowToLane[r]], r);

    // The crossings that the orders make differ from the plain numbers.
    EXPECT_EQ (laneToAnalysis[laneToms], analysisToms);
    // Pins the number itself, which the typed comparison above would not notice changing.
    EXPECT_EQ (indexOf (laneToAnalysis[laneToms]), 3);
    EXPECT_EQ (laneToAnalysis[laneOpenHat], analysisOpenHats);
    EXPECT_EQ (rowToLane[rowClap], laneClap);
    EXPECT_EQ (analysisToRow (analysisHiHats), rowHiHats);
    EXPECT_STREQ (kPatternKeys[analysisToRow (analysisHiHats)], "hats");
    // The shaker row has neither key nor pitch, so code using these tables must check for null and
    // -1 first.
    EXPECT_EQ (kPatternKeys[rowShaker], nullptr);
    EXPECT_EQ (kGmPitch[rowShaker], -1);
}

TEST (InstrumentOrders, NamesAreLookedUpInTheOneTable)
{
    struct Case
    {
        const char* name;
        bool known;
        InstrumentLane lane;
        const char* colour;
    };
    // For unknown names the lane column is filler and is not compared. Their expected colour
    // equals that of the hi-hats, so a colour alone does not tell whether a name was known.
    const Case cases[] = {
        {"HI-HATS", true, laneHiHats, "#00bcd4"},
        {"SHAKER", true, laneShaker, "#20C997"},
        {"TOMS", true, laneToms, "#9C27B0"},
        {"Hi-Hats", false, laneKick, "#00bcd4"}, // a cache name is no lane name
        {"", false, laneKick, "#00bcd4"},
    };
    for (const auto& c : cases)
    {
        InstrumentLane lane{};
        EXPECT_EQ (laneForName (c.name, lane), c.known) << c.name;
        if (c.known)
        {
            EXPECT_EQ (lane, c.lane) << c.name;
            EXPECT_TRUE (isLaneNamed (c.name, c.lane));
        }
        // Runs for unknown names as well, to cover the fallback colour. The comparison is
        // case-sensitive, so the hex digits must match in case too.
        EXPECT_STREQ (laneColourForName (c.name), c.colour) << c.name;
    }

    SequencerRow row{};
    // ASSERT ends the test here on failure, so row is not compared after a failed lookup.
    ASSERT_TRUE (rowForCacheName ("Open Hat", row));
    EXPECT_EQ (row, rowOpenHat);
    EXPECT_FALSE (rowForCacheName ("Hats", row)); // the hi-hats' alias is no row name
    EXPECT_STREQ (kHiHatsCacheAlias, "Hats");
}
