/*
 * Builds the samples of each instrument in turn and collects them in maps keyed by display name.
 * The position in the input array selects both the name and the hit list, so the two orders must
 * match.
 */
#include "analysis/AnalysisRun.h"

#include "analysis/InstrumentSamples.h"
#include "extractor/InstrumentNames.h"

namespace tamril::analysis
{
SampleCaches runAnalysisForAllInstruments (const std::array<InstrumentRunInput, 8>& inputs, double sampleRate)
{
    // Static, so the reference the lambda returns for a missing list stays valid.
    static const juce::Array<double> none;
    auto hitsOf = [&] (size_t i) -> const juce::Array<double>&
    { return inputs[i].peaks != nullptr ? *inputs[i].peaks : none; };

    SampleCaches caches;
    for (size_t i = 0; i < inputs.size(); ++i)
    {
        const juce::String name (kAnalysedInstruments[i]);
        const auto& in = inputs[i];
        if (in.stem == nullptr || in.stem->getNumSamples() == 0)
            continue;

        auto samples = buildInstrumentSamples (name, *in.stem, sampleRate, tamril::extractor::minValidSamplePeak (name),
                                               hitsOf (i), hitsOf (0), hitsOf (1), hitsOf (2), hitsOf (3),
                                               in.onset != nullptr ? *in.onset : none);
        // Skipping before anything is stored keeps the three maps in step: a key is either in all
        // of them or in none.
        if (!samples)
            continue;

        juce::Array<juce::AudioBuffer<float>> versions;
        for (auto& v : samples->versions)
            versions.add (std::move (v));
        // Both hi-hat keys receive their own copy, so the buffers are copied per key here and not
        // moved.
        juce::StringArray keys{name};
        if (name == "Hi-Hats")
            keys.add ("Hats");
        for (const auto& key : keys)
        {
            caches.raw[key] = samples->raw;
            caches.v1Times[key] = samples->v1Time;
            caches.versions[key] = versions;
        }
    }
    return caches;
}
} // namespace tamril::analysis
