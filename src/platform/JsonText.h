#pragma once

// JSON text from outside the program: files of the library and of the user
// application-data folder, the analysis service's replies, and the request
// bodies the local service receives. The framework's parser descends one
// level of its own stack per nesting level of the text, so a text of some
// ten thousand "[" in a row ends the whole process; a text nested deeper than
// anything of ours ever is refused before it is parsed.

#include <juce_core/juce_core.h>

namespace tamril::platform
{
// Far deeper than any document the program or the service writes (the
// session edits go seven levels down), far shallower than the stack allows.
inline constexpr int kMaxJsonNesting = 256;

// As juce::JSON::parse (text, result), but a text whose arrays and objects
// nest deeper than kMaxJsonNesting fails without being parsed (result void).
juce::Result parseJson (const juce::String& text, juce::var& result);

// As juce::JSON::parse (text): the parsed value, or a void var when the text
// is no JSON or nests too deep.
juce::var parseJson (const juce::String& text);

// A JSON value as a whole number: an integer as it is, any other value by
// the number it reads as (text by the number it starts with, true as 1),
// held to the type's range; what is no finite number gives 0. The
// framework's own conversion casts a double such as 1e300 to int, which is
// undefined.
int jsonInteger (const juce::var& value);
juce::int64 jsonInteger64 (const juce::var& value);
} // namespace tamril::platform
