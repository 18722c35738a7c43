#pragma once

#include "lookandfeel/SiliconeTabLF.h"
#include "overlays/BlurredModalOverlayBase.h"

// The About dialog: the wordmark, a one-line description, a framed box with
// the information page (version, environment, architecture, audio formats)
// or the credits page (open-source components and their licences), and a
// footer. Its buttons open the maker's website, start a manual update check
// and switch between the two pages.
class AboutOverlay : public BlurredModalOverlayBase
{
public:
    AboutOverlay();
    ~AboutOverlay() override;

    // The "Environment" row; the editor's About action rewrites it before
    // each showing.
    juce::String environmentLine{"AU / VST3 / Standalone (64-bit)"};
    bool showLicenses = false; // the credits page instead of the information
    SiliconeTabLF buttonLookAndFeel;
    juce::TextButton websiteButton{"Website"};
    juce::TextButton checkUpdatesButton{"Check for Updates"};
    juce::TextButton licensesButton{"Licenses"};
    std::function<void()> onCheckForUpdates;
    std::unique_ptr<juce::Drawable> wordmark;

    // Sets the Licenses button's text (and repaints it) only when it changes.
    void setLicensesButtonText (const juce::String& text);

    // One row of the box: label, value and the value's colour.
    struct Row
    {
        juce::String label, value;
    };
    static const std::vector<Row>& creditRows();
    std::vector<Row> informationRows() const;

    // Where the box lies for a panel (painting and tests share it).
    static juce::Rectangle<int> boxBounds (juce::Rectangle<int> panel);

protected:
    void paintContent (juce::Graphics&, juce::Rectangle<int> panel) override;
    void layoutContent (juce::Rectangle<int> panel) override;
};
