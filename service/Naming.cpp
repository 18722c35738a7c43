/*
 * Cleans names that come from outside so they can go into object keys, folder names and addresses,
 * checks song names, and draws random hex digits. An object key is a prefix given by the caller
 * plus the cleaned file name, and the song name is later cut back out of that key. The cleaning
 * therefore has to leave a name that the song name check still accepts.
 */
#include "Naming.h"

#include <random>

namespace tamril::service::naming
{
namespace
{
bool isControl (juce::juce_wchar c)
{
    return c < 0x20 || c == 0x7f;
}
} // namespace

juce::String cleanFileName (const juce::String& fileName)
{
    juce::String out;
    for (auto p = fileName.getCharPointer(); !p.isEmpty(); ++p)
    {
        const auto c = *p;
        // One dot at most in a row, so no song name cut from the key holds "..".
        if (c == '.' && out.endsWithChar ('.'))
            continue;
        out += (c == '/' || c == '\\' || isControl (c)) ? juce::juce_wchar ('_') : c;
    }
    // The cut can expose a space at the new end, so the text is trimmed again after the byte
    // limit. A name of spaces ends up empty and becomes "audio".
    out = out.trim().substring (0, 200);
    // Held to 200 bytes as well: a song name cut from the key must stay
    // within the 255 bytes a song name may have, whatever the script.
    while (out.getNumBytesAsUTF8() > 200)
        out = out.dropLastCharacters (1);
    out = out.trim();
    return out.isEmpty() ? juce::String ("audio") : out;
}

juce::String objectKey (const juce::String& hexPrefix, const juce::String& fileName)
{
    return "uploads/" + hexPrefix + "_" + cleanFileName (fileName);
}

juce::String songNameFromKey (const juce::String& key)
{
    auto last = key.fromLastOccurrenceOf ("/", false, false);
    if (!key.containsChar ('/'))
        last = key;
    // The hex prefix stays in the name: "uploads/1a2b3c4d_My.Song.wav" gives "1a2b3c4d_My.Song".
    if (last.containsChar ('.'))
        last = last.upToLastOccurrenceOf (".", false, false);
    return last;
}

juce::String songFolderName (const juce::String& fileName)
{
    auto base = fileName.fromLastOccurrenceOf ("/", false, false).fromLastOccurrenceOf ("\\", false, false);
    // A dot in first place is no extension: ".wav" keeps its text here and loses the dot below,
    // giving "wav" instead of "Untitled".
    if (base.lastIndexOfChar ('.') > 0)
        base = base.upToLastOccurrenceOf (".", false, false);

    juce::String out;
    for (auto p = base.getCharPointer(); !p.isEmpty(); ++p)
    {
        const auto c = *p;
        out += (isControl (c) || juce::String ("<>:\"/\\|?*").containsChar (c)) ? juce::juce_wchar ('_') : c;
    }
    out = out.trim();
    // Spaces go together with the dots, or a dot behind a space would survive: ". .a" becomes
    // ".a", then "a".
    while (out.startsWithChar ('.'))
        out = out.substring (1).trimStart();
    while (out.endsWithChar ('.'))
        out = out.dropLastCharacters (1).trimEnd();
    out = out.substring (0, 120).trim();
    return out.isEmpty() ? juce::String ("Untitled") : out;
}

bool isValidSongName (const juce::String& name)
{
    if (name.isEmpty() || name.getNumBytesAsUTF8() > 255 || name.contains ("..") || name.containsChar ('/') || name.containsChar ('\\'))
        return false;
    for (auto p = name.getCharPointer(); !p.isEmpty(); ++p)
        if (isControl (*p))
            return false;
    return true;
}

juce::String percentEncode (const juce::String& text)
{
    juce::String out;
    const char* utf8 = text.toRawUTF8();
    for (size_t i = 0; utf8[i] != 0; ++i)
    {
        const auto c = (unsigned char)utf8[i];
        // The test against 0x80 keeps bytes of a multi-byte character from passing as letters: "é"
        // is written as "%C3%A9".
        if (juce::CharacterFunctions::isLetterOrDigit ((char)c) && c < 0x80)
            out += (char)c;
        else if (c == '-' || c == '_' || c == '.' || c == '~')
            out += (char)c;
        else
            out += "%" + juce::String::toHexString ((int)c).toUpperCase().paddedLeft ('0', 2);
    }
    return out;
}

juce::String randomHex (int digits)
{
    // Many request threads draw names at once: one generator per thread.
    thread_local std::mt19937_64 generator{std::random_device{}()};
    static const char* hex = "0123456789abcdef";
    juce::String out;
    // The low four bits pick one of 16 digits; a count of zero or less gives an empty string.
    for (int i = 0; i < digits; ++i)
        out += hex[generator() & 15];
    return out;
}
} // namespace tamril::service::naming
