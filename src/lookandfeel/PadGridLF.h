#pragma once

#include "lookandfeel/KitLookAndFeel.h"

namespace SampleExtractorLooks
{
// The sixteen pads of the extractor's grid: a rounded face in the pad's own
// button colour (brighter while hovered, full while pressed or selected)
// over a dark shadow, the instrument icon in its own colours and the name
// in a strip along the bottom. Unavailable pads are dark and dim.
class PadGridLF : public KitLookAndFeel
{
public:
    void drawButtonBackground (juce::Graphics&, juce::Button&, const juce::Colour& backgroundColour, bool highlighted,
                               bool down) override;
    void drawButtonText (juce::Graphics&, juce::TextButton&, bool highlighted, bool down) override;

    struct Geometry
    {
        juce::Rectangle<float> face, nameStrip;
        juce::Rectangle<int> icon;
    };
    // A pad w x h whose face is `faceTop` px from the top (4, or 6 pressed).
    static Geometry geometry (float w, float h, float faceTop);
};
} // namespace SampleExtractorLooks
