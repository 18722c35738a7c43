#pragma once

#include "overlays/BlurredModalOverlayBase.h"

// Version and system information, the licences page and a manual update check.
class AboutOverlay : public BlurredModalOverlayBase
{
public:
    AboutOverlay();

    juce::String formatLine;   // system information shown under the version
    bool showLicenses = false; // the licences page instead of the information

    std::function<void()> onCheckForUpdates;

    juce::TextButton websiteButton { "Website" };
    juce::TextButton checkUpdatesButton { "Check for Updates" };
    juce::TextButton licensesButton { "Licenses" };

protected:
    void paintContent (juce::Graphics&, juce::Rectangle<int> panel) override;
    void layoutContent (juce::Rectangle<int> panel) override;
};
