#pragma once

#include <juce_core/juce_core.h>

#include <array>
#include <vector>

namespace tamril::test
{
// One rendered song for the drum network's training: mono audio (as the
// service hears it) with the exact moments of every hit, beat and bar.
struct SongRequest
{
    unsigned int seed = 1;
    std::vector<int> groups; // package groups whose kits may play
    bool fullMix = false;
    double seconds = 24.0;
    bool withoutDrums = false; // the trainer's own clips with nothing to find
};

struct TrainingSong
{
    double sampleRate = 44100.0;
    std::vector<float> mono;
    std::array<std::vector<double>, 9> hits; // analysis instrument order
    std::vector<double> beats, downbeats;
};

// Safe to call from several threads at once.
bool renderTrainingSong (const SongRequest& request, TrainingSong& out, juce::String* error);
} // namespace tamril::test
