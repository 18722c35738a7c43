#include "overlays/NotificationsFlyout.h"
#include "platform/PlatformServices.h"

NotificationsFlyout::NotificationsFlyout()
{
    primaryButton.onClick = [this]
    {
        hasNotice = false;
        setVisible (false);
        if (onClosed)
            onClosed();
        if (updateAvailable)
        {
            if (onShowUpdate)
                onShowUpdate();
        }
        else if (releaseNotesUrl.isNotEmpty())
        {
            tamril::platform::PlatformServices::get().openUrl (juce::URL (releaseNotesUrl));
        }
    };
    secondaryButton.onClick = [this]
    {
        if (offerActive && offerUrl.isNotEmpty())
            tamril::platform::PlatformServices::get().openUrl (juce::URL (offerUrl));
    };
    dismissButton.onClick = [this]
    {
        hasNotice = false;
        setVisible (false);
        syncButtons();
        if (onClosed)
            onClosed();
    };
    addAndMakeVisible (primaryButton);
    addAndMakeVisible (secondaryButton);
    addChildComponent (dismissButton);
    syncButtons();
}

void NotificationsFlyout::syncButtons()
{
    primaryButton.setButtonText (updateAvailable ? "Update" : "Notes");
    secondaryButton.setButtonText (offerActive ? "View Offer" : "Read");
    dismissButton.setVisible (hasNotice);
}

void NotificationsFlyout::paint (juce::Graphics& g)
{
    g.setColour (juce::Colour (0xff0c1018));
    g.fillRoundedRectangle (getLocalBounds().toFloat(), 8.0f);
    g.setColour (juce::Colour (0xffe0e6ee));
    g.setFont (juce::FontOptions (13.0f));
    const auto text = updateAvailable ? "Version " + latestVersion + " is available."
                                      : (upToDate ? juce::String ("TAMRIL is up to date.") : juce::String ("No new notifications."));
    g.drawFittedText (text, getLocalBounds().reduced (14).withTrimmedBottom (40), juce::Justification::topLeft, 4);
}

void NotificationsFlyout::resized()
{
    auto row = getLocalBounds().reduced (12).removeFromBottom (26);
    const int w = row.getWidth() / 3;
    primaryButton.setBounds (row.removeFromLeft (w).reduced (3, 0));
    secondaryButton.setBounds (row.removeFromLeft (w).reduced (3, 0));
    dismissButton.setBounds (row.reduced (3, 0));
}
