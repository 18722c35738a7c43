#pragma once

#include <juce_core/juce_core.h>

namespace tamril::overlays
{
// Where the program runs and at which rate and block size: the facts the
// About line, the settings overlay's audio caption and the diagnostics
// report print.
struct HostEnvironment
{
    bool standalone = false; // its own application, not inside a plug-in host
    double sampleRate = 0.0; // Hz; not above 0 when unknown
    int blockSize = 0;       // samples; below 1 when unknown

    // "48000 Hz": the rate as a number without fixed decimals, "44100 Hz"
    // when not above 0.
    juce::String rateText() const;

    // The About overlay's environment line, e.g.
    // "Standalone (64-bit)  •  48000 Hz / 256 smp".
    juce::String aboutLine() const;

    // The settings overlay's caption, e.g.
    // "Standalone  |  48000 Hz  |  256 samples".
    juce::String settingsCaption() const;

    // A number without fixed decimals: "48000", "44100.5".
    static juce::String plainNumber (double value);
};
} // namespace tamril::overlays
