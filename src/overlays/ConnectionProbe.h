#pragma once

#include <juce_core/juce_core.h>

namespace tamril::overlays
{
// The settings overlay's connection test: a GET of the base address
// followed by "/status", without a body. Only the status code is read.
struct ConnectionProbe
{
    // True when a reply stream was opened and its status is 200. A blank
    // address is never reachable and sends nothing. Blocks; runs on a worker.
    static bool isReachable (const juce::String& baseUrl, int timeoutMs = 8000);
};
} // namespace tamril::overlays
