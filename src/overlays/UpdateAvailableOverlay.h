#pragma once

#include "lookandfeel/ShimmerTintButton.h"
#include "lookandfeel/SiliconeTabLF.h"
#include "overlays/BlurredModalOverlayBase.h"

// Announces a new version: the installed and the latest version, a summary,
// and buttons for the download, the release notes and dismissing. It paints
// its own heading and leaves the editor undimmed around its panel.
class UpdateAvailableOverlay : public BlurredModalOverlayBase
{
public:
    UpdateAvailableOverlay();
    ~UpdateAvailableOverlay() override;

    // Stores the five texts (an empty one takes its default), then shows the
    // overlay in front with keyboard focus, laid out and repainted afresh.
    void showUpdate (const juce::String& currentVersion, const juce::String& latestVersion, const juce::String& summary,
                     const juce::String& releaseNotesUrl, const juce::String& downloadUrl);

    SiliconeTabLF buttonLookAndFeel;
    ShimmerTintButton downloadButton{"Download Update", ShimmerButtonPalette::vividGreen(), 13.5f};
    juce::TextButton releaseNotesButton{"Release Notes"};
    juce::TextButton dismissButton{"Dismiss"};
    juce::String currentVersion{"1.0.0"};
    juce::String latestVersion{"1.1.0"};
    juce::String summary{"New AI drum separation improvements, bug fixes, and workflow updates."};
    juce::String downloadUrl, releaseNotesUrl;
    std::unique_ptr<juce::Drawable> wordmark;

    // The version card for a panel.
    static juce::Rectangle<int> cardBounds (juce::Rectangle<int> panel);

protected:
    void paintContent (juce::Graphics&, juce::Rectangle<int> panel) override;
    void layoutContent (juce::Rectangle<int> panel) override;
};
