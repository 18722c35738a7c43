#pragma once

#include <juce_audio_basics/juce_audio_basics.h>

namespace tamril::engine
{
// Where in a block the song-mode metronome clicks, and the synthesised click
// sounds used when no click files are found.
class MetronomeClicks
{
public:
    // Sample indices of the block at which a downbeat and a normal click
    // start; -1 = none.
    struct Placement
    {
        int high = -1, low = -1;
    };

    // 0.1 s of a decaying sine: about 1755 Hz for the downbeat, 1053 Hz for
    // the other beats.
    static juce::AudioBuffer<float> synthesise (bool downbeat, double sampleRate);

    // Clicks from the song's beat grid for the block covering start..end
    // seconds (n samples at sr). Every fourth beat, from the first, is a
    // downbeat; a later beat of the same kind in the block wins.
    static Placement fromBeatTimes (const double* beatTimes, int numBeats, double offset,
                                    double start, double end, double sampleRate, int numSamples) noexcept;

    // Clicks at a fixed tempo counted from time 0, at most one per block;
    // nothing at 30 BPM or slower.
    static Placement fromTempo (double bpm, double start, double end, double sampleRate, int numSamples) noexcept;

private:
    static int sampleIndex (double t, double start, double sampleRate, int numSamples) noexcept;
};
} // namespace tamril::engine
