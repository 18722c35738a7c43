/*
 * Builds a colour by shifting hexadecimal digits into one 32-bit value, ignoring whitespace around
 * them.
 */
#include "lookandfeel/ColourText.h"

namespace ColourText
{
juce::Colour fromText (juce::StringRef text)
{
    auto p = text.text;
    while (p.isWhitespace())
        ++p;
    if (*p == '#')
        ++p;

    juce::uint32 value = 0;
    int digits = 0;
    for (; !p.isEmpty() && !p.isWhitespace(); ++p)
    {
        const auto d = juce::CharacterFunctions::getHexDigitValue (*p);
        // A ninth digit is refused before the shift, so no bits are pushed out.
        if (d < 0 || ++digits > 8)
            return juce::Colours::transparentBlack;
        value = (value << 4) | (juce::uint32)d;
    }
    while (p.isWhitespace())
        ++p;

    if (!p.isEmpty() || (digits != 8 && digits != 6))
        return juce::Colours::transparentBlack;
    // Six digits lack an alpha byte: "#1A1C23" becomes 0xFF1A1C23.
    return juce::Colour (digits == 6 ? (0xff000000u | value) : value);
}
} // namespace ColourText
