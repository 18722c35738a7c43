/*
 * Pulls artist, album, title, year and encoded cover bytes out of an audio file by walking its
 * tags byte by byte. The two public entry points open one stream and hand it to the ID3v2, FLAC
 * and MP4 parsers in turn; a parser that does not find its own signature or box returns without
 * touching the results. Texts go into a shared record where the first non-empty value stays, so
 * the order of the parser calls sets which source wins. Pictures go into one memory block that has
 * to start empty, because the parsers take a filled block as a cover already found. Lengths are
 * widened to 64 bits or compared with the bytes remaining before a pointer moves by them.
 */
#include "library/AudioTagExtractor.h"

#include "platform/AudioFormats.h"

#include <juce_audio_formats/juce_audio_formats.h>

#include <cstring>
#include <vector>

using Detail = AudioTagExtractor::Detail;
using TrackMetadata = AudioTagExtractor::TrackMetadata;

namespace
{
using juce::uint32;
using juce::uint64;
using juce::uint8;

// The caller must have checked that four bytes are present. The casts come before the shifts
// because a uint8 promotes to signed int, where a first byte of 0x80 or more shifted by 24 would
// not fit.
uint32 readBE32 (const uint8* p)
{
    return ((uint32)p[0] << 24) | ((uint32)p[1] << 16) | ((uint32)p[2] << 8) | (uint32)p[3];
}

// Vorbis comments store their lengths least significant byte first, unlike the other formats
// parsed here: 05 00 00 00 is 5. Needs four readable bytes.
uint32 readLE32 (const uint8* p)
{
    return ((uint32)p[3] << 24) | ((uint32)p[2] << 16) | ((uint32)p[1] << 8) | (uint32)p[0];
}

// Compares raw bytes because type codes in a file carry no terminator; p must have four readable
// bytes.
bool typeIs (const uint8* p, const char* fourCC)
{
    return std::memcmp (p, fourCC, 4) == 0;
}

// Carries the rule that the first value wins. An empty value leaves the field open, so a blank tag
// does not shut out a later source.
void storeIfEmpty (juce::String& field, const juce::String& value)
{
    if (field.isEmpty())
        field = value;
}

// Code points collected one by one and turned into a string once.
struct CodePoints
{
    std::vector<juce::juce_wchar> chars;

    void add (juce::juce_wchar c)
    {
        // Zero ends a text; anything beyond Unicode is a broken character.
        if (c == 0)
            return;
        // Surrogate values are not characters by themselves, so a UTF-16 pair has to be joined
        // before it is passed in here.
        if (c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF))
            c = 0xFFFD;
        chars.push_back (c);
    }

    juce::String toString()
    {
        // The UTF-32 pointer constructor reads up to a zero, so the terminator is put into chars
        // itself. Call this once, at the end: code points added later would sit behind that zero.
        chars.push_back (0);
        return juce::String (juce::CharPointer_UTF32 (reinterpret_cast<const juce::CharPointer_UTF32::CharType*> (chars.data())));
    }
};

// Removes ID3 unsynchronisation: a 0x00 that follows 0xFF is dropped.
std::vector<uint8> removeUnsynchronisation (const uint8* data, size_t size)
{
    std::vector<uint8> out;
    out.reserve (size);
    for (size_t i = 0; i < size; ++i)
    {
        // The 0xFF is kept and the index then skips just one zero, so FF 00 00 becomes FF 00 and
        // FF 00 E0 becomes FF E0.
        out.push_back (data[i]);
        if (data[i] == 0xFF && i + 1 < size && data[i + 1] == 0x00)
            ++i;
    }
    return out;
}

// The ID3 and FLAC picture rule: a front cover (type 3) wins at once and ends
// the search; otherwise the first other picture is kept back and used only
// when the block is still empty at the end of that parser.
class PicturePicker
{
public:
    explicit PicturePicker (juce::MemoryBlock* target)
        : block (target) {}

    // Also lets the parsers skip reading or converting a picture that could not be used any more.
    // It stays true after a fallback was kept, since a front cover may still follow.
    bool wantsPictures() const noexcept { return block != nullptr && !frontFound; }

    void offer (int pictureType, const uint8* data, size_t size)
    {
        // An empty picture is refused so that it can neither end the search nor take the
        // fallback's place.
        if (!wantsPictures() || size == 0)
            return;
        if (pictureType == 3)
        {
            // The bytes are copied, here and for the fallback, because the callers pass pointers
            // into buffers that are reused or freed after the call.
            block->replaceAll (data, size);
            frontFound = true;
        }
        else if (fallback.isEmpty())
        {
            fallback.append (data, size);
        }
    }

    // Must run after the last offer(), on the paths that stop at a damaged frame or block as well;
    // otherwise a file with just a back cover, say, would yield no picture.
    void finish()
    {
        if (block != nullptr && !frontFound && !fallback.isEmpty() && block->isEmpty())
            *block = fallback;
    }

private:
    juce::MemoryBlock* block;
    juce::MemoryBlock fallback;
    bool frontFound = false;
};

//==============================================================================
// ID3v2

// Where the description of an APIC or PIC frame ends (the first byte after
// its terminator), or -1 when it has none.
juce::int64 endOfDescription (const uint8* d, size_t size, size_t start, int encoding)
{
    // Encodings 1 and 2 are UTF-16 and end with two zero bytes. Stepping by whole units from the
    // start matters: in 01 00 00 41 the two zeros belong to different characters and are no
    // terminator.
    if (encoding == 1 || encoding == 2)
    {
        for (size_t i = start; i + 1 < size; i += 2)
            if (d[i] == 0 && d[i + 1] == 0)
                return (juce::int64) (i + 2);
        return -1;
    }
    for (size_t i = start; i < size; ++i)
        if (d[i] == 0)
            return (juce::int64) (i + 1);
    return -1;
}

// Layout: encoding byte, zero-terminated MIME type, picture type, description, picture. With
// "image/png" the zero is at index 10, the type at 11 and the description starts at 12; an empty
// one-byte description puts the picture at 13.
void readApic (const uint8* d, size_t size, PicturePicker& picker)
{
    if (size < 5 || !picker.wantsPictures())
        return;
    const int encoding = d[0];
    size_t i = 1;
    while (i < size && d[i] != 0) // MIME type
        ++i;
    // The MIME loop may have run to the end without a zero; this check covers that case and a
    // missing type byte together.
    if (i + 1 >= size)
        return;
    const int type = d[i + 1];
    const auto pictureStart = endOfDescription (d, size, i + 2, encoding);
    // A description without terminator, or one that ends exactly at the frame's end, leaves no
    // picture bytes to offer.
    if (pictureStart < 0 || (size_t)pictureStart >= size)
        return;
    picker.offer (type, d + pictureStart, size - (size_t)pictureStart);
}

// The version 2.2 form has a fixed three-character format in place of the MIME type, so the type
// and the description sit at fixed offsets.
void readPic (const uint8* d, size_t size, PicturePicker& picker)
{
    if (size <= 6 || !picker.wantsPictures())
        return;
    const int encoding = d[0];
    const int type = d[4]; // after the encoding and the 3-character format
    const auto pictureStart = endOfDescription (d, size, 5, encoding);
    if (pictureStart < 0 || (size_t)pictureStart >= size)
        return;
    picker.offer (type, d + pictureStart, size - (size_t)pictureStart);
}

// The id points into the tag and has no terminator, so three or four bytes are compared according
// to threeCharIds. TPE1 and TPE2 share the artist field, and whichever comes first in the tag with
// a non-empty text fills it.
void readId3TextFrame (const char* id, const uint8* d, size_t size, TrackMetadata& m, bool threeCharIds)
{
    juce::String* field = nullptr;
    if (threeCharIds)
    {
        if (std::memcmp (id, "TP1", 3) == 0)
            field = &m.artist;
        else if (std::memcmp (id, "TAL", 3) == 0)
            field = &m.album;
        else if (std::memcmp (id, "TT2", 3) == 0)
            field = &m.title;
        else if (std::memcmp (id, "TYE", 3) == 0)
            field = &m.year;
    }
    else
    {
        if (typeIs ((const uint8*)id, "TPE1") || typeIs ((const uint8*)id, "TPE2"))
            field = &m.artist;
        else if (typeIs ((const uint8*)id, "TALB"))
            field = &m.album;
        else if (typeIs ((const uint8*)id, "TIT2"))
            field = &m.title;
        else if (typeIs ((const uint8*)id, "TDRC") || typeIs ((const uint8*)id, "TYER"))
            field = &m.year;
    }
    if (field != nullptr && field->isEmpty())
        *field = Detail::decodeId3Text (d, size).trim();
}

//==============================================================================
// FLAC

void readVorbisComments (const uint8* d, size_t size, TrackMetadata& m)
{
    if (size < 9)
        return;
    const uint64 vendorLength = readLE32 (d);
    // Kept in 64 bits so that adding a 32-bit length from the file cannot wrap round and pass the
    // bounds check below.
    uint64 p = 4 + vendorLength;
    if (p + 4 > size)
        return;
    const uint32 count = readLE32 (d + p);
    p += 4;
    // The count comes from the file and may be huge, but a pass needs at least four more bytes, so
    // the data's size bounds the loop.
    for (uint32 i = 0; i < count; ++i)
    {
        if (p + 4 > size)
            break;
        const uint64 length = readLE32 (d + p);
        p += 4;
        if (p + length > size)
            break;
        const auto comment = Detail::decodeUtf8 (d + p, (size_t)length);
        p += length;

        // Splits at the first equals sign, so "TITLE=a=b" gives the title "a=b". An entry with no
        // sign, or nothing before it, is skipped.
        const int eq = comment.indexOfChar ('=');
        if (eq < 1)
            continue;
        const auto name = comment.substring (0, eq).trim().toUpperCase();
        const auto value = comment.substring (eq + 1).trim();
        if (name == "ARTIST")
            storeIfEmpty (m.artist, value);
        else if (name == "ALBUM")
            storeIfEmpty (m.album, value);
        else if (name == "TITLE")
            storeIfEmpty (m.title, value);
        else if (name == "DATE" || name == "YEAR")
            storeIfEmpty (m.year, value);
    }
}

void readFlacPicture (const uint8* d, size_t size, PicturePicker& picker)
{
    // The fixed fields take 32 bytes: type, three lengths of 4 bytes and 16 bytes of image
    // properties. Anything under 33 has no room for a picture byte.
    if (size < 33)
        return;
    const int type = (int)readBE32 (d);
    uint64 p = 4;
    const uint64 mimeLength = readBE32 (d + p);
    p += 4 + mimeLength;
    if (p + 4 > size)
        return;
    const uint64 descriptionLength = readBE32 (d + p);
    p += 4 + descriptionLength;
    // The 16 property bytes and the data length are checked together, before p skips the former
    // and the latter is read.
    if (p + 16 + 4 > size) // width, height, depth, colours, then the data length
        return;
    p += 16;
    const uint64 dataLength = readBE32 (d + p);
    p += 4;
    if (p + dataLength > size)
        return;
    picker.offer (type, d + p, (size_t)dataLength);
}

//==============================================================================
// MP4

void readMp4Item (const uint8* item, size_t size, const uint8* type, TrackMetadata* m, juce::MemoryBlock* picture)
{
    // The picture goes to a memory block and the texts to the record, and either may be null, so
    // the target is settled before looking at the item's children.
    const bool cover = typeIs (type, "covr");
    juce::String* field = nullptr;
    if (!cover)
    {
        if (m == nullptr)
            return;
        // The literal is split because a hex escape takes in all hex digits that follow it:
        // written in one piece, the A of "ART" would become part of the escape.
        if (typeIs (type, "\xA9"
                          "ART"))
            field = &m->artist;
        else if (typeIs (type, "\xA9"
                               "alb"))
            field = &m->album;
        else if (typeIs (type, "\xA9"
                               "nam"))
            field = &m->title;
        else if (typeIs (type, "\xA9"
                               "day"))
            field = &m->year;
        else
            return;
    }
    else if (picture == nullptr || !picture->isEmpty())
    {
        return;
    }

    // The item's first "data" child; its payload follows its type indicator
    // and locale.
    size_t q = 8;
    // q never exceeds size, since a child larger than the remainder is refused below, so the
    // unsigned subtraction cannot wrap. The 16 bytes are the child's size, name, type indicator
    // and locale.
    while (size - q >= 16)
    {
        const uint32 childSize = readBE32 (item + q);
        if (childSize < 16 || childSize > size - q)
            return;
        if (typeIs (item + q + 4, "data"))
        {
            const uint8* payload = item + q + 16;
            const size_t payloadSize = childSize - 16;
            if (payloadSize == 0)
                return;
            if (cover)
                picture->append (payload, payloadSize);
            else
                storeIfEmpty (*field, Detail::decodeUtf8 (payload, payloadSize).trim());
            return;
        }
        q += childSize;
    }
}

// Recurses into the container boxes and hands other boxes to readMp4Item, which ignores types it
// does not know. The depth limit bounds the stack use for boxes nested in one another.
void walkMp4Boxes (const uint8* d, size_t size, TrackMetadata* m, juce::MemoryBlock* picture, int depth)
{
    if (depth > Detail::kMaxMp4Depth)
        return;
    size_t p = 0;
    // p stays at or below size because a box larger than the remainder ends the walk, so this
    // subtraction cannot wrap.
    while (size - p >= 8)
    {
        const uint32 boxSize = readBE32 (d + p);
        // Sizes 0 and 1 (to the end, 64-bit size) are not used inside "moov";
        // below 8 nothing sensible follows, so the walk ends.
        if (boxSize < 8 || boxSize > size - p)
            return;
        const uint8* type = d + p + 4;
        if (typeIs (type, "moov") || typeIs (type, "udta") || typeIs (type, "ilst"))
            walkMp4Boxes (d + p + 8, boxSize - 8, m, picture, depth + 1);
        else if (typeIs (type, "meta"))
        {
            // Here "meta" has four bytes of version and flags after its 8-byte header, so its
            // children start at offset 12.
            if (boxSize > 12)
                walkMp4Boxes (d + p + 12, boxSize - 12, m, picture, depth + 1);
        }
        else if (boxSize > 24)
            readMp4Item (d + p, boxSize, type, m, picture);
        p += boxSize;
    }
}

// MP4 parsing is chosen by the file name's extension, not by content; the ID3v2 and FLAC parsers
// test a signature instead.
bool isMp4Extension (const juce::File& file)
{
    const auto ext = file.getFileExtension().toLowerCase();
    return ext == ".m4a" || ext == ".mp4" || ext == ".aac";
}

// Reads exactly `size` bytes at the stream's position, refusing before any
// allocation when the stream cannot hold that many.
bool readExactly (juce::InputStream& in, std::vector<uint8>& out, juce::int64 size)
{
    // A negative total means the stream does not know its length; the read's own count then
    // decides. Callers keep the size at or below kMaxTagBytes or within 24 bits, so it fits the
    // int that read() takes.
    const auto total = in.getTotalLength();
    if (size < 0 || (total >= 0 && total - in.getPosition() < size))
        return false;
    out.resize ((size_t)size);
    return size == 0 || in.read (out.data(), (int)size) == (int)size;
}

juce::String firstReaderMetadataValue (const juce::StringPairArray& metadata, std::initializer_list<const char*> keys)
{
    const auto& names = metadata.getAllKeys();
    const auto& values = metadata.getAllValues();
    // Keys are the outer loop, so their order in the list is the priority, whatever order the
    // reader supplied. A blank value is passed over and the search goes on.
    for (auto* key : keys)
        for (int i = 0; i < names.size(); ++i)
            if (names[i].equalsIgnoreCase (key))
            {
                const auto value = values[i].trim();
                if (value.isNotEmpty())
                    return value;
            }
    return {};
}
} // namespace

//==============================================================================
juce::uint32 Detail::readSyncSafe32 (const juce::uint8* b)
{
    // The top bit of each byte is masked off: 00 00 02 01 is 2 * 128 + 1 = 257.
    return ((uint32)(b[0] & 0x7F) << 21) | ((uint32)(b[1] & 0x7F) << 14) | ((uint32)(b[2] & 0x7F) << 7) | (uint32)(b[3] & 0x7F);
}

juce::String Detail::decodeUtf8 (const juce::uint8* d, size_t size)
{
    CodePoints out;
    size_t i = 0;
    while (i < size && d[i] != 0)
    {
        const uint8 lead = d[i];
        int extra = 0;
        juce::juce_wchar c = 0, minimum = 0;
        if (lead < 0x80)
        {
            out.add (lead);
            ++i;
            continue;
        }
        // The lead byte gives the number of continuation bytes and the smallest value that needs
        // that length. C3 A9 has one extra byte: (3 << 6) | 0x29 = 0xE9.
        if ((lead & 0xE0) == 0xC0)
            extra = 1, c = lead & 0x1F, minimum = 0x80;
        else if ((lead & 0xF0) == 0xE0)
            extra = 2, c = lead & 0x0F, minimum = 0x800;
        else if ((lead & 0xF8) == 0xF0)
            extra = 3, c = lead & 0x07, minimum = 0x10000;
        else
        {
            out.add (0xFFFD);
            ++i;
            continue;
        }

        // The last continuation byte, at i + extra, must lie inside the data.
        bool ok = i + (size_t)extra < size;
        for (int k = 1; ok && k <= extra; ++k)
        {
            const uint8 next = d[i + (size_t)k];
            if ((next & 0xC0) != 0x80)
                ok = false;
            else
                c = (c << 6) | (next & 0x3F);
        }
        // The minimum rejects overlong forms such as C0 80, which would otherwise decode to zero.
        // Just one byte is skipped, so a valid character after a broken lead byte is still read.
        if (!ok || c < minimum)
        {
            out.add (0xFFFD);
            ++i;
            continue;
        }
        out.add (c);
        i += (size_t)extra + 1;
    }
    return out.toString();
}

juce::String Detail::decodeId3Text (const juce::uint8* d, size_t size)
{
    if (d == nullptr || size < 2)
        return {};
    const int encoding = d[0];
    const uint8* text = d + 1;
    size_t length = size - 1;

    if (encoding == 0 || encoding == 3)
    {
        if (encoding == 3)
            return decodeUtf8 (text, length);
        // Encoding 0 is Latin-1, whose byte values equal the Unicode code points, so no table is
        // needed.
        CodePoints out;
        for (size_t i = 0; i < length && text[i] != 0; ++i)
            out.add (text[i]);
        return out.toString();
    }
    if (encoding != 1 && encoding != 2)
        return {};

    // UTF-16 counts as big-endian unless encoding 1 brings an FF FE mark. The mark is stepped over
    // so that it does not become part of the text.
    bool littleEndian = false;
    if (encoding == 1 && length >= 2)
    {
        if (text[0] == 0xFF && text[1] == 0xFE)
            littleEndian = true, text += 2, length -= 2;
        else if (text[0] == 0xFE && text[1] == 0xFF)
            text += 2, length -= 2;
    }

    CodePoints out;
    // An odd last byte is dropped by the division, which keeps unitAt within the text.
    const size_t units = length / 2;
    auto unitAt = [&] (size_t i) -> juce::uint16
    {
        const uint8 a = text[i * 2], b = text[i * 2 + 1];
        return littleEndian ? (juce::uint16) (a | (b << 8)) : (juce::uint16) ((a << 8) | b);
    };
    for (size_t i = 0; i < units; ++i)
    {
        const auto unit = unitAt (i);
        if (unit == 0)
            break;
        if (unit >= 0xD800 && unit <= 0xDBFF && i + 1 < units)
        {
            const auto low = unitAt (i + 1);
            if (low >= 0xDC00 && low <= 0xDFFF)
            {
                // Example: D83D DE00 gives 0x10000 + (0x3D << 10) + 0x200 = 0x1F600. The extra
                // increment consumes the low half.
                out.add (0x10000 + (((juce::juce_wchar)unit - 0xD800) << 10) + ((juce::juce_wchar)low - 0xDC00));
                ++i;
                continue;
            }
        }
        out.add (unit); // a lone surrogate becomes U+FFFD in add()
    }
    return out.toString();
}

//==============================================================================
void Detail::parseId3v2 (juce::InputStream& in, TrackMetadata* m, juce::MemoryBlock* picture)
{
    if (!in.setPosition (0))
        return;
    uint8 header[10];
    if (in.read (header, 10) != 10 || std::memcmp (header, "ID3", 3) != 0)
        return;
    const int major = header[3];
    const int flags = header[5];
    // The stored size leaves out the 10 header bytes, so exactly this many bytes follow the
    // current position.
    const juce::int64 tagSize = readSyncSafe32 (header + 6);
    if (tagSize < 1 || tagSize > kMaxTagBytes)
        return;

    std::vector<uint8> body;
    if (!readExactly (in, body, tagSize))
        return;
    // Before version 2.4 the scheme covers the whole tag, so it is undone before any size or
    // offset is used. In 2.4 the frame sizes count the stored bytes, so it is undone frame by
    // frame below.
    if ((flags & 0x80) != 0 && major < 4)
        body = removeUnsynchronisation (body.data(), body.size());

    // Taken after the step above, which may replace the body's storage and shorten it.
    const uint8* d = body.data();
    const uint64 n = body.size();
    uint64 pos = 0;
    if ((flags & 0x40) != 0)
    {
        // In version 2.2 this flag means a compressed tag, for which no
        // scheme was ever defined: such a tag cannot be read.
        if (major == 2)
            return;
        if (n > 3)
        {
            // The 2.4 size is sync-safe and includes itself; the older one is a plain number
            // without its own four bytes. A stored 6 therefore skips 6 bytes in 2.4 and 10 in 2.3.
            const uint64 extended = major == 4 ? (uint64)readSyncSafe32 (d) : (uint64)readBE32 (d) + 4;
            if (extended > n)
                return;
            pos = extended;
        }
    }

    PicturePicker picker (picture);
    if (major == 2)
    {
        while (pos + 6 <= n)
        {
            // A zero where a frame id should start marks the padding, so no frames follow.
            if (d[pos] == 0)
                break;
            const auto* id = (const char*)(d + pos);
            // Version 2.2 has three-byte ids and sizes: 00 01 02 is 258, and with the 6-byte
            // header the next frame starts 264 bytes on.
            const uint64 frameSize = ((uint64)d[pos + 3] << 16) | ((uint64)d[pos + 4] << 8) | d[pos + 5];
            const uint64 end = pos + 6 + frameSize;
            if (end > n)
                break;
            const uint8* data = d + pos + 6;
            if (m != nullptr && id[0] == 'T')
                readId3TextFrame (id, data, (size_t)frameSize, *m, true);
            else if (std::memcmp (id, "PIC", 3) == 0)
                readPic (data, (size_t)frameSize, picker);
            pos = end;
        }
    }
    else
    {
        while (pos + 10 <= n)
        {
            if (d[pos] == 0)
                break;
            const auto* id = (const char*)(d + pos);
            // The 2.4 size has 7 bits per byte, the older one 8: 00 00 02 01 is 257 or 513. Using
            // the wrong reading would lose the position of the following frames.
            const uint64 frameSize = major == 4 ? (uint64)readSyncSafe32 (d + pos + 4) : (uint64)readBE32 (d + pos + 4);
            const int frameFlags = d[pos + 9];
            const uint64 end = pos + 10 + frameSize;
            if (end > n)
                break;

            const bool text = m != nullptr && id[0] == 'T';
            const bool apic = typeIs (d + pos, "APIC") && picker.wantsPictures();
            if (text || apic)
            {
                const uint8* data = d + pos + 10;
                size_t size = (size_t)frameSize;
                // Declared outside the version branch because data may point into it until the
                // frame has been read.
                std::vector<uint8> plain;
                if (major == 4)
                {
                    if ((flags & 0x80) != 0 || (frameFlags & 0x02) != 0)
                    {
                        plain = removeUnsynchronisation (data, size);
                        data = plain.data();
                        size = plain.size();
                    }
                    // These four bytes come before the content; left in place, the first of them
                    // would be taken for the encoding byte.
                    if ((frameFlags & 0x01) != 0 && size > 3) // data length indicator
                        data += 4, size -= 4;
                }
                if (text)
                    readId3TextFrame (id, data, size, *m, false);
                else
                    readApic (data, size, picker);
            }
            // Advances by the stored frame size, not by the local size, which the steps above may
            // have reduced.
            pos = end;
        }
    }
    picker.finish();
}

void Detail::parseFlac (juce::InputStream& in, TrackMetadata* m, juce::MemoryBlock* picture)
{
    if (!in.setPosition (0))
        return;
    uint8 header[10] = {};
    const int got = in.read (header, 10);
    juce::int64 start = 0;
    // A FLAC stream may sit behind an ID3v2 tag. The skip is the header's 10 bytes, the tag size,
    // and 10 more when the footer flag is set: size 257 gives 267, or 277 with a footer.
    if (got == 10 && std::memcmp (header, "ID3", 3) == 0)
        start = 10 + (juce::int64)readSyncSafe32 (header + 6) + ((header[5] & 0x10) != 0 ? 10 : 0);
    if (!in.setPosition (start))
        return;
    uint8 magic[4];
    if (in.read (magic, 4) != 4 || std::memcmp (magic, "fLaC", 4) != 0)
        return;

    PicturePicker picker (picture);
    std::vector<uint8> block;
    while (!in.isExhausted())
    {
        uint8 blockHeader[4];
        if (in.read (blockHeader, 4) != 4)
            break;
        const bool last = (blockHeader[0] & 0x80) != 0;
        const int type = blockHeader[0] & 0x7F;
        // A 24-bit length is at most 16777215, so a block stays below kMaxTagBytes without a check
        // of its own.
        const juce::int64 length = ((juce::int64)blockHeader[1] << 16) | ((juce::int64)blockHeader[2] << 8) | blockHeader[3];
        const auto blockStart = in.getPosition();

        const bool comments = type == 4 && m != nullptr && length >= 9;
        const bool pictureBlock = type == 6 && picker.wantsPictures() && length >= 33;
        if (comments || pictureBlock)
        {
            if (!readExactly (in, block, length))
                break;
            if (comments)
                readVorbisComments (block.data(), block.size(), *m);
            else
                readFlacPicture (block.data(), block.size(), picker);
        }
        // Seeks from the block's start, so skipped and read blocks both end at the next header.
        if (last || !in.setPosition (blockStart + length))
            break;
    }
    picker.finish();
}

// Walks the top-level boxes by seeking, so large media data is not loaded, and reads just the
// contents of the first "moov" within the size limit.
void Detail::parseMp4Stream (juce::InputStream& in, TrackMetadata* m, juce::MemoryBlock* picture)
{
    if (!in.setPosition (0))
        return;
    const auto total = in.getTotalLength();
    if (total < 0)
        return;
    uint64 pos = 0;
    const uint64 end = (uint64)total;
    while (end - pos >= 8)
    {
        uint8 header[16];
        if (!in.setPosition ((juce::int64)pos) || in.read (header, 8) != 8)
            return;
        uint64 size = readBE32 (header);
        uint64 headerSize = 8;
        if (size == 1)
        {
            if (in.read (header + 8, 8) != 8)
                return;
            // A 32-bit size of 1 announces a 64-bit size after the type. It counts the whole
            // 16-byte header, hence the lower bound that keeps size - headerSize from wrapping.
            size = ((uint64)readBE32 (header + 8) << 32) | readBE32 (header + 12);
            headerSize = 16;
            if (size < 16)
                return;
        }
        else if (size == 0)
        {
            // Size 0 means the box runs to the end of the file.
            size = end - pos;
        }
        else if (size < 8)
        {
            return;
        }
        if (size > end - pos)
            return;

        if (typeIs (header + 4, "moov") && size <= (uint64)kMaxTagBytes)
        {
            std::vector<uint8> content;
            // The content lies one level inside "moov", so the walk starts at depth 1;
            // parseMp4Boxes starts at 0 because its data may hold the "moov" box itself.
            if (readExactly (in, content, (juce::int64) (size - headerSize)))
                walkMp4Boxes (content.data(), content.size(), m, picture, 1);
            return;
        }
        pos += size;
    }
}

void Detail::parseMp4Boxes (const juce::uint8* data, size_t size, TrackMetadata* m, juce::MemoryBlock* picture)
{
    if (data != nullptr)
        walkMp4Boxes (data, size, m, picture, 0);
}

//==============================================================================
TrackMetadata AudioTagExtractor::extractMetadata (const juce::File& file)
{
    TrackMetadata m;
    if (!file.existsAsFile())
        return m;

    {
        juce::FileInputStream in (file);
        if (in.openedOk())
        {
            // ID3v2 runs first, so its texts take precedence over the comments of a FLAC stream
            // behind it.
            Detail::parseId3v2 (in, &m, nullptr);
            Detail::parseFlac (in, &m, nullptr);
            if (isMp4Extension (file))
                Detail::parseMp4Stream (in, &m, nullptr);
        }
    }

    // Opening a reader is left to files still without artist, album or title. A missing year alone
    // does not lead here, but it is filled in when a reader is opened anyway.
    if (m.artist.isEmpty() || m.album.isEmpty() || m.title.isEmpty())
    {
        juce::AudioFormatManager formats;
        tamril::platform::registerAudioFormats (formats);
        if (std::unique_ptr<juce::AudioFormatReader> reader{formats.createReaderFor (file)})
        {
            const auto& md = reader->metadataValues;
            storeIfEmpty (m.artist, firstReaderMetadataValue (md, {"artist", "ARTIST", "IART", "Author"}));
            storeIfEmpty (m.album, firstReaderMetadataValue (md, {"album", "ALBUM", "IPRD"}));
            storeIfEmpty (m.title, firstReaderMetadataValue (md, {"title", "TITLE", "INAM", "Name"}));
            storeIfEmpty (m.year, firstReaderMetadataValue (md, {"date", "DATE", "year", "YEAR", "ICRD"}));
        }
    }
    return m;
}

bool AudioTagExtractor::extractArtworkData (const juce::File& file, juce::MemoryBlock& picture)
{
    // Emptied first because the parsers and the checks below take a non-empty block as a picture
    // found; old contents would be reported as this file's cover.
    picture.reset();
    if (!file.existsAsFile())
        return false;
    juce::FileInputStream in (file);
    if (!in.openedOk())
        return false;

    Detail::parseId3v2 (in, nullptr, &picture);
    if (picture.isEmpty())
        Detail::parseFlac (in, nullptr, &picture);
    if (picture.isEmpty() && isMp4Extension (file))
        Detail::parseMp4Stream (in, nullptr, &picture);
    return !picture.isEmpty();
}
