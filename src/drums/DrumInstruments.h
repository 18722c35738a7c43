#pragma once

// The nine drum instruments and the three orders in which the program numbers
// them. Every hand-over between the drum editor (InstrumentLane), the analysis
// file and the audio engine's lanes (AnalysisInstrument) and the step sequencer
// (SequencerRow) goes through the maps below; the orders agree only for kick,
// snare and shaker, so never index one order's array with another's number.

#include <array>
#include <cstddef>

namespace tamril::drums
{
constexpr int numInstruments = 9;

// InstrumentLane: the drum editor's lanes, undo snapshots, pattern tick lists.
enum InstrumentLane
{
    laneKick = 0, laneSnare, laneHiHats, laneOpenHat, laneRide, laneToms, laneClap, laneCrash, laneShaker
};

// AnalysisInstrument: analysis file keys, drum-stem files, the processor's lanes
// and the "editor_lanes" array of the session document.
enum AnalysisInstrument
{
    analysisKick = 0, analysisSnare, analysisHiHats, analysisToms, analysisOpenHats,
    analysisRide, analysisClaps, analysisCrash, analysisShaker
};

// SequencerRow: the 9 x 32 step grid, pattern keys, General MIDI pitches.
enum SequencerRow
{
    rowKick = 0, rowSnare, rowClap, rowHiHats, rowOpenHat, rowCrash, rowRide, rowToms, rowShaker
};

template <typename T>
using Table = std::array<T, numInstruments>;

// Index maps, listed by source index.
constexpr Table<int> analysisToLane { 0, 1, 2, 5, 3, 4, 6, 7, 8 };
constexpr Table<int> laneToAnalysis { 0, 1, 2, 4, 5, 3, 6, 7, 8 };
constexpr Table<int> rowToLane      { 0, 1, 6, 2, 3, 7, 4, 5, 8 };
constexpr Table<int> laneToRow      { 0, 1, 3, 4, 6, 7, 2, 5, 8 };

// InstrumentLane order: the lane names given to the drum editor's lanes.
constexpr Table<const char*> kLaneNames { "KICK", "SNARE", "HI-HATS", "OPEN HAT", "RIDE", "TOMS", "CLAP", "CRASH", "SHAKER" };

// InstrumentLane order: lane colours (six hex digits are opaque).
constexpr Table<const char*> kLaneColours { "#E91E63", "#FF9800", "#00bcd4", "#FFD600", "#2979FF", "#9C27B0", "#B8E986", "#E83E8C", "#20C997" };
constexpr const char* kDefaultLaneColour = "#00bcd4";

// AnalysisInstrument order: the stem of the "_peaks" and "_onset" keys.
constexpr Table<const char*> kAnalysisKeyStems { "kick", "snare", "hihats", "toms", "openhats", "ride", "claps", "crash", "shaker" };

// AnalysisInstrument order: the words that identify a drum-stem file in
// "separated_drums" (singular, plural).
constexpr Table<std::array<const char*, 2>> kDrumStemFileWords {{
    { "kick", "kicks" }, { "snare", "snares" }, { "hihat", "hi-hats" }, { "tom", "toms" },
    { "openhat", "open-hats" }, { "ride", "rides" }, { "clap", "claps" }, { "crash", "crashes" },
    { "shaker", "shakers" } }};

// SequencerRow order.
constexpr Table<const char*> kSeqInstNames   { "Kick", "Snare", "Clap", "Hi-Hats", "Open Hat", "Crash", "Ride", "Toms", "Shaker" };
constexpr Table<const char*> kRowButtonTexts { "KICK", "SNARE", "CLAP", "HI HAT", "O. HAT", "CRASH", "RIDE", "TOM", "SHAKER" };
// The shaker row has no pattern key and no General MIDI note (nullptr / -1).
constexpr Table<const char*> kPatternKeys    { "kick", "snare", "clap", "hats", "open_hat", "crash", "ride", "toms", nullptr };
constexpr Table<int>         kGmPitch        { 36, 38, 39, 42, 46, 49, 51, 45, -1 };
constexpr Table<int>         kDefaultPadIdx  { 12, 14, 8, 9, 11, 0, 1, 4, 7 };

// Sample-extractor pads 0..15 and the sequencer row each belongs to (-1 none).
constexpr std::array<const char*, 16> kPadNames { "CRASH", "RIDE", "SPLASH", "PERC", "TOM 1", "TOM 2", "TOM 3", "SHAKER",
                                                  "CLAP", "C HAT 1", "C HAT 2", "O HAT", "KICK 1", "KICK 2", "SNARE 1", "SNARE 2" };
constexpr std::array<int, 16> kPadToRow { 5, 6, -1, -1, 7, 7, 7, 8, 2, 3, 3, 4, 0, 0, 1, 1 };

// SequencerRow order: the names under which a row's one-shot is looked up in
// the processor's sample caches, tried first to last.
constexpr std::array<std::array<const char*, 7>, numInstruments> kRowSampleNames {{
    { "Kick", "KICK" },
    { "Snare", "SNARE" },
    { "Clap", "CLAP", "Claps", "CLAPS" },
    { "Hi-Hats", "Hats", "Hi-Hat", "HI HAT", "HI-HAT", "HATS" },
    { "Open Hat", "Open_Hat", "OpenHat", "O. HAT", "O HAT", "OPEN HAT", "OPEN_HAT" },
    { "Crash", "CRASH" },
    { "Ride", "RIDE" },
    { "Toms", "Tom", "TOM", "TOMS" },
    { "Shaker", "SHAKER", "Shakers", "SHAKERS" } }};

// The lane colour for a lane name; names outside the table get the default.
inline const char* laneColourForName (const char* name) noexcept
{
    for (int i = 0; i < numInstruments; ++i)
    {
        const char* a = kLaneNames[(size_t) i];
        const char* b = name;
        while (*a != 0 && *a == *b) { ++a; ++b; }
        if (*a == 0 && *b == 0)
            return kLaneColours[(size_t) i];
    }
    return kDefaultLaneColour;
}
} // namespace tamril::drums
