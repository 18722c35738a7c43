#pragma once

#include <juce_core/juce_core.h>

namespace tamril::service
{
// The command line of tamril-analysis-service.
struct ServiceOptions
{
    juce::String host = "127.0.0.1";
    int port = 47710;
    juce::File dataFolder; // empty: the default below the user's cache folder
    juce::File portFile;   // empty: none
    juce::File modelFile;  // empty: the drum model beside the executable
    int maxJobs = 0;       // jobs queued or running at once; 0: the service's default
    bool faultInjection = false;
    bool help = false;

    // Parses the arguments (without the program name); an error text when they are wrong.
    static juce::Result parse (const juce::StringArray& args, ServiceOptions& out);

    // "$XDG_CACHE_HOME/tamril-analysis-service", else "~/.cache/tamril-analysis-service".
    static juce::File defaultDataFolder();

    static juce::String helpText();
};
} // namespace tamril::service
