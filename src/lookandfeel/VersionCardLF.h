#pragma once

#include "lookandfeel/KitLookAndFeel.h"

namespace SampleExtractorLooks
{
// The extractor's four version buttons as cards: the pad face with a faint
// decorative waveform, the version's name and a caption saying how the
// version is made ("RAW", "RECONSTRUCT A" to "C").
class VersionCardLF : public KitLookAndFeel
{
public:
    void drawButtonBackground (juce::Graphics&, juce::Button&, const juce::Colour& backgroundColour, bool highlighted,
                               bool down) override;
    void drawButtonText (juce::Graphics&, juce::TextButton&, bool highlighted, bool down) override;

    static juce::String captionFor (const juce::String& buttonText);
};
} // namespace SampleExtractorLooks
