#pragma once

#include "lookandfeel/KitLookAndFeel.h"

namespace DrumEditorLooks
{
// The drum editor's navigation buttons: only their font changes.
class NavButtonLF : public KitLookAndFeel
{
public:
    juce::Font getTextButtonFont (juce::TextButton&, int buttonHeight) override;
};
} // namespace DrumEditorLooks
