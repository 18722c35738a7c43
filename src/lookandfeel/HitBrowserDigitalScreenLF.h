#pragma once

#include "lookandfeel/KitLookAndFeel.h"

namespace SampleExtractorLooks
{
// The hit browser's read-outs: the inset frame, a faint outline in the
// label's outline colour and its text centred in its own colour and font.
class HitBrowserDigitalScreenLF : public KitLookAndFeel
{
public:
    void drawLabel (juce::Graphics&, juce::Label&) override;
};
} // namespace SampleExtractorLooks
