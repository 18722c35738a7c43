#pragma once

// The checks of the three tag targets (ID3v2, FLAC, MP4): the parser runs as
// the program calls it, once for the texts (extractMetadata) and once for the
// picture (extractArtworkData), and the picture is decoded as extractArtwork
// decodes it.

#include "FuzzSupport.h"

#include "library/AudioTagExtractor.h"
#include "library/LibraryImages.h"
#include "library/PictureLimits.h"

namespace tamril::fuzz
{
using TagParser = void (*) (juce::InputStream&, AudioTagExtractor::TrackMetadata*, juce::MemoryBlock*);

// A picture from a tag is either refused or an image within the limits.
inline void checkArtwork (const juce::MemoryBlock& picture)
{
    const auto image = tamril::library::decodePicture (picture.getData(), picture.getSize());
    if (!image.isValid())
        return;
    TAMRIL_FUZZ_CHECK (tamril::library::isDecodablePicture (picture.getData(), picture.getSize()));
    TAMRIL_FUZZ_CHECK (image.getWidth() >= 1 && image.getWidth() <= tamril::library::kMaxPictureSide);
    TAMRIL_FUZZ_CHECK (image.getHeight() >= 1 && image.getHeight() <= tamril::library::kMaxPictureSide);
}

inline void checkTagParser (const std::uint8_t* data, size_t size, TagParser parse)
{
    juce::MemoryInputStream in (data, size, false);

    // Every text is clean, trimmed and no longer than the bytes it came from.
    AudioTagExtractor::TrackMetadata texts;
    parse (in, &texts, nullptr);
    for (const auto* field : {&texts.artist, &texts.album, &texts.title, &texts.year})
        TAMRIL_FUZZ_CHECK (isCleanTrimmedText (*field, size));

    // A picture is never larger than the file it was found in.
    juce::MemoryBlock picture;
    parse (in, nullptr, &picture);
    TAMRIL_FUZZ_CHECK (picture.getSize() <= size);

    // Asking for both at once finds the same: what one reader looks for
    // never changes what the other finds.
    AudioTagExtractor::TrackMetadata both;
    juce::MemoryBlock bothPicture;
    parse (in, &both, &bothPicture);
    TAMRIL_FUZZ_CHECK (both.artist == texts.artist && both.album == texts.album && both.title == texts.title && both.year == texts.year);
    TAMRIL_FUZZ_CHECK (sameBytes (bothPicture, picture));

    checkArtwork (picture);
}
} // namespace tamril::fuzz
