#pragma once

#include "overlays/BlurredModalOverlayBase.h"

// The release notes of the running version.
class WhatsNewOverlay : public BlurredModalOverlayBase
{
public:
    WhatsNewOverlay();

    juce::TextButton manualButton { "Online User Manual" };

protected:
    void paintContent (juce::Graphics&, juce::Rectangle<int> panel) override;
    void layoutContent (juce::Rectangle<int> panel) override;
};
