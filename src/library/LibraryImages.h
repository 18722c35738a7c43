#pragma once

// Picture files of the library: decoding within the size limits, and
// writing through a temporary file. Two workers (a scan and a finished
// download) may write the same "cover.jpg" or "waveform.png" at once; each
// writes its own temporary file and renames it over the target, so the
// file always holds one whole picture.

#include <juce_graphics/juce_graphics.h>

namespace tamril::library
{
// Encoded bytes decoded, or a null image when they are no PNG, JPEG or GIF
// within the limits of PictureLimits.h (checked before decoding).
juce::Image decodePicture (const void* data, size_t size);

// A picture file decoded within the same limits; a null image otherwise.
juce::Image loadPictureFile (const juce::File& file);

// Writes the image in the given format through a temporary file beside the
// target that replaces it only when complete. False when anything failed;
// the old file is then untouched.
bool writePictureFile (const juce::File& target, const juce::Image& image, juce::ImageFileFormat& format);
} // namespace tamril::library
