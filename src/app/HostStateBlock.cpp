/*
 * Wraps the session text in a one-element XML block for the host and unwraps it again; write and
 * read share the tag and attribute names, so changing either makes read return an empty string for
 * blocks already stored.
 */
#include "app/HostStateBlock.h"

namespace tamril::engine
{
void HostStateBlock::write (const juce::String& sessionJson, juce::MemoryBlock& dest)
{
    juce::XmlElement xml (tagName);
    xml.setAttribute ("version", "1");
    if (sessionJson.isNotEmpty())
        xml.setAttribute ("session_json", sessionJson);
    dest.reset();
    juce::AudioProcessor::copyXmlToBinary (xml, dest);
}

juce::String HostStateBlock::read (const void* data, int sizeInBytes)
{
    // Eight bytes hold the marker and the length, so nine is the least that can carry text.
    if (data == nullptr || sizeInBytes < 9)
        return {};
    const auto xml = juce::AudioProcessor::getXmlFromBinary (data, sizeInBytes);
    if (xml == nullptr || !xml->getTagName().equalsIgnoreCase (tagName))
        return {};
    // The attribute name must match exactly (JUCE's own lookup ignores case).
    for (int i = 0; i < xml->getNumAttributes(); ++i)
        if (xml->getAttributeName (i) == "session_json")
            return xml->getAttributeValue (i);
    return {};
}
} // namespace tamril::engine
