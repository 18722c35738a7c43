#pragma once

// The pictures the library decodes (embedded cover art, "cover.jpg",
// "cover.png", "waveform.png") come from files of unknown origin. Their size
// is read from the encoded header before anything is decoded, so a picture
// that claims huge dimensions is refused instead of taking the memory it
// asks for.

#include <juce_core/juce_core.h>

#include <optional>

namespace tamril::library
{
inline constexpr int kMaxPictureSide = 8192;
inline constexpr size_t kMaxPictureBytes = (size_t)64 * 1024 * 1024;

struct PictureSize
{
    int width = 0, height = 0;
};

// The dimensions a PNG, JPEG or GIF header declares; nothing for any other
// or a broken header.
std::optional<PictureSize> readPictureSize (const void* data, size_t size);

// Whether encoded bytes are a picture of a known format within the limits
// above (both sides from 1 to kMaxPictureSide, at most kMaxPictureBytes).
bool isDecodablePicture (const void* data, size_t size);
} // namespace tamril::library
