#pragma once

// Decoders for the pictures the library takes from files of unknown origin
// (cover art, "cover.jpg", "waveform.png"). JUCE's own readers are not safe
// with damaged data here: its PNG reader answers libpng's first error with a
// handler that returns, whereupon the system's libpng jumps into a stack
// frame that is gone; its JPEG reader lets libjpeg read on after a fatal
// error; its GIF reader writes past its tables for an LZW code size above 12
// and follows code chains without end. Each of those ended the program on a
// picture a few bytes long. These decoders stop at the first error and give
// the image JUCE's readers give for a sound picture: RGB without alpha, ARGB
// (premultiplied) with it.

#include <juce_graphics/juce_graphics.h>

namespace tamril::library
{
// The picture decoded, or a null image when it is no picture of that format
// or is damaged. The caller checks the header's size limits first.
juce::Image decodePng (const void* data, size_t size);
juce::Image decodeJpeg (const void* data, size_t size);

// The first image of a GIF; a null image also when that image is larger
// than maxSide on a side.
juce::Image decodeGif (const void* data, size_t size, int maxSide);
} // namespace tamril::library
