#include "platform/JsonText.h"

#include <cmath>
#include <limits>

namespace tamril::platform
{
namespace
{
// The deepest nesting of arrays and objects in the text. Strings are skipped
// exactly as the parser reads them (between double or single quotes, a
// backslash taking the next character with it, one character read as the
// parser reads one), so a bracket inside one does not count; wherever the
// parser would stop at an error, this counts on, which only overstates the
// depth of a text that fails anyway.
int nestingOf (const juce::String& text)
{
    int depth = 0, deepest = 0;
    juce::juce_wchar quote = 0;
    for (auto p = text.getCharPointer(); !p.isEmpty();)
    {
        const auto c = p.getAndAdvance();
        if (quote != 0)
        {
            // One character read as the parser reads it: stepping by the
            // lead byte alone could pass the end of a text that holds bytes
            // that are no UTF-8.
            if (c == '\\')
            {
                if (p.isEmpty())
                    break;
                p.getAndAdvance();
            }
            else if (c == quote)
            {
                quote = 0;
            }
        }
        else if (c == '"' || c == '\'')
        {
            quote = c;
        }
        else if (c == '[' || c == '{')
        {
            deepest = juce::jmax (deepest, ++depth);
        }
        else if ((c == ']' || c == '}') && depth > 0)
        {
            --depth;
        }
    }
    return deepest;
}
} // namespace

juce::Result parseJson (const juce::String& text, juce::var& result)
{
    result = juce::var();
    if (nestingOf (text) > kMaxJsonNesting)
        return juce::Result::fail ("JSON nested more than " + juce::String (kMaxJsonNesting) + " levels deep");
    return juce::JSON::parse (text, result);
}

juce::var parseJson (const juce::String& text)
{
    juce::var result;
    if (parseJson (text, result).failed())
        return {};
    return result;
}

juce::int64 jsonInteger64 (const juce::var& value)
{
    if (value.isInt() || value.isInt64() || value.isBool())
        return (juce::int64)value;
    const auto number = (double)value;
    if (!std::isfinite (number))
        return 0;
    // The largest double below 2^63; 2^63 itself is out of range.
    constexpr double largest = 9223372036854774784.0;
    return (juce::int64)juce::jlimit (-largest, largest, number);
}

int jsonInteger (const juce::var& value)
{
    return (int)juce::jlimit ((juce::int64)std::numeric_limits<int>::min(), (juce::int64)std::numeric_limits<int>::max(),
                              jsonInteger64 (value));
}
} // namespace tamril::platform
