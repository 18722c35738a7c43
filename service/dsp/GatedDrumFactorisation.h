#pragma once

#include <vector>

namespace tamril::service
{
// Tells drums from the accompaniment in a mix whose drum hits are known, in
// particular the kick from a bass struck with it, which share the same low
// bins. A magnitude spectrogram (bins or bands) is explained (non-negative
// matrix factorisation, Kullback-Leibler divergence) as drums plus
// accompaniment: a few drum parts per class whose activations may only be
// non-zero from just before each of that class's hits until its ring time
// after, with templates learnt from the song, and free accompaniment parts
// whose activations pay for changing quickly from frame to frame. A held
// note keeps its partials; a drum is over soon after its hit, so the smooth
// parts take the notes and the gated ones the hits.
class GatedDrumFactorisation
{
public:
    struct Options
    {
        int accompanimentParts = 16;
        int partsPerDrum = 2;
        int iterations = 60;
        float smoothness = 10.0f;   // weight of the accompaniment's frame-to-frame change
        double ringSeconds = 0.06;  // how long after a hit a drum may sound
        std::vector<double> rings;  // per class, where given (else ringSeconds)
        float shareExponent = 2.0f; // the drum share is d^e / (d^e + a^e) of the two models' magnitudes
    };

    // mag: frames x bins magnitudes (row per frame), frame k centred at
    // frameCentre0 + k * frameStep seconds. hitTimes: per drum class, its
    // hits in seconds. Returns frames x bins drum shares 0..1 (magnitudes to
    // shareExponent, Wiener-style); all 0 where no class has a hit.
    // classShares, where given, receives per class of hitTimes its share of
    // the drums (frames x bins, squared magnitudes, the classes' shares adding
    // up to 1 where any drum sounds); empty for a class without hits.
    static std::vector<float> drumShare (const std::vector<float>& mag, int frames, int bins,
                                         double frameCentre0, double frameStep,
                                         const std::vector<std::vector<double>>& hitTimes,
                                         const Options& options,
                                         std::vector<std::vector<float>>* classShares = nullptr);
    static std::vector<float> drumShare (const std::vector<float>& mag, int frames, int bins,
                                         double frameCentre0, double frameStep,
                                         const std::vector<std::vector<double>>& hitTimes)
    {
        return drumShare (mag, frames, bins, frameCentre0, frameStep, hitTimes, Options{});
    }
};
} // namespace tamril::service
