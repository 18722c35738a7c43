/*
 * Paints the button through AccentButtonFace in one fixed colour, ignoring the colour passed in.
 * Face and text both get offset 0, so they react to a press only through the down flag.
 */
#include "lookandfeel/RerunAnalysisButtonLF.h"
#include "lookandfeel/AccentButtonFace.h"
#include "lookandfeel/ColourText.h"

void RerunAnalysisButtonLF::drawButtonBackground (juce::Graphics& g, juce::Button& button, const juce::Colour&,
                                                  bool highlighted, bool down)
{
    AccentButtonFace::draw (g, button, ColourText::fromText ("#FFF1C40F"), highlighted, down, 0.0f);
}

void RerunAnalysisButtonLF::drawButtonText (juce::Graphics& g, juce::TextButton& button, bool highlighted, bool down)
{
    AccentButtonFace::drawText (g, button, highlighted, down, 0.0f);
}
