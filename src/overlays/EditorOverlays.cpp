// The editor's overlays, settings, update check and Help menu: thin glue
// between the overlays (which never see the editor) and the editor's state.

#include "app/PluginProcessor.h"
#include "app/StandaloneHost.h"
#include "editor/MainWindowLooks.h"
#include "editor/PluginEditor.h"
#include "overlays/DiagnosticsReport.h"
#include "overlays/HostEnvironment.h"
#include "overlays/MakerPages.h"
#include "overlays/UpdateCheckOutcome.h"
#include "overlays/WebPage.h"
#include "platform/Workers.h"

using tamril::overlays::UpdateCheckOutcome;
using Services = tamril::platform::PlatformServices;

namespace
{
// The Help menu's result ids.
enum HelpMenuId
{
    // Ids start at 1 because a popup menu reports 0 when it closes without a choice. Gaps do no
    // harm, as the ids are matched by name in handleHelpMenuResult.
    helpQuickStart = 1,
    helpManual = 3,
    helpTutorials = 4,
    helpWhatsNew = 5,
    helpCheckUpdates = 6,
    helpSupport = 7,
    helpCopyDiagnostics = 10,
    helpOpenAppData = 11
};

void showInFront (juce::Component& overlay)
{
    // Visible first, because toFront (true) also asks for keyboard focus, which a hidden component
    // cannot take.
    overlay.setVisible (true);
    overlay.toFront (true);
}
} // namespace

//==============================================================================
void VexlorAudioProcessorEditor::checkForUpdates (bool automatic)
{
    // The worker asks the shared cell, never the editor, whether the editor
    // is still there; the hand-back checks the safe pointer on the message
    // thread.
    juce::Component::SafePointer<VexlorAudioProcessorEditor> safe (this);
    // Copying the shared pointer keeps the flag itself alive for the worker, even after the editor
    // has gone.
    auto alive = editorAlive;
    // The address and version are copied on the calling thread, so the worker reads no editor
    // member.
    const auto base = serverBaseUrl;
    const juce::String running (currentVersion);

    tamril::platform::launchWorker ([safe, alive, base, running, automatic]
                                    {
        // Skips the request when the editor closed before the worker got started. It may still
        // close during the fetch, which the safe pointer covers later.
        if (! alive->load())
            return;
        const auto outcome = UpdateCheckOutcome::fetch (base, running, automatic);
        // The result touches components, so it is applied on the message thread.
        juce::MessageManager::callAsync ([safe, outcome]
        {
            if (safe != nullptr)
                safe->applyUpdateCheckOutcome (outcome);
        }); });
}

// Spreads one result over the editor's own fields, the notifications flyout and, where called for,
// the update dialog or a notice. The automatic flag mutes the failure and up-to-date notices, but
// not a found update.
void VexlorAudioProcessorEditor::applyUpdateCheckOutcome (const UpdateCheckOutcome& o)
{
    if (!o.succeeded)
    {
        // An automatic check that failed stays silent; nothing recorded
        // earlier changes either way.
        if (!o.automatic)
            Services::get().showNotice (Services::Icon::info, "TAMRIL Updates",
                                        "Unable to check for updates. Please check your internet connection.");
        return;
    }

    // The editor keeps the values as received, empty or not; the fallback texts below go to the
    // flyout alone.
    latestVersion = o.latestVersion;
    updateSummary = o.summary;
    releaseNotesUrl = o.releaseNotesUrl;
    updateDownloadUrl = o.downloadUrl;

    auto& f = notificationsFlyout;
    f.updateAvailable = o.updateAvailable;
    // Set before latestVersion, which falls back on it: with both versions empty in the result,
    // the flyout holds "1.0.0" twice.
    f.currentVersion = o.currentVersion.isNotEmpty() ? o.currentVersion : juce::String ("1.0.0");
    f.latestVersion = o.latestVersion.isNotEmpty() ? o.latestVersion : f.currentVersion;
    f.summary = o.summary.isNotEmpty()
                    ? o.summary
                    : juce::String (o.updateAvailable ? "New engine weights & DAW fixes." : "You are running the latest version.");
    f.releaseNotesUrl = o.releaseNotesUrl.isNotEmpty() ? o.releaseNotesUrl : juce::String (tamril::pages::updates);
    f.offerUrl = o.offerUrl.isNotEmpty() ? o.offerUrl : juce::String (tamril::pages::offers);
    // An offer without a title has nothing to announce, so it counts as inactive.
    f.offerActive = o.offerActive && o.offerTitle.isNotEmpty();
    f.offerTitle = o.offerTitle;
    f.offerDescription = o.offerDescription;
    // With no update there is nothing to acknowledge, so the flag starts as true. An active offer
    // still marks the flyout unread below.
    f.updateAcknowledged = !o.updateAvailable;
    f.hasUnread = o.updateAvailable || f.offerActive;

    f.syncButtons();
    f.repaint();
    if (f.onClosed)
        f.onClosed();
    repaint();

    if (o.updateAvailable)
    {
        // The dialog opens after automatic checks too, and gets the received values, not the
        // flyout's fallbacks. The return keeps the up-to-date notice from following it.
        updateAvailableOverlay.showUpdate (o.currentVersion, o.latestVersion, o.summary, o.releaseNotesUrl, o.downloadUrl);
        return;
    }
    if (!o.automatic)
        Services::get().showNotice (Services::Icon::info, "TAMRIL Updates",
                                    "You are running TAMRIL v" + o.currentVersion + ".\nYour software is up to date!");
}

//==============================================================================
void VexlorAudioProcessorEditor::wireSettingsOverlay()
{
    // Connects the settings overlay to the editor: two callbacks answer its questions, and the
    // others carry a changed setting to the part that uses it. They capture this, so they must not
    // be called once the editor is gone.
    auto& s = settingsOverlay;
    s.isStandaloneApplication = [this]
    { return isStandalone(); };
    s.getServerUrl = [this]
    { return serverBaseUrl; };

    s.onDiamondSparklesChanged = [this] (bool on)
    {
        looks->titleLabelLF.sparklesEnabled = on;
        songTitleLabel.repaint();
    };
    s.onStarfieldAnimChanged = [this] (bool on)
    {
        starfieldEnabled = on;
        repaint();
    };
    s.onShowTooltipsChanged = [this] (bool on)
    { tooltipWindow.setMillisecondsBeforeTipAppears (on ? 400 : 9999999); };
    s.onMetronomeVolumeChanged = [this] (float volume)
    {
        audioProcessor.metronomeVolume = volume;
        // The processor already has the volume, so the slider moves without notifying its
        // listeners.
        metronomeVolumeSlider.setValue (volume, juce::dontSendNotification);
    };
    s.onGridModeChanged = [this] (bool dynamic)
    {
        defaultDynamicGrid = dynamic;
        applyGridModeState (dynamic, true);
        markSessionEdited();
    };
    s.onExportBitDepthChanged = [this] (int bits)
    { exportBitDepthId = bits; };
    s.onUiScaleChanged = [this] (int width, int height)
    {
        // The standalone window never grows past the display that holds it;
        // a plug-in host sizes its own window.
        if (isStandalone())
            if (auto* display = juce::Desktop::getInstance().getDisplays().getDisplayForRect (getScreenBounds()))
            {
                // The returned point carries the width in x and the height in y. Without a
                // matching display the requested size is used unchanged.
                const auto limited = SettingsOverlay::limitToUserArea (width, height, display->userArea);
                width = limited.x;
                height = limited.y;
            }
        setSize (width, height);
    };
    s.onOpenAudioSettings = [this]
    {
        if (isStandalone())
            if (auto* holder = juce::StandalonePluginHolder::getInstance())
                holder->showAudioSettingsDialog();
    };
    // Comes last, when isStandaloneApplication and the other callbacks are in place.
    s.updateTabVisibility();
}

void VexlorAudioProcessorEditor::applySavedSettings()
{
    // Read once at start; nothing is written back. A missing, unreadable or
    // malformed file leaves every setting as it is.
    if (const auto stored = tamril::overlays::SettingsFile::read (SettingsOverlay::getSettingsFile()))
        settingsOverlay.applyStoredSettings (*stored);
}

//==============================================================================
tamril::overlays::HostEnvironment VexlorAudioProcessorEditor::currentHostEnvironment() const
{
    // These are the processor's own figures, passed on unchanged even if they are still zero;
    // callers that need better ones replace them.
    tamril::overlays::HostEnvironment env;
    env.standalone = isStandalone();
    env.sampleRate = audioProcessor.getSampleRate();
    env.blockSize = audioProcessor.getBlockSize();
    return env;
}

// Prefers the open audio device's figures to the processor's when standalone. The two are replaced
// separately: a device reporting 48000 Hz and a buffer of 0 changes the rate and leaves the
// processor's block size.
void VexlorAudioProcessorEditor::refreshAudioEnvironmentLabel()
{
    auto env = currentHostEnvironment();
    if (env.standalone)
        if (auto* holder = juce::StandalonePluginHolder::getInstance())
            if (auto* device = holder->deviceManager.getCurrentAudioDevice())
            {
                if (device->getCurrentSampleRate() > 0.0)
                    env.sampleRate = device->getCurrentSampleRate();
                if (device->getCurrentBufferSizeSamples() > 0)
                    env.blockSize = device->getCurrentBufferSizeSamples();
            }

    const auto caption = env.settingsCaption();
    // An unchanged caption is not set again, and a changed one notifies no label listeners.
    if (settingsOverlay.audioEnvironmentLabel.getText() != caption)
        settingsOverlay.audioEnvironmentLabel.setText (caption, juce::dontSendNotification);
}

void VexlorAudioProcessorEditor::showSettingsOverlay()
{
    // Settings stay closed during an analysis, and the request is dropped rather than kept for
    // later.
    if (appState == AppState::analysing)
        return;
    if (notificationsFlyout.isVisible())
        notificationsFlyout.setVisible (false);
    refreshAudioEnvironmentLabel();
    // Clears results of earlier actions, so an old connection, cache or reset message is not taken
    // for a current one.
    for (auto* status : {&settingsOverlay.connectionStatusLabel, &settingsOverlay.cacheStatusLabel,
                         &settingsOverlay.resetStatusLabel})
        status->setText ({}, juce::dontSendNotification);
    showInFront (settingsOverlay);
}

void VexlorAudioProcessorEditor::showAboutOverlay()
{
    if (notificationsFlyout.isVisible())
        notificationsFlyout.setVisible (false);
    aboutOverlay.environmentLine = currentHostEnvironment().aboutLine();
    // The page flag and the button's caption change as a pair, since the button's handler toggles
    // both. Resetting one alone would leave the caption naming the page already on show.
    aboutOverlay.showLicenses = false;
    aboutOverlay.setLicensesButtonText ("Licenses");
    // Needed when the overlay is already open, because showing a visible component again does not
    // redraw it.
    aboutOverlay.repaint();
    showInFront (aboutOverlay);
}

//==============================================================================
juce::PopupMenu VexlorAudioProcessorEditor::buildHelpMenu()
{
    // The submenu is filled first because addSubMenu takes it by value, so items added afterwards
    // would not appear. Both menus point to a look owned by looks, which must outlive them.
    juce::PopupMenu diagnostics;
    diagnostics.setLookAndFeel (&looks->menuLF);
    diagnostics.addItem (helpCopyDiagnostics, "Copy System Info to Clipboard");
    diagnostics.addItem (helpOpenAppData, "Open App Data / Config Folder");

    juce::PopupMenu menu;
    menu.setLookAndFeel (&looks->menuLF);
    menu.addItem (helpQuickStart, "Quick Start Guide");
    menu.addItem (helpManual, "Online User Manual");
    menu.addItem (helpTutorials, "Video Tutorials");
    menu.addSeparator();
    menu.addItem (helpWhatsNew, "What's New / Release Notes...");
    menu.addItem (helpCheckUpdates, "Check for Updates...");
    menu.addSeparator();
    menu.addSubMenu ("Diagnostics & Logs", diagnostics);
    menu.addItem (helpSupport, "Report a Bug / Contact Support");
    return menu;
}

void VexlorAudioProcessorEditor::showHelpMenu()
{
    if (notificationsFlyout.isVisible())
        notificationsFlyout.setVisible (false);

    juce::Component::SafePointer<VexlorAudioProcessorEditor> safe (this);
    // The call returns at once and the choice arrives later, when the editor may have closed; the
    // safe pointer then drops it.
    buildHelpMenu().showMenuAsync (juce::PopupMenu::Options().withTargetComponent (&helpMenuButton),
                                   [safe] (int result)
                                   {
                                       if (safe != nullptr)
                                           safe->handleHelpMenuResult (result);
                                   });
}

// Expects an id from buildHelpMenu, so a new item needs an id in the enum, an entry there and a
// case here. Without the case the choice is ignored.
void VexlorAudioProcessorEditor::handleHelpMenuResult (int result)
{
    switch (result)
    {
        case helpQuickStart:
            showInFront (quickStartOverlay);
            break;
        case helpManual:
            tamril::overlays::openWebPage (tamril::pages::howToUse);
            break;
        case helpTutorials:
            tamril::overlays::openWebPage (tamril::pages::tutorials);
            break;
        case helpWhatsNew:
            showInFront (whatsNewOverlay);
            break;
        case helpCheckUpdates:
            // False marks the check as asked for, so the user also hears about a failure or an
            // up-to-date version.
            checkForUpdates (false);
            break;
        case helpSupport:
            tamril::overlays::openWebPage (tamril::pages::support);
            break;
        case helpCopyDiagnostics:
            copyDiagnosticsToClipboard();
            break;
        case helpOpenAppData:
            Services::get().revealToUser (juce::File::getSpecialLocation (juce::File::userApplicationDataDirectory));
            break;
        default:
            break; // dismissed without a choice
    }
}

void VexlorAudioProcessorEditor::copyDiagnosticsToClipboard()
{
    // Runs before libraryFolder is read for the report below.
    setupLibraryFolder();

    // Starts from the machine's facts and adds the session's; version keeps the struct's default.
    auto report = tamril::overlays::DiagnosticsReport::ofThisMachine();
    report.standalone = isStandalone();
    // Until the device first prepares playback the processor stands at
    // 44100 Hz and 512 samples.
    report.sampleRate = audioProcessor.getSampleRate() > 0.0 ? audioProcessor.getSampleRate() : 44100.0;
    // The rate and the block size fall back separately, so a valid rate is kept when the block
    // size is 0 and becomes 512.
    report.blockSize = audioProcessor.getBlockSize() >= 1 ? audioProcessor.getBlockSize() : 512;
    report.libraryPath = libraryFolder.getFullPathName();
    report.makerWebsite = tamril::pages::website;
    // Any state other than results is reported as "Idle/Setup", a running analysis included.
    report.resultsShown = appState == AppState::results;

    // Copied before the notice, which tells the user that the text is already on the clipboard.
    Services::get().copyToClipboard (report.toText());
    Services::get().showNotice (Services::Icon::info, "Diagnostics Copied",
                                "System and audio diagnostics have been copied to your clipboard.");
}
