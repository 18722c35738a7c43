#include "library/LibraryImages.h"

#include "library/PictureLimits.h"

namespace tamril::library
{
juce::Image decodePicture (const void* data, size_t size)
{
    if (!isDecodablePicture (data, size))
        return {};
    return juce::ImageFileFormat::loadFrom (data, size);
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
