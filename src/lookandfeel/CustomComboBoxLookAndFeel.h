#pragma once

#include "lookandfeel/KitLookAndFeel.h"

namespace TrackLaneLooks
{
// A compact rounded combo box that shows its choice without the part in
// parentheses.
class CustomComboBoxLookAndFeel : public KitLookAndFeel
{
public:
    void drawComboBox (juce::Graphics&, int width, int height, bool isButtonDown, int buttonX, int buttonY, int buttonW,
                       int buttonH, juce::ComboBox&) override;

    static juce::String shownText (const juce::String& comboText);
};
} // namespace TrackLaneLooks
