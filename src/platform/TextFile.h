#pragma once

// Plain text from outside the program that becomes paths: the lines of the
// recent tracks and the library location, and the paths of the requests the
// local service receives. JUCE's own reading takes some
// broken byte sequences for UTF-8 (it checks a sequence's value, not its
// continuation bytes) and keeps them in the string; its strings then step
// over bytes they should not, and making a File of such a line never
// returned.

#include <juce_core/juce_core.h>

namespace tamril::platform
{
// The file's text as UTF-8 (after a byte-order mark, if any), every byte
// sequence that is no UTF-8 read as U+FFFD, up to the first zero byte. A
// file with a UTF-16 byte-order mark is read as UTF-16. Empty when the file
// cannot be read.
juce::String readTextFile (const juce::File& file);

// The same decoding of bytes already in memory.
juce::String decodeText (const void* data, size_t size);
} // namespace tamril::platform
