#pragma once

#include "drums/DrumInstruments.h"

#include <juce_audio_basics/juce_audio_basics.h>

#include <utility>
#include <vector>

struct SequencerLane;

namespace tamril::drums
{
// The rows whose one-shot a raw-version sync renders, each with the pad it
// renders. One pad (0..15) gives its own row, none for SPLASH and PERC; any
// other index gives the rows kick to toms (never the shaker), each from the
// selected pad where that pad belongs to the row, else from the row's
// default pad.
std::vector<std::pair<SequencerRow, int>> padsToSync (int padIndex, int selectedPad);

// Hands a render to a lane: the lane's one-shot and the render swap places
// (the old one-shot is freed later, outside the lock) and every voice
// playing at or beyond the new end stops. Call with the sequencer lock held.
// An empty render leaves the lane as it was; returns whether it was taken.
bool installOneShot (SequencerLane& lane, juce::AudioBuffer<float>& render);
} // namespace tamril::drums
