#pragma once

#include "lookandfeel/SiliconeTabLF.h"
#include "lookandfeel/StartFaderHorizontalLF.h"
#include "overlays/BlurredModalOverlayBase.h"
#include "overlays/SettingsFile.h"

// The settings panel: three tabs ("AI ENGINE", "GRID & AUDIO",
// "UI & VISUALS") with eight persistent settings written to
// "TAMRIL_Settings.json" after every change, a connection test, Clear Temp
// Cache and Reset Defaults. It never touches the editor: every effect
// outside the overlay goes through the callbacks its owner assigns.
class SettingsOverlay : public BlurredModalOverlayBase
{
public:
    enum Tab : int
    {
        aiEngineTab = 0,
        gridAudioTab = 1,
        uiVisualsTab = 2
    };

    SettingsOverlay();
    ~SettingsOverlay() override;

    // "TAMRIL_Settings.json" in the user application-data folder; a legacy
    // "Vexlor_Settings.json" is moved to that name first when only it exists.
    static juce::File getSettingsFile();

    // Clears the reset status and writes every setting from the controls.
    void saveSettingsToDisk();
    // The settings as the controls hold them.
    tamril::overlays::SettingsFile::Values currentValues() const;

    // The start-up reading: the quality box to id 1, then every stored key
    // in the file's order set on its control without notification and passed
    // to its callback. A missing "ui_scale_id" counts as id 1.
    void applyStoredSettings (const tamril::overlays::SettingsFile::Stored&);

    // Shows the controls of the current tab and hides the others.
    void updateTabVisibility();
    void selectTab (Tab);

    // The window scale handler's limit in the standalone application: the
    // user area's width and its height minus 28, applied only when the user
    // area has a size.
    static juce::Point<int> limitToUserArea (int width, int height, juce::Rectangle<int> userArea);

    // Whether the program runs as its own application (the framework has an
    // application instance) rather than inside a plug-in host; asked each
    // time the overlay lays out or shows its tabs.
    std::function<bool()> isStandaloneApplication;

    Tab currentTab = aiEngineTab;
    SiliconeTabLF tabLookAndFeel;
    StartFaderHorizontalLF faderLookAndFeel;
    juce::TextButton aiEngineTabButton{"AI ENGINE"}, gridAudioTabButton{"GRID & AUDIO"},
        uiVisualsTabButton{"UI & VISUALS"};
    juce::TextButton resetButton{"Reset Defaults"};
    juce::Label resetStatusLabel{"ResetStatus"};
    juce::Label executionModeLabel{"ExecutionMode", "Serverless GPU"};
    juce::ComboBox qualityCombo;
    juce::TextButton testConnectionButton{"Test Connection"};
    juce::Label connectionStatusLabel{"Status"};
    juce::TextButton clearCacheButton{"Clear Temp Cache"};
    juce::Label cacheStatusLabel{"CacheStatus"};
    juce::ComboBox gridModeCombo;     // 1 "Dynamic", 2 "Static"
    juce::ComboBox exportFormatCombo; // 1 16-bit, 2 24-bit, 3 32-bit float
    juce::Slider metronomeVolumeSlider;
    juce::Label audioEnvironmentLabel{"AudioEnv", "Host Audio Engine"};
    juce::TextButton audioSettingsButton{"Audio / MIDI Device Settings..."};
    juce::ToggleButton diamondSparklesToggle{"Diamond Camo Title Sparkles"};
    juce::ToggleButton starfieldToggle{"Cosmic Starfield Background Animation"};
    juce::ToggleButton tooltipsToggle{"Show Interactive Tooltips"};
    juce::ComboBox windowSizeCombo; // 1 Compact .. 4 150%

    std::function<juce::String()> getServerUrl;
    std::function<void (bool)> onDiamondSparklesChanged;
    std::function<void (bool)> onStarfieldAnimChanged;
    std::function<void (bool)> onShowTooltipsChanged;
    std::function<void (float)> onMetronomeVolumeChanged;
    std::function<void (bool dynamic)> onGridModeChanged;
    std::function<void (int bitsPerSample)> onExportBitDepthChanged;
    std::function<void (int width, int height)> onUiScaleChanged;
    std::function<void()> onOpenAudioSettings;

    // Raised with each Test Connection click; only the newest click's
    // answer is shown.
    int connectionTestGeneration = 0;

    // The top of the tab pages (y0) for a panel.
    static int pageTop (juce::Rectangle<int> panel);

protected:
    void paintContent (juce::Graphics&, juce::Rectangle<int> panel) override;
    void layoutContent (juce::Rectangle<int> panel) override;

private:
    void testConnection();
    void clearTempCache();
    void askToResetDefaults();
    void resetDefaults();
    void setStatus (juce::Label&, const juce::String& text, juce::Colour);
    std::vector<juce::Component*> tabControls (Tab) const;
    std::vector<juce::Component*> styledControls();

    void notifyGridMode();
    void notifyBitDepth();
    void notifyVolume();
    void notifyWindowSize();
};
