// The editor's overlays, settings and update check.

#include "platform/Workers.h"
#include "editor/PluginEditor.h"
#include "app/PluginProcessor.h"
#include "app/StandaloneHost.h"
#include "editor/MainWindowLooks.h"

//==============================================================================
void VexlorAudioProcessorEditor::checkForUpdates (bool automatic)
{
    // The reply is handed back only while this editor exists.
    juce::Component::SafePointer<VexlorAudioProcessorEditor> safe (this);
    const auto url = juce::URL (serverBaseUrl + "/version");

    tamril::platform::launchWorker ([safe, url, automatic]
    {
        int status = 0;
        auto stream = url.createInputStream (juce::URL::InputStreamOptions (juce::URL::ParameterHandling::inAddress)
                                                 .withConnectionTimeoutMs (4000)
                                                 .withStatusCode (&status));
        const auto reply = (stream != nullptr && status == 200) ? juce::JSON::parse (stream->readEntireStreamAsString())
                                                                 : juce::var();

        juce::MessageManager::callAsync ([safe, reply, automatic]
        {
            if (safe == nullptr)
                return;
            auto* obj = reply.getDynamicObject();
            if (obj == nullptr)
                return;

            auto& ed = *safe;
            const auto latest = obj->getProperty ("latest_version").toString();
            const bool newer = latest.isNotEmpty() && latest != currentVersion;
            if (latest.isNotEmpty())
                ed.latestVersion = latest;
            ed.updateSummary = obj->getProperty ("summary").toString();
            if (auto notes = obj->getProperty ("release_notes_url").toString(); notes.isNotEmpty())
                ed.releaseNotesUrl = notes;
            if (auto dl = obj->getProperty ("download_url").toString(); dl.isNotEmpty())
                ed.updateDownloadUrl = dl;

            auto& flyout = ed.notificationsFlyout;
            flyout.updateAvailable = newer;
            flyout.upToDate = ! newer;
            flyout.currentVersion = currentVersion;
            flyout.latestVersion = ed.latestVersion;
            flyout.summary = ed.updateSummary;
            flyout.releaseNotesUrl = ed.releaseNotesUrl;
            flyout.downloadUrl = ed.updateDownloadUrl;
            flyout.offerActive = (bool) obj->getProperty ("offer_active");
            flyout.offerTitle = obj->getProperty ("offer_title").toString();
            flyout.offerDescription = obj->getProperty ("offer_desc").toString();
            flyout.offerUrl = obj->getProperty ("offer_url").toString();
            flyout.hasNotice = newer || flyout.offerActive;
            flyout.syncButtons();

            if (newer && ! automatic)
                ed.updateAvailableOverlay.showUpdate (currentVersion, ed.latestVersion, ed.updateSummary,
                                                      ed.releaseNotesUrl, ed.updateDownloadUrl);
            ed.repaint();
        });
    });
}

//==============================================================================
void VexlorAudioProcessorEditor::wireSettingsOverlay()
{
    settingsOverlay.getServerUrl = [this] { return serverBaseUrl; };

    settingsOverlay.onDiamondSparklesChanged = [this] (bool on)
    {
        looks->titleLabelLF.sparklesEnabled = on;
        songTitleLabel.repaint();
    };
    settingsOverlay.onStarfieldAnimChanged = [this] (bool on)
    {
        starfieldEnabled = on;
        repaint();
    };
    settingsOverlay.onShowTooltipsChanged = [this] (bool on)
    {
        tooltipWindow.setMillisecondsBeforeTipAppears (on ? 400 : 9999999);
    };
    settingsOverlay.onMetronomeVolumeChanged = [this] (float volume)
    {
        audioProcessor.metronomeVolume = volume;
        metronomeVolumeSlider.setValue (volume, juce::dontSendNotification);
    };
    settingsOverlay.onGridModeChanged = [this] (bool dynamic)
    {
        defaultDynamicGrid = dynamic;
        applyGridModeState (dynamic, true);
    };
    settingsOverlay.onExportBitDepthChanged = [this] (int bits) { exportBitDepthId = bits; };
    settingsOverlay.onUiScaleChanged = [this] (int width, int height)
    {
        if (isStandalone())
        {
            // Never larger than the display that shows most of the editor.
            const auto& displays = juce::Desktop::getInstance().getDisplays();
            if (auto* display = displays.getDisplayForRect (getScreenBounds()))
            {
                width = juce::jmin (width, display->userArea.getWidth());
                height = juce::jmin (height, display->userArea.getHeight() - 28);
            }
        }
        setSize (width, height);
    };
    settingsOverlay.onOpenAudioSettings = [this]
    {
        if (isStandalone())
            if (auto* holder = juce::StandalonePluginHolder::getInstance())
                holder->showAudioSettingsDialog();
    };
}

void VexlorAudioProcessorEditor::applySavedSettings()
{
    // Read once at start; nothing is written back here. A missing, unreadable
    // or malformed file leaves every setting as it is.
    const auto file = SettingsOverlay::getSettingsFile();
    if (! file.existsAsFile())
        return;
    const auto parsed = juce::JSON::parse (file.loadFileAsString());
    auto* obj = parsed.getDynamicObject();
    if (obj == nullptr)
        return;

    auto present = [obj] (const char* key) { return obj->hasProperty (key) && ! obj->getProperty (key).isVoid(); };
    auto& s = settingsOverlay;

    if (present ("grid_mode"))
    {
        const int id = (int) obj->getProperty ("grid_mode");
        s.gridModeCombo.setSelectedId (id, juce::dontSendNotification);
        if (s.onGridModeChanged)
            s.onGridModeChanged (id == 1);
    }
    if (present ("export_bit_depth_id"))
    {
        const int id = (int) obj->getProperty ("export_bit_depth_id");
        s.exportFormatCombo.setSelectedId (id, juce::dontSendNotification);
        if (s.onExportBitDepthChanged)
            s.onExportBitDepthChanged (SettingsOverlay::bitDepthForId (id));
    }
    if (present ("metronome_volume"))
    {
        const auto volume = juce::jlimit (0.0, 3.0, (double) obj->getProperty ("metronome_volume"));
        s.metronomeVolumeSlider.setValue (volume, juce::dontSendNotification);
        if (s.onMetronomeVolumeChanged)
            s.onMetronomeVolumeChanged ((float) volume);
    }
    const std::pair<const char*, juce::ToggleButton*> toggles[] = { { "diamond_sparkles", &s.diamondSparklesToggle },
                                                                    { "starfield_anim", &s.starfieldToggle },
                                                                    { "show_tooltips", &s.tooltipsToggle } };
    const std::function<void (bool)>* callbacks[] = { &s.onDiamondSparklesChanged, &s.onStarfieldAnimChanged, &s.onShowTooltipsChanged };
    for (size_t i = 0; i < 3; ++i)
    {
        if (! present (toggles[i].first))
            continue;
        const bool on = (bool) obj->getProperty (toggles[i].first);
        toggles[i].second->setToggleState (on, juce::dontSendNotification);
        if (*callbacks[i])
            (*callbacks[i]) (on);
    }

    const int scaleId = present ("ui_scale_id") ? (int) obj->getProperty ("ui_scale_id") : 1;
    s.windowSizeCombo.setSelectedId (scaleId, juce::dontSendNotification);
    const auto size = SettingsOverlay::windowSizeForId (scaleId);
    if (s.onUiScaleChanged)
        s.onUiScaleChanged (size.x, size.y);
}

//==============================================================================
void VexlorAudioProcessorEditor::showSettingsOverlay()
{
    notificationsFlyout.setVisible (false);
    if (appState == AppState::analysing)
        return;
    settingsOverlay.setVisible (true);
    settingsOverlay.toFront (true);
}

void VexlorAudioProcessorEditor::showHelpMenu()
{
    notificationsFlyout.setVisible (false);
    juce::PopupMenu menu;
    menu.setLookAndFeel (&looks->menuLF);
    menu.addItem (1, "Quick Start Guide");
    menu.addItem (5, "What's New / Release Notes...");

    juce::Component::SafePointer<VexlorAudioProcessorEditor> safe (this);
    menu.showMenuAsync (juce::PopupMenu::Options().withTargetComponent (&helpMenuButton), [safe] (int result)
                        {
                            if (safe == nullptr)
                                return;
                            auto* overlay = result == 1 ? static_cast<juce::Component*> (&safe->quickStartOverlay)
                                                        : (result == 5 ? static_cast<juce::Component*> (&safe->whatsNewOverlay) : nullptr);
                            if (overlay != nullptr)
                            {
                                overlay->setVisible (true);
                                overlay->toFront (true);
                            }
                        });
}

void VexlorAudioProcessorEditor::showAboutOverlay()
{
    notificationsFlyout.setVisible (false);
    aboutOverlay.formatLine = juce::SystemStats::getOperatingSystemName() + ", "
                              + juce::String (juce::SystemStats::getNumCpus()) + " CPU cores, "
                              + juce::String (juce::SystemStats::getMemorySizeInMegabytes()) + " MB";
    aboutOverlay.setVisible (true);
    aboutOverlay.toFront (true);
}
