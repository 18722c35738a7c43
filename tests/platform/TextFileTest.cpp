#include "platform/TextFile.h"

#include <gtest/gtest.h>

using tamril::platform::decodeText;

TEST (TextFile, BytesThatAreNoUtf8ReadAsReplacementCharacters)
{
    const juce::String replacement (juce::CharPointer_UTF8 ("\xef\xbf\xbd"));
    struct Case
    {
        std::string bytes;
        juce::String text;
    };
    const Case cases[] = {
        {"plain text", "plain text"},
        {"caf\xc3\xa9 \xf0\x9f\xa5\x81", juce::String (juce::CharPointer_UTF8 ("caf\xc3\xa9 \xf0\x9f\xa5\x81"))},
        {"\xef\xbb\xbfmarked", "marked"},
        // A lead byte whose continuation bytes are not: JUCE's own reading keeps these bytes.
        {"/a\xe7//b", "/a" + replacement + "//b"},
        {"\xc0\x80", replacement + replacement},                             // an overlong zero
        {"\xed\xa0\x80", replacement + replacement + replacement},           // a surrogate
        {"\xf4\x90\x80\x80", juce::String::repeatedString (replacement, 4)}, // beyond U+10FFFF
        {"cut \xe2\x82", "cut " + replacement + replacement},
        {std::string ("before\0after", 12), "before"},
        {std::string ("\xff\xfeh\0i\0", 6), "hi"},                                                                     // UTF-16 with its mark
        {std::string ("\xfe\xff\0h\xd8\x3d\xdd\x41", 8), juce::String (juce::CharPointer_UTF8 ("h\xf0\x9f\x95\x81"))}, // big-endian, a pair
        // A surrogate without its partner: once read, the text must not change
        // when written back as UTF-8 and read again (it used to).
        {std::string ("\xff\xfe\x00\xd8"
                      "a\0",
                      6),
         replacement + "a"},
        {std::string ("\xff\xfe"
                      "a\0\x00\xdc",
                      6),
         "a" + replacement},
    };
    for (const auto& c : cases)
        EXPECT_EQ (decodeText (c.bytes.data(), c.bytes.size()), c.text) << c.bytes;
}
