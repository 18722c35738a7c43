/*
 * Builds the service's base address from an environment variable; a value of nothing but slashes
 * also ends as the default.
 */
#include "cloud/ServerAddress.h"

namespace tamril::cloud
{
juce::String serverBaseUrlFromEnvironment()
{
    auto url = juce::SystemStats::getEnvironmentVariable ("TAMRIL_SERVER_URL", {}).trim();
    while (url.endsWithChar ('/'))
        url = url.dropLastCharacters (1);
    return url.isNotEmpty() ? url : juce::String (kDefaultServerBaseUrl);
}
} // namespace tamril::cloud
