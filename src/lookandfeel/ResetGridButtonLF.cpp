/*
 * Paints the button through AccentButtonFace in one fixed colour. Background and text each work
 * out the same press offset, and the two must stay equal or the label would slide against its
 * face.
 */
#include "lookandfeel/ResetGridButtonLF.h"
#include "lookandfeel/AccentButtonFace.h"
#include "lookandfeel/ColourText.h"

void ResetGridButtonLF::drawButtonBackground (juce::Graphics& g, juce::Button& button, const juce::Colour&,
                                              bool highlighted, bool down)
{
    AccentButtonFace::draw (g, button, ColourText::fromText ("#FFC62828"), highlighted, down, down ? 1.0f : 0.0f);
}

void ResetGridButtonLF::drawButtonText (juce::Graphics& g, juce::TextButton& button, bool highlighted, bool down)
{
    AccentButtonFace::drawText (g, button, highlighted, down, down ? 1.0f : 0.0f);
}
