#pragma once

#include <juce_audio_basics/juce_audio_basics.h>

#include <vector>

namespace tamril::test
{
// A synthetic drum loop with known hit times: kick on beats 1 and 3, snare on
// 2 and 4, closed hi-hats on every eighth note; optionally a bass line and a
// sustained pad for a full mix. Deterministic (fixed noise seed).
struct DrumLoop
{
    double sampleRate = 44100.0;
    double bpm = 120.0;
    double firstBeat = 0.3; // the first kick (beat 1 of bar 1)
    juce::AudioBuffer<float> drums, bass, pad, mix;
    std::vector<double> kicks, snares, hats; // hit times in seconds
};

struct DrumLoopOptions
{
    double seconds = 20.0;
    double bpm = 120.0;
    double sampleRate = 44100.0;
    double firstBeat = 0.3;
    int channels = 2;
    bool withBassAndPad = true;
};

DrumLoop synthesiseDrumLoop (const DrumLoopOptions& options);
} // namespace tamril::test
