#pragma once

#include <juce_gui_basics/juce_gui_basics.h>
#include <functional>

// The notifications panel under the header bell: update news and offers.
class NotificationsFlyout : public juce::Component
{
public:
    NotificationsFlyout();

    bool hasNotice = false; // the bell shows a badge
    bool upToDate = false;
    bool updateAvailable = false;
    bool offerActive = false;
    juce::String currentVersion { "1.0.0" }, latestVersion, summary, releaseNotesUrl, downloadUrl;
    juce::String offerTitle, offerDescription, offerUrl;

    std::function<void()> onClosed;
    std::function<void()> onShowUpdate;

    // Labels the buttons for the current notice.
    void syncButtons();

    juce::TextButton primaryButton, secondaryButton, dismissButton { "Dismiss" };

    void paint (juce::Graphics&) override;
    void resized() override;
};
