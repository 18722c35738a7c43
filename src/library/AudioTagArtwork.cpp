// The decoding half of AudioTagExtractor: it needs the graphics module, so
// it is built into the app library while the tag parsers stay plain.

#include "library/AudioTagExtractor.h"
#include "library/LibraryImages.h"

#include <juce_graphics/juce_graphics.h>

bool AudioTagExtractor::extractArtwork (const juce::File& audioFile, juce::Image& image, const juce::File& saveTo)
{
    juce::MemoryBlock picture;
    if (!extractArtworkData (audioFile, picture))
        return false;

    // Refused before decoding when the picture is larger than any cover.
    auto decoded = tamril::library::decodePicture (picture.getData(), picture.getSize());
    if (!decoded.isValid())
        return false;
    image = decoded;

    if (saveTo != juce::File())
    {
        juce::JPEGImageFormat jpeg;
        jpeg.setQuality (0.92f);
        tamril::library::writePictureFile (saveTo, image, jpeg);
    }
    return true;
}
