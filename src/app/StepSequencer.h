#pragma once

#include "app/SequencerLane.h"

#include <array>

namespace tamril::engine
{
// The audio side of the step sequencer: advances the play position sample by
// sample, fires the triggers of each step into the lanes' voice rings, mixes
// the sounding voices and notes where a sequencer-mode metronome click falls.
class StepSequencer
{
public:
    static constexpr int numLanes = 9;
    static constexpr int numSteps = 32;

    struct Block
    {
        double position = 0.0;  // in steps; updated to the position after the block
        int length = 16;        // pattern length in steps
        double increment = 0.0; // steps per sample: tempo / 15 / sample rate
        bool metronomeOn = false;
        int clickHigh = -1; // out: sample of a downbeat crossing, -1 none
        int clickLow = -1;  // out: sample of another beat crossing, -1 none
    };

    // Steps per sample at a tempo: a step is a sixteenth note.
    static double incrementFor (double bpm, double sampleRate) noexcept { return bpm / 15.0 / sampleRate; }

    // Mixes into left and right (right may be null for a mono output). The
    // caller holds the sequencer lock for the whole call.
    static void render (SequencerLane* lanes, const std::array<int, numSteps>* hits, Block& block,
                        float* left, float* right, int numSamples) noexcept;

    // Which metronome click a move from prev to next (in steps) crosses:
    // -1 none, 0 a normal beat, 1 a downbeat (every 16 steps).
    static int beatCrossing (double prev, double next) noexcept;

private:
    static void mixVoices (SequencerLane& lane, float* left, float* right, int from, int to) noexcept;
};
} // namespace tamril::engine
