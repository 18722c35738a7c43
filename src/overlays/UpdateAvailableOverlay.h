#pragma once

#include "overlays/BlurredModalOverlayBase.h"

// Announces a newer version with its summary, release notes and download.
class UpdateAvailableOverlay : public BlurredModalOverlayBase
{
public:
    UpdateAvailableOverlay();

    // Fills the overlay and shows it.
    void showUpdate (const juce::String& currentVersion, const juce::String& latestVersion, const juce::String& summary,
                     const juce::String& releaseNotesUrl, const juce::String& downloadUrl);

    juce::String currentVersion, latestVersion, summary, releaseNotesUrl, downloadUrl;
    juce::TextButton notesButton { "Release Notes" };
    juce::TextButton downloadButton { "Download" };

protected:
    void paintContent (juce::Graphics&, juce::Rectangle<int> panel) override;
    void layoutContent (juce::Rectangle<int> panel) override;
};
