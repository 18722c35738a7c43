#pragma once

#include "overlays/BlurredModalOverlayBase.h"

// A short guide to the first analysis.
class QuickStartOverlay : public BlurredModalOverlayBase
{
public:
    QuickStartOverlay();

    juce::TextButton manualButton { "Online User Manual" };

protected:
    void paintContent (juce::Graphics&, juce::Rectangle<int> panel) override;
    void layoutContent (juce::Rectangle<int> panel) override;
};
