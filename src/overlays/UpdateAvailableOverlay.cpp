#include "overlays/UpdateAvailableOverlay.h"
#include "platform/PlatformServices.h"

UpdateAvailableOverlay::UpdateAvailableOverlay()
    : BlurredModalOverlayBase ("Update Available", 468, 224)
{
    notesButton.onClick = [this]
    {
        if (releaseNotesUrl.isNotEmpty())
            tamril::platform::PlatformServices::get().openUrl (juce::URL (releaseNotesUrl));
    };
    downloadButton.onClick = [this]
    {
        if (downloadUrl.isNotEmpty())
            tamril::platform::PlatformServices::get().openUrl (juce::URL (downloadUrl));
    };
    addAndMakeVisible (notesButton);
    addAndMakeVisible (downloadButton);
}

void UpdateAvailableOverlay::showUpdate (const juce::String& current, const juce::String& latest, const juce::String& text,
                                         const juce::String& notesUrl, const juce::String& dlUrl)
{
    currentVersion = current;
    latestVersion = latest;
    summary = text;
    releaseNotesUrl = notesUrl;
    downloadUrl = dlUrl;
    setVisible (true);
    toFront (true);
    repaint();
}

void UpdateAvailableOverlay::paintContent (juce::Graphics& g, juce::Rectangle<int> panel)
{
    drawBodyText (g, panel, "Version " + latestVersion + " is available (you have " + currentVersion + ").\n" + summary, 5);
}

void UpdateAvailableOverlay::layoutContent (juce::Rectangle<int> panel)
{
    auto row = buttonRow (panel);
    downloadButton.setBounds (row.removeFromRight (130));
    row.removeFromRight (10);
    notesButton.setBounds (row.removeFromRight (130));
}
