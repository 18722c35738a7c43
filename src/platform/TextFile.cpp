/*
 * Turns the bytes of a text file into a juce::String, choosing the encoding from the byte order
 * mark: UTF-16 when there is one for it, otherwise UTF-8 with or without a mark. Both paths
 * collect code points in a zero-terminated UTF-32 buffer, replace what is malformed with U+FFFD
 * and stop at the first zero character. readTextFile() loads the file and passes its bytes to
 * decodeText().
 */
#include "platform/TextFile.h"

#include <limits>
#include <vector>

namespace tamril::platform
{
juce::String decodeText (const void* data, size_t size)
{
    const auto* bytes = static_cast<const juce::uint8*> (data);
    std::vector<juce::juce_wchar> text;
    if (size >= 2 && ((bytes[0] == 0xFF && bytes[1] == 0xFE) || (bytes[0] == 0xFE && bytes[1] == 0xFF)))
    {
        // UTF-16 of either byte order. A surrogate without its partner is
        // read as U+FFFD here, so the text reads the same once it has been
        // written back as UTF-8.
        const bool bigEndian = bytes[0] == 0xFE;
        auto unit = [&] (size_t at)
        { return bigEndian ? (juce::juce_wchar) ((bytes[at] << 8) | bytes[at + 1]) : (juce::juce_wchar) ((bytes[at + 1] << 8) | bytes[at]); };
        text.reserve (size / 2 + 1);
        // Starts behind the two-byte mark. The at + 1 < size test drops an odd last byte instead
        // of reading past the end.
        for (size_t at = 2; at + 1 < size;)
        {
            const auto c = unit (at);
            at += 2;
            if (c == 0)
                break;
            if (c >= 0xD800 && c <= 0xDBFF && at + 1 < size)
            {
                const auto low = unit (at);
                if (low >= 0xDC00 && low <= 0xDFFF)
                {
                    // For example D83D DE00 gives 0x10000 + (0x3D << 10) + 0x200 = 0x1F600.
                    text.push_back (0x10000 + ((c - 0xD800) << 10) + (low - 0xDC00));
                    at += 2;
                    continue;
                }
            }
            // Only the one unit has been consumed here, so whatever follows an unpaired high
            // surrogate is still read on its own.
            text.push_back (c >= 0xD800 && c <= 0xDFFF ? 0xFFFD : c);
        }
        text.push_back (0);
        return juce::String (juce::CharPointer_UTF32 (reinterpret_cast<const juce::CharPointer_UTF32::CharType*> (text.data())));
    }

    size_t i = 0;
    if (size >= 3 && bytes[0] == 0xEF && bytes[1] == 0xBB && bytes[2] == 0xBF)
        i = 3;

    text.reserve (size - i + 1);
    while (i < size && bytes[i] != 0)
    {
        const auto lead = bytes[i];
        int extra = 0;
        juce::juce_wchar c = lead, minimum = 0;
        if (lead >= 0x80)
        {
            if ((lead & 0xE0) == 0xC0)
                extra = 1, c = lead & 0x1F, minimum = 0x80;
            else if ((lead & 0xF0) == 0xE0)
                extra = 2, c = lead & 0x0F, minimum = 0x800;
            else if ((lead & 0xF8) == 0xF0)
                extra = 3, c = lead & 0x07, minimum = 0x10000;
            else
                extra = -1;
        }
        // A sequence cut off by the end of the data fails here, before its missing bytes are
        // touched. E2 82 AC passes and builds 0x2, 0x82, then 0x20AC.
        bool ok = extra >= 0 && i + (size_t)extra < size;
        for (int k = 1; ok && k <= extra; ++k)
        {
            const auto next = bytes[i + (size_t)k];
            ok = (next & 0xC0) == 0x80;
            c = (c << 6) | (next & 0x3F);
        }
        // The minimum rejects overlong forms: C0 AF would decode to 0x2F, below 0x80. Skipping a
        // single byte after a failure lets a valid character right behind it survive.
        if (!ok || c < minimum || c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF))
        {
            text.push_back (0xFFFD);
            ++i;
            continue;
        }
        text.push_back (c);
        i += (size_t)extra + 1;
    }
    text.push_back (0);
    return juce::String (juce::CharPointer_UTF32 (reinterpret_cast<const juce::CharPointer_UTF32::CharType*> (text.data())));
}

juce::String readTextFile (const juce::File& file)
{
    juce::MemoryBlock bytes;
    // A missing, unreadable or empty file all give an empty string, so callers cannot tell them
    // apart by the result.
    if (!file.existsAsFile() || !file.loadFileAsData (bytes))
        return {};
    return decodeText (bytes.getData(), bytes.getSize());
}
} // namespace tamril::platform
