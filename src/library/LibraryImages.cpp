/*
 * Turns encoded bytes into images and writes images to picture files. A file is read whole and
 * then takes the same decoding path as bytes in memory, so both meet the same limits before a
 * decoder sees them.
 */
#include "library/LibraryImages.h"

#include "library/PictureDecoders.h"
#include "library/PictureLimits.h"

namespace tamril::library
{
juce::Image decodePicture (const void* data, size_t size)
{
    if (!isDecodablePicture (data, size))
        return {};
    // Our own decoders, not JUCE's readers: see PictureDecoders.h.
    const auto* d = static_cast<const juce::uint8*> (data);
    // The check above has accepted the data, so the first byte settles the format: 0x89 is PNG,
    // 0xFF is JPEG, otherwise GIF.
    if (d[0] == 0x89)
        return decodePng (data, size);
    if (d[0] == 0xFF)
        return decodeJpeg (data, size);
    return decodeGif (data, size, kMaxPictureSide);
}

juce::Image loadPictureFile (const juce::File& file)
{
    if (!file.existsAsFile() || file.getSize() > (juce::int64)kMaxPictureBytes)
        return {};
    juce::MemoryBlock bytes;
    if (!file.loadFileAsData (bytes))
        return {};
    return decodePicture (bytes.getData(), bytes.getSize());
}

bool writePictureFile (const juce::File& target, const juce::Image& image, juce::ImageFileFormat& format)
{
    if (!image.isValid() || target.isDirectory())
        return false;
    juce::TemporaryFile temp (target, juce::TemporaryFile::useHiddenFile);
    {
        // The inner block closes the stream before the rename, since Windows can refuse to replace
        // an open file.
        juce::FileOutputStream out (temp.getFile(), 16384);
        if (!out.openedOk() || !format.writeImageToStream (image, out))
            return false;
        out.flush();
        if (out.getStatus().failed())
            return false;
    }
    return temp.overwriteTargetFileWithTemporary();
}
} // namespace tamril::library
