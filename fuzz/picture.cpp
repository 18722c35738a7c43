// Pictures the library decodes: embedded cover art, "cover.jpg",
// "cover.png" and "waveform.png" of a project folder (PNG, JPEG or GIF).
// The size limits are read from the header before anything is decoded.

#include "FuzzSupport.h"

#include "library/LibraryImages.h"
#include "library/PictureLimits.h"

extern "C" int LLVMFuzzerTestOneInput (const std::uint8_t* data, size_t size)
{
    using namespace tamril;
    const auto declared = library::readPictureSize (data, size);
    const auto image = library::decodePicture (data, size);
    if (!image.isValid())
        return 0;

    // Only what the header check let through is decoded, and the picture
    // stays within the limits whatever the decoder made of the rest.
    TAMRIL_FUZZ_CHECK (declared.has_value());
    TAMRIL_FUZZ_CHECK (library::isDecodablePicture (data, size));
    TAMRIL_FUZZ_CHECK (image.getWidth() >= 1 && image.getWidth() <= library::kMaxPictureSide);
    TAMRIL_FUZZ_CHECK (image.getHeight() >= 1 && image.getHeight() <= library::kMaxPictureSide);
    return 0;
}
