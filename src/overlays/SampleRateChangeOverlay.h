#pragma once

#include "lookandfeel/SiliconeTabLF.h"
#include "overlays/BlurredModalOverlayBase.h"

// Shown when the audio device switched to another sample rate while material
// prepared for the old one is loaded: close the session, or keep it open and
// take the new rate as the material's. It paints its own heading and leaves
// the editor undimmed around its panel.
class SampleRateChangeOverlay : public BlurredModalOverlayBase
{
public:
    SampleRateChangeOverlay();
    ~SampleRateChangeOverlay() override;

    SiliconeTabLF buttonLookAndFeel;
    juce::TextButton closeSessionButton{"Close Session"};
    juce::TextButton keepOpenButton{"Keep Open"};
    std::function<void()> onCloseSession; // "Close Session": hides, then this (onClose is not called)
    std::function<void()> onKeepOpen;     // "Keep Open": hides, onClose, then this
    double previousRate = 44100.0;        // of the loaded material, in red
    double newRate = 48000.0;             // of the device, in green
    std::unique_ptr<juce::Drawable> wordmark;

    // "44100 Hz": the rate rounded to the nearest whole number, halves away
    // from zero.
    static juce::String rateText (double rate);

    // The rate box for a panel.
    static juce::Rectangle<int> rateBoxBounds (juce::Rectangle<int> panel);

protected:
    void paintContent (juce::Graphics&, juce::Rectangle<int> panel) override;
    void layoutContent (juce::Rectangle<int> panel) override;
};
