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
    g.setColour (juce::Colour (0xffe0e6ee));
    g.setFont (juce::FontOptions (13.0f));
    g.drawFittedText ("Version 1.0.0", panel.reduced (24).withTrimmedTop (40).withTrimmedBottom (50),
                      juce::Justification::topLeft, 8);
}

void WhatsNewOverlay::layoutContent (juce::Rectangle<int> panel)
{
    manualButton.setBounds (panel.reduced (20).removeFromBottom (30).removeFromRight (180));
}
