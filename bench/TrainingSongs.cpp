#include "TrainingSongs.h"

#include "service/DrumPerformance.h"

#include <mutex>
#include <random>

namespace tamril::test
{
namespace
{
std::mutex fontsLock;
SoundFontLibrary& fonts()
{
    static SoundFontLibrary library;
    return library;
}

std::vector<Kit> kitsOf (int group)
{
    const auto fitting = fittingKits();
    const auto held = heldOutKits();
    switch (group)
    {
        case 0:
            return {fitting[3], fitting[4], fitting[5], fitting[6], held[2], held[3]};
        case 1:
            return {fitting[0], fitting[1], fitting[2]};
        default:
            return {held[0], held[1]};
    }
}
} // namespace

bool renderTrainingSong (const SongRequest& request, TrainingSong& out, juce::String* error)
{
    std::vector<Kit> kits;
    for (const int g : request.groups)
        for (auto& k : kitsOf (g))
            kits.push_back (k);
    std::mt19937 rng (request.seed);
    const auto& kit = kits[(size_t)std::uniform_int_distribution<int> (0, (int)kits.size() - 1) (rng)];
    PerformanceOptions o;
    o.seed = request.seed;
    o.bpm = std::uniform_real_distribution<double> (70.0, 180.0) (rng);
    o.swing = std::uniform_real_distribution<double> (0.0, 1.0) (rng) < 0.25 ? 0.62 : 0.5;
    o.seconds = request.seconds;
    o.firstBeat = std::uniform_real_distribution<double> (0.05, 1.0) (rng);
    o.accompaniment = request.fullMix;
    o.accompanimentDb = std::uniform_real_distribution<double> (-9.0, 3.0) (rng);
    Performance p;
    {
        // Fonts load once; rendering reads them only.
        std::lock_guard<std::mutex> guard (fontsLock);
        for (const auto& source : kit.sources)
            if (fonts().get (source.font, error) == nullptr)
                return false;
        fonts().get ("TimGM6mb.sf2", error);
        fonts().get ("MuseScore_General_Lite.sf3", error);
    }
    if (!makePerformance (kit, o, fonts(), p, error))
        return false;
    const auto& audio = request.fullMix ? p.mix : p.drums;
    out.sampleRate = p.sampleRate;
    out.mono.assign ((size_t)audio.getNumSamples(), 0.0f);
    for (int c = 0; c < audio.getNumChannels(); ++c)
        for (int i = 0; i < audio.getNumSamples(); ++i)
            out.mono[(size_t)i] += audio.getSample (c, i) / (float)audio.getNumChannels();
    out.hits = p.hits;
    out.beats = p.beats;
    out.downbeats = p.downbeats;
    return true;
}
} // namespace tamril::test
