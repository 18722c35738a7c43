// The overlays as they are drawn over the editor. Every test saves a
// screenshot and probes what it drew.

#include "editor/EditorRig.h"
#include "overlays/AboutOverlay.h"
#include "overlays/NotificationsFlyout.h"
#include "overlays/QuickStartOverlay.h"
#include "overlays/SampleRateChangeOverlay.h"
#include "overlays/SettingsOverlay.h"
#include "overlays/UpdateAvailableOverlay.h"
#include "overlays/WhatsNewOverlay.h"

using namespace tamril::test;

namespace
{
// JUCE returns transparent black for a point outside the image, so a misplaced probe fails its
// colour check instead of crashing.
juce::Colour at (const juce::Image& image, juce::Point<int> p)
{
    return image.getPixelAt (p.x, p.y);
}

// Smoothed edges of text blend into the background, so the tests count pixels within a tolerance
// and ask for a minimum number rather than an exact one.
int countNear (const juce::Image& image, juce::Rectangle<int> area, juce::Colour colour, int tolerance = 40)
{
    return countPixels (image, area, [colour, tolerance] (juce::Colour c)
                        { return isNear (c, colour, tolerance); });
}

// Brightness in JUCE is the largest of the three channels, so strong colours count as well as
// white once a channel passes 153 of 255. The backdrop's light stripes would count too, so probes
// must lie on a panel.
int countBright (const juce::Image& image, juce::Rectangle<int> area)
{
    return countPixels (image, area, [] (juce::Colour c)
                        { return c.getBrightness() > 0.6f; });
}

// A window-sized stage with a bright pattern behind the overlays, so that a
// dimmed or untouched backdrop shows plainly.
struct Backdrop final : juce::Component
{
    void paint (juce::Graphics& g) override
    {
        g.fillAll (juce::Colour (0xff202830));
        g.setColour (juce::Colour (0xffb0c0d0));
        // Light stripes 20 pixels wide start at every multiple of 40, so the point (5, 5) used
        // below lies on the first one.
        for (int x = 0; x < getWidth(); x += 40)
            g.fillRect (x, 0, 20, getHeight());
    }
};

// Holds all the overlays on one stage, stacked and hidden, so that a test can show them one at a
// time through shot.
struct OverlayStage
{
    OverlayStage()
    {
        stage.setSize (1000, 650);
        for (auto* o : std::initializer_list<juce::Component*>{&about, &quickStart, &whatsNew, &sampleRate, &settings, &update})
        {
            // Added without being made visible, so a snapshot taken before the first shot shows
            // the bare backdrop.
            stage.addChildComponent (o);
            o->setBounds (stage.getLocalBounds());
        }
        // These two leave the stage behind them undimmed, which the backdrop test compares with
        // the settings overlay, where dimming stays on.
        sampleRate.drawsBackdrop = false;
        update.drawsBackdrop = false;
    }

    // Leaves the given overlay as the only visible child, then draws the stage twice: once for the
    // saved file and once for the image the test probes.
    juce::Image shot (juce::Component& overlay, const juce::String& name)
    {
        // Goes over the stage's current children rather than a fixed list, so a component that a
        // test adds later is shown and hidden in the same way.
        for (auto* c : stage.getChildren())
            c->setVisible (c == &overlay);
        saveScreenshot (stage, name);
        return snapshot (stage);
    }

    // Declared before the overlays and so destroyed after them: each overlay can still take itself
    // off its parent when it goes.
    Backdrop stage;
    AboutOverlay about;
    QuickStartOverlay quickStart;
    WhatsNewOverlay whatsNew;
    SampleRateChangeOverlay sampleRate;
    SettingsOverlay settings;
    UpdateAvailableOverlay update;
};
} // namespace

TEST (OverlaysGui, TheBackdropDimsWhatIsBehindUnlessSwitchedOff)
{
    OverlayStage stage;
    // Taken before any overlay is shown, as the reference for what the bare stage looks like.
    const auto plain = snapshot (stage.stage);
    const juce::Rectangle<int> farCorner (0, 0, 200, 120); // away from every panel

    const auto dimmed = stage.shot (stage.settings, "overlay_settings_backdrop");
    // A bright stripe under "#D9030406": about 15 % of it shows through.
    const auto stripe = at (plain, {5, 5});
    const auto under = at (dimmed, {5, 5});
    // The alpha 0xD9 is 217 of 255, about 0.85. The stripe's red of 176 should therefore end near
    // 0.15 * 176 + 0.85 * 3, about 29, and the tolerance of 3 takes up the rounding.
    EXPECT_NEAR (under.getRed(), 0.15f * stripe.getRed() + 0.85f * 3, 3);
    EXPECT_NEAR (under.getBlue(), 0.15f * stripe.getBlue() + 0.85f * 6, 3);

    const auto undimmed = stage.shot (stage.sampleRate, "overlay_sample_rate");
    EXPECT_FALSE (regionDiffers (plain, undimmed, farCorner));
    // The panel's shadow darkens a 4-pixel strip under it, nothing below that.
    const auto panel = stage.sampleRate.panelBounds;
    // The darker backdrop colour has a brightness of 48 / 255, about 0.19, so a value below 0.1
    // can't be the bare stage showing through.
    EXPECT_LT (at (undimmed, {panel.getCentreX(), panel.getBottom() + 2}).getBrightness(), 0.1f);
    // Covers the full width of the stage from 4 pixels below the panel, so a shadow that spreads
    // any further down would be noticed.
    EXPECT_FALSE (regionDiffers (plain, undimmed, {0, panel.getBottom() + 4, 1000, 20}));
    // The panel itself, its border and its title band.
    EXPECT_EQ (at (undimmed, {panel.getX() + 3, panel.getBottom() - 3}), juce::Colour (0xff030406));
}

TEST (OverlaysGui, AboutPagesAndTheirBox)
{
    OverlayStage stage;
    auto& about = stage.about;
    const auto info = stage.shot (about, "overlay_about_info");
    const auto p = about.panelBounds;
    const auto box = AboutOverlay::boxBounds (p);

    // Close to the lower left corner the box is free of text and border, so its fill colour can be
    // compared exactly.
    EXPECT_EQ (at (info, {box.getX() + 6, box.getBottom() - 6}), juce::Colour (0xff07090d));
    EXPECT_GT (countBright (info, {p.getX() + 18, p.getY(), 200, 38}), 20);      // the title
    EXPECT_GT (countBright (info, {p.getX() + 24, p.getY() + 62, 126, 26}), 20); // the wordmark
    // This strip tells the two pages apart: it is empty on the first page and filled by the
    // licenses.
    const juce::Rectangle<int> lowerBox (box.getX() + 10, box.getY() + 125, box.getWidth() - 20, 30);
    EXPECT_EQ (countBright (info, lowerBox), 0); // four rows leave the foot of the box empty

    about.licensesButton.triggerClick();
    // triggerClick only posts the click, so the message loop has to run before showLicenses can
    // change; the wait gives up after 2000 ms.
    ASSERT_TRUE (pumpUntil ([&]
                            { return about.showLicenses; },
                            2000));
    const auto credits = stage.shot (about, "overlay_about_licenses");
    EXPECT_GT (countBright (credits, lowerBox), 0);

    // Without its artwork the wordmark row spells the name instead.
    about.wordmark.reset();
    const auto plainName = stage.shot (about, "overlay_about_no_wordmark");
    // The two checks belong together: the row must look different from the one with artwork, and
    // must still hold bright pixels, so a row left blank would fail.
    EXPECT_TRUE (regionDiffers (credits, plainName, {p.getX() + 24, p.getY() + 62, 126, 26}));
    EXPECT_GT (countBright (plainName, {p.getX() + 24, p.getY() + 62, 126, 26}), 20);
}

TEST (OverlaysGui, QuickStartCardsAndReleaseNoteChips)
{
    OverlayStage stage;
    const auto quick = stage.shot (stage.quickStart, "overlay_quick_start");
    // The positions come from the same function for every card, so the probes follow the cards if
    // the layout moves.
    for (const auto& card : QuickStartOverlay::cardBounds (stage.quickStart.panelBounds))
    {
        // The lower right corner of a card carries no text, which allows an exact match of its
        // fill.
        EXPECT_EQ (at (quick, {card.getRight() - 6, card.getBottom() - 4}), juce::Colour (0xff07090d));
        EXPECT_EQ (at (quick, {card.getX() + 16, card.getY() + 16}), juce::Colour (0xff0b2421)); // the badge
        EXPECT_GT (countBright (quick, {card.getX() + 52, card.getY() + 14, 200, 20}), 20);      // the title
    }

    const auto notes = stage.shot (stage.whatsNew, "overlay_whats_new");
    const auto box = WhatsNewOverlay::boxBounds (stage.whatsNew.panelBounds);
    for (int row = 0; row < 6; ++row)
    {
        // Rows are 36 pixels apart and start 12 below the top of the box, so the last one, row 5,
        // begins at 192.
        const int y = box.getY() + 12 + 36 * row;
        EXPECT_EQ (at (notes, {box.getX() + 18, y + 9}), juce::Colour (0xff11141c)) << row; // the chip
        // The chip's small lettering is mostly smoothed edges, hence the wide tolerance of 60 and
        // the low minimum of 5 pixels.
        EXPECT_GT (countNear (notes, {box.getX() + 16, y + 7, 78, 22}, juce::Colour (0xff45a29e), 60), 5) << row;
        EXPECT_GT (countBright (notes, {box.getX() + 106, y, 300, 36}), 10) << row;
    }
}

TEST (OverlaysGui, SampleRateQuestionShowsBothRatesInTheirColours)
{
    OverlayStage stage;
    auto& overlay = stage.sampleRate;
    // A rate ending in a half goes through the same rounding as rateText, which shows it as 44100
    // Hz.
    overlay.previousRate = 44099.5;
    overlay.newRate = 48000.0;
    const auto image = stage.shot (overlay, "overlay_sample_rate_rates");
    const auto box = SampleRateChangeOverlay::rateBoxBounds (overlay.panelBounds);
    // Both values start at this x. Their rows begin 4 and 34 pixels below the top of the box and
    // are 30 high, so the two probe areas touch but don't overlap.
    const int valueX = overlay.panelBounds.getX() + 134;
    EXPECT_GT (countNear (image, {valueX, box.getY() + 4, 74, 30}, juce::Colour (0xffff3b30)), 20);
    EXPECT_GT (countNear (image, {valueX, box.getY() + 34, 74, 30}, juce::Colour (0xff2ee66b)), 20);
    // The new rate's green must not appear in the previous rate's row, so swapped rows or a shared
    // colour would fail.
    EXPECT_EQ (countNear (image, {valueX, box.getY() + 4, 74, 30}, juce::Colour (0xff2ee66b)), 0);
    // The heading of its own, white, centred in the band.
    const auto p = overlay.panelBounds;
    EXPECT_GT (countBright (image, {p.getCentreX() - 60, p.getY(), 120, 38}), 30);
}

TEST (OverlaysGui, SettingsTabsEachShowTheirPage)
{
    OverlayStage stage;
    auto& s = stage.settings;
    const auto P = s.panelBounds;
    // Starts at pageTop so that a change in the tab row alone can't make two pages count as
    // different.
    const juce::Rectangle<int> page (P.getX() + 22, SettingsOverlay::pageTop (P), P.getWidth() - 44, 250);

    std::vector<juce::Image> pages;
    const std::pair<SettingsOverlay::Tab, const char*> tabs[] = {{SettingsOverlay::aiEngineTab, "overlay_settings_ai_engine"},
                                                                 {SettingsOverlay::gridAudioTab, "overlay_settings_grid_audio"},
                                                                 {SettingsOverlay::uiVisualsTab, "overlay_settings_ui_visuals"}};
    // The order of this list fixes the index of each image, and tabButtons below has to follow the
    // same order.
    for (auto [tab, name] : tabs)
    {
        s.selectTab (tab);
        pages.push_back (stage.shot (s, name));
    }
    EXPECT_TRUE (regionDiffers (pages[0], pages[1], page));
    EXPECT_TRUE (regionDiffers (pages[1], pages[2], page));
    // The tab row: the chosen tab lit teal, all three captions drawn.
    const std::array<juce::TextButton*, 3> tabButtons{&s.aiEngineTabButton, &s.gridAudioTabButton, &s.uiVisualsTabButton};
    // White and grey captions have nearly equal channels and don't count, while a teal face such
    // as 0b2421 has 25 more green than red.
    auto teal = [] (juce::Colour c)
    { return c.getGreen() > c.getRed() + 12; };
    for (size_t i = 0; i < 3; ++i)
    {
        EXPECT_GT (countBright (pages[i], {P.getX() + 22, P.getY() + 56, P.getWidth() - 44, 30}), 60) << i;
        for (size_t j = 0; j < 3; ++j)
        {
            // Leaving out 4 pixels on each side keeps the button's border out of the count.
            const int tealPixels = countPixels (pages[i], tabButtons[j]->getBounds().reduced (4), teal);
            if (i == j)
            {
                // The chosen tab needs more teal than four full rows of its width, so a few
                // coloured edge pixels are not enough; the other two may have none.
                EXPECT_GT (tealPixels, tabButtons[j]->getWidth() * 4) << i;
            }
            else
            {
                EXPECT_EQ (tealPixels, 0) << i << " " << j;
            }
        }
    }

    // The first page's caption box and the separator above the reset row.
    const auto mode = s.executionModeLabel.getBounds();
    EXPECT_EQ (at (pages[0], {mode.getRight() - 4, mode.getCentreY()}), juce::Colour (0xff07090d));
    // The separator is only 12 steps lighter per channel than the panel fill 030406, so the
    // tolerance has to stay below that to tell them apart.
    EXPECT_TRUE (isNear (at (pages[0], {P.getCentreX(), P.getBottom() - 48}), juce::Colour (0xff0f1012), 8));
    // The ticked boxes of the third page are teal.
    const auto tick = s.diamondSparklesToggle.getBounds();
    // The area is 14 x 14, or 196 pixels, and part of it is covered by the tick, so only a little
    // over 20 of the face colour are asked for.
    EXPECT_GT (countNear (pages[2], {tick.getX() + 2, tick.getY() + 6, 14, 14}, juce::Colour (0xff0b2421), 6), 20);
}

TEST (OverlaysGui, UpdateOverlayShowsBothVersions)
{
    OverlayStage stage;
    // Only the two versions are given, and the three remaining arguments are left empty.
    stage.update.showUpdate ("1.0.0", "1.1.0", {}, {}, {});
    const auto update = stage.shot (stage.update, "overlay_update_available");
    const auto card = UpdateAvailableOverlay::cardBounds (stage.update.panelBounds);
    const auto row = juce::Rectangle<int> (card.getX() + 10, card.getY() + 5, card.getWidth() - 20, 24);
    // Red and green must both appear in the row; the check does not say which version stands on
    // which side.
    EXPECT_GT (countNear (update, row, juce::Colour (0xffff3b30)), 10);
    EXPECT_GT (countNear (update, row, juce::Colour (0xff2ee66b)), 10);
    // The download button's green face.
    const auto button = stage.update.downloadButton.getBounds();
    // Asks for more than ten full rows of the button's width, so the face has to be filled and not
    // merely outlined.
    EXPECT_GT (countNear (update, button.reduced (4), juce::Colour (0xff0a2b16), 12), button.getWidth() * 10);
}

TEST (OverlaysGui, FlyoutUpToDateAndWithAnUpdate)
{
    OverlayStage stage;
    // Declared after the stage, so it is destroyed first and leaves its parent while that still
    // exists.
    NotificationsFlyout f;
    stage.stage.addAndMakeVisible (f);
    f.setBounds (1000 - 296, 25, 296, 188);
    const auto upToDate = stage.shot (f, "flyout_up_to_date");
    // The probes below are given in the flyout's own coordinates, and adding this origin turns
    // them into positions on the stage.
    const auto origin = f.getPosition();
    EXPECT_EQ (at (upToDate, origin + juce::Point<int> (60, 176)), juce::Colour (0xff030406));
    EXPECT_GT (countBright (upToDate, juce::Rectangle<int> (18, 38, 150, 16) + origin), 20);
    // The small square left of the heading must show no green as long as there is nothing unread.
    EXPECT_EQ (countNear (upToDate, juce::Rectangle<int> (18, 36, 6, 6) + origin, juce::Colour (0xff18c952), 20), 0);
    EXPECT_GT (countNear (upToDate, juce::Rectangle<int> (18, 99, 150, 14) + origin, juce::Colour (0xffd4af37), 50), 20);

    f.updateAvailable = true;
    f.updateAcknowledged = false;
    f.hasUnread = true;
    f.latestVersion = "1.1.0";
    // The fields above are plain values, so the buttons have to be brought in line with them
    // before the next picture is taken.
    f.syncButtons();
    const auto announced = stage.shot (f, "flyout_update_available");
    EXPECT_GT (countNear (announced, juce::Rectangle<int> (18, 36, 6, 6) + origin, juce::Colour (0xff18c952), 20), 4);
    // With the green square in place the heading is looked for from x = 28 instead of 18, which
    // leaves the square out of the count.
    EXPECT_GT (countNear (announced, juce::Rectangle<int> (28, 38, 150, 16) + origin, juce::Colour (0xff39ff7a), 60), 20);
    EXPECT_GT (countNear (announced, f.dismissButton.getBounds() + origin, juce::Colour (0xff300b0e), 20), 100);
}

// The report really reaches the desktop's clipboard.
TEST (OverlaysGui, DiagnosticsReadBackFromTheClipboard)
{
    // Passes every call on to the rig's fake except copying, so notices are still recorded while
    // the text goes to the real clipboard.
    struct ClipboardServices final : tamril::platform::PlatformServices
    {
        explicit ClipboardServices (FakePlatformServices& f)
            : fake (f) {}
        void showNotice (Icon i, const juce::String& t, const juce::String& m, std::function<void()> d) override
        {
            fake.showNotice (i, t, m, std::move (d));
        }
        void askQuestion (Icon i, const juce::String& t, const juce::String& m, const juce::StringArray& b,
                          std::function<void (int)> c) override
        {
            fake.askQuestion (i, t, m, b, std::move (c));
        }
        std::unique_ptr<PendingChooser> chooseFiles (const ChooserRequest& r,
                                                     std::function<void (const juce::Array<juce::File>&)> c) override
        {
            return fake.chooseFiles (r, std::move (c));
        }
        bool moveToTrash (const juce::File& f) override { return fake.moveToTrash (f); }
        void revealToUser (const juce::File& f) override { fake.revealToUser (f); }
        bool openUrl (const juce::URL& u) override { return fake.openUrl (u); }
        void copyToClipboard (const juce::String& text) override { juce::SystemClipboard::copyTextToClipboard (text); }
        bool dragFilesOut (const juce::StringArray& f, bool m, juce::Component* s, std::function<void()> d) override
        {
            return fake.dragFilesOut (f, m, s, std::move (d));
        }
        // Only a reference: the fake belongs to the rig, which therefore has to outlive this
        // object.
        FakePlatformServices& fake;
    };

    // The order of these three matters. They are destroyed in reverse, so the scoped installation
    // ends before the services it points to, and those go before the rig that owns the fake.
    EditorRig rig;
    ClipboardServices clipboard (rig.fake());
    tamril::platform::ScopedPlatformServices installed (clipboard);
    // Puts a known text on the clipboard first, so that a report left there by an earlier run
    // can't make the test pass.
    juce::SystemClipboard::copyTextToClipboard ("before");

    rig.ed().handleHelpMenuResult (10);
    const auto text = juce::SystemClipboard::getTextFromClipboard();
    const auto lines = juce::StringArray::fromLines (text);
    // The report has ten lines and ends in a line feed, after which fromLines adds one empty line,
    // making eleven.
    ASSERT_EQ (lines.size(), 11) << text;
    EXPECT_EQ (lines[0], "=== TAMRIL System & Audio Diagnostics ===");
    EXPECT_TRUE (lines[4].startsWith ("CPU Cores: " + juce::String (juce::SystemStats::getNumCpus()) + " | RAM: "));
    EXPECT_TRUE (lines[4].endsWith (" MB"));
    EXPECT_EQ (rig.fake().lastOf (FakePlatformServices::Kind::notice)->title, "Diagnostics Copied");
}
