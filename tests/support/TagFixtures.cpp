/*
 * Assembles tagged audio files in memory, from the innermost field outwards. Small encoders turn
 * numbers and text into byte vectors, join() strings them together, and the container functions
 * measure their finished content before putting a header in front of it, so the sizes follow from
 * the data. The functions share no state, and only write() touches the disk.
 */
#include "support/TagFixtures.h"

#include <juce_graphics/juce_graphics.h>

#include <cstring>

namespace tamril::test::tags
{
Bytes bytes (const char* text)
{
    return Bytes (text, text + std::strlen (text));
}

Bytes join (std::initializer_list<Bytes> parts)
{
    Bytes out;
    for (const auto& p : parts)
        out.insert (out.end(), p.begin(), p.end());
    return out;
}

Bytes be32 (juce::uint32 v)
{
    return {(juce::uint8) (v >> 24), (juce::uint8) (v >> 16), (juce::uint8) (v >> 8), (juce::uint8)v};
}

Bytes le32 (juce::uint32 v)
{
    return {(juce::uint8)v, (juce::uint8) (v >> 8), (juce::uint8) (v >> 16), (juce::uint8) (v >> 24)};
}

// Puts seven bits in each byte and leaves the top bit clear: 200 becomes 00 00 01 48, as 200 = 1 *
// 128 + 72. Bits above the lowest 28 are dropped.
Bytes syncSafe (juce::uint32 v)
{
    return {(juce::uint8) ((v >> 21) & 0x7f), (juce::uint8) ((v >> 14) & 0x7f), (juce::uint8) ((v >> 7) & 0x7f), (juce::uint8) (v & 0x7f)};
}

Bytes id3Frame (const char* id, const Bytes& data, int major, juce::uint8 flags2)
{
    // The size counts the data alone, not the ten header bytes. For 200 data bytes, major 4 writes
    // 00 00 01 48 and any other value 00 00 00 c8.
    const auto size = (juce::uint32)data.size();
    return join ({bytes (id), major == 4 ? syncSafe (size) : be32 (size), Bytes{0, flags2}, data});
}

Bytes id3v22Frame (const char* id, const Bytes& data)
{
    const auto size = (juce::uint32)data.size();
    // A 2.2 header has six bytes and no flags, so the id must be three characters long.
    return join ({bytes (id), Bytes{(juce::uint8) (size >> 16), (juce::uint8) (size >> 8), (juce::uint8)size}, data});
}

Bytes id3Tag (int major, juce::uint8 flags, const Bytes& frames)
{
    return join ({bytes ("ID3"), Bytes{(juce::uint8)major, 0, flags}, syncSafe ((juce::uint32)frames.size()), frames});
}

Bytes latin1 (const char* text)
{
    return join ({Bytes{0}, bytes (text)});
}

Bytes utf8 (const juce::String& text)
{
    const auto* raw = text.toRawUTF8();
    return join ({Bytes{3}, Bytes (raw, raw + text.getNumBytesAsUTF8())});
}

Bytes utf16 (std::initializer_list<juce::uint16> units, bool littleEndianBom)
{
    // Braces make this one byte of value 1; parentheses would make one zero byte.
    Bytes out{1};
    if (littleEndianBom)
        out.insert (out.end(), {0xff, 0xfe});
    else
        out.insert (out.end(), {0xfe, 0xff});
    for (auto u : units)
    {
        if (littleEndianBom)
            out.insert (out.end(), {(juce::uint8)u, (juce::uint8) (u >> 8)});
        else
            out.insert (out.end(), {(juce::uint8) (u >> 8), (juce::uint8)u});
    }
    return out;
}

Bytes apic (int pictureType, const Bytes& picture)
{
    return join ({Bytes{0}, bytes ("image/png"), Bytes{0, (juce::uint8)pictureType}, bytes ("d"), Bytes{0}, picture});
}

Bytes flacBlock (int type, const Bytes& data, bool last)
{
    const auto size = (juce::uint32)data.size();
    // The top bit marks the last block and the type sits below it: type 4 flagged last starts with
    // 0x84.
    return join ({Bytes{(juce::uint8) ((last ? 0x80 : 0) | type), (juce::uint8) (size >> 16), (juce::uint8) (size >> 8), (juce::uint8)size}, data});
}

Bytes vorbisComments (std::initializer_list<const char*> comments)
{
    // These lengths are little-endian, unlike those in FLAC's own block headers; 6 is the length
    // of "vendor".
    Bytes out = join ({le32 (6), bytes ("vendor"), le32 ((juce::uint32)comments.size())});
    for (auto* c : comments)
        out = join ({out, le32 ((juce::uint32)std::strlen (c)), bytes (c)});
    return out;
}

Bytes flacPicture (int pictureType, const Bytes& picture)
{
    // 9 and 1 are the lengths of the two strings. Width 1, height 1, depth 32 and colour count 0
    // are fixed, not read from the picture.
    return join ({be32 ((juce::uint32)pictureType), be32 (9), bytes ("image/png"), be32 (1), bytes ("d"),
                  be32 (1), be32 (1), be32 (32), be32 (0), be32 ((juce::uint32)picture.size()), picture});
}

Bytes flacStream (std::initializer_list<Bytes> blocks)
{
    // STREAMINFO is 34 zero bytes and is not flagged last, so the final block passed in must carry
    // the flag.
    Bytes out = join ({bytes ("fLaC"), flacBlock (0, Bytes (34, 0), false)});
    for (const auto& b : blocks)
        out = join ({out, b});
    return out;
}

Bytes mp4Box (const char* type, const Bytes& content)
{
    return join ({be32 ((juce::uint32) (8 + content.size())), bytes (type), content});
}

Bytes mp4Item (const char* type, const Bytes& payload)
{
    // A 5-byte payload gives a 21-byte "data" box (8 + 8 + 5) inside a 29-byte item.
    return mp4Box (type, mp4Box ("data", join ({be32 (1), be32 (0), payload})));
}

Bytes m4aFile (const Bytes& ilstItems)
{
    // "meta" has four version and flag bytes before its children.
    const auto meta = mp4Box ("meta", join ({Bytes (4, 0), mp4Box ("ilst", ilstItems)}));
    return join ({mp4Box ("ftyp", bytes ("M4A \0\0\0\0")), mp4Box ("moov", mp4Box ("udta", meta))});
}

Bytes wavWithInfo (const char* artist, const char* title)
{
    auto infoItem = [] (const char* id, const char* text)
    {
        Bytes value = bytes (text);
        value.push_back (0);
        // Terminator and padding both count in the size: "abcd" takes 5 bytes with its zero, then
        // 6.
        if (value.size() % 2 != 0)
            value.push_back (0);
        return join ({bytes (id), le32 ((juce::uint32)value.size()), value});
    };
    const Bytes samples (64, 128); // 8-bit silence
    const auto fmt = join ({bytes ("fmt "), le32 (16), Bytes{1, 0, 1, 0}, le32 (8000), le32 (8000), Bytes{1, 0, 8, 0}});
    const auto data = join ({bytes ("data"), le32 ((juce::uint32)samples.size()), samples});
    const auto infoBody = join ({bytes ("INFO"), infoItem ("IART", artist), infoItem ("INAM", title)});
    const auto list = join ({bytes ("LIST"), le32 ((juce::uint32)infoBody.size()), infoBody});
    const auto body = join ({bytes ("WAVE"), fmt, data, list});
    return join ({bytes ("RIFF"), le32 ((juce::uint32)body.size()), body});
}

Bytes pngPicture (int width, int height, juce::uint32 argb)
{
    // The image starts uncleared, so clear() has to set every pixel before encoding.
    juce::Image image (juce::Image::ARGB, width, height, false);
    image.clear (image.getBounds(), juce::Colour (argb));
    juce::MemoryOutputStream out;
    juce::PNGImageFormat().writeImageToStream (image, out);
    const auto* d = static_cast<const juce::uint8*> (out.getData());
    return Bytes (d, d + out.getDataSize());
}

bool write (const juce::File& file, const Bytes& content)
{
    file.getParentDirectory().createDirectory();
    // With empty content JUCE deletes the file instead of leaving an empty one.
    return file.replaceWithData (content.data(), content.size());
}
} // namespace tamril::test::tags
