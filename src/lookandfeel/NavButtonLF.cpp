/*
 * Fixes the button font at plain Arial, height 14, whatever the button's height.
 */
#include "lookandfeel/NavButtonLF.h"

namespace DrumEditorLooks
{
juce::Font NavButtonLF::getTextButtonFont (juce::TextButton&, int)
{
    return juce::Font (juce::FontOptions ("Arial", 14.0f, juce::Font::plain));
}
} // namespace DrumEditorLooks
