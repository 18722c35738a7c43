#pragma once

#include "lookandfeel/ShimmerTintButton.h"

#include <juce_gui_basics/juce_gui_basics.h>
#include <functional>

// The small panel under the header bell: a card with the version state (a
// new version, or up to date) and a card with a notice or an offer, each
// with an action button, and "Dismiss" while something is unread.
class NotificationsFlyout : public juce::Component
{
public:
    NotificationsFlyout();

    // Labels the buttons: "Update" or "Notes", "View Offer" or "Read", and
    // shows "Dismiss" exactly while something is unread.
    void syncButtons();

    void paint (juce::Graphics&) override;
    void resized() override;

    std::function<void()> onClosed;     // after any change the buttons or the update check make
    std::function<void()> onShowUpdate; // the Update action

    ShimmerTintButton primaryButton{"Notes", ShimmerButtonPalette::vividGreen(), 9.5f};
    ShimmerTintButton secondaryButton{"Read", ShimmerButtonPalette::vividGreen(), 9.5f};
    ShimmerTintButton dismissButton{"Dismiss", dismissPalette(), 9.5f};

    bool hasUnread = false;         // drives "Dismiss" and the red dot on the bell
    bool& hasNotice = hasUnread;    // the name the editor's painting uses
    bool updateAcknowledged = true; // the user has acted on the update notice
    bool updateAvailable = false;   // the last successful check found another version
    bool offerActive = false;       // an offer with a title is to be shown
    juce::String currentVersion{"1.0.0"};
    juce::String latestVersion{"1.0.0"};
    juce::String summary{"Running the latest TAMRIL engine."};
    juce::String releaseNotesUrl;
    juce::String offerTitle, offerDescription;
    juce::String offerUrl;

    // The red palette of the dismiss button.
    static ShimmerButtonPalette dismissPalette();

    // The two cards for a size (painting and tests share them).
    struct Cards
    {
        juce::Rectangle<int> version, notice;
    };
    static Cards cardsFor (int width, int height);

private:
    void setText (juce::Button&, const juce::String&);
};
