#pragma once

#include "lookandfeel/SiliconeTabLF.h"
#include "overlays/BlurredModalOverlayBase.h"

// Shows an analysis failure with its code, offering copy, retry and support.
class AnalysisErrorOverlay : public BlurredModalOverlayBase
{
public:
    AnalysisErrorOverlay();
    ~AnalysisErrorOverlay() override;

    // Fills the overlay and shows it.
    void showError (const juce::String& code, const juce::String& title, const juce::String& message);

    juce::String errorCode, errorTitle, errorMessage;

    std::function<void (const juce::String& code)> onContactSupport;
    std::function<void()> onRetry;
    std::function<void()> onDismiss; // set only by the error preview

    SiliconeTabLF buttonLF;
    juce::TextButton copyButton { "Copy" }, retryButton { "Retry" }, closeErrorButton { "Close" };
    juce::TextButton contactSupportButton { "Contact Support" };

protected:
    void paintContent (juce::Graphics&, juce::Rectangle<int> panel) override;
    void layoutContent (juce::Rectangle<int> panel) override;
};
