#pragma once

#include "lookandfeel/KitLookAndFeel.h"

namespace SampleExtractorLooks
{
// The extractor's analysis button: only its font changes.
class ExportBtnLF : public KitLookAndFeel
{
public:
    juce::Font getTextButtonFont (juce::TextButton&, int buttonHeight) override;
};
} // namespace SampleExtractorLooks
