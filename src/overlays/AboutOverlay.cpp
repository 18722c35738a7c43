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
    g.setColour (juce::Colour (0xffe0e6ee));
    g.setFont (juce::FontOptions (13.0f));
    auto text = panel.reduced (24).withTrimmedTop (40).withTrimmedBottom (50);
    if (showLicenses)
        g.drawFittedText ("TAMRIL uses the JUCE framework (AGPLv3).", text, juce::Justification::topLeft, 6);
    else
        g.drawFittedText ("TAMRIL 1.0.0\n" + formatLine, text, juce::Justification::topLeft, 6);
}

void AboutOverlay::layoutContent (juce::Rectangle<int> panel)
{
    auto row = panel.reduced (20).removeFromBottom (30);
    const int w = row.getWidth() / 3;
    websiteButton.setBounds (row.removeFromLeft (w).reduced (4, 0));
    checkUpdatesButton.setBounds (row.removeFromLeft (w).reduced (4, 0));
    licensesButton.setBounds (row.reduced (4, 0));
}
