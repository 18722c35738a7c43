#pragma once

#include <juce_audio_basics/juce_audio_basics.h>

#include <array>
#include <atomic>

// One lane of the step sequencer: its one-shot and 32 voices that play it.
struct SequencerLane
{
    static constexpr int numVoices = 32;

    juce::AudioBuffer<float> oneShot;                 // empty = silent lane
    std::array<std::atomic<int>, numVoices> voicePos; // samples into the one-shot, -1 idle
    std::atomic<int> nextVoice{0};                    // next voice slot, wraps at 32

    SequencerLane()
    {
        for (auto& v : voicePos)
            v.store (-1);
    }
};
