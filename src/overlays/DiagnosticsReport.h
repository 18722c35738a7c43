#pragma once

#include <juce_core/juce_core.h>

namespace tamril::overlays
{
// The system and audio report the Help menu copies to the clipboard: ten
// lines, each ending in a line feed.
struct DiagnosticsReport
{
    juce::String version = "1.0.0 (Build 2026.11)";
    bool standalone = false;
    juce::String operatingSystem;
    int cpuCores = 0; // logical processors
    juce::int64 memoryBytes = 0;
    double sampleRate = 0.0; // the processor's, as last prepared
    int blockSize = 0;
    juce::String libraryPath;
    juce::String makerWebsite;
    bool resultsShown = false;

    // The facts of this machine: operating system, processors and memory.
    static DiagnosticsReport ofThisMachine();

    juce::String toText() const;
};
} // namespace tamril::overlays
