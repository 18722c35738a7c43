#pragma once

#include "overlays/BlurredModalOverlayBase.h"

#include <array>

// The release notes of the running version: six tagged lines in a framed box.
class WhatsNewOverlay : public BlurredModalOverlayBase
{
public:
    WhatsNewOverlay();

    struct Note
    {
        const char* tag;
        const char* line;
    };
    static const std::array<Note, 6>& notes();

    // The framed box for a panel (never taller than 245 pixels).
    static juce::Rectangle<int> boxBounds (juce::Rectangle<int> panel);

protected:
    void paintContent (juce::Graphics&, juce::Rectangle<int> panel) override;
};
