/*
 * Trims the address before testing it, so surrounding blanks do not get it refused, and opens the
 * trimmed text.
 */
#include "overlays/WebPage.h"
#include "cloud/CloudHttp.h"
#include "platform/PlatformServices.h"

namespace tamril::overlays
{
bool openWebPage (const juce::String& address)
{
    const auto trimmed = address.trim();
    if (!cloud::isHttpAddress (trimmed))
        return false;
    return platform::PlatformServices::get().openUrl (juce::URL (trimmed));
}
} // namespace tamril::overlays
