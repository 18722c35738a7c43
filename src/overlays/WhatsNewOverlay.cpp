#include "overlays/WhatsNewOverlay.h"
#include "overlays/MakerPages.h"
#include "platform/PlatformServices.h"

WhatsNewOverlay::WhatsNewOverlay()
    : BlurredModalOverlayBase ("What's New", 540, 360)
{
    manualButton.onClick = [] { tamril::platform::PlatformServices::get().openUrl (juce::URL (tamril::pages::manual)); };
    addAndMakeVisible (manualButton);
}

void WhatsNewOverlay::paintContent (juce::Graphics& g, juce::Rectangle<int> panel)
{
    drawBodyText (g, panel, "Version 1.0.0", 8);
}

void WhatsNewOverlay::layoutContent (juce::Rectangle<int> panel)
{
    manualButton.setBounds (buttonRow (panel).removeFromRight (180));
}
