#pragma once

#include "lookandfeel/KitLookAndFeel.h"

namespace TrackLaneLooks
{
// A lane's snap selector: a sunken display box showing the choice without
// its explanation in parentheses ("(none)" reads "Off").
class ChannelSnapComboLF : public KitLookAndFeel
{
public:
    void drawComboBox (juce::Graphics&, int width, int height, bool isButtonDown, int buttonX, int buttonY, int buttonW,
                       int buttonH, juce::ComboBox&) override;

    static juce::String shownText (const juce::String& comboText);
};
} // namespace TrackLaneLooks
