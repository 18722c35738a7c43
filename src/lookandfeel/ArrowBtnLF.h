#pragma once

#include "lookandfeel/KitLookAndFeel.h"

namespace SampleExtractorLooks
{
// Small rounded arrow buttons of the extractor, drawn the same whether or
// not they are enabled.
class ArrowBtnLF : public KitLookAndFeel
{
public:
    void drawButtonBackground (juce::Graphics&, juce::Button&, const juce::Colour& backgroundColour, bool highlighted,
                               bool down) override;
    void drawButtonText (juce::Graphics&, juce::TextButton&, bool highlighted, bool down) override;
};
} // namespace SampleExtractorLooks
