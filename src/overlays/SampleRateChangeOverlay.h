#pragma once

#include "overlays/BlurredModalOverlayBase.h"

// Shown when the audio device switched to another sample rate while material
// decoded for the old one is loaded.
class SampleRateChangeOverlay : public BlurredModalOverlayBase
{
public:
    SampleRateChangeOverlay();

    double previousRate = 0.0, newRate = 0.0;

    std::function<void()> onCloseSession; // "Close Session": hides, then this
    std::function<void()> onKeepOpen;     // "Keep Open": hides, onClose, then this

    juce::TextButton closeSessionButton { "Close Session" };
    juce::TextButton keepOpenButton { "Keep Open" };

protected:
    void paintContent (juce::Graphics&, juce::Rectangle<int> panel) override;
    void layoutContent (juce::Rectangle<int> panel) override;
};
