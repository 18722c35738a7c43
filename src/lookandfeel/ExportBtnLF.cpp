/*
 * Gives text buttons bold 16-point Arial, whatever height the button has.
 */
#include "lookandfeel/ExportBtnLF.h"

namespace SampleExtractorLooks
{
juce::Font ExportBtnLF::getTextButtonFont (juce::TextButton&, int)
{
    return juce::Font (juce::FontOptions ("Arial", 16.0f, juce::Font::bold));
}
} // namespace SampleExtractorLooks
