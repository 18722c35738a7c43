#include "platform/JsonText.h"

#include <gtest/gtest.h>

using tamril::platform::kMaxJsonNesting;
using tamril::platform::parseJson;

namespace
{
juce::String nestedArrays (int depth)
{
    return juce::String::repeatedString ("[", depth) + juce::String::repeatedString ("]", depth);
}
} // namespace

TEST (JsonText, WithinTheLimitItParsesWhatTheFrameworkParses)
{
    // Made from its bytes as they are (JUCE's fromUTF8 asserts they are UTF-8).
    static const char kBrokenTail[] = "{\"a\": \"x\\\xff\xff";
    const juce::String texts[] = {
        "{}",
        R"({"a": [1, 2.5, "x", true, null], "b": {"c": {}}})",
        // Brackets and quotes inside strings of either quote, escaped or not.
        R"({"s": "[[[{{{", "t": "\"[[", "u": ['[\'{', "]"]})",
        nestedArrays (kMaxJsonNesting),
        R"({"unfinished": [1, )",
        "no JSON at all",
        // A string cut short after a backslash, then bytes that are no UTF-8: reading on by
        // their lead byte (as this check once did) stepped past the text's end.
        juce::String (juce::CharPointer_UTF8 (kBrokenTail), juce::CharPointer_UTF8 (kBrokenTail + 11)),
    };
    for (const auto& text : texts)
    {
        juce::var ours, theirs;
        const auto ok = parseJson (text, ours).wasOk();
        EXPECT_EQ (ok, juce::JSON::parse (text, theirs).wasOk()) << text;
        EXPECT_EQ (juce::JSON::toString (ours), juce::JSON::toString (theirs)) << text;
    }
}

TEST (JsonText, DeeperThanTheLimitIsRefusedUnparsed)
{
    // A text the framework's parser cannot survive: it descends its stack
    // once per "[" and ends the process long before the text ends.
    const juce::String texts[] = {
        nestedArrays (kMaxJsonNesting + 1),
        juce::String::repeatedString ("[", 300000),
        juce::String::repeatedString (R"({"a": )", 300000),
        "[\"\", " + juce::String::repeatedString ("[", 300000),
    };
    for (const auto& text : texts)
    {
        juce::var result (42);
        EXPECT_TRUE (parseJson (text, result).failed()) << text.substring (0, 40);
        EXPECT_TRUE (result.isVoid());
        EXPECT_TRUE (parseJson (text).isVoid());
    }

    // Brackets inside a string are text, however many.
    const auto inString = "[\"" + juce::String::repeatedString ("[", 300000) + "\"]";
    EXPECT_EQ (parseJson (inString)[0].toString().length(), 300000);
}
