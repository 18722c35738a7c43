/*
 * Tests a server address with one blocking request and reduces every outcome to yes or no.
 */
#include "overlays/ConnectionProbe.h"

namespace tamril::overlays
{
bool ConnectionProbe::isReachable (const juce::String& baseUrl, int timeoutMs)
{
    const auto base = baseUrl.trim();
    if (base.isEmpty())
        return false;

    int status = 0;
    auto stream = juce::URL (base + "/status")
                      .createInputStream (juce::URL::InputStreamOptions (juce::URL::ParameterHandling::inAddress)
                                              .withConnectionTimeoutMs (timeoutMs)
                                              .withStatusCode (&status));
    // An error reply such as 404 can still open a stream, so both conditions are needed.
    return stream != nullptr && status == 200;
}
} // namespace tamril::overlays
