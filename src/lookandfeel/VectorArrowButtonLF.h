#pragma once

#include "lookandfeel/KitLookAndFeel.h"

namespace DrumEditorLooks
{
// The undo and redo buttons drawn as curved vector arrows: the button whose
// text is exactly "Undo" turns left, any other turns right. No face, no text.
class VectorArrowButtonLF : public KitLookAndFeel
{
public:
    void drawButtonBackground (juce::Graphics&, juce::Button&, const juce::Colour& backgroundColour, bool highlighted,
                               bool down) override;
    void drawButtonText (juce::Graphics&, juce::TextButton&, bool highlighted, bool down) override;
};
} // namespace DrumEditorLooks

namespace SampleExtractorLooks
{
// The extractor's undo and redo arrows are the drum editor's.
using VectorArrowButtonLF = DrumEditorLooks::VectorArrowButtonLF;
} // namespace SampleExtractorLooks
