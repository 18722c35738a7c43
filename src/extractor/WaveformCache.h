#pragma once

#include <juce_core/juce_core.h>

#include <array>
#include <cstdint>
#include <optional>

// What a stored waveform picture was drawn from. The sample extractor keeps
// one picture per waveform panel and draws it again only when one of these
// values has changed since.
namespace tamril::extractor
{
struct WaveformCacheKey
{
    int width = 0, height = 0; // the panel, rounded
    int scale100 = 0;          // the display scale times 100, rounded
    int samples = 0;
    int stage = 0;                // the envelope stage being edited
    std::uint64_t generation = 0; // the buffer's change count
    float firstSample = 0.0f, middleSample = 0.0f;
    bool editPanel = false, normalisedPanel = false, reversed = false;
    // START, END, ATT, HOLD, DEC, SUS, REL and GAIN.
    std::array<double, 8> controls{};

    // The same picture: every value equal, the control values within 0.0001.
    bool sameAs (const WaveformCacheKey&) const;
};

// The labels of the normalised panel's three level guides (drawn at 0.75,
// 0.5 and 0.25 of the half height) for a buffer whose loudest sample is peak:
// the true level at each height in whole dB, "-99 dB" where it vanishes.
std::array<juce::String, 3> normalisedGuideLabels (float peak);

// What an empty waveform panel says: pick a sample while none is chosen, no
// sample when the chosen instrument has none (hasSample: what the window
// answers, when it is asked), else no audio.
juce::String emptyPanelMessage (const juce::String& currentInstrument, bool sampleMissing, std::optional<bool> hasSample);
} // namespace tamril::extractor
