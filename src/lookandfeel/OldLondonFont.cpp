#include "lookandfeel/OldLondonFont.h"

namespace OldLondonFont
{
juce::Font getFont (float height, float extraKerning)
{
    return juce::Font (juce::FontOptions (juce::Font::getDefaultSerifFontName(), height, juce::Font::plain)
                           .withKerningFactor (extraKerning));
}
} // namespace OldLondonFont
