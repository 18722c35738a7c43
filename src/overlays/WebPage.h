#pragma once

#include <juce_core/juce_core.h>

namespace tamril::overlays
{
// Opens a web page in the default browser. Only http and https addresses
// are opened: addresses can come from the update service, and a "file:" or
// other address from a server must never reach the desktop. Returns whether
// the page was handed to the browser.
bool openWebPage (const juce::String& address);
} // namespace tamril::overlays
