#pragma once

// The nine drum instruments and the three orders in which the program numbers
// them. Every hand-over between the drum editor (InstrumentLane), the analysis
// file and the audio engine's lanes (AnalysisInstrument) and the step sequencer
// (SequencerRow) goes through the maps below; the orders agree only for kick,
// snare and shaker. Each order is its own type, and the tables and arrays of an
// order take only that order's index, so an index of one order cannot address
// another order's array: crossing over has to go through a map.
//
// Every spelling of an instrument the program uses lives in this header. It
// needs nothing but the standard library, so the core library, the service
// and the views all read the same tables.

#include <array>
#include <cstddef>
#include <type_traits>

namespace tamril::drums
{
constexpr int numInstruments = 9;

// InstrumentLane: the drum editor's lanes, undo snapshots, pattern tick lists.
enum class InstrumentLane : int
{
    kick = 0,
    snare,
    hiHats,
    openHat,
    ride,
    toms,
    clap,
    crash,
    shaker
};

// AnalysisInstrument: analysis file keys, drum-stem files, the processor's lanes
// and the "editor_lanes" array of the session document.
enum class AnalysisInstrument : int
{
    kick = 0,
    snare,
    hiHats,
    toms,
    openHats,
    ride,
    claps,
    crash,
    shaker
};

// SequencerRow: the 9 x 32 step grid, pattern keys, General MIDI pitches.
enum class SequencerRow : int
{
    kick = 0,
    snare,
    clap,
    hiHats,
    openHat,
    crash,
    ride,
    toms,
    shaker
};

// The short names the program uses for each instrument in each order.
inline constexpr auto laneKick = InstrumentLane::kick, laneSnare = InstrumentLane::snare,
                      laneHiHats = InstrumentLane::hiHats, laneOpenHat = InstrumentLane::openHat,
                      laneRide = InstrumentLane::ride, laneToms = InstrumentLane::toms, laneClap = InstrumentLane::clap,
                      laneCrash = InstrumentLane::crash, laneShaker = InstrumentLane::shaker;
inline constexpr auto analysisKick = AnalysisInstrument::kick, analysisSnare = AnalysisInstrument::snare,
                      analysisHiHats = AnalysisInstrument::hiHats, analysisToms = AnalysisInstrument::toms,
                      analysisOpenHats = AnalysisInstrument::openHats, analysisRide = AnalysisInstrument::ride,
                      analysisClaps = AnalysisInstrument::claps, analysisCrash = AnalysisInstrument::crash,
                      analysisShaker = AnalysisInstrument::shaker;
inline constexpr auto rowKick = SequencerRow::kick, rowSnare = SequencerRow::snare, rowClap = SequencerRow::clap,
                      rowHiHats = SequencerRow::hiHats, rowOpenHat = SequencerRow::openHat, rowCrash = SequencerRow::crash,
                      rowRide = SequencerRow::ride, rowToms = SequencerRow::toms, rowShaker = SequencerRow::shaker;

template <typename Order>
inline constexpr bool isInstrumentOrder = std::is_same_v<Order, InstrumentLane> || std::is_same_v<Order, AnalysisInstrument> || std::is_same_v<Order, SequencerRow>;

// The plain number of an index, for what is not one of this header's arrays
// (a component list, a file's array, a loop counter).
template <typename Order, typename = std::enable_if_t<isInstrumentOrder<Order>>>
constexpr int indexOf (Order o) noexcept
{
    return static_cast<int> (o);
}

// The index of an order for a plain number 0..8, where a number comes in
// from outside (a file, a session, a component); the caller checks the range.
template <typename Order, typename = std::enable_if_t<isInstrumentOrder<Order>>>
constexpr Order orderAt (int index) noexcept
{
    return static_cast<Order> (index);
}

// Every index of an order, first to last: for (auto a : allOf<AnalysisInstrument>).
template <typename Order>
constexpr std::array<Order, numInstruments> makeAllOf() noexcept
{
    std::array<Order, numInstruments> all{};
    for (int i = 0; i < numInstruments; ++i)
        all[(std::size_t)i] = static_cast<Order> (i);
    return all;
}
template <typename Order>
inline constexpr std::array<Order, numInstruments> allOf = makeAllOf<Order>();

// Nine values in one order, indexed by that order alone.
template <typename Order, typename T>
struct InstrumentArray
{
    static_assert (isInstrumentOrder<Order>, "an instrument array is indexed by one of the three orders");
    using value_type = T;
    using OrderType = Order;

    std::array<T, numInstruments> items;

    constexpr T& operator[] (Order o) noexcept { return items[(std::size_t)o]; }
    constexpr const T& operator[] (Order o) const noexcept { return items[(std::size_t)o]; }

    static constexpr std::size_t size() noexcept { return numInstruments; }
    constexpr T* data() noexcept { return items.data(); }
    constexpr const T* data() const noexcept { return items.data(); }
    constexpr auto begin() noexcept { return items.begin(); }
    constexpr auto end() noexcept { return items.end(); }
    constexpr auto begin() const noexcept { return items.begin(); }
    constexpr auto end() const noexcept { return items.end(); }
    void fill (const T& value) { items.fill (value); }

    constexpr bool operator== (const InstrumentArray& other) const { return items == other.items; }
    constexpr bool operator!= (const InstrumentArray& other) const { return items != other.items; }
};

template <typename T>
using ByLane = InstrumentArray<InstrumentLane, T>;
template <typename T>
using ByAnalysis = InstrumentArray<AnalysisInstrument, T>;
template <typename T>
using ByRow = InstrumentArray<SequencerRow, T>;

// Index maps, listed by source index.
constexpr ByAnalysis<InstrumentLane> analysisToLane{{laneKick, laneSnare, laneHiHats, laneToms, laneOpenHat, laneRide,
                                                     laneClap, laneCrash, laneShaker}};
constexpr ByLane<AnalysisInstrument> laneToAnalysis{{analysisKick, analysisSnare, analysisHiHats, analysisOpenHats,
                                                     analysisRide, analysisToms, analysisClaps, analysisCrash,
                                                     analysisShaker}};
constexpr ByRow<InstrumentLane> rowToLane{{laneKick, laneSnare, laneClap, laneHiHats, laneOpenHat, laneCrash, laneRide,
                                           laneToms, laneShaker}};
constexpr ByLane<SequencerRow> laneToRow{{rowKick, rowSnare, rowHiHats, rowOpenHat, rowRide, rowToms, rowClap, rowCrash,
                                          rowShaker}};

// The maps between analysis order and row order, through the lanes.
constexpr SequencerRow analysisToRow (AnalysisInstrument a) noexcept
{
    return laneToRow[analysisToLane[a]];
}
constexpr AnalysisInstrument rowToAnalysis (SequencerRow r) noexcept
{
    return laneToAnalysis[rowToLane[r]];
}

// InstrumentLane order: the lane names given to the drum editor's lanes.
constexpr ByLane<const char*> kLaneNames{{"KICK", "SNARE", "HI-HATS", "OPEN HAT", "RIDE", "TOMS", "CLAP", "CRASH", "SHAKER"}};

// InstrumentLane order: lane colours (six hex digits are opaque).
constexpr ByLane<const char*> kLaneColours{{"#E91E63", "#FF9800", "#00bcd4", "#FFD600", "#2979FF", "#9C27B0", "#B8E986",
                                            "#E83E8C", "#20C997"}};
constexpr const char* kDefaultLaneColour = "#00bcd4";

// AnalysisInstrument order: the stem of the "_peaks" and "_onset" keys.
constexpr ByAnalysis<const char*> kAnalysisKeyStems{{"kick", "snare", "hihats", "toms", "openhats", "ride", "claps",
                                                     "crash", "shaker"}};

// AnalysisInstrument order: the words that identify a drum-stem file in
// "separated_drums" (singular, plural).
constexpr ByAnalysis<std::array<const char*, 2>> kDrumStemFileWords{{{{"kick", "kicks"}, {"snare", "snares"}, {"hihat", "hi-hats"}, {"tom", "toms"}, {"openhat", "open-hats"}, {"ride", "rides"}, {"clap", "claps"}, {"crash", "crashes"}, {"shaker", "shakers"}}}};

// SequencerRow order. kSeqInstNames are also the keys of the processor's
// sample caches (the display names); the hi-hat entries are kept a second
// time under kHiHatsCacheAlias.
constexpr ByRow<const char*> kSeqInstNames{{"Kick", "Snare", "Clap", "Hi-Hats", "Open Hat", "Crash", "Ride", "Toms", "Shaker"}};
// SequencerRow order without the shaker: the rows that can have a sample.
constexpr std::array<const char*, numInstruments - 1> kRowInstNames{"Kick", "Snare", "Clap", "Hi-Hats", "Open Hat",
                                                                    "Crash", "Ride", "Toms"};
constexpr ByRow<const char*> kRowButtonTexts{{"KICK", "SNARE", "CLAP", "HI HAT", "O. HAT", "CRASH", "RIDE", "TOM", "SHAKER"}};
constexpr const char* kHiHatsCacheAlias = "Hats";
// SequencerRow order: the name an instrument goes by where the extractor names
// it after a pad or a choice of instrument: the name a pad loads, the summary
// instrument, the best-sample folders. Only the hi-hats differ from the
// display names above ("Hats").
constexpr ByRow<const char*> kPadInstrumentNames{{"Kick", "Snare", "Clap", kHiHatsCacheAlias, "Open Hat", "Crash", "Ride",
                                                  "Toms", "Shaker"}};
// The shaker row has no pattern key and no General MIDI note (nullptr / -1).
constexpr ByRow<const char*> kPatternKeys{{"kick", "snare", "clap", "hats", "open_hat", "crash", "ride", "toms", nullptr}};
constexpr ByRow<int> kGmPitch{{36, 38, 39, 42, 46, 49, 51, 45, -1}};
constexpr ByRow<int> kDefaultPadIdx{{12, 14, 8, 9, 11, 0, 1, 4, 7}};

// Sample-extractor pads 0..15 and the sequencer row each belongs to (-1 none).
constexpr std::array<const char*, 16> kPadNames{"CRASH", "RIDE", "SPLASH", "PERC", "TOM 1", "TOM 2", "TOM 3", "SHAKER",
                                                "CLAP", "C HAT 1", "C HAT 2", "O HAT", "KICK 1", "KICK 2", "SNARE 1", "SNARE 2"};
constexpr std::array<int, 16> kPadToRow{5, 6, -1, -1, 7, 7, 7, 8, 2, 3, 3, 4, 0, 0, 1, 1};

// The sequencer row a pad belongs to, or false for a pad outside 0..15 and
// for "SPLASH" and "PERC", which belong to none.
constexpr bool rowOfPad (int pad, SequencerRow& out) noexcept
{
    if (pad < 0 || pad >= (int)kPadToRow.size() || kPadToRow[(std::size_t)pad] < 0)
        return false;
    out = static_cast<SequencerRow> (kPadToRow[(std::size_t)pad]);
    return true;
}

// SequencerRow order: the names under which a row's one-shot is looked up in
// the processor's sample caches, tried first to last (unused slots are null).
constexpr ByRow<std::array<const char*, 7>> kRowSampleNames{{{{"Kick", "KICK"},
                                                              {"Snare", "SNARE"},
                                                              {"Clap", "CLAP", "Claps", "CLAPS"},
                                                              {"Hi-Hats", "Hats", "Hi-Hat", "HI HAT", "HI-HAT", "HATS"},
                                                              {"Open Hat", "Open_Hat", "OpenHat", "O. HAT", "O HAT", "OPEN HAT", "OPEN_HAT"},
                                                              {"Crash", "CRASH"},
                                                              {"Ride", "RIDE"},
                                                              {"Toms", "Tom", "TOM", "TOMS"},
                                                              {"Shaker", "SHAKER", "Shakers", "SHAKERS"}}}};

// SequencerRow order: the words that recognise an instrument in any spelling
// of its name (a pad label, a browser row, a cache key, a lane name), compared
// ignoring case. Unused slots are null.
constexpr ByRow<std::array<const char*, 2>> kNameWords{
    {{{"KICK"}, {"SNARE"}, {"CLAP"}, {"HAT"}, {"OPEN", "O HAT"}, {"CRASH"}, {"RIDE"}, {"TOM"}, {"SHAKER"}}}};

// The orders in which the words are tried: the first instrument whose word a
// name contains decides, so the open hat always comes before the closed one.
using NameWordOrder = std::array<SequencerRow, numInstruments>;
// Display names: "HI-HATS" is the hi-hats, "openhats" the open hat.
constexpr NameWordOrder kDisplayNameOrder{rowKick, rowSnare, rowOpenHat, rowHiHats, rowToms,
                                          rowClap, rowCrash, rowRide, rowShaker};
// A pad's label read as an instrument.
constexpr NameWordOrder kPadLabelOrder{rowKick, rowSnare, rowClap, rowOpenHat, rowHiHats,
                                       rowShaker, rowToms, rowCrash, rowRide};
// A name turned into the keys of the processor's sample caches.
constexpr NameWordOrder kCacheKeyOrder{rowOpenHat, rowHiHats, rowClap, rowCrash, rowRide,
                                       rowShaker, rowToms, rowSnare, rowKick};

// SequencerRow order: the keys under which the processor's sample caches may
// hold an instrument, tried first to last (unused slots are null).
constexpr ByRow<std::array<const char*, 8>> kCacheKeys{{{{"Kick", "KICK"},
                                                         {"Snare", "SNARE"},
                                                         {"Clap", "CLAP"},
                                                         {"Hi-Hats", kHiHatsCacheAlias, "Hi-Hat", "HI-HAT", "HI-HATS", "HATS", "C HAT 1", "C HAT 2"},
                                                         {"Open Hat", "Open_Hat", "OpenHat", "O HAT", "O. HAT"},
                                                         {"Crash", "CRASH"},
                                                         {"Ride", "RIDE"},
                                                         {"Toms", "Tom", "TOM", "TOMS"},
                                                         {"Shaker", "SHAKER"}}}};

namespace detail
{
constexpr bool sameText (const char* a, const char* b) noexcept
{
    if (a == nullptr || b == nullptr)
        return a == b;
    while (*a != 0 && *a == *b)
    {
        ++a;
        ++b;
    }
    return *a == *b;
}

constexpr char upperAscii (char c) noexcept
{
    return c >= 'a' && c <= 'z' ? (char)(c - 'a' + 'A') : c;
}

// Whether text contains word, ASCII letters compared ignoring case.
constexpr bool containsIgnoringCase (const char* text, const char* word) noexcept
{
    if (text == nullptr || word == nullptr)
        return false;
    for (; *text != 0; ++text)
    {
        const char* t = text;
        const char* w = word;
        while (*w != 0 && *t != 0 && upperAscii (*t) == upperAscii (*w))
        {
            ++t;
            ++w;
        }
        if (*w == 0)
            return true;
    }
    return *word == 0;
}
} // namespace detail

// The lane whose name this is (exact spelling), or false when none is.
constexpr bool laneForName (const char* name, InstrumentLane& out) noexcept
{
    for (auto l : allOf<InstrumentLane>)
        if (detail::sameText (kLaneNames[l], name))
        {
            out = l;
            return true;
        }
    return false;
}

// Whether the lane name names this lane (as lanes are recognised by name).
constexpr bool isLaneNamed (const char* name, InstrumentLane lane) noexcept
{
    return detail::sameText (kLaneNames[lane], name);
}

// The row whose cache name this is (exact spelling), or false when none is.
constexpr bool rowForCacheName (const char* name, SequencerRow& out) noexcept
{
    for (auto r : allOf<SequencerRow>)
        if (detail::sameText (kSeqInstNames[r], name))
        {
            out = r;
            return true;
        }
    return false;
}

// Whether name contains one of the row's words (ignoring case).
constexpr bool nameHasWordOf (const char* name, SequencerRow row) noexcept
{
    for (const char* word : kNameWords[row])
        if (word != nullptr && detail::containsIgnoringCase (name, word))
            return true;
    return false;
}

// The first instrument of `order` one of whose words the name contains, or
// false when it contains none.
constexpr bool rowForNameWords (const char* name, const NameWordOrder& order, SequencerRow& out) noexcept
{
    for (auto row : order)
        if (nameHasWordOf (name, row))
        {
            out = row;
            return true;
        }
    return false;
}

// The lane colour for a lane name; names outside the table get the default.
constexpr const char* laneColourForName (const char* name) noexcept
{
    InstrumentLane lane{};
    return laneForName (name, lane) ? kLaneColours[lane] : kDefaultLaneColour;
}
} // namespace tamril::drums
