#include "overlays/QuickStartOverlay.h"
#include "overlays/MakerPages.h"
#include "platform/PlatformServices.h"

QuickStartOverlay::QuickStartOverlay()
    : BlurredModalOverlayBase ("Quick Start Guide", 540, 418)
{
    manualButton.onClick = [] { tamril::platform::PlatformServices::get().openUrl (juce::URL (tamril::pages::manual)); };
    addAndMakeVisible (manualButton);
}

void QuickStartOverlay::paintContent (juce::Graphics& g, juce::Rectangle<int> panel)
{
    drawBodyText (g, panel,
                  "1. Drop an audio file on the window or import it from the File menu.\n"
                  "2. Choose FULL MIX ANALYSIS or DIRECT DRUM ANALYSIS.\n"
                  "3. Start the analysis and explore the results.",
                  8);
}

void QuickStartOverlay::layoutContent (juce::Rectangle<int> panel)
{
    manualButton.setBounds (buttonRow (panel).removeFromRight (180));
}
