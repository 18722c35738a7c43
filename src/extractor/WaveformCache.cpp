/*
 * Decides whether a stored waveform picture still matches its inputs, and words the labels and
 * messages drawn with it.
 */
#include "extractor/WaveformCache.h"

#include <cmath>

namespace tamril::extractor
{
bool WaveformCacheKey::sameAs (const WaveformCacheKey& o) const
{
    if (width != o.width || height != o.height || scale100 != o.scale100 || samples != o.samples || stage != o.stage || generation != o.generation || firstSample != o.firstSample || middleSample != o.middleSample || editPanel != o.editPanel || normalisedPanel != o.normalisedPanel || reversed != o.reversed)
        return false;
    for (size_t i = 0; i < controls.size(); ++i)
        if (std::abs (controls[i] - o.controls[i]) > 0.0001)
            return false;
    return true;
}

std::array<juce::String, 3> normalisedGuideLabels (float peak)
{
    // A nearly silent peak keeps gain 1, which avoids a division by zero. A peak of 0.5 gives gain
    // 2, levels 0.375, 0.25 and 0.125, and so -9, -12 and -18 dB.
    const float gain = peak > 0.0001f ? 1.0f / peak : 1.0f;
    std::array<juce::String, 3> labels;
    const float heights[] = {0.75f, 0.5f, 0.25f};
    for (size_t i = 0; i < 3; ++i)
    {
        const float level = heights[i] / gain;
        const int db = level > 0.0001f ? (int)std::lround (20.0 * std::log10 ((double)level)) : -99;
        labels[i] = juce::String (db) + " dB";
    }
    return labels;
}

juce::String emptyPanelMessage (const juce::String& currentInstrument, bool sampleMissing, std::optional<bool> hasSample)
{
    if (currentInstrument.isEmpty())
        return "[ Select a sample from the left ]";
    // An unset hasSample is not equal to false, so an unanswered question falls through to the
    // last message.
    if (sampleMissing || hasSample == std::optional<bool> (false))
        return "[ No Raw Sample Detected ]";
    return "[ No Audio Data ]";
}
} // namespace tamril::extractor
