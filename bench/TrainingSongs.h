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
    bool validation = false;   // a song on the kits set aside for validation
    bool withoutDrums = false; // the trainer's own clips with nothing to find
};

struct TrainingSong
{
    double sampleRate = 44100.0;
    std::vector<float> mono;
    std::array<std::vector<double>, 9> hits; // analysis instrument order
    std::vector<double> beats, downbeats;
    juce::String kit;
};

// Validation kits are about one in five of each group's kits (never all of
// a group's, never none), chosen by name so the choice is the same on every
// run and every machine; training songs never play them.
bool isValidationKit (const juce::String& kitName);

// The kits songs of these groups may play, for training or for validation.
juce::StringArray kitsFor (const std::vector<int>& groups, bool validation);

// Safe to call from several threads at once.
bool renderTrainingSong (const SongRequest& request, TrainingSong& out, juce::String* error);
} // namespace tamril::test
