/*
 * Decodes PNG, JPEG and GIF bytes held in memory into JUCE images. PNG and JPEG go through libpng
 * and libjpeg into a plain buffer that is then copied pixel by pixel, while GIF is parsed and
 * unpacked here and written straight into the image. Data that cannot be opened as its format
 * gives a null image.
 */
#include "library/PictureDecoders.h"

#include <array>
#include <csetjmp>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

#include <jpeglib.h>
#include <png.h>

namespace tamril::library
{
namespace
{
using juce::uint8;

// One pixel of a decoded picture set as JUCE's readers set it.
void setPixel (const juce::Image::BitmapData& pixels, bool hasAlpha, int x, int y, juce::PixelARGB colour)
{
    // hasAlpha must match the image's own format, since it decides which pixel type is written at
    // this address.
    auto* dest = pixels.getPixelPointer (x, y);
    if (hasAlpha)
        reinterpret_cast<juce::PixelARGB*> (dest)->set (colour);
    else
        reinterpret_cast<juce::PixelRGB*> (dest)->set (colour);
}

// JUCE's ARGB pixels hold colours already multiplied by their alpha, while the decoders deliver
// them unmultiplied. An alpha of 255 leaves the colour as it is.
juce::PixelARGB premultiplied (uint8 a, uint8 r, uint8 g, uint8 b)
{
    juce::PixelARGB p (a, r, g, b);
    p.premultiply();
    return p;
}

//==============================================================================
// JPEG: libjpeg's fatal errors leave it through this jump.
struct JpegErrors
{
    jpeg_error_mgr manager; // first, so libjpeg's pointer to it is a pointer to this
    std::jmp_buf failed;
};

// libjpeg requires that its error_exit does not return, so this goes back to the setjmp in
// readJpeg.
[[noreturn]] void leaveJpeg (j_common_ptr info)
{
    std::longjmp (reinterpret_cast<JpegErrors*> (info->err)->failed, 1);
}

// libjpeg's standard handlers would print to stderr. Warnings do not stop the decoding, so a
// slightly damaged picture can still come out.
void ignoreJpegMessage (j_common_ptr) {}
void ignoreJpegWarning (j_common_ptr, int) {}

// Input and result of readJpeg. It lives in the caller's frame, so rgb still holds its value after
// a jump and can be freed. After a success the caller owns rgb.
struct JpegPixels
{
    const unsigned char* data = nullptr;
    unsigned long size = 0;
    int width = 0, height = 0;
    unsigned char* rgb = nullptr; // rows of R, G, B from malloc
};

// Nothing between the setjmp and the end may need a destructor: a failure
// jumps out of libjpeg straight back to the setjmp.
bool readJpeg (JpegPixels& out)
{
    jpeg_decompress_struct info;
    JpegErrors errors;
    info.err = jpeg_std_error (&errors.manager);
    errors.manager.error_exit = leaveJpeg;
    errors.manager.output_message = ignoreJpegMessage;
    errors.manager.emit_message = ignoreJpegWarning;
    jpeg_create_decompress (&info);
    // The direct call gives 0 and goes on; a later libjpeg error arrives here with 1. If it came
    // before the allocation, rgb is still null, which free accepts.
    if (setjmp (errors.failed) != 0)
    {
        jpeg_destroy_decompress (&info);
        std::free (out.rgb);
        out.rgb = nullptr;
        return false;
    }

    jpeg_mem_src (&info, out.data, out.size);
    jpeg_read_header (&info, TRUE);
    // Reading the header sets a default colour space, so RGB has to be asked for after it and
    // before the start.
    info.out_color_space = JCS_RGB;
    jpeg_start_decompress (&info);
    out.width = (int)info.output_width;
    out.height = (int)info.output_height;
    if (info.output_components == 3 && out.width > 0 && out.height > 0)
        out.rgb = static_cast<unsigned char*> (std::malloc ((size_t)out.width * (size_t)out.height * 3));
    if (out.rgb == nullptr)
    {
        jpeg_destroy_decompress (&info);
        return false;
    }
    // jpeg_read_scanlines moves output_scanline on by itself, so each round works out its row
    // address from it.
    while (info.output_scanline < info.output_height)
    {
        JSAMPROW row = out.rgb + (size_t)info.output_scanline * (size_t)out.width * 3;
        jpeg_read_scanlines (&info, &row, 1);
    }
    jpeg_finish_decompress (&info);
    jpeg_destroy_decompress (&info);
    return true;
}

//==============================================================================
// GIF: the first image, LZW-decoded with every code checked against the
// table built so far, so no chain can loop and no index leaves the palette.
class GifDecoder
{
public:
    // Only the pointer is kept, so the bytes must outlast the decoder. position just moves
    // forward, which makes one object good for one decode.
    GifDecoder (const uint8* d, size_t n)
        : data (d), size (n) {}

    juce::Image decode (int maxSide)
    {
        uint8 header[13];
        if (!read (header, sizeof (header)) || (std::memcmp (header, "GIF87a", 6) != 0 && std::memcmp (header, "GIF89a", 6) != 0))
            return {};
        // Bytes 6 to 9 are the screen's width and height, low byte first, and a zero in either is
        // refused. The picture's own size comes later, from the image descriptor.
        if ((header[6] | header[7]) == 0 || (header[8] | header[9]) == 0)
            return {};
        // An index beyond a short palette then still has a defined colour, opaque black.
        palette.fill (juce::PixelARGB (0xff, 0, 0, 0));
        // The low three bits give the number of colours: 0 means 2, and 7 means 2 << 7 = 256,
        // exactly what palette holds.
        if ((header[10] & 0x80) != 0 && !readPalette (2 << (header[10] & 7)))
            return {};

        int transparent = -1;
        for (;;)
        {
            uint8 introducer = 0;
            // ";" closes the file, so meeting it here means that no image came before it.
            if (!read (&introducer, 1) || introducer == ';')
                return {};
            if (introducer == '!')
            {
                if (!readExtension (transparent))
                    return {};
                continue;
            }
            if (introducer == ',')
                return readImage (transparent, maxSide);
            // Anything else between the blocks is skipped, as JUCE's reader does.
        }
    }

private:
    bool read (uint8* dest, size_t n)
    {
        // position never exceeds size, so this subtraction cannot wrap around, as position + n
        // could.
        if (size - position < n)
            return false;
        std::memcpy (dest, data + position, n);
        position += n;
        return true;
    }

    bool readPalette (int numColours)
    {
        for (int i = 0; i < numColours; ++i)
        {
            uint8 rgb[3];
            if (!read (rgb, 3))
                return false;
            palette[(size_t)i] = premultiplied (0xff, rgb[0], rgb[1], rgb[2]);
        }
        return true;
    }

    // One data block into dest (up to 255 bytes); its length, 0 for the
    // block that ends a sequence, -1 when the data ends first.
    int readBlock (uint8* dest)
    {
        uint8 n = 0;
        if (!read (&n, 1) || !read (dest, n))
            return -1;
        return n;
    }

    bool readExtension (int& transparent)
    {
        uint8 type = 0, block[256];
        if (!read (&type, 1))
            return false;
        int n = readBlock (block);
        // 0xF9 is the graphic control extension: bit 0 of its first byte says that the fourth byte
        // is the transparent index. Other extensions are read only to get past them.
        if (type == 0xF9 && n >= 4 && (block[0] & 1) != 0)
            transparent = block[3];
        while (n > 0)
            n = readBlock (block);
        return n == 0;
    }

    juce::Image readImage (int transparent, int maxSide)
    {
        uint8 descriptor[9];
        if (!read (descriptor, sizeof (descriptor)))
            return {};
        const int width = descriptor[4] | (descriptor[5] << 8);
        const int height = descriptor[6] | (descriptor[7] << 8);
        if (width < 1 || height < 1 || width > maxSide || height > maxSide)
            return {};
        // A local palette overwrites the global one in place, which is enough because only one
        // image is decoded.
        if ((descriptor[8] & 0x80) != 0 && !readPalette (2 << (descriptor[8] & 7)))
            return {};
        const bool interlaced = (descriptor[8] & 0x40) != 0;

        uint8 minCodeSize = 0;
        // The limit of 8 keeps clearCode at 256 or less, so each code below it fits a byte and is
        // a valid palette index.
        if (!read (&minCodeSize, 1) || minCodeSize < 1 || minCodeSize > 8)
            return {};
        // Has to follow the local palette, which could otherwise overwrite the transparent entry.
        if (transparent >= 0)
            palette[(size_t)transparent] = juce::PixelARGB (0, 0, 0, 0);

        const bool hasAlpha = transparent >= 0;
        // Cleared at the start, so pixels that a short stream never reaches are transparent, or
        // black in an image without alpha.
        juce::Image image (hasAlpha ? juce::Image::ARGB : juce::Image::RGB, width, height, true);
        const juce::Image::BitmapData pixels (image, juce::Image::BitmapData::writeOnly);
        int x = 0, y = 0, pass = 0, step = interlaced ? 8 : 1;
        bool full = false;
        auto put = [&] (int index)
        {
            if (full)
                return;
            setPixel (pixels, hasAlpha, x, y, palette[(size_t)index]);
            if (++x < width)
                return;
            x = 0;
            y += step;
            // Interlaced rows come in four passes. At height 10 they are 0, 8, then 4, then 2, 6,
            // then 1, 3, 5, 7, 9. This is a loop because a low picture can skip a whole pass: at
            // height 3 the second would start at row 4.
            while (y >= height)
            {
                if (!interlaced || ++pass > 3)
                {
                    full = true;
                    return;
                }
                const int starts[] = {0, 4, 2, 1}, steps[] = {8, 8, 4, 2};
                y = starts[pass];
                step = steps[pass];
            }
        };

        // The codes, least significant bit first, across the data blocks.
        const int clearCode = 1 << minCodeSize, endCode = clearCode + 1;
        int codeSize = minCodeSize + 1, nextCode = clearCode + 2, previous = -1;
        uint8 first = 0;
        std::vector<juce::uint16> prefix (4096);
        // Codes have at most 12 bits, hence 4096 entries. A chain visits an entry at most once and
        // ends in one literal, so string has room for the longest.
        std::vector<uint8> suffix (4096), string (4097);
        juce::uint32 bits = 0;
        int bitCount = 0;
        uint8 block[256];
        int blockLength = 0, blockPosition = 0;
        bool dataEnded = false;

        while (!full)
        {
            // At most 11 bits are waiting when a byte is added, so bits never holds more than 19.
            while (bitCount < codeSize && !dataEnded)
            {
                if (blockPosition == blockLength)
                {
                    blockLength = readBlock (block);
                    blockPosition = 0;
                    if (blockLength <= 0)
                    {
                        dataEnded = true;
                        break;
                    }
                }
                bits |= (juce::uint32)block[blockPosition++] << bitCount;
                bitCount += 8;
            }
            if (bitCount < codeSize)
                break;
            const int code = (int)(bits & ((1u << codeSize) - 1));
            bits >>= codeSize;
            bitCount -= codeSize;

            if (code == clearCode)
            {
                // Resetting nextCode empties the table. Old entries need no wiping, since a code
                // above nextCode is refused below.
                codeSize = minCodeSize + 1;
                nextCode = clearCode + 2;
                previous = -1;
                continue;
            }
            if (code == endCode)
                break;
            // The first code after a clear stands for itself and adds no entry, as there is no
            // previous string to extend.
            if (previous < 0)
            {
                if (code >= clearCode)
                    break; // a code the empty table cannot hold
                first = (uint8)code;
                put (code);
                previous = code;
                continue;
            }
            if (code > nextCode || (code == nextCode && nextCode >= 4096))
                break; // a code the table does not hold yet

            // The code's string, last character first: each entry's prefix is
            // an older entry, so the walk ends.
            int length = 0, walk = code == nextCode ? previous : code;
            while (walk >= clearCode)
            {
                string[(size_t)length++] = suffix[(size_t)walk];
                walk = prefix[(size_t)walk];
            }
            string[(size_t)length++] = (uint8)walk;
            const auto firstOfCode = (uint8)walk;
            for (int i = length; --i >= 0;)
                put (string[(size_t)i]);
            if (code == nextCode)
                put (firstOfCode);
            first = firstOfCode;

            if (nextCode < 4096)
            {
                // The new entry is the previous string plus the first character of this one.
                // previous is below nextCode here, which is what makes every chain lead to older
                // entries.
                prefix[(size_t)nextCode] = (juce::uint16)previous;
                suffix[(size_t)nextCode] = first;
                // The width grows as soon as the table fills it: with 3-bit codes, adding entry 7
                // makes nextCode 8, and the next code has 4 bits. At 4096 entries the table stays
                // as it is until a clear code.
                if (++nextCode == (1 << codeSize) && codeSize < 12)
                    ++codeSize;
            }
            previous = code;
        }
        // A stream that ends early or holds a bad code still yields the picture decoded so far.
        return image;
    }

    const uint8* data;
    size_t size, position = 0;
    std::array<juce::PixelARGB, 256> palette;
};
} // namespace

//==============================================================================
juce::Image decodePng (const void* data, size_t size)
{
    png_image png;
    // libpng's simplified interface expects a zeroed structure with only the version set.
    std::memset (&png, 0, sizeof (png));
    png.version = PNG_IMAGE_VERSION;
    if (png_image_begin_read_from_memory (&png, data, size) == 0)
    {
        png_image_free (&png);
        return {};
    }
    // Has to be read before the next line replaces the format. The pixels are always delivered as
    // RGBA, but the image gets an alpha channel only if the file has transparency.
    const bool hasAlpha = (png.format & PNG_FORMAT_FLAG_ALPHA) != 0;
    png.format = PNG_FORMAT_RGBA;
    // PNG_IMAGE_SIZE works from png.format, so the buffer can be sized only after RGBA is set.
    std::vector<uint8> rgba (PNG_IMAGE_SIZE (png));
    const bool read = png_image_finish_read (&png, nullptr, rgba.data(), 0, nullptr) != 0;
    png_image_free (&png);
    if (!read)
        return {};

    const int width = (int)png.width, height = (int)png.height;
    juce::Image image (hasAlpha ? juce::Image::ARGB : juce::Image::RGB, width, height, false);
    const juce::Image::BitmapData pixels (image, juce::Image::BitmapData::writeOnly);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
        {
            const auto* p = rgba.data() + ((size_t)y * (size_t)width + (size_t)x) * 4;
            setPixel (pixels, image.hasAlphaChannel(), x, y, premultiplied (p[3], p[0], p[1], p[2]));
        }
    return image;
}

juce::Image decodeJpeg (const void* data, size_t size)
{
    JpegPixels jpeg;
    jpeg.data = static_cast<const unsigned char*> (data);
    jpeg.size = (unsigned long)size;
    // On failure readJpeg has already freed its buffer, so nothing is left to release here.
    if (!readJpeg (jpeg))
        return {};

    juce::Image image (juce::Image::RGB, jpeg.width, jpeg.height, false);
    {
        // The inner block ends the pixel access before the image is returned.
        const juce::Image::BitmapData pixels (image, juce::Image::BitmapData::writeOnly);
        for (int y = 0; y < jpeg.height; ++y)
            for (int x = 0; x < jpeg.width; ++x)
            {
                const auto* p = jpeg.rgb + ((size_t)y * (size_t)jpeg.width + (size_t)x) * 3;
                setPixel (pixels, image.hasAlphaChannel(), x, y, premultiplied (0xff, p[0], p[1], p[2]));
            }
    }
    std::free (jpeg.rgb);
    return image;
}

// maxSide is tested before the image is allocated; a picture wider or higher than that gives a
// null image.
juce::Image decodeGif (const void* data, size_t size, int maxSide)
{
    return GifDecoder (static_cast<const uint8*> (data), size).decode (maxSide);
}
} // namespace tamril::library
