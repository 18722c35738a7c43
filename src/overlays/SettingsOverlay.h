#pragma once

#include "overlays/BlurredModalOverlayBase.h"

// The settings overlay. Every change is applied through the callbacks its
// owner assigns and written to "TAMRIL_Settings.json".
class SettingsOverlay : public BlurredModalOverlayBase
{
public:
    SettingsOverlay();

    // "TAMRIL_Settings.json" in the user application-data folder; a legacy
    // "Vexlor_Settings.json" is moved to that name first when only it exists.
    static juce::File getSettingsFile();

    // Writes every setting from the controls.
    void saveSettingsToDisk();

    juce::ComboBox gridModeCombo;     // 1 "Dynamic", 2 "Static"
    juce::ComboBox exportFormatCombo; // 1 16-bit, 2 24-bit, 3 32-bit float
    juce::Slider metronomeVolumeSlider;
    juce::ToggleButton diamondSparklesToggle { "Diamond sparkles" };
    juce::ToggleButton starfieldToggle { "Starfield animation" };
    juce::ToggleButton tooltipsToggle { "Show tooltips" };
    juce::ComboBox windowSizeCombo;   // 1 Compact .. 4 150%
    juce::TextButton audioSettingsButton { "Audio Settings..." };

    std::function<juce::String()> getServerUrl;
    std::function<void (bool)> onDiamondSparklesChanged;
    std::function<void (bool)> onStarfieldAnimChanged;
    std::function<void (bool)> onShowTooltipsChanged;
    std::function<void (float)> onMetronomeVolumeChanged;
    std::function<void (bool dynamic)> onGridModeChanged;
    std::function<void (int bitsPerSample)> onExportBitDepthChanged;
    std::function<void (int width, int height)> onUiScaleChanged;
    std::function<void()> onOpenAudioSettings;

    // The values the callbacks receive for the chooser ids.
    static int bitDepthForId (int exportFormatId) noexcept;
    static juce::Point<int> windowSizeForId (int uiScaleId) noexcept;

protected:
    void paintContent (juce::Graphics&, juce::Rectangle<int> panel) override;
    void layoutContent (juce::Rectangle<int> panel) override;
};
