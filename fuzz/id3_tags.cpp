// ID3v2 tags (versions 2.2 to 2.4) with their APIC and PIC pictures, as an
// imported MP3, AIFF or WAV file carries them at its start.

#include "TagChecks.h"

extern "C" int LLVMFuzzerTestOneInput (const std::uint8_t* data, size_t size)
{
    tamril::fuzz::checkTagParser (data, size, &AudioTagExtractor::Detail::parseId3v2);
    return 0;
}
