/*
 * Suppresses two parts of the tree view with a zero width and an empty paint method.
 */
#include "lookandfeel/NoArrowTreeViewLF.h"

namespace SampleExtractorLooks
{
int NoArrowTreeViewLF::getDefaultScrollbarWidth()
{
    return 0;
}

void NoArrowTreeViewLF::drawTreeviewPlusMinusBox (juce::Graphics&, const juce::Rectangle<float>&, juce::Colour, bool,
                                                  bool)
{
}
} // namespace SampleExtractorLooks
