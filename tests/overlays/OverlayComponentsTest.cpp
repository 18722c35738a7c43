// The overlays and the flyout on their own: layout, dismissing, buttons and
// the settings overlay's actions.

#include "overlays/AboutOverlay.h"
#include "overlays/MakerPages.h"
#include "overlays/NotificationsFlyout.h"
#include "overlays/QuickStartOverlay.h"
#include "overlays/SampleRateChangeOverlay.h"
#include "overlays/SettingsOverlay.h"
#include "overlays/TemporaryCache.h"
#include "overlays/UpdateAvailableOverlay.h"
#include "overlays/WhatsNewOverlay.h"
#include "platform/Workers.h"
#include "service/ServiceHttp.h"
#include "service/ServiceProcess.h"
#include "support/FakePlatformServices.h"
#include "support/MouseEvents.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

using namespace tamril::test;
using Kind = FakePlatformServices::Kind;

namespace
{
// An overlay laid out over an editor-sized area.
template <typename Overlay>
void layOut (Overlay& o, int w = 1000, int h = 650)
{
    // JUCE calls resized() from within setBounds when the size changes, so the panel and button
    // bounds can be read straight after this without a window or a message loop.
    o.setBounds (0, 0, w, h);
}

juce::Rectangle<int> rel (const juce::Component& c, const juce::Rectangle<int>& panel)
{
    // Child bounds are relative to the overlay, so taking off the panel's corner gives positions
    // inside the panel. These stay the same wherever the panel is centred: in a panel at x 230, a
    // button at x 412 comes out at 182.
    return c.getBounds() - panel.getPosition();
}

// A loopback port nothing listens on once this returns.
int closedLoopbackPort()
{
    // Port 0 lets the system choose a free port. The number is read while the socket is still
    // bound, and the destructor closes the socket on return, so a later connection to that port
    // finds no listener.
    juce::StreamingSocket socket;
    socket.createListener (0, "127.0.0.1");
    return socket.getBoundPort();
}
} // namespace

//==============================================================================
TEST (ModalOverlayBase, PanelIsCentredAndShrinksToTheOwnerLessForty)
{
    WhatsNewOverlay o;
    // The preferred panel is 540 x 360, centred: (1000 - 540) / 2 = 230 and (650 - 360) / 2 = 145.
    // An area of 500 x 300 limits it to 460 x 260, which leaves 20 on every side. At 30 x 20 the
    // forty taken off would make both sides negative, so the size stops at zero and only the
    // centre point, 15 and 10, remains.
    const std::tuple<int, int, juce::Rectangle<int>> cases[] = {
        {1000, 650, {230, 145, 540, 360}},
        {500, 300, {20, 20, 460, 260}},
        {30, 20, {15, 10, 0, 0}},
    };
    for (auto [w, h, expected] : cases)
    {
        layOut (o, w, h);
        EXPECT_EQ (o.panelBounds, expected) << w << "x" << h;
    }
    // The loop ended on the zero-sized panel, so the overlay goes back to the normal area before
    // the close button is measured.
    layOut (o);
    EXPECT_TRUE (o.closeButton.isVisible());
    EXPECT_EQ (o.closeButton.getName(), "Close");
    // The panel's right edge is 230 + 540 = 770. The 24 wide button starts 32 before it, which
    // leaves 8 to the edge, and sits 7 below the panel's top at 145.
    EXPECT_EQ (o.closeButton.getBounds(), juce::Rectangle<int> (770 - 32, 152, 24, 24));
}

TEST (ModalOverlayBase, PressesOutsideThePanelEscapeAndTheCloseButtonDismiss)
{
    AboutOverlay o;
    layOut (o);
    const auto p = o.panelBounds;
    int closes = 0;
    o.onClose = [&]
    { ++closes; };

    // A press on the left or top edge is inside; on the right or bottom edge outside.
    const std::pair<juce::Point<int>, bool> presses[] = {
        {p.getTopLeft(), false},
        {p.getCentre(), false},
        {{p.getRight() - 1, p.getBottom() - 1}, false},
        {{p.getRight(), p.getCentreY()}, true},
        {{p.getCentreX(), p.getBottom()}, true},
        {{p.getX() - 1, p.getY()}, true},
        {{2, 2}, true},
    };
    for (auto [at, dismisses] : presses)
    {
        // An earlier row may have dismissed the overlay, so visibility and the counter are set
        // afresh. Without that, a hidden overlay from the row before would look like a dismissal
        // by this press.
        o.setVisible (true);
        closes = 0;
        o.mouseDown (press (o, (float)at.x, (float)at.y));
        EXPECT_EQ (o.isVisible(), !dismisses) << at.toString();
        EXPECT_EQ (closes, dismisses ? 1 : 0) << at.toString();
    }

    // Modifiers take part in KeyPress equality, so a plain comparison with the escape key would
    // miss it while shift or command is held. These rows require escape to dismiss in those cases
    // too.
    for (auto mods : {juce::ModifierKeys(), juce::ModifierKeys (juce::ModifierKeys::shiftModifier),
                      juce::ModifierKeys (juce::ModifierKeys::commandModifier)})
    {
        o.setVisible (true);
        closes = 0;
        EXPECT_TRUE (o.keyPressed (juce::KeyPress (juce::KeyPress::escapeKey, mods, 0)));
        EXPECT_FALSE (o.isVisible());
        EXPECT_EQ (closes, 1);
    }
    o.setVisible (true);
    // Returning false tells JUCE the key was not used, so it can travel on to other components. An
    // overlay that claimed every key would block shortcuts behind it.
    EXPECT_FALSE (o.keyPressed (juce::KeyPress ('a')));
    EXPECT_TRUE (o.isVisible());

    closes = 0;
    // triggerClick posts a message instead of running the click handler at once, so the message
    // loop has to be pumped before the result can be seen. The same holds for the other clicks in
    // these tests.
    o.closeButton.triggerClick();
    pumpUntil ([&]
               { return closes == 1; },
               2000);
    EXPECT_FALSE (o.isVisible());

    // Without onClose it only hides.
    o.onClose = nullptr;
    o.setVisible (true);
    o.dismiss();
    EXPECT_FALSE (o.isVisible());
}

//==============================================================================
TEST (OverlayLayouts, AboutQuickStartAndWhatsNewAtThePreferredPanel)
{
    AboutOverlay about;
    layOut (about);
    const auto a = about.panelBounds;
    EXPECT_EQ (about.titleText, "ABOUT TAMRIL");
    EXPECT_EQ (a.getWidth(), 500);
    // The box keeps 24 on both sides of the 500 wide panel: 500 - 2 * 24 = 452.
    EXPECT_EQ (AboutOverlay::boxBounds (a) - a.getPosition(), juce::Rectangle<int> (24, 120, 452, 160));
    EXPECT_EQ (rel (about.websiteButton, a), juce::Rectangle<int> (24, 343, 95, 28));
    // The update button starts 8 after the website button ends: 24 + 95 + 8 = 127. The licenses
    // button is placed from the other side, its right edge at 356 + 120 = 476, which is 24 short
    // of the panel's 500.
    EXPECT_EQ (rel (about.checkUpdatesButton, a), juce::Rectangle<int> (127, 343, 142, 28));
    EXPECT_EQ (rel (about.licensesButton, a), juce::Rectangle<int> (356, 343, 120, 28));

    QuickStartOverlay quick;
    layOut (quick);
    const auto q = quick.panelBounds;
    EXPECT_EQ (quick.titleText, "QUICK START GUIDE");
    const auto cards = QuickStartOverlay::cardBounds (q);
    // Cards are 82 high with 10 between them, so the tops step by 92 from 64: 156, then 248.
    const int tops[] = {64, 156, 248};
    for (size_t i = 0; i < 3; ++i)
        EXPECT_EQ (cards[i] - q.getPosition(), juce::Rectangle<int> (24, tops[i], 492, 82)) << i;
    // Centred in the 540 wide panel: (540 - 176) / 2 = 182.
    EXPECT_EQ (rel (quick.manualButton, q), juce::Rectangle<int> (182, 374, 176, 28));

    // A short panel leaves the later cards less or nothing; the button stays centred.
    layOut (quick, 700, 250);
    // An area 250 high gives a panel 210 high. The first card ends at 64 + 82 = 146 and still
    // fits; the second starts at 156 and has at most 54 left; the third would start at 248, below
    // the panel, so its height has to stop at zero and not turn negative.
    const auto shortCards = QuickStartOverlay::cardBounds (quick.panelBounds);
    EXPECT_EQ (shortCards[0].getHeight(), 82);
    EXPECT_LT (shortCards[1].getHeight(), 82);
    EXPECT_EQ (shortCards[2].getHeight(), 0);
    EXPECT_EQ (quick.manualButton.getBounds().getCentreX(), quick.panelBounds.getCentreX());

    WhatsNewOverlay news;
    layOut (news);
    EXPECT_EQ (news.titleText, juce::String (juce::CharPointer_UTF8 ("RELEASE NOTES \xe2\x80\x94 v1.0.0")));
    EXPECT_EQ (WhatsNewOverlay::boxBounds (news.panelBounds) - news.panelBounds.getPosition(),
               juce::Rectangle<int> (24, 64, 492, 245));
    layOut (news, 1000, 300);
    // The panel is now 300 - 40 = 260 high, and 260 - 36 - 38 - 8 = 178. That is less than the 245
    // the box has in the 360 high panel, so the box gives up height when the panel is short.
    EXPECT_EQ (WhatsNewOverlay::boxBounds (news.panelBounds).getHeight(), 260 - 36 - 38 - 8);
}

TEST (OverlayLayouts, SampleRateAndUpdateOverlaysAtThePreferredPanel)
{
    SampleRateChangeOverlay rate;
    layOut (rate);
    const auto r = rate.panelBounds;
    EXPECT_TRUE (rate.titleText.isEmpty());
    EXPECT_EQ (SampleRateChangeOverlay::rateBoxBounds (r) - r.getPosition(), juce::Rectangle<int> (18, 90, 202, 68));
    EXPECT_EQ (rel (rate.closeSessionButton, r), juce::Rectangle<int> (18, 180, 122, 28));
    EXPECT_EQ (rel (rate.keepOpenButton, r), juce::Rectangle<int> (336, 180, 104, 28));
    // Nothing has told the overlay about a rate change yet, so these are the values it starts
    // with.
    EXPECT_EQ (rate.previousRate, 44100.0);
    EXPECT_EQ (rate.newRate, 48000.0);

    UpdateAvailableOverlay update;
    layOut (update);
    const auto u = update.panelBounds;
    EXPECT_EQ (UpdateAvailableOverlay::cardBounds (u) - u.getPosition(), juce::Rectangle<int> (18, 90, 258, 74));
    // The download button is centred on the height of the card beside it: 90 + 74 / 2 and 108 + 38
    // / 2 are both 127. A change to the card's height has to move the button as well.
    EXPECT_EQ (rel (update.downloadButton, u), juce::Rectangle<int> (285, 108, 156, 38));
    EXPECT_EQ (rel (update.releaseNotesButton, u), juce::Rectangle<int> (18, 184, 128, 28));
    EXPECT_EQ (rel (update.dismissButton, u), juce::Rectangle<int> (354, 184, 96, 28));
}

//==============================================================================
TEST (AboutOverlay, LicensesFlipsThePageAndNothingButClosingHidesIt)
{
    // Opened addresses are counted and read back through this fake, so it has to be in place
    // before the website button is clicked.
    ScopedFakePlatformServices fake;
    AboutOverlay o;
    layOut (o);
    o.setVisible (true);
    int checks = 0;
    o.onCheckForUpdates = [&]
    { ++checks; };

    // The same button goes both ways: the first click shows the licenses page and turns its text
    // into the way back, the second restores both. The wait is on showLicenses because the click
    // arrives by message.
    o.licensesButton.triggerClick();
    ASSERT_TRUE (pumpUntil ([&]
                            { return o.showLicenses; },
                            2000));
    EXPECT_EQ (o.licensesButton.getButtonText(), "Back to Info");
    o.licensesButton.triggerClick();
    ASSERT_TRUE (pumpUntil ([&]
                            { return !o.showLicenses; },
                            2000));
    EXPECT_EQ (o.licensesButton.getButtonText(), "Licenses");

    // Both clicks are queued before the loop runs, so the wait needs both effects. Waiting for one
    // alone could check the other too early.
    o.checkUpdatesButton.triggerClick();
    o.websiteButton.triggerClick();
    ASSERT_TRUE (pumpUntil ([&]
                            { return checks == 1 && fake->count (Kind::openUrl) == 1; },
                            2000));
    EXPECT_EQ (fake->lastOf (Kind::openUrl)->text, juce::String (tamril::pages::website));
    EXPECT_TRUE (o.isVisible());
    EXPECT_EQ (AboutOverlay::creditRows().size(), 9u);
}

TEST (SampleRateChangeOverlay, KeepOpenMeansClosingWhileCloseSessionDoesNot)
{
    // This overlay gets no layout, since clicks sent with triggerClick don't depend on where a
    // button lies.
    SampleRateChangeOverlay o;
    std::vector<juce::String> calls;
    o.onClose = [&]
    { calls.push_back ("close"); };
    o.onKeepOpen = [&]
    { calls.push_back ("keep"); };
    o.onCloseSession = [&]
    { calls.push_back ("session"); };

    o.setVisible (true);
    o.keepOpenButton.triggerClick();
    ASSERT_TRUE (pumpUntil ([&]
                            { return calls.size() == 2; },
                            2000));
    // The order matters: keeping the session open first dismisses the overlay, which calls
    // onClose, and then reports the choice through onKeepOpen. A handler for the choice therefore
    // runs when the overlay is already closed.
    EXPECT_EQ (calls, (std::vector<juce::String>{"close", "keep"}));
    EXPECT_FALSE (o.isVisible());

    calls.clear();
    o.setVisible (true);
    o.closeSessionButton.triggerClick();
    ASSERT_TRUE (pumpUntil ([&]
                            { return calls.size() == 1; },
                            2000));
    // Closing the session hides the overlay without onClose. An owner that tidies up in onClose
    // must do so in onCloseSession too if this path needs it.
    EXPECT_EQ (calls, (std::vector<juce::String>{"session"}));
    EXPECT_FALSE (o.isVisible());
}

TEST (UpdateAvailableOverlay, EmptyTextsTakeTheirDefaultsAndOnlyDismissCloses)
{
    ScopedFakePlatformServices fake;
    UpdateAvailableOverlay o;
    layOut (o);
    // The arguments are current version, latest version, summary, release notes address and
    // download address. An empty one takes its own default, so the overlay can be shown with no
    // details at all.
    o.showUpdate ({}, {}, {}, {}, {});
    EXPECT_TRUE (o.isVisible());
    EXPECT_EQ (o.currentVersion, "1.0.0");
    EXPECT_EQ (o.latestVersion, "1.1.0");
    EXPECT_EQ (o.summary, "New improvements, engine updates, and bug fixes.");
    EXPECT_EQ (o.releaseNotesUrl, juce::String (tamril::pages::updates));
    EXPECT_EQ (o.downloadUrl, juce::String (tamril::pages::downloads));

    // The second call replaces the defaults from the first. The two addresses differ in scheme on
    // purpose: the https one may be opened, the file one must be refused.
    o.showUpdate ("1.0.0", "2.0.0", "Big", "https://example.test/n", "file:///bin/sh");
    o.downloadButton.triggerClick();
    o.releaseNotesButton.triggerClick();
    ASSERT_TRUE (pumpUntil ([&]
                            { return fake->count (Kind::openUrl) == 1; },
                            2000));
    // The wait ends at the first opened address. Pumping a little longer gives a wrongly accepted
    // second one time to show up, since its absence can't be waited for directly.
    pumpFor (50);
    // The download address given here is not a web address: it never opens.
    EXPECT_EQ (fake->count (Kind::openUrl), 1);
    // The count alone would also be 1 if the file address had opened and the notes had not, so the
    // text settles which button got through.
    EXPECT_EQ (fake->lastOf (Kind::openUrl)->text, "https://example.test/n");
    EXPECT_TRUE (o.isVisible());

    int closes = 0;
    o.onClose = [&]
    { ++closes; };
    o.dismissButton.triggerClick();
    ASSERT_TRUE (pumpUntil ([&]
                            { return closes == 1; },
                            2000));
    EXPECT_FALSE (o.isVisible());
}

//==============================================================================
TEST (NotificationsFlyout, GeometryAndButtonsAtTheDefaultSize)
{
    NotificationsFlyout f;
    f.setSize (296, 188);
    // Card bounds are worked out from a width and height alone, without a flyout. Both cards are
    // 296 - 2 * 10 = 276 wide, and the notice starts 6 below the version card: 32 + 56 + 6 = 94.
    const auto cards = NotificationsFlyout::cardsFor (296, 188);
    EXPECT_EQ (cards.version, juce::Rectangle<int> (10, 32, 276, 56));
    EXPECT_EQ (cards.notice, juce::Rectangle<int> (10, 94, 276, 52));
    // The card buttons end 8 inside the card's right edge at 286: 214 + 64 and 208 + 70 are both
    // 278. They are also centred on their card's height, for example 32 + 56 / 2 = 60 = 50 + 20 /
    // 2.
    EXPECT_EQ (f.primaryButton.getBounds(), juce::Rectangle<int> (214, 50, 64, 20));
    EXPECT_EQ (f.secondaryButton.getBounds(), juce::Rectangle<int> (208, 110, 70, 20));
    EXPECT_EQ (f.dismissButton.getBounds(), juce::Rectangle<int> (204, 160, 82, 20));

    // At start: nothing unread.
    EXPECT_EQ (f.primaryButton.getButtonText(), "Notes");
    EXPECT_EQ (f.secondaryButton.getButtonText(), "Read");
    EXPECT_FALSE (f.dismissButton.isVisible());
    EXPECT_FALSE (f.hasNotice);

    // These are plain fields, so setting them changes nothing on screen until syncButtons turns
    // them into button texts and visibility. Code that changes them has to call it afterwards.
    f.updateAvailable = true;
    f.offerActive = true;
    f.hasUnread = true;
    f.syncButtons();
    EXPECT_EQ (f.primaryButton.getButtonText(), "Update");
    EXPECT_EQ (f.secondaryButton.getButtonText(), "View Offer");
    EXPECT_TRUE (f.dismissButton.isVisible());
}

TEST (NotificationsFlyout, ActionsClearTheUnreadStateAndOpenTheirPages)
{
    ScopedFakePlatformServices fake;
    NotificationsFlyout f;
    f.setSize (296, 188);
    int closed = 0, updates = 0;
    f.onClosed = [&]
    { ++closed; };
    f.onShowUpdate = [&]
    { ++updates; };

    // One row per button action. The rows hold references to the flyout's own buttons, so the
    // flyout has to outlive the table.
    struct Case
    {
        const char* name;
        juce::Button& button;
        bool updateAvailable, offerActive;
        bool staysOpen;
        int showsUpdate;
        juce::String opens; // empty: nothing opened
    };
    // updateAvailable decides what the primary button does: with an update it calls onShowUpdate
    // and opens no page, without one it opens the updates page. offerActive does the same for the
    // secondary button, between the how-to page and the offer's address.
    const Case cases[] = {
        {"Update", f.primaryButton, true, false, false, 1, {}},
        {"Notes", f.primaryButton, false, false, false, 0, tamril::pages::updates},
        {"Read", f.secondaryButton, false, false, true, 0, tamril::pages::howToUse},
        {"View Offer", f.secondaryButton, false, true, true, 0, "https://example.test/offer"},
        {"Dismiss", f.dismissButton, true, false, false, 0, {}},
    };
    for (const auto& c : cases)
    {
        f.updateAvailable = c.updateAvailable;
        f.offerActive = c.offerActive;
        f.offerUrl = "https://example.test/offer";
        // Each row starts unread and unacknowledged. A value left over from the row before would
        // let the checks pass without the click doing anything.
        f.hasUnread = true;
        f.updateAcknowledged = false;
        f.syncButtons();
        f.setVisible (true);
        closed = updates = 0;
        // The fake keeps counting across rows, so a row compares with the count from just before
        // its click.
        const int opened = fake->count (Kind::openUrl);

        c.button.triggerClick();
        // onClosed is called once for all five actions, even for Read and View Offer, which leave
        // the flyout visible. It can't be taken to mean that the flyout is hidden.
        ASSERT_TRUE (pumpUntil ([&]
                                { return closed == 1; },
                                2000))
            << c.name;
        EXPECT_FALSE (f.hasUnread) << c.name;
        EXPECT_EQ (f.isVisible(), c.staysOpen) << c.name;
        EXPECT_EQ (updates, c.showsUpdate) << c.name;
        // Acknowledging goes with hiding: Update, Notes and Dismiss set updateAcknowledged, while
        // Read and View Offer clear the unread state and leave the update unacknowledged.
        EXPECT_EQ (f.updateAcknowledged, !c.staysOpen) << c.name;
        EXPECT_EQ (fake->count (Kind::openUrl), opened + (c.opens.isEmpty() ? 0 : 1)) << c.name;
        if (c.opens.isNotEmpty())
        {
            EXPECT_EQ (fake->lastOf (Kind::openUrl)->text, c.opens) << c.name;
        }
    }
}

//==============================================================================
class SettingsOverlayTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        layOut (overlay);
        overlay.setVisible (true);
    }

    // A missing file loads as empty text and parses to a void var, whose entries read as 0 or
    // false. A nonzero or true entry is therefore what proves that something was written.
    juce::var stored() const { return juce::JSON::parse (SettingsOverlay::getSettingsFile().loadFileAsString()); }

    // Members are built in this order and destroyed in reverse, so the test home and the fake
    // services exist before the overlay's constructor runs and outlast its destructor. Keep the
    // overlay last.
    ScopedTestHome home;
    ScopedFakePlatformServices fake;
    SettingsOverlay overlay;
};

TEST_F (SettingsOverlayTest, StartsAtTheDefaultsOnTheFirstTabWithoutWriting)
{
    EXPECT_EQ (overlay.titleText, "SETTINGS");
    EXPECT_EQ (overlay.gridModeCombo.getText(), "Dynamic");
    EXPECT_EQ (overlay.exportFormatCombo.getText(), "24-bit PCM WAV (Studio Standard)");
    // Comparing the slider's text pins the two decimals the user sees along with the value.
    EXPECT_EQ (overlay.metronomeVolumeSlider.getTextFromValue (overlay.metronomeVolumeSlider.getValue()), "1.70");
    for (auto* t : {&overlay.diamondSparklesToggle, &overlay.starfieldToggle, &overlay.tooltipsToggle})
        EXPECT_TRUE (t->getToggleState());
    EXPECT_EQ (overlay.windowSizeCombo.getText(), "Compact (1000 x 650)");
    EXPECT_EQ (overlay.executionModeLabel.getText(), "Serverless GPU");
    // Building and showing the overlay must not create the settings file. Other tests here use the
    // file's absence to show that an action did not save.
    EXPECT_FALSE (SettingsOverlay::getSettingsFile().exists());

    EXPECT_TRUE (overlay.aiEngineTabButton.getToggleState());
    EXPECT_TRUE (overlay.testConnectionButton.isVisible());
    EXPECT_FALSE (overlay.gridModeCombo.isVisible());
    // The three tab buttons and the reset button belong to no single page, so they stay visible
    // whichever tab is selected.
    for (auto* always : std::initializer_list<juce::Component*>{&overlay.aiEngineTabButton, &overlay.gridAudioTabButton,
                                                                &overlay.uiVisualsTabButton, &overlay.resetButton})
        EXPECT_TRUE (always->isVisible());
}

TEST_F (SettingsOverlayTest, TabsShowTheirOwnControlsAndThePluginHostHidesTheDeviceButton)
{
    const auto P = overlay.panelBounds;
    // Page controls are placed from this line, not from the panel's top, so the test button lies
    // at 104 + 88 = 192 inside the panel. The reset button hangs from the bottom instead: 39 - 28
    // leaves 11 below it.
    const int y0 = SettingsOverlay::pageTop (P);
    EXPECT_EQ (y0, P.getY() + 104);
    EXPECT_EQ (overlay.aiEngineTabButton.getBounds(), juce::Rectangle<int> (P.getX() + 22, P.getY() + 56, 172, 30));
    EXPECT_EQ (overlay.uiVisualsTabButton.getBounds().getRight(), P.getRight() - 22);
    EXPECT_EQ (overlay.testConnectionButton.getBounds(), juce::Rectangle<int> (P.getX() + 22, y0 + 88, 140, 28));
    EXPECT_EQ (overlay.resetButton.getBounds(), juce::Rectangle<int> (P.getX() + 22, P.getBottom() - 39, 130, 28));

    struct Case
    {
        juce::TextButton& tab;
        juce::Component& shown;
        juce::Component& hidden;
    };
    // The AI engine tab comes last because it is selected at the start: clicking it first would
    // change nothing and prove nothing.
    const Case cases[] = {{overlay.gridAudioTabButton, overlay.metronomeVolumeSlider, overlay.qualityCombo},
                          {overlay.uiVisualsTabButton, overlay.windowSizeCombo, overlay.exportFormatCombo},
                          {overlay.aiEngineTabButton, overlay.clearCacheButton, overlay.tooltipsToggle}};
    for (const auto& c : cases)
    {
        c.tab.triggerClick();
        ASSERT_TRUE (pumpUntil ([&]
                                { return c.shown.isVisible(); },
                                2000))
            << c.tab.getButtonText();
        EXPECT_FALSE (c.hidden.isVisible());
        EXPECT_TRUE (c.tab.getToggleState());
        // This holds on the grid and audio tab too, since the test program does not count as a
        // standalone application until isStandaloneApplication is replaced below.
        EXPECT_FALSE (overlay.audioSettingsButton.isVisible());
    }

    // Inside a plug-in host the device caption takes the whole width.
    EXPECT_EQ (overlay.audioEnvironmentLabel.getWidth(), P.getWidth() - 44);
    // Replacing the function does not refresh the overlay by itself, so the tab is selected again
    // and the layout redone by hand. The caption then gives up 245 of its width to the device
    // button.
    overlay.isStandaloneApplication = []
    { return true; };
    overlay.selectTab (SettingsOverlay::gridAudioTab);
    overlay.resized();
    EXPECT_TRUE (overlay.audioSettingsButton.isVisible());
    EXPECT_EQ (overlay.audioEnvironmentLabel.getWidth(), P.getWidth() - 44 - 245);
}

TEST_F (SettingsOverlayTest, EveryChangeCallsItsCallbackAndRewritesTheFile)
{
    std::vector<juce::String> calls;
    overlay.onGridModeChanged = [&] (bool dynamic)
    { calls.push_back ("grid " + juce::String ((int)dynamic)); };
    overlay.onExportBitDepthChanged = [&] (int bits)
    { calls.push_back ("bits " + juce::String (bits)); };
    overlay.onMetronomeVolumeChanged = [&] (float v)
    { calls.push_back ("volume " + juce::String (v, 2)); };
    overlay.onStarfieldAnimChanged = [&] (bool on)
    { calls.push_back ("stars " + juce::String ((int)on)); };
    overlay.onUiScaleChanged = [&] (int w, int h)
    { calls.push_back ("size " + juce::String (w) + "x" + juce::String (h)); };
    // Put there so the end of the test can see that changing a setting removes the old reset
    // message.
    overlay.resetStatusLabel.setText ("Defaults restored", juce::dontSendNotification);

    // sendNotificationSync runs the change handlers before the call returns, so no pumping is
    // needed and the calls arrive in the order of these lines.
    overlay.gridModeCombo.setSelectedId (2, juce::sendNotificationSync);
    overlay.exportFormatCombo.setSelectedId (3, juce::sendNotificationSync);
    overlay.metronomeVolumeSlider.setValue (0.5, juce::sendNotificationSync);
    overlay.starfieldToggle.setToggleState (false, juce::sendNotificationSync);
    overlay.windowSizeCombo.setSelectedId (3, juce::sendNotificationSync);
    ASSERT_EQ (calls.size(), 5u);
    // Five changes give exactly five calls, so no change sets off another's callback. The
    // callbacks get meanings, not item ids: grid item 2 is not dynamic, format item 3 is 32 bits
    // and window item 3 is 1312 x 938.
    EXPECT_EQ (calls, (std::vector<juce::String>{"grid 0", "bits 32", "volume 0.50", "stars 0", "size 1312x938"}));

    const auto s = stored();
    // Quality and tooltips were not touched, yet they are in the file: a change saves the whole
    // set of controls, not just its own entry.
    EXPECT_EQ ((int)s["ai_quality"], 1);
    EXPECT_EQ ((int)s["grid_mode"], 2);
    EXPECT_EQ ((int)s["export_bit_depth_id"], 3);
    EXPECT_DOUBLE_EQ ((double)s["metronome_volume"], 0.5);
    EXPECT_FALSE ((bool)s["starfield_anim"]);
    EXPECT_TRUE ((bool)s["show_tooltips"]);
    EXPECT_EQ ((int)s["ui_scale_id"], 3);
    EXPECT_TRUE (overlay.resetStatusLabel.getText().isEmpty());
}

TEST_F (SettingsOverlayTest, StoredSettingsSetTheControlsQuietlyAndCallBack)
{
    // Calls are counted as well as recorded, because a callback that ran twice with the same value
    // would look right from the value alone.
    int sizeCalls = 0, volumeCalls = 0;
    juce::Point<int> size;
    float volume = -1.0f;
    overlay.onUiScaleChanged = [&] (int w, int h)
    {
        ++sizeCalls;
        size = {w, h};
    };
    overlay.onMetronomeVolumeChanged = [&] (float v)
    {
        ++volumeCalls;
        volume = v;
    };

    // Two fields are filled in, one with a usable value and one with an id that matches no item.
    // The others stay as Stored creates them, which covers settings the file lacks.
    tamril::overlays::SettingsFile::Stored s;
    s.metronomeVolume = 3.0;
    s.exportBitDepthId = 7;
    overlay.applyStoredSettings (s);
    EXPECT_EQ (overlay.metronomeVolumeSlider.getTextFromValue (overlay.metronomeVolumeSlider.getValue()), "3.00");
    EXPECT_EQ (volumeCalls, 1);
    EXPECT_FLOAT_EQ (volume, 3.0f);
    // An id no item has leaves the box empty.
    EXPECT_EQ (overlay.exportFormatCombo.getSelectedId(), 0);
    // A missing window scale counts as Compact.
    EXPECT_EQ (sizeCalls, 1);
    EXPECT_EQ (size, juce::Point<int> (1000, 650));
    EXPECT_EQ (overlay.windowSizeCombo.getSelectedId(), 1);
    // Reading never writes.
    EXPECT_FALSE (SettingsOverlay::getSettingsFile().exists());
}

TEST_F (SettingsOverlayTest, ClearTempCacheTellsWhetherAnythingWasThere)
{
    const auto temp = juce::File::getSpecialLocation (juce::File::tempDirectory);
    // File::create also makes the missing parent folder, so this sets up both the folder and a
    // file inside it. Clearing has to remove the folder itself, not just its contents.
    ASSERT_TRUE (temp.getChildFile ("AI_Frequent_Patterns/Pattern.mid").create());

    overlay.clearCacheButton.triggerClick();
    ASSERT_TRUE (pumpUntil ([&]
                            { return overlay.cacheStatusLabel.getText().isNotEmpty(); },
                            2000));
    EXPECT_EQ (overlay.cacheStatusLabel.getText(), "Temporary cache cleared");
    EXPECT_EQ (overlay.cacheStatusLabel.findColour (juce::Label::textColourId), juce::Colour (0xff00e676));
    EXPECT_FALSE (temp.getChildFile ("AI_Frequent_Patterns").exists());

    overlay.clearCacheButton.triggerClick();
    // The label still holds the text from the first click, so waiting for it to be non-empty would
    // end at once. The wait is for the exact new text.
    ASSERT_TRUE (pumpUntil ([&]
                            { return overlay.cacheStatusLabel.getText() == "Cache already clean"; },
                            2000));
    EXPECT_FALSE (SettingsOverlay::getSettingsFile().exists());
}

TEST_F (SettingsOverlayTest, ResetAsksFirstAndRestoresEveryDefault)
{
    std::vector<juce::String> calls;
    overlay.onGridModeChanged = [&] (bool d)
    { calls.push_back ("grid " + juce::String ((int)d)); };
    overlay.onExportBitDepthChanged = [&] (int b)
    { calls.push_back ("bits " + juce::String (b)); };
    overlay.onMetronomeVolumeChanged = [&] (float v)
    { calls.push_back ("volume " + juce::String (v, 2)); };
    overlay.onDiamondSparklesChanged = [&] (bool on)
    { calls.push_back ("sparkles " + juce::String ((int)on)); };
    overlay.onStarfieldAnimChanged = [&] (bool on)
    { calls.push_back ("stars " + juce::String ((int)on)); };
    overlay.onShowTooltipsChanged = [&] (bool on)
    { calls.push_back ("tips " + juce::String ((int)on)); };
    overlay.onUiScaleChanged = [&] (int w, int h)
    { calls.push_back ("size " + juce::String (w) + "x" + juce::String (h)); };

    // The controls are moved off their defaults without notification, so no callback runs and no
    // file is written. Any call or file found later can then come only from the reset.
    overlay.gridModeCombo.setSelectedId (2, juce::dontSendNotification);
    overlay.tooltipsToggle.setToggleState (false, juce::dontSendNotification);
    overlay.cacheStatusLabel.setText ("Cache already clean", juce::dontSendNotification);

    // Cancel changes nothing.
    fake->scriptAnswer (1);
    overlay.resetButton.triggerClick();
    ASSERT_TRUE (pumpUntil ([&]
                            { return fake->count (Kind::question) == 1; },
                            2000));
    // The question is counted when it is asked, and its answer may arrive later. A short pump lets
    // a wrongly handled Cancel take effect before the checks.
    pumpFor (20);
    const auto* q = fake->lastOf (Kind::question);
    EXPECT_EQ (q->title, "Reset Settings?");
    EXPECT_EQ (q->message, "Are you sure you want to reset all settings to their default values?");
    EXPECT_EQ (q->buttons, juce::StringArray ({"Reset", "Cancel"}));
    EXPECT_EQ (q->icon, FakePlatformServices::Icon::warning);
    EXPECT_TRUE (calls.empty());
    EXPECT_EQ (overlay.gridModeCombo.getSelectedId(), 2);
    EXPECT_FALSE (SettingsOverlay::getSettingsFile().exists());

    fake->scriptAnswer (0);
    overlay.resetButton.triggerClick();
    ASSERT_TRUE (pumpUntil ([&]
                            { return overlay.resetStatusLabel.getText() == "Defaults restored"; },
                            2000));
    // Reset calls all seven callbacks in this order, including those whose control was already at
    // its default, such as bits 24 and volume 1.70. Listeners are brought back in line even if
    // they had drifted from the controls.
    EXPECT_EQ (calls, (std::vector<juce::String>{"grid 1", "bits 24", "volume 1.70", "sparkles 1", "stars 1", "tips 1",
                                                 "size 1000x650"}));
    EXPECT_TRUE (overlay.tooltipsToggle.getToggleState());
    EXPECT_TRUE (overlay.cacheStatusLabel.getText().isEmpty());
    // Unlike Cancel, a confirmed reset also saves, so the defaults are in the file for the next
    // start.
    const auto s = stored();
    EXPECT_EQ ((int)s["grid_mode"], 1);
    EXPECT_EQ ((int)s["export_bit_depth_id"], 2);
    EXPECT_DOUBLE_EQ ((double)s["metronome_volume"], 1.7);
    EXPECT_TRUE ((bool)s["diamond_sparkles"] && (bool)s["starfield_anim"] && (bool)s["show_tooltips"]);
    EXPECT_EQ ((int)s["ui_scale_id"], 1);
}

TEST_F (SettingsOverlayTest, ABlankServerAddressIsUnreachableAtOnce)
{
    // Spaces count as blank, just like an empty address.
    for (auto* blank : {"", "   "})
    {
        overlay.getServerUrl = [blank]
        { return juce::String (blank); };
        overlay.testConnectionButton.triggerClick();
        ASSERT_TRUE (pumpUntil ([&]
                                { return overlay.connectionStatusLabel.getText() == "Unreachable"; },
                                2000))
            << blank;
        // No worker is running, so a blank address is answered without a background request.
        EXPECT_EQ (tamril::platform::runningWorkers(), 0);
    }
    // An owner that sets no getServerUrl is treated like a blank address. The label is cleared
    // first, or the text from the loop would satisfy the wait before the click is handled.
    overlay.getServerUrl = nullptr;
    overlay.connectionStatusLabel.setText ({}, juce::dontSendNotification);
    overlay.testConnectionButton.triggerClick();
    ASSERT_TRUE (pumpUntil ([&]
                            { return overlay.connectionStatusLabel.getText() == "Unreachable"; },
                            2000));
}

//==============================================================================
// The connection test against the local analysis service.
class ConnectionTest : public SettingsOverlayTest
{
protected:
    static void SetUpTestSuite()
    {
        // One service process serves all the tests in this suite, so whatever a test changes in it
        // has to be undone in TearDown.
        service = std::make_unique<ServiceProcess> (ServiceProcess::Options{true, {}});
        ASSERT_TRUE (service->start());
    }
    static void TearDownTestSuite()
    {
        // The service ends by the signal it handles and must exit cleanly
        // (under a sanitizer this is where its leak check speaks).
        if (service != nullptr)
        {
            EXPECT_TRUE (service->stop());
        }
        service.reset();
    }
    void TearDown() override
    {
        // Fault rules live in the shared service and would make the next test's requests fail too,
        // so they are deleted here. Then the workers are waited for while the overlay still
        // exists, so that no request runs on into the next test.
        EXPECT_EQ (del (service->getPort(), "/_faults").status, 200);
        EXPECT_TRUE (pumpUntil ([]
                                { return tamril::platform::runningWorkers() == 0; },
                                15000));
    }

    juce::String status() const { return overlay.connectionStatusLabel.getText(); }

    void testAgainst (const juce::String& url)
    {
        overlay.getServerUrl = [url]
        { return url; };
        overlay.testConnectionButton.triggerClick();
        // The label may still hold the result of an earlier test. Waiting for "Connecting..."
        // first makes sure that a final text seen by the caller belongs to this click.
        ASSERT_TRUE (pumpUntil ([&]
                                { return status() == "Connecting..."; },
                                2000));
    }

    static inline std::unique_ptr<ServiceProcess> service;
};

TEST_F (ConnectionTest, OnlineWhenTheServiceAnswersAndUnreachableOtherwise)
{
    testAgainst (service->getBaseUrl());
    ASSERT_TRUE (pumpUntil ([&]
                            { return status() == "Online & Ready"; },
                            10000));
    EXPECT_EQ (overlay.connectionStatusLabel.findColour (juce::Label::textColourId), juce::Colour (0xff00e676));

    // The rule gives no number of times, so it keeps answering 503 until TearDown deletes it. A
    // service that replies with an error counts as unreachable, just like one that can't be
    // connected to.
    ASSERT_EQ (postJson (service->getPort(), "/_faults", obj ({{"route", "/status"}, {"method", "GET"}, {"status", 503}})).status,
               200);
    testAgainst (service->getBaseUrl());
    ASSERT_TRUE (pumpUntil ([&]
                            { return status() == "Unreachable"; },
                            10000));
    EXPECT_EQ (overlay.connectionStatusLabel.findColour (juce::Label::textColourId), juce::Colour (0xffcc5555));

    // Nothing listens on this port, so this covers a connection that fails outright, after the
    // case above where a reply came back with an error status.
    testAgainst ("http://127.0.0.1:" + juce::String (closedLoopbackPort()));
    ASSERT_TRUE (pumpUntil ([&]
                            { return status() == "Unreachable"; },
                            10000));
}

// Before, a slow failure of an earlier click overwrote the newer "Online & Ready".
TEST_F (ConnectionTest, TheNewestTestDecides)
{
    // With times at 1 the rule applies to a single request: the first click gets a 503 after 600
    // ms and the second gets the normal quick answer.
    ASSERT_EQ (postJson (service->getPort(), "/_faults",
                         obj ({{"route", "/status"}, {"method", "GET"}, {"times", 1}, {"delay_ms", 600}, {"status", 503}}))
                   .status,
               200);
    testAgainst (service->getBaseUrl()); // slow, then 503
    // The rule has to be used up by the first request before the second click. Otherwise the
    // second could reach the service first, take the slow 503 and turn the order round.
    ASSERT_TRUE (pumpUntil ([&]
                            { return get (service->getPort(), "/_faults").json()["rules"][0]["hits"].toString() == "1"; },
                            5000));
    testAgainst (service->getBaseUrl()); // quick 200
    ASSERT_TRUE (pumpUntil ([&]
                            { return status() == "Online & Ready"; },
                            10000));
    // The good result is already showing while the slow request may still be running. Waiting for
    // the workers to end makes sure the late failure has really happened.
    ASSERT_TRUE (pumpUntil ([]
                            { return tamril::platform::runningWorkers() == 0; },
                            10000));
    // A finished worker may have left its result queued for the message thread. Pumping once more
    // gives that stale failure its chance to overwrite the label, which is what the last check
    // rules out.
    pumpFor (100);
    EXPECT_EQ (status(), "Online & Ready");
}
