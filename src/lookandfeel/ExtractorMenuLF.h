#pragma once

#include "lookandfeel/KitLookAndFeel.h"

namespace SampleExtractorLooks
{
// The extractor's two mode buttons: only their font changes.
class ExtractorMenuLF : public KitLookAndFeel
{
public:
    juce::Font getTextButtonFont (juce::TextButton&, int buttonHeight) override;
};
} // namespace SampleExtractorLooks
