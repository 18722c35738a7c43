#pragma once

#include "lookandfeel/KitLookAndFeel.h"

namespace SampleExtractorLooks
{
// The extractor's browser tree: no open and close arrows, no scroll bar
// width of its own.
class NoArrowTreeViewLF : public KitLookAndFeel
{
public:
    int getDefaultScrollbarWidth() override;
    void drawTreeviewPlusMinusBox (juce::Graphics&, const juce::Rectangle<float>& area, juce::Colour backgroundColour,
                                   bool isOpen, bool isMouseOver) override;
};
} // namespace SampleExtractorLooks
