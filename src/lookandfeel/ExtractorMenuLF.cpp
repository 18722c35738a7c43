/*
 * Gives text buttons plain 14-point Arial, whatever height the button has.
 */
#include "lookandfeel/ExtractorMenuLF.h"

namespace SampleExtractorLooks
{
juce::Font ExtractorMenuLF::getTextButtonFont (juce::TextButton&, int)
{
    return juce::Font (juce::FontOptions ("Arial", 14.0f, juce::Font::plain));
}
} // namespace SampleExtractorLooks
