#pragma once

#include "lookandfeel/KitLookAndFeel.h"

namespace TrackLaneLooks
{
// The lanes' illuminated mute and solo keys: red for the key labelled "M",
// gold for any other (the solo key "S"). On, the key glows in its colour;
// off, it shows the recessed face tinted by it.
class MuteSoloButtonLF : public KitLookAndFeel
{
public:
    void drawButtonBackground (juce::Graphics&, juce::Button&, const juce::Colour& backgroundColour, bool highlighted,
                               bool down) override;
    void drawButtonText (juce::Graphics&, juce::TextButton&, bool highlighted, bool down) override;

    static juce::Colour keyColourFor (const juce::String& buttonText);
};
} // namespace TrackLaneLooks
