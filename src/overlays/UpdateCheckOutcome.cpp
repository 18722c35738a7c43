/*
 * Asks the update service for its version reply and turns it into a plain result. fetch() does the
 * network part and passes status and body to fromReply(), which starts from defaults() and
 * overwrites just the fields the reply supplies, so a failed check still ends with usable
 * addresses and no update.
 */
#include "overlays/UpdateCheckOutcome.h"
#include "cloud/CloudHttp.h"
#include "overlays/MakerPages.h"
#include "platform/JsonText.h"

namespace tamril::overlays
{
UpdateCheckOutcome UpdateCheckOutcome::defaults (const juce::String& runningVersion, bool isAutomatic)
{
    UpdateCheckOutcome o;
    o.currentVersion = runningVersion;
    o.latestVersion = runningVersion;
    o.releaseNotesUrl = pages::updates;
    o.downloadUrl = pages::downloads;
    o.offerUrl = pages::offers;
    o.automatic = isAutomatic;
    return o;
}

UpdateCheckOutcome UpdateCheckOutcome::fromReply (const juce::String& runningVersion, bool isAutomatic, bool answered,
                                                  int status, const juce::String& body)
{
    auto o = defaults (runningVersion, isAutomatic);
    if (!answered || status != 200)
        return o;
    o.succeeded = true;

    const auto reply = tamril::platform::parseJson (body);
    // obj points into reply, so reply has to live as long as the lambdas below use it.
    auto* obj = reply.getDynamicObject();
    if (obj == nullptr)
        return o;

    auto present = [obj] (const char* key)
    { return !obj->getProperty (key).isVoid(); };
    auto text = [obj] (const char* key)
    { return obj->getProperty (key).toString().trim(); };
    // A missing, blank or refused address leaves the default page in place.
    auto address = [&] (const char* key, juce::String& field)
    {
        if (!present (key))
            return;
        const auto value = text (key);
        if (value.isNotEmpty() && cloud::isHttpAddress (value))
            field = value;
    };

    // An empty text is taken over as well; the comparison at the end then finds no update.
    if (present ("latest_version"))
        o.latestVersion = text ("latest_version");
    if (present ("summary"))
        o.summary = text ("summary");
    address ("release_notes_url", o.releaseNotesUrl);
    address ("download_url", o.downloadUrl);
    if (present ("offer_active"))
        o.offerActive = (bool)obj->getProperty ("offer_active");
    if (present ("offer_title"))
        o.offerTitle = text ("offer_title");
    if (present ("offer_desc"))
        o.offerDescription = text ("offer_desc");
    address ("offer_url", o.offerUrl);

    // With "1.2.0" running, a reply of " 1.2.0 " is trimmed and gives no update, while "1.1.0"
    // gives one.
    o.updateAvailable = o.latestVersion.isNotEmpty() && o.latestVersion != runningVersion;
    return o;
}

UpdateCheckOutcome UpdateCheckOutcome::fetch (const juce::String& baseUrl, const juce::String& runningVersion,
                                              bool isAutomatic, int timeoutMs)
{
    if (!cloud::isHttpAddress (baseUrl))
        return defaults (runningVersion, isAutomatic);

    int status = 0;
    auto stream = juce::URL (baseUrl + "/version")
                      .createInputStream (juce::URL::InputStreamOptions (juce::URL::ParameterHandling::inAddress)
                                              .withConnectionTimeoutMs (timeoutMs)
                                              .withStatusCode (&status));
    if (stream == nullptr)
        return defaults (runningVersion, isAutomatic);

    juce::String body;
    if (status == 200)
    {
        juce::MemoryOutputStream out;
        // One byte past the limit is asked for, to tell a reply of exactly 65536 bytes, which is
        // kept, from a longer one, which leaves body empty.
        out.writeFromInputStream (*stream, maxReplyBytes + 1);
        if ((int)out.getDataSize() <= maxReplyBytes)
            body = out.toUTF8();
    }
    return fromReply (runningVersion, isAutomatic, true, status, body);
}
} // namespace tamril::overlays
