#pragma once

#include <juce_core/juce_core.h>

namespace tamril::cloud
{
// The analysis service's built-in base address: the local service on loopback.
constexpr const char* kDefaultServerBaseUrl = "http://127.0.0.1:47710";

// The base address every request is sent to: TAMRIL_SERVER_URL when it is set
// and not blank, else the built-in default. Surrounding blanks and trailing
// slashes are dropped, since endpoint paths ("/status") are appended to it.
juce::String serverBaseUrlFromEnvironment();
} // namespace tamril::cloud
