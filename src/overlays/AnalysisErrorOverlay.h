#pragma once

#include "lookandfeel/ShimmerTintButton.h"
#include "overlays/BlurredModalOverlayBase.h"

#include <memory>

class SiliconeTabLF;

// Shows an analysis failure: its title, message and code, with Copy (the code
// to the clipboard), Contact Support, Retry and Close.
class AnalysisErrorOverlay : public BlurredModalOverlayBase
{
public:
    AnalysisErrorOverlay();
    ~AnalysisErrorOverlay() override;

    // Fills the overlay (empty texts replaced by the generic failure), puts
    // the Copy caption back and shows it in front with keyboard focus.
    void showError (const juce::String& code, const juce::String& title, const juce::String& message);

    juce::String errorTitle{"Analysis interrupted"};
    juce::String errorMessage{"An unexpected error occurred during analysis."};
    juce::String errorCode{"TAMRIL-500-GPU"};
    std::unique_ptr<juce::Drawable> wordmark;

    std::function<void (const juce::String& code)> onContactSupport;
    std::function<void()> onRetry;
    std::function<void()> onDismiss; // Close only; set only by the developer error preview

    std::unique_ptr<SiliconeTabLF> buttonLookAndFeel; // Copy, Retry and Close
    ShimmerTintButton contactSupportButton{"Contact Support", ShimmerButtonPalette::vividGreen(), 14.0f};
    juce::TextButton copyButton{"Copy"}, retryButton{"Retry"}, closeErrorButton{"Close"};

    // The code box and the content area for a panel (used by painting and
    // layout alike).
    struct Geometry
    {
        juce::Rectangle<int> content, warningRow, codeBox, messageArea, codeRow;
    };
    static Geometry geometryFor (juce::Rectangle<int> panel);

protected:
    void paintContent (juce::Graphics&, juce::Rectangle<int> panel) override;
    void layoutContent (juce::Rectangle<int> panel) override;

private:
    void setCopyCaption (const juce::String& caption);
};
