// MP4 boxes (M4A, MP4 and AAC files): the "ilst" items below
// moov/udta/meta, the cover art in "covr".

#include "TagChecks.h"

extern "C" int LLVMFuzzerTestOneInput (const std::uint8_t* data, size_t size)
{
    tamril::fuzz::checkTagParser (data, size, &AudioTagExtractor::Detail::parseMp4Stream);
    return 0;
}
