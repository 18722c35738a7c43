#pragma once

#include <juce_core/juce_core.h>

namespace tamril::overlays
{
// What one update check found, handed from its worker to the message thread.
// An update is offered when the reply names a latest version that is not
// empty and differs, as text, from the running version; a lower version
// counts as well (the service decides what is current).
struct UpdateCheckOutcome
{
    bool succeeded = false; // a reply stream was opened with status 200
    bool updateAvailable = false;
    juce::String currentVersion; // the running version the check was started with
    juce::String latestVersion;  // trimmed; the running version when absent or failed
    juce::String summary;
    juce::String releaseNotesUrl; // the maker's pages unless the reply names others
    juce::String downloadUrl;
    bool offerActive = false;
    juce::String offerTitle, offerDescription;
    juce::String offerUrl;
    bool automatic = false;

    // The defaults before any reply: nothing found, the maker's pages.
    static UpdateCheckOutcome defaults (const juce::String& runningVersion, bool automatic);

    // The outcome of a reply: `answered` when a stream was opened, its
    // status and body. A body that is not a JSON object leaves the defaults
    // (a success without an update). Addresses the reply names are taken only
    // when they are http or https addresses: the program opens them in the
    // browser, and a "file:" or other address from a server is never opened.
    static UpdateCheckOutcome fromReply (const juce::String& runningVersion, bool automatic, bool answered, int status,
                                         const juce::String& body);

    // Asks `baseUrl` + "/version" (GET, connection time-out `timeoutMs`) and
    // returns the outcome. Blocks; runs on a worker. At most
    // maxReplyBytes of the body are read: a longer reply is not a version
    // reply and is taken as not a JSON object.
    static UpdateCheckOutcome fetch (const juce::String& baseUrl, const juce::String& runningVersion, bool automatic,
                                     int timeoutMs = 4000);

    static constexpr int maxReplyBytes = 64 * 1024;
};
} // namespace tamril::overlays
