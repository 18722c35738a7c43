#pragma once

#include "lookandfeel/SiliconeTabLF.h"
#include "overlays/BlurredModalOverlayBase.h"

#include <array>

// The workflow in three numbered steps, with a link to the online manual.
class QuickStartOverlay : public BlurredModalOverlayBase
{
public:
    QuickStartOverlay();
    ~QuickStartOverlay() override;

    SiliconeTabLF buttonLookAndFeel;
    juce::TextButton manualButton{"Online User Manual"};

    struct Step
    {
        const char* number;
        const char* title;
        const char* body;
    };
    static const std::array<Step, 3>& steps();

    // The three cards for a panel (each may be shortened to nothing when the
    // panel is too short).
    static std::array<juce::Rectangle<int>, 3> cardBounds (juce::Rectangle<int> panel);

protected:
    void paintContent (juce::Graphics&, juce::Rectangle<int> panel) override;
    void layoutContent (juce::Rectangle<int> panel) override;
};
