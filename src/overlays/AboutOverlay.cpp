#include "overlays/AboutOverlay.h"
#include "overlays/MakerPages.h"
#include "platform/PlatformServices.h"

AboutOverlay::AboutOverlay()
    : BlurredModalOverlayBase ("About", 500, 385)
{
    websiteButton.onClick = [] { tamril::platform::PlatformServices::get().openUrl (juce::URL (tamril::pages::website)); };
    checkUpdatesButton.onClick = [this]
    {
        if (onCheckForUpdates)
            onCheckForUpdates();
    };
    licensesButton.onClick = [this]
    {
        showLicenses = ! showLicenses;
        licensesButton.setButtonText (showLicenses ? "Back to Info" : "Licenses");
        repaint();
    };
    for (auto* b : { &websiteButton, &checkUpdatesButton, &licensesButton })
        addAndMakeVisible (b);
}

void AboutOverlay::paintContent (juce::Graphics& g, juce::Rectangle<int> panel)
{
    drawBodyText (g, panel, showLicenses ? juce::String ("TAMRIL uses the JUCE framework (AGPLv3).") : "TAMRIL 1.0.0\n" + formatLine,
                  6);
}

void AboutOverlay::layoutContent (juce::Rectangle<int> panel)
{
    auto row = buttonRow (panel);
    const int w = row.getWidth() / 3;
    websiteButton.setBounds (row.removeFromLeft (w).reduced (4, 0));
    checkUpdatesButton.setBounds (row.removeFromLeft (w).reduced (4, 0));
    licensesButton.setBounds (row.reduced (4, 0));
}
