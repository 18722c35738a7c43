#pragma once

#include "lookandfeel/KitLookAndFeel.h"

// The amber "RE-ANALYZE SAMPLES" button. Face and text stay in place while
// pressed; only the text's shadow moves from above to below.
class RerunAnalysisButtonLF : public KitLookAndFeel
{
public:
    void drawButtonBackground (juce::Graphics&, juce::Button&, const juce::Colour& backgroundColour, bool highlighted,
                               bool down) override;
    void drawButtonText (juce::Graphics&, juce::TextButton&, bool highlighted, bool down) override;
};
