/*
 * Gathers machine facts and formats them as text. ofThisMachine fills three fields; the caller
 * supplies the rest before toText, or their defaults are printed.
 */
#include "overlays/DiagnosticsReport.h"
#include "overlays/HostEnvironment.h"

namespace tamril::overlays
{
DiagnosticsReport DiagnosticsReport::ofThisMachine()
{
    DiagnosticsReport r;
    r.operatingSystem = juce::SystemStats::getOperatingSystemName();
    r.cpuCores = juce::SystemStats::getNumCpus();
    // Widened before multiplying, since 16384 MB is 17179869184 bytes and overflows 32 bits.
    // toText divides by the same factor to get megabytes back.
    r.memoryBytes = (juce::int64)juce::SystemStats::getMemorySizeInMegabytes() * 1048576;
    return r;
}

juce::String DiagnosticsReport::toText() const
{
    juce::String s;
    s << "=== TAMRIL System & Audio Diagnostics ===\n"
      << "Version: " << version << "\n"
      << "Format: " << (standalone ? "Standalone App" : "DAW Plugin (VST3/AU)") << "\n"
      << "OS: " << operatingSystem << "\n"
      << "CPU Cores: " << cpuCores << " | RAM: " << (memoryBytes / 1048576) << " MB\n"
      << "Sample Rate: " << HostEnvironment::plainNumber (sampleRate) << " Hz\n"
      << "Buffer Size: " << blockSize << " samples\n"
      << "Library Path: " << libraryPath << "\n"
      << "Cloud Engine: TAMRIL Cloud Engine (" << makerWebsite << ")\n"
      << "Active Track State: " << (resultsShown ? "ResultsView" : "Idle/Setup") << "\n";
    return s;
}
} // namespace tamril::overlays
