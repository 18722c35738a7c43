#pragma once

// Whether a detected hit of one drum lane is really another drum leaking
// into this instrument's separated stem: the other instrument has a detected
// hit at nearly the same moment and its own stem is louder there (for some
// pairs: at least as loud) than this lane's stem at the hit. For CLAP and
// SHAKER the coincidence alone decides. Hits the user added or moved never
// make another hit bleed.
//
// Levels come from a reader the caller supplies (the drum editor reads the
// lanes' waveform thumbnails), so the rule itself needs no audio.

#include "drums/DrumInstruments.h"
#include "drums/DrumNote.h"

#include <functional>
#include <vector>

namespace tamril::drums
{
constexpr double kBleedCoincidenceSeconds = 0.03; // hits this close (inclusive) coincide
constexpr double kLevelWindowBefore = 0.015;      // a hit's level is read from 15 ms before it
constexpr double kLevelWindowAfter = 0.055;       // to 55 ms after it

// The peak level of a lane's stem between two times in seconds.
using StemLevelReader = std::function<double (InstrumentLane lane, double start, double end)>;

// Each lane's hits, sorted by time.
using LaneNotes = ByLane<const std::vector<DrumNote>*>;

// True when a hit of `lane` at t is bleed from `other`: a detected hit of
// other lies within 30 ms and other's stem is louder around that hit than
// lane's stem around t (tieIsBleed: at least as loud). Each level is read
// at most once per hit involved.
bool isBleedFromLane (InstrumentLane lane, double t, InstrumentLane other, const std::vector<DrumNote>& otherNotes,
                      bool tieIsBleed, const StemLevelReader& level);

// Whether a detected hit lies within 30 ms of t.
bool hasDetectedHitNear (const std::vector<DrumNote>& notes, double t);

// The bleed predicate of each lane:
//   KICK    from SNARE or TOMS, strictly louder
//   SNARE   from KICK (at least as loud) or TOMS (strictly louder)
//   TOMS    from KICK or SNARE, at least as loud
//   CLAP    any detected KICK or TOMS hit near it
//   SHAKER  any detected SNARE hit near it
//   HI-HATS, OPEN HAT, RIDE, CRASH: never
bool isLaneHitBleed (InstrumentLane lane, double t, const LaneNotes& notes, const StemLevelReader& level);
} // namespace tamril::drums
