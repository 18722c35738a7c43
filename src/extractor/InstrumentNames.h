#pragma once

#include "analysis/PadSettings.h"

#include <juce_core/juce_core.h>

// The sample extractor's vocabulary: the one display name of each drum
// instrument, the sixteen pads and what they stand for, the hit window and
// combo id of each instrument, and the per-pad default settings. Plain
// functions of their arguments, shared by the extractor, the main window and
// the per-instrument analysis run.
namespace tamril::extractor
{
constexpr int numPads = 16;
constexpr int numVersions = 4;
constexpr int shakerPad = 7;     // present everywhere, never given a sample
constexpr int otherComboId = 10; // "PERC / OTHER"

// "Kick", "Snare", "Open Hat", "Hi-Hats", "Toms", "Clap", "Crash", "Ride" or
// "Shaker" for any spelling that contains one of them ("openhats", "C HAT 2",
// "HI-HATS"); any other name comes back unchanged.
juce::String canonicalInstrumentName (const juce::String& name);

// The pad's label ("CRASH" .. "SNARE 2"); empty outside 0..15.
juce::String padLabel (int pad);

// The name a pad loads its instrument by: "Hats" (not "Hi-Hats") for the
// closed-hat pads, the label's first word for "SPLASH" and "PERC".
juce::String padLoadingName (int pad);

// A label read as an instrument: "Kick", "Snare", "Clap", "Open Hat", "Hats",
// "Shaker", "Toms", "Crash", "Ride", else the label up to its first blank.
juce::String labelInstrumentName (const juce::String& label);

// The first pad of a name's instrument (KICK 1, SNARE 1, TOM 1, C HAT 1 ...),
// -1 when no pad plays it ("SPLASH" included).
int padIndexForInstrumentName (const juce::String& name);

// The quietest stem peak that still gives a usable sample: kick, snare and
// hats are mixed lower than cymbals and still usable.
float minValidSamplePeak (const juce::String& name);

// The combo id (1..9 in AnalysisInstrument order, 10 for anything else) and
// the hit window the extractor inspects an instrument with.
struct InstrumentMetadata
{
    int comboId;
    double preMs, postMs;
};
InstrumentMetadata instrumentMetadata (const juce::String& name);

// The combo id of an exact display or loading name ("Hats" included), 0 when
// the name is none of them.
int comboIdForExactName (const juce::String& name);

// Whether the instrument being edited rings long (crash, ride, open hat),
// judged by its name, then by the selected pad.
bool isLongDecay (const juce::String& currentInstrument, int selectedPad);

// The factory settings of a pad: its envelope follows the instrument (short
// drums, longer toms, ringing cymbals); plain defaults outside 0..15.
tamril::analysis::PadSettings padDefaults (int pad);
} // namespace tamril::extractor
