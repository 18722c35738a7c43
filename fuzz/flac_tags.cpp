// FLAC metadata blocks (Vorbis comments and PICTURE blocks), after an ID3v2
// tag where a file has one.

#include "TagChecks.h"

extern "C" int LLVMFuzzerTestOneInput (const std::uint8_t* data, size_t size)
{
    tamril::fuzz::checkTagParser (data, size, &AudioTagExtractor::Detail::parseFlac);
    return 0;
}
