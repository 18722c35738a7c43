// The editor's side of the overlays: how it builds and shows them, the
// settings callbacks, the Help menu with its diagnostics report, the
// sample-rate question and the update check against the local service.

#include "editor/EditorRig.h"
#include "editor/MainWindowLooks.h"
#include "overlays/MakerPages.h"
#include "overlays/UpdateCheckOutcome.h"
#include "platform/Workers.h"
#include "service/ServiceHttp.h"
#include "service/ServiceProcess.h"

#include <cstdlib>

using namespace tamril::test;
using Kind = FakePlatformServices::Kind;
using tamril::overlays::UpdateCheckOutcome;

namespace
{
// Sets an environment variable for the life of the object and removes it afterwards. The name is
// kept as a bare pointer, so it must outlive the object, as a string literal does; setenv copies
// the value, so a temporary will do there.
struct ScopedEnv
{
    ScopedEnv (const char* n, const juce::String& value)
        : name (n) { ::setenv (name, value.toRawUTF8(), 1); }
    ~ScopedEnv() { ::unsetenv (name); }
    const char* name;
};

// Pumps messages until no worker is running, for at most 15 s. Call it on the message thread. A
// failed ASSERT here leaves this helper but not the calling test, which goes on with the failure
// recorded.
void waitForWorkers()
{
    ASSERT_TRUE (pumpUntil ([]
                            { return tamril::platform::runningWorkers() == 0; },
                            15000));
    // A worker can be finished while the message it posted is still queued, so an idle count alone
    // does not mean its result has arrived.
    pumpFor (50); // their posted hand-backs
}
} // namespace

//==============================================================================
// At start every overlay is hidden above the views; without a settings file
// every setting keeps its default and nothing is written.
TEST (EditorOverlays, BuiltHiddenAboveEveryViewInTheirOrder)
{
    EditorRig rig;
    auto& ed = rig.ed();
    const std::vector<juce::Component*> order{&ed.notificationsFlyout, &ed.quickStartOverlay, &ed.whatsNewOverlay,
                                              &ed.updateAvailableOverlay, &ed.settingsOverlay, &ed.aboutOverlay,
                                              &ed.sampleRateChangeOverlay, &ed.analysisErrorOverlay};
    // Index of the lowest overlay; the others must follow it one by one, with no other child in
    // between.
    const int first = ed.getIndexOfChildComponent (order.front());
    // Only the framework's tooltip window and resize corner lie above them.
    for (int i = first + (int)order.size(); i < ed.getNumChildComponents(); ++i)
    {
        auto* above = ed.getChildComponent (i);
        EXPECT_TRUE (dynamic_cast<juce::TooltipWindow*> (above) != nullptr || dynamic_cast<juce::ResizableCornerComponent*> (above) != nullptr);
    }
    for (size_t i = 0; i < order.size(); ++i)
    {
        EXPECT_EQ (ed.getIndexOfChildComponent (order[i]), first + (int)i) << i;
        EXPECT_FALSE (order[i]->isVisible()) << i;
        // The first entry, the flyout, is a small box rather than a full cover; its bounds are
        // checked after the loop.
        if (i > 0)
        {
            EXPECT_EQ (order[i]->getBounds(), ed.getLocalBounds()) << i;
        }
    }
    // Flush with the right edge of the 1000 px wide editor: x is 704.
    EXPECT_EQ (ed.notificationsFlyout.getBounds(), juce::Rectangle<int> (1000 - 296, 25, 296, 188));
    EXPECT_FALSE (ed.sampleRateChangeOverlay.drawsBackdrop);
    EXPECT_FALSE (ed.updateAvailableOverlay.drawsBackdrop);
    EXPECT_FALSE (ed.analysisErrorOverlay.drawsBackdrop);
    EXPECT_TRUE (ed.settingsOverlay.drawsBackdrop);
    EXPECT_EQ (ed.notificationsFlyout.primaryButton.getButtonText(), "Notes");
    EXPECT_FALSE (ed.notificationsFlyout.dismissButton.isVisible());

    auto& s = ed.settingsOverlay;
    EXPECT_EQ (s.gridModeCombo.getSelectedId(), 1);
    EXPECT_EQ (s.exportFormatCombo.getSelectedId(), 2);
    EXPECT_DOUBLE_EQ (s.metronomeVolumeSlider.getValue(), 1.7);
    EXPECT_EQ (s.windowSizeCombo.getSelectedId(), 1);
    EXPECT_TRUE (s.tooltipsToggle.getToggleState());
    EXPECT_EQ (ed.getWidth(), 1000);
    // Reading the defaults must not create the file, so this comes after the settings have been
    // looked at.
    EXPECT_FALSE (SettingsOverlay::getSettingsFile().exists());
}

TEST (EditorOverlays, HeaderButtonsOpenSettingsAndAbout)
{
    EditorRig rig;
    auto& ed = rig.ed();
    auto& s = ed.settingsOverlay;

    rig.setState (AppState::analysing);
    ed.settingsMenuButton.triggerClick();
    // triggerClick posts the click instead of running it. Without this pumping the next check
    // would pass before the button had been handled at all.
    pumpFor (30);
    EXPECT_FALSE (s.isVisible());

    rig.setState (AppState::empty);
    ed.notificationsFlyout.setVisible (true);
    // Leftovers are planted on purpose: the labels must be emptied by opening the overlay, not
    // merely be empty from the start.
    for (auto* status : {&s.connectionStatusLabel, &s.cacheStatusLabel, &s.resetStatusLabel})
        status->setText ("old", juce::dontSendNotification);
    ed.settingsMenuButton.triggerClick();
    ASSERT_TRUE (pumpUntil ([&]
                            { return s.isVisible(); },
                            2000));
    EXPECT_FALSE (ed.notificationsFlyout.isVisible());
    for (auto* status : {&s.connectionStatusLabel, &s.cacheStatusLabel, &s.resetStatusLabel})
        EXPECT_TRUE (status->getText().isEmpty());
    EXPECT_EQ (s.audioEnvironmentLabel.getText(), "DAW Plugin Host (VST3 / AU)  |  44100 Hz  |  512 samples");

    // While it is open the timer keeps the caption in step with the device.
    rig.processor().setRateAndBufferSizeDetails (48000.0, 256);
    rig.tick();
    EXPECT_EQ (s.audioEnvironmentLabel.getText(), "DAW Plugin Host (VST3 / AU)  |  48000 Hz  |  256 samples");
    // Inside a plug-in host there is no device button.
    s.selectTab (SettingsOverlay::gridAudioTab);
    EXPECT_FALSE (s.audioSettingsButton.isVisible());

    // About: the information page with the environment line, every time.
    s.setVisible (false);
    // Leaves the box as if it had been closed on the licences page, so that opening it has
    // something to reset.
    ed.aboutOverlay.showLicenses = true;
    ed.aboutOverlay.licensesButton.setButtonText ("Back to Info");
    ed.notificationsFlyout.setVisible (true);

    ed.aboutMenuButton.triggerClick();
    ASSERT_TRUE (pumpUntil ([&]
                            { return ed.aboutOverlay.isVisible(); },
                            2000));
    EXPECT_FALSE (ed.notificationsFlyout.isVisible());
    EXPECT_FALSE (ed.aboutOverlay.showLicenses);
    EXPECT_EQ (ed.aboutOverlay.licensesButton.getButtonText(), "Licenses");
    // The separator is wrapped in CharPointer_UTF8 because juce::String expects plain ASCII from
    // an ordinary char pointer.
    EXPECT_EQ (ed.aboutOverlay.environmentLine,
               "VST3 / AU Host (64-bit)" + juce::String (juce::CharPointer_UTF8 ("  \xe2\x80\xa2  ")) + "48000 Hz / 256 smp");
}

TEST (EditorOverlays, SettingsReachTheEditorAndTheProcessor)
{
    EditorRig rig;
    auto& ed = rig.ed();
    auto& s = ed.settingsOverlay;

    // The synchronous notification runs the handlers before the call returns, so the result can be
    // checked without pumping. The combo starts at id 2, so both 1 and 3 are real changes; setting
    // the id it already has would notify no one.
    s.exportFormatCombo.setSelectedId (1, juce::sendNotificationSync);
    EXPECT_EQ (ed.exportBitDepthId, 16);
    s.exportFormatCombo.setSelectedId (3, juce::sendNotificationSync);
    EXPECT_EQ (ed.exportBitDepthId, 32);

    s.metronomeVolumeSlider.setValue (2.5, juce::sendNotificationSync);
    // One move of the settings slider has to reach two places: the processor's atomic and the
    // editor's own volume slider.
    EXPECT_FLOAT_EQ (rig.processor().metronomeVolume.load(), 2.5f);
    EXPECT_DOUBLE_EQ (ed.metronomeVolumeSlider.getValue(), 2.5);

    s.diamondSparklesToggle.setToggleState (false, juce::sendNotificationSync);
    EXPECT_FALSE (ed.looks->titleLabelLF.sparklesEnabled);
    s.starfieldToggle.setToggleState (false, juce::sendNotificationSync);
    EXPECT_FALSE (ed.starfieldEnabled);

    // A plug-in host is sized as asked.
    s.windowSizeCombo.setSelectedId (2, juce::sendNotificationSync);
    EXPECT_EQ (ed.getBounds().getWidth(), 1050);
    EXPECT_EQ (ed.getBounds().getHeight(), 750);

    // The grid mode re-grids at once and, with results shown, counts as an edit.
    s.gridModeCombo.setSelectedId (2, juce::sendNotificationSync);
    // Id 2 turns the dynamic grid off, both as the default and for the current grid. With no
    // results on screen there is nothing to save, so the edit flag stays down.
    EXPECT_FALSE (ed.defaultDynamicGrid);
    EXPECT_FALSE (ed.dynamicGridMode);
    EXPECT_FALSE (ed.hasUnsavedEdits);
    // Must come before the next change: the same combo marks an edit only because results are now
    // showing.
    rig.setState (AppState::results);
    s.gridModeCombo.setSelectedId (1, juce::sendNotificationSync);
    EXPECT_TRUE (ed.dynamicGridMode);
    EXPECT_TRUE (ed.hasUnsavedEdits);

    // Reads the file back from disk, so the window size chosen above must already have been
    // written while the editor is still open.
    EXPECT_EQ ((int)juce::JSON::parse (SettingsOverlay::getSettingsFile().loadFileAsString())["ui_scale_id"], 2);
}

TEST (EditorOverlays, AStoredVolumeAboveTheRangeReadsAsThree)
{
    // Comes before the processor and the editor, so that they find this home and its settings file
    // when they are built.
    ScopedTestHome home;
    ASSERT_TRUE (home.config().getChildFile ("TAMRIL_Settings.json").replaceWithText (R"({"ai_quality": 1, "grid_mode": 1, "metronome_volume": 7.5, "ui_scale_id": 4})"));
    const auto before = home.config().getChildFile ("TAMRIL_Settings.json").loadFileAsString();
    VexlorAudioProcessor p;
    auto ed = makeEditor (p);
    // The stored 7.5 is brought down to 3 before it spreads: the settings slider, the processor
    // and the editor's slider must agree on it.
    EXPECT_EQ (ed->settingsOverlay.metronomeVolumeSlider.getTextFromValue (ed->settingsOverlay.metronomeVolumeSlider.getValue()),
               "3.00");
    EXPECT_FLOAT_EQ (p.metronomeVolume.load(), 3.0f);
    EXPECT_DOUBLE_EQ (ed->metronomeVolumeSlider.getValue(), 3.0);
    EXPECT_EQ (ed->getWidth(), 1575);
    EXPECT_EQ (ed->settingsOverlay.windowSizeCombo.getSelectedId(), 4);
    // The editor goes first, while the processor it belongs to is alive. Only then is the file
    // compared, so a save made during closing would show: the clamped 3 must not replace the
    // stored 7.5.
    ed.reset();
    EXPECT_EQ (home.config().getChildFile ("TAMRIL_Settings.json").loadFileAsString(), before);
}

//==============================================================================
TEST (EditorHelpMenu, ItemsInTheirOrderAndWhatEachDoes)
{
    EditorRig rig;
    // The menu is flattened into strings: a separator becomes a dash, a submenu its title with a
    // colon followed by its items, and an ordinary item its id and text. One comparison then
    // covers order, ids and wording.
    const auto menu = rig.ed().buildHelpMenu();
    juce::StringArray seen;
    // The iterator starts before the first item, so next() has to run before getItem().
    for (juce::PopupMenu::MenuItemIterator it (menu); it.next();)
    {
        const auto& item = it.getItem();
        if (item.isSeparator)
        {
            seen.add ("-");
            continue;
        }
        EXPECT_TRUE (item.isEnabled);
        EXPECT_FALSE (item.isTicked);
        EXPECT_TRUE (item.shortcutKeyDescription.isEmpty());
        if (item.subMenu != nullptr)
        {
            seen.add (item.text + ":");
            for (juce::PopupMenu::MenuItemIterator sub (*item.subMenu); sub.next();)
                seen.add (juce::String (sub.getItem().itemID) + " " + sub.getItem().text);
            continue;
        }
        seen.add (juce::String (item.itemID) + " " + item.text);
    }
    // The ids do not follow the position: 7 comes last, after 10 and 11, and 2 and 8 do not occur.
    // The handler goes by id, so moving an entry must not renumber it.
    EXPECT_EQ (seen, juce::StringArray ({"1 Quick Start Guide", "3 Online User Manual", "4 Video Tutorials", "-",
                                         "5 What's New / Release Notes...", "6 Check for Updates...", "-",
                                         "Diagnostics & Logs:", "10 Copy System Info to Clipboard",
                                         "11 Open App Data / Config Folder", "7 Report a Bug / Contact Support"}));

    auto& ed = rig.ed();
    auto& fake = rig.fake();

    // One menu choice and its effect. With shows set, that overlay must appear and the count of
    // records must not grow; with shows null, exactly one call of that kind must be recorded with
    // the given text.
    struct Case
    {
        int id;
        juce::Component* shows;
        Kind records;
        juce::String text;
    };
    const auto appData = juce::File::getSpecialLocation (juce::File::userApplicationDataDirectory).getFullPathName();
    const Case cases[] = {
        {1, &ed.quickStartOverlay, Kind::notice, {}},
        {3, nullptr, Kind::openUrl, tamril::pages::howToUse},
        {4, nullptr, Kind::openUrl, "https://tamril.invalid/how-to-use#tutorials"},
        {5, &ed.whatsNewOverlay, Kind::notice, {}},
        {7, nullptr, Kind::openUrl, tamril::pages::support},
        {11, nullptr, Kind::reveal, appData},
    };
    for (const auto& c : cases)
    {
        // The fake keeps its calls across the loop, so each case is judged by the increase: id 4
        // expects one more openUrl than id 3 left behind.
        const int before = fake.count (c.records);
        ed.handleHelpMenuResult (c.id);
        if (c.shows != nullptr)
        {
            EXPECT_TRUE (c.shows->isVisible()) << c.id;
            // Hidden again so that the check after the loop can tell whether an unknown id opened
            // it.
            c.shows->setVisible (false);
            EXPECT_EQ (fake.count (c.records), before) << c.id;
            continue;
        }
        ASSERT_EQ (fake.count (c.records), before + 1) << c.id;
        const auto* call = fake.lastOf (c.records);
        // A reveal records its path in files, while an opened page records its address in text.
        EXPECT_EQ (c.records == Kind::reveal ? call->files[0] : call->text, c.text) << c.id;
    }

    // Dismissed without a choice: nothing at all.
    const auto calls = fake.calls.size();
    // 0 is what a JUCE menu returns when dismissed; 2, 8 and 99 belong to no item.
    for (int id : {0, 2, 8, 99})
        ed.handleHelpMenuResult (id);
    // Gives anything posted by the handler time to run before the calls are counted again.
    pumpFor (20);
    EXPECT_EQ (fake.calls.size(), calls);
    EXPECT_FALSE (ed.quickStartOverlay.isVisible() || ed.whatsNewOverlay.isVisible());
}

TEST (EditorHelpMenu, DiagnosticsReportGoesToTheClipboardAndIsConfirmed)
{
    EditorRig rig;
    auto& ed = rig.ed();
    auto& fake = rig.fake();

    // The report does not name the state itself: analysing appears as Idle/Setup, results as
    // ResultsView.
    const std::pair<int, const char*> states[] = {{AppState::analysing, "Idle/Setup"}, {AppState::results, "ResultsView"}};
    for (auto [state, shown] : states)
    {
        rig.setState (state);
        ed.handleHelpMenuResult (10);
        const auto lines = juce::StringArray::fromLines (fake.clipboard);
        ASSERT_EQ (lines.size(), 11) << fake.clipboard; // ten lines, each ending in a line feed
        EXPECT_TRUE (lines[10].isEmpty());
        EXPECT_EQ (lines[0], "=== TAMRIL System & Audio Diagnostics ===");
        EXPECT_EQ (lines[2], "Format: DAW Plugin (VST3/AU)");
        EXPECT_EQ (lines[3], "OS: " + juce::SystemStats::getOperatingSystemName());
        EXPECT_EQ (lines[4], "CPU Cores: " + juce::String (juce::SystemStats::getNumCpus()) + " | RAM: " + juce::String (juce::SystemStats::getMemorySizeInMegabytes()) + " MB");
        EXPECT_EQ (lines[5], "Sample Rate: 44100 Hz");
        EXPECT_EQ (lines[6], "Buffer Size: 512 samples");
        EXPECT_EQ (lines[7], "Library Path: " + ed.libraryFolder.getFullPathName());
        EXPECT_EQ (lines[9], juce::String ("Active Track State: ") + shown);

        const auto* notice = fake.lastOf (Kind::notice);
        // Stops here if nothing was recorded, as the lines below dereference the pointer.
        ASSERT_NE (notice, nullptr);
        EXPECT_EQ (notice->title, "Diagnostics Copied");
        EXPECT_EQ (notice->message, "System and audio diagnostics have been copied to your clipboard.");
        EXPECT_EQ (notice->icon, FakePlatformServices::Icon::info);
    }
    EXPECT_TRUE (ed.libraryFolder.isDirectory());
}

//==============================================================================
class SampleRateQuestion : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Material loaded at 44100 Hz, then the device switches to 48000 Hz.
        auto& p = rig.processor();
        // Two channels of 4410 samples, a tenth of a second at 44100 Hz: enough for the processor
        // to hold material whose rate can disagree with the device.
        p.memoryBuffers[0].setSize (2, 4410);
        p.materialSampleRate = 44100.0;
        rig.ed().loadedFilePath = "/music/song.wav";
        switchDevice (48000.0);
    }

    // Plays the host changing its rate. prepareToPlay tells the processor first; the tick then
    // lets the editor notice and put up the question.
    void switchDevice (double rate)
    {
        rig.processor().prepareToPlay (rate, 512);
        rig.tick();
    }

    // Declared before the overlay reference, which is initialised from it; members are built in
    // this order.
    EditorRig rig;
    SampleRateChangeOverlay& overlay = rig.ed().sampleRateChangeOverlay;
};

TEST_F (SampleRateQuestion, EveryWayButCloseSessionAdoptsTheNewRate)
{
    auto& p = rig.processor();
    std::vector<std::pair<const char*, std::function<void()>>> ways{
        {"Escape", [&]
         { overlay.keyPressed (juce::KeyPress (juce::KeyPress::escapeKey)); }},
        {"Keep Open", [&]
         { overlay.keepOpenButton.triggerClick(); }},
        {"close button", [&]
         { overlay.closeButton.triggerClick(); }},
    };
    // Alternates so that there is a mismatch every time: material at 44100 adopts 48000, then
    // 44100, then 48000 again. Each round's old rate is therefore the one adopted in the round
    // before.
    double next = 48000.0;
    for (auto& [name, act] : ways)
    {
        ASSERT_TRUE (overlay.isVisible()) << name;
        EXPECT_EQ (overlay.previousRate, p.materialSampleRate.load()) << name;
        EXPECT_EQ (overlay.newRate, next) << name;
        act();
        // The button clicks are posted, so the new rate arrives a little later; the Escape key is
        // handed over directly but goes through the same wait.
        ASSERT_TRUE (pumpUntil ([&]
                                { return p.materialSampleRate.load() == next; },
                                2000))
            << name;
        EXPECT_FALSE (overlay.isVisible()) << name;
        EXPECT_FALSE (p.sampleRateChangePending.load());
        EXPECT_FALSE (p.adoptDeviceRate.load());
        next = next == 48000.0 ? 44100.0 : 48000.0;
        // Raises the question again for the next round. After the third round it is left open,
        // with material at 48000 and the device at 44100.
        switchDevice (next);
    }

    // A new rate of 0 leaves the material rate but still clears the flags.
    const double material = p.materialSampleRate.load();
    // Overwrites the rate left waiting by the loop and sets both flags by hand, so that dismiss()
    // meets a request it cannot take a rate from.
    p.newSampleRate = 0.0;
    p.adoptDeviceRate = true;
    p.sampleRateChangePending = true;
    overlay.dismiss();
    EXPECT_EQ (p.materialSampleRate.load(), material);
    EXPECT_FALSE (p.sampleRateChangePending.load());
    EXPECT_FALSE (p.adoptDeviceRate.load());
}

// Before, cancelling the leave question left the mismatch with nobody to ask
// again; the next report of the device rate asks once more.
TEST_F (SampleRateQuestion, CloseSessionCancelledKeepsTheSessionAndAsksAgainOnTheNextChange)
{
    auto& ed = rig.ed();
    auto& p = rig.processor();
    rig.setState (AppState::results);
    // Together with the results state this makes closing the session ask about unsaved changes
    // first.
    ed.hasUnsavedEdits = true;
    ASSERT_TRUE (overlay.isVisible());

    // Scripted before the click, so the answer is ready when the question comes.
    rig.fake().scriptAnswer (2); // Cancel
    overlay.closeSessionButton.triggerClick();
    ASSERT_TRUE (pumpUntil ([&]
                            { return rig.fake().count (Kind::question) == 1; },
                            2000));
    EXPECT_EQ (rig.fake().lastOf (Kind::question)->title, "Unsaved Changes");
    // The question has been counted, but its answer may still be on its way; let it take effect
    // before checking that nothing was closed.
    pumpFor (20);
    EXPECT_FALSE (overlay.isVisible());
    EXPECT_EQ (ed.appState, AppState::results);
    EXPECT_EQ (p.materialSampleRate.load(), 44100.0);

    // The same 48000 as before, not a new value: the material is still at 44100, and repeating the
    // report is enough to bring the question back.
    switchDevice (48000.0);
    EXPECT_TRUE (overlay.isVisible());

    rig.fake().scriptAnswer (1); // Don't Save
    overlay.closeSessionButton.triggerClick();
    ASSERT_TRUE (pumpUntil ([&]
                            { return ed.appState == AppState::empty; },
                            5000));
    // With the session closed there is no material left, and a rate of 0 says so.
    EXPECT_EQ (p.materialSampleRate.load(), 0.0);
}

//==============================================================================
// The update check against the local analysis service and its fault rules.
class UpdateCheck : public ::testing::Test
{
protected:
    static void SetUpTestSuite()
    {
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

    void SetUp() override
    {
        // The editor's own silent check at start has found "1.0.0".
        waitForWorkers();
        ASSERT_EQ (get (service->getPort(), "/version").json()["latest_version"].toString(), "1.0.0");
    }

    void TearDown() override
    {
        // Rules go before the wait, and before the next test builds an editor that asks for the
        // version at once.
        EXPECT_EQ (del (service->getPort(), "/_faults").status, 200);
        waitForWorkers();
    }

    void replyToVersion (const juce::var& rule) { ASSERT_EQ (postJson (service->getPort(), "/_faults", rule).status, 200); }
    // The body travels as a string inside the rule, so a test can write the exact reply text,
    // fields left out included.
    void serveVersion (const juce::String& body) { replyToVersion (obj ({{"route", "/version"}, {"status", 200}, {"body", body}})); }

    // Runs one check and waits for it to have been handed back.
    void check (bool automatic)
    {
        rig.ed().checkForUpdates (automatic);
        waitForWorkers();
    }

    static inline std::unique_ptr<ServiceProcess> service;
    // Must stay above rig: the editor asks for the version as soon as it is built and has to find
    // this address. The service is already running, because SetUpTestSuite comes before any
    // fixture is built.
    ScopedEnv server{"TAMRIL_SERVER_URL", service->getBaseUrl()};
    EditorRig rig;
    FakePlatformServices& fake = rig.fake();
    // Refers into the rig, so it must not be used once a test has destroyed the editor.
    VexlorAudioProcessorEditor& ed = rig.ed();
};

TEST_F (UpdateCheck, TheRunningVersionOrAReplyThatIsNotJsonIsUpToDate)
{
    EXPECT_EQ (fake.count (Kind::notice), 0); // the start-up check said nothing
    ed.handleHelpMenuResult (6);
    waitForWorkers();
    ASSERT_EQ (fake.count (Kind::notice), 1);
    EXPECT_EQ (fake.lastOf (Kind::notice)->title, "TAMRIL Updates");
    EXPECT_EQ (fake.lastOf (Kind::notice)->message, "You are running TAMRIL v1.0.0.\nYour software is up to date!");
    EXPECT_FALSE (ed.updateAvailableOverlay.isVisible());
    EXPECT_EQ (ed.notificationsFlyout.summary, "You are running the latest version.");
    EXPECT_FALSE (ed.notificationsFlyout.hasUnread);
    EXPECT_EQ (ed.notificationsFlyout.primaryButton.getButtonText(), "Notes");

    // A body that is not JSON, asked for from the About box.
    replyToVersion (obj ({{"route", "/version"}, {"reply", "not_json"}}));
    ed.aboutOverlay.checkUpdatesButton.triggerClick();
    // Waits for the second notice rather than for idle workers: the click is only posted, so no
    // worker might have started yet.
    ASSERT_TRUE (pumpUntil ([&]
                            { return fake.count (Kind::notice) == 2; },
                            10000));
    EXPECT_EQ (fake.lastOf (Kind::notice)->message, "You are running TAMRIL v1.0.0.\nYour software is up to date!");
}

TEST_F (UpdateCheck, ANewerVersionIsAnnouncedEvenByTheSilentCheck)
{
    serveVersion (R"({"latest_version": "1.1.0", "summary": "Cleaner kicks", "download_url": "https://example.test/dl"})");
    check (true);
    // The overlay itself is the announcement; a notice box on top would be a second one.
    EXPECT_EQ (fake.count (Kind::notice), 0);
    ASSERT_TRUE (ed.updateAvailableOverlay.isVisible());
    EXPECT_EQ (ed.updateAvailableOverlay.latestVersion, "1.1.0");
    EXPECT_EQ (ed.updateAvailableOverlay.currentVersion, "1.0.0");
    EXPECT_EQ (ed.updateAvailableOverlay.summary, "Cleaner kicks");
    EXPECT_EQ (ed.updateAvailableOverlay.downloadUrl, "https://example.test/dl");
    // The reply names no release notes page, so the built-in updates page is used.
    EXPECT_EQ (ed.updateAvailableOverlay.releaseNotesUrl, juce::String (tamril::pages::updates));
    EXPECT_EQ (ed.latestVersion, "1.1.0");

    auto& f = ed.notificationsFlyout;
    EXPECT_TRUE (f.hasUnread && f.updateAvailable && !f.updateAcknowledged);
    EXPECT_EQ (f.primaryButton.getButtonText(), "Update");
    EXPECT_TRUE (f.dismissButton.isVisible());

    // The flyout's Update reopens it with what the check found; the dot goes.
    ed.updateAvailableOverlay.setVisible (false);
    f.setVisible (true);
    f.primaryButton.triggerClick();
    ASSERT_TRUE (pumpUntil ([&]
                            { return ed.updateAvailableOverlay.isVisible(); },
                            2000));
    EXPECT_FALSE (f.isVisible());
    EXPECT_FALSE (f.hasUnread);
    // Looking at the update clears the unread mark, not the update: it stays on offer.
    EXPECT_TRUE (f.updateAvailable);
}

TEST_F (UpdateCheck, FailuresAreSilentWhenAutomaticAndKeepWhatWasFound)
{
    serveVersion (R"({"latest_version": "1.1.0"})");
    check (true);
    // Taken down so that the failing check would be caught putting it up again.
    ed.updateAvailableOverlay.setVisible (false);
    // Removes the successful reply, so that the rule for status 500 is the one that answers.
    ASSERT_EQ (del (service->getPort(), "/_faults").status, 200);

    replyToVersion (obj ({{"route", "/version"}, {"status", 500}}));
    check (true);
    EXPECT_EQ (fake.count (Kind::notice), 0);
    EXPECT_FALSE (ed.updateAvailableOverlay.isVisible());
    // A failed check must not wipe the version found earlier.
    EXPECT_EQ (ed.latestVersion, "1.1.0");
    EXPECT_TRUE (ed.notificationsFlyout.updateAvailable);

    // The same failure, now asked for by the user: it must be reported, and the known version
    // still stays.
    check (false);
    ASSERT_EQ (fake.count (Kind::notice), 1);
    EXPECT_EQ (fake.lastOf (Kind::notice)->message, "Unable to check for updates. Please check your internet connection.");
    EXPECT_EQ (ed.latestVersion, "1.1.0");
}

TEST_F (UpdateCheck, AnOfferNeedsATitle)
{
    // The offer is marked active but has an empty title, and the version is the running one, so
    // nothing is left to mark as unread.
    serveVersion (R"({"latest_version": "1.0.0", "offer_active": true, "offer_title": ""})");
    check (true);
    EXPECT_FALSE (ed.notificationsFlyout.offerActive);
    EXPECT_FALSE (ed.notificationsFlyout.hasUnread);

    ASSERT_EQ (del (service->getPort(), "/_faults").status, 200);
    serveVersion (R"({"offer_active": true, "offer_title": "Summer Sale", "offer_url": "file:///etc/passwd"})");
    check (true);
    auto& f = ed.notificationsFlyout;
    EXPECT_TRUE (f.offerActive && f.hasUnread);
    EXPECT_EQ (f.secondaryButton.getButtonText(), "View Offer");
    // The file: address from the reply is not taken over; the button leads to the built-in offers
    // page.
    EXPECT_EQ (f.offerUrl, juce::String (tamril::pages::offers));
}

TEST_F (UpdateCheck, AReplyForAnEditorThatIsGoneIsDropped)
{
    // The delay of 300 ms keeps the request under way while the editor is destroyed below.
    replyToVersion (obj ({{"route", "/version"}, {"delay_ms", 300}, {"status", 200}, {"body", R"({"latest_version": "9.9.9"})"}}));
    // A check by hand, which reports more than the silent one, so a reply that slipped through
    // would have more ways to show.
    ed.checkForUpdates (false);
    // Destroys the editor while audio is running. From here on ed refers to nothing, so the rest
    // of the test uses only the fake.
    rig.audio.whileAudioRuns ([&]
                              { rig.editor.reset(); });
    // Waits past the delay and pumps the posted reply as well; checking earlier would pass before
    // the reply had a chance to arrive.
    waitForWorkers();
    EXPECT_EQ (fake.count (Kind::notice), 0);
}
