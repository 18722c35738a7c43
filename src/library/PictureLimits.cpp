/*
 * Finds out how large a picture claims to be from its encoded header alone. readPictureSize tries
 * PNG, then JPEG, then GIF, each recognised by its leading bytes, and isDecodablePicture holds the
 * answer against the limits. Each format reader compares offsets with size before it indexes the
 * bytes, so a truncated header gives nothing.
 */
#include "library/PictureLimits.h"

#include <cstring>

namespace tamril::library
{
namespace
{
using juce::uint8;

int readBE16 (const uint8* p)
{
    return (p[0] << 8) | p[1];
}

std::optional<PictureSize> pngSize (const uint8* d, size_t size)
{
    static const uint8 signature[] = {0x89, 'P', 'N', 'G', 0x0D, 0x0A, 0x1A, 0x0A};
    // 24 bytes reach to the end of the two big-endian sides at offsets 16 and 20, the last ones
    // read here.
    if (size < 24 || std::memcmp (d, signature, 8) != 0 || std::memcmp (d + 12, "IHDR", 4) != 0)
        return std::nullopt;
    const auto be32 = [] (const uint8* p)
    { return ((juce::uint32)p[0] << 24) | ((juce::uint32)p[1] << 16) | ((juce::uint32)p[2] << 8) | p[3]; };
    const auto w = be32 (d + 16), h = be32 (d + 20);
    // A larger value would turn negative in the cast to int.
    if (w > 0x7fffffff || h > 0x7fffffff)
        return std::nullopt;
    return PictureSize{(int)w, (int)h};
}

std::optional<PictureSize> gifSize (const uint8* d, size_t size)
{
    if (size < 10 || (std::memcmp (d, "GIF87a", 6) != 0 && std::memcmp (d, "GIF89a", 6) != 0))
        return std::nullopt;
    // GIF stores the low byte first: 0x2C 0x01 gives 300.
    return PictureSize{d[6] | (d[7] << 8), d[8] | (d[9] << 8)};
}

std::optional<PictureSize> jpegSize (const uint8* d, size_t size)
{
    if (size < 4 || d[0] != 0xFF || d[1] != 0xD8)
        return std::nullopt;
    size_t p = 2;
    while (p < size)
    {
        if (d[p] != 0xFF)
            return std::nullopt;
        while (p < size && d[p] == 0xFF) // fill bytes
            ++p;
        if (p >= size)
            return std::nullopt;
        const int marker = d[p++];
        if (marker == 0x01 || (marker >= 0xD0 && marker <= 0xD8))
            continue; // markers without a segment
        if (marker == 0xD9 || marker == 0xDA)
            return std::nullopt; // the image data begins without a frame header
        if (p + 2 > size)
            return std::nullopt;
        const int length = readBE16 (d + p);
        // The length counts its own two bytes and p stands on them, so adding it lands on the next
        // marker.
        if (length < 2 || p + (size_t)length > size)
            return std::nullopt;
        const bool frameHeader = marker >= 0xC0 && marker <= 0xCF && marker != 0xC4 && marker != 0xC8 && marker != 0xCC;
        if (frameHeader)
        {
            if (length < 7)
                return std::nullopt;
            // The height comes before the width, at offsets 3 and 5 from the length field, hence
            // the minimum of 7 above.
            return PictureSize{readBE16 (d + p + 5), readBE16 (d + p + 3)};
        }
        p += (size_t)length;
    }
    return std::nullopt;
}
} // namespace

std::optional<PictureSize> readPictureSize (const void* data, size_t size)
{
    if (data == nullptr)
        return std::nullopt;
    const auto* d = static_cast<const uint8*> (data);
    if (auto s = pngSize (d, size))
        return s;
    if (auto s = jpegSize (d, size))
        return s;
    return gifSize (d, size);
}

bool isDecodablePicture (const void* data, size_t size)
{
    if (size == 0 || size > kMaxPictureBytes)
        return false;
    const auto s = readPictureSize (data, size);
    return s.has_value() && s->width >= 1 && s->height >= 1 && s->width <= kMaxPictureSide && s->height <= kMaxPictureSide;
}
} // namespace tamril::library
