#pragma once

#include "lookandfeel/KitLookAndFeel.h"

namespace SampleExtractorLooks
{
// A pad shown on its own inside a panel: the pad face with the instrument's
// icon (chosen from the button text) as a cyan silhouette, no text.
class EmbeddedPadLF : public KitLookAndFeel
{
public:
    void drawButtonBackground (juce::Graphics&, juce::Button&, const juce::Colour& backgroundColour, bool highlighted,
                               bool down) override;
    void drawButtonText (juce::Graphics&, juce::TextButton&, bool highlighted, bool down) override;

    // Where the icon goes on a pad w x h with pressed offset d.
    static juce::Rectangle<int> iconArea (float w, float h, float d);
};
} // namespace SampleExtractorLooks
