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
    g.setColour (juce::Colour (0xffe0e6ee));
    g.setFont (juce::FontOptions (13.0f));
    g.drawFittedText ("1. Drop an audio file on the window or import it from the File menu.\n"
                      "2. Choose FULL MIX ANALYSIS or DIRECT DRUM ANALYSIS.\n"
                      "3. Start the analysis and explore the results.",
                      panel.reduced (24).withTrimmedTop (40).withTrimmedBottom (50), juce::Justification::topLeft, 8);
}

void QuickStartOverlay::layoutContent (juce::Rectangle<int> panel)
{
    manualButton.setBounds (panel.reduced (20).removeFromBottom (30).removeFromRight (180));
}
