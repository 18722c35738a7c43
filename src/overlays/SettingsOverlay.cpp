#include "overlays/SettingsOverlay.h"

SettingsOverlay::SettingsOverlay()
    : BlurredModalOverlayBase ("Settings", 560, 470)
{
    gridModeCombo.addItem ("Dynamic", 1);
    gridModeCombo.addItem ("Static", 2);
    gridModeCombo.setSelectedId (1, juce::dontSendNotification);
    gridModeCombo.onChange = [this]
    {
        if (onGridModeChanged)
            onGridModeChanged (gridModeCombo.getSelectedId() == 1);
        saveSettingsToDisk();
    };

    exportFormatCombo.addItem ("16-bit PCM WAV", 1);
    exportFormatCombo.addItem ("24-bit PCM WAV (Studio Standard)", 2);
    exportFormatCombo.addItem ("32-bit Float WAV", 3);
    exportFormatCombo.setSelectedId (2, juce::dontSendNotification);
    exportFormatCombo.onChange = [this]
    {
        if (onExportBitDepthChanged)
            onExportBitDepthChanged (bitDepthForId (exportFormatCombo.getSelectedId()));
        saveSettingsToDisk();
    };

    metronomeVolumeSlider.setSliderStyle (juce::Slider::LinearBar);
    metronomeVolumeSlider.setRange (0.0, 3.0);
    metronomeVolumeSlider.setValue (1.7, juce::dontSendNotification);
    metronomeVolumeSlider.onDragEnd = [this] { saveSettingsToDisk(); };
    metronomeVolumeSlider.onValueChange = [this]
    {
        if (onMetronomeVolumeChanged)
            onMetronomeVolumeChanged ((float) metronomeVolumeSlider.getValue());
    };

    for (auto* t : { &diamondSparklesToggle, &starfieldToggle, &tooltipsToggle })
        t->setToggleState (true, juce::dontSendNotification);
    diamondSparklesToggle.onClick = [this]
    {
        if (onDiamondSparklesChanged)
            onDiamondSparklesChanged (diamondSparklesToggle.getToggleState());
        saveSettingsToDisk();
    };
    starfieldToggle.onClick = [this]
    {
        if (onStarfieldAnimChanged)
            onStarfieldAnimChanged (starfieldToggle.getToggleState());
        saveSettingsToDisk();
    };
    tooltipsToggle.onClick = [this]
    {
        if (onShowTooltipsChanged)
            onShowTooltipsChanged (tooltipsToggle.getToggleState());
        saveSettingsToDisk();
    };

    windowSizeCombo.addItem ("Compact (1000 x 650)", 1);
    windowSizeCombo.addItem ("100% (1050 x 750)", 2);
    windowSizeCombo.addItem ("125% (1312 x 938)", 3);
    windowSizeCombo.addItem ("150% (1575 x 1125)", 4);
    windowSizeCombo.setSelectedId (1, juce::dontSendNotification);
    windowSizeCombo.onChange = [this]
    {
        const auto size = windowSizeForId (windowSizeCombo.getSelectedId());
        if (onUiScaleChanged)
            onUiScaleChanged (size.x, size.y);
        saveSettingsToDisk();
    };

    audioSettingsButton.onClick = [this]
    {
        if (onOpenAudioSettings)
            onOpenAudioSettings();
    };

    for (auto* c : std::initializer_list<juce::Component*> { &gridModeCombo, &exportFormatCombo, &metronomeVolumeSlider,
                                                             &diamondSparklesToggle, &starfieldToggle, &tooltipsToggle,
                                                             &windowSizeCombo, &audioSettingsButton })
        addAndMakeVisible (c);
}

juce::File SettingsOverlay::getSettingsFile()
{
    const auto dir = juce::File::getSpecialLocation (juce::File::userApplicationDataDirectory);
    const auto current = dir.getChildFile ("TAMRIL_Settings.json");
    const auto legacy = dir.getChildFile ("Vexlor_Settings.json");
    if (! current.exists() && legacy.existsAsFile())
        legacy.moveFileTo (current);
    return current;
}

int SettingsOverlay::bitDepthForId (int id) noexcept
{
    return id == 1 ? 16 : (id == 3 ? 32 : 24);
}

juce::Point<int> SettingsOverlay::windowSizeForId (int id) noexcept
{
    switch (id)
    {
        case 2: return { 1050, 750 };
        case 3: return { 1312, 938 };
        case 4: return { 1575, 1125 };
        default: return { 1000, 650 };
    }
}

void SettingsOverlay::saveSettingsToDisk()
{
    auto* obj = new juce::DynamicObject();
    obj->setProperty ("grid_mode", gridModeCombo.getSelectedId());
    obj->setProperty ("export_bit_depth_id", exportFormatCombo.getSelectedId());
    obj->setProperty ("metronome_volume", metronomeVolumeSlider.getValue());
    obj->setProperty ("diamond_sparkles", diamondSparklesToggle.getToggleState());
    obj->setProperty ("starfield_anim", starfieldToggle.getToggleState());
    obj->setProperty ("show_tooltips", tooltipsToggle.getToggleState());
    obj->setProperty ("ui_scale_id", windowSizeCombo.getSelectedId());
    getSettingsFile().replaceWithText (juce::JSON::toString (juce::var (obj)));
}

void SettingsOverlay::paintContent (juce::Graphics& g, juce::Rectangle<int> panel)
{
    g.setColour (juce::Colour (0xffe0e6ee));
    g.setFont (juce::FontOptions (13.0f));
    auto rows = panel.reduced (20).withTrimmedTop (40);
    for (auto* caption : { "Grid mode", "Export format", "Metronome volume" })
        g.drawText (caption, rows.removeFromTop (36).removeFromLeft (180), juce::Justification::centredLeft);
    rows.removeFromTop (3 * 30);
    g.drawText ("Window size", rows.removeFromTop (36).removeFromLeft (180), juce::Justification::centredLeft);
}

void SettingsOverlay::layoutContent (juce::Rectangle<int> panel)
{
    auto rows = panel.reduced (20).withTrimmedTop (40);
    auto field = [&rows] (int h) { return rows.removeFromTop (h).withTrimmedLeft (180).reduced (0, 5); };
    gridModeCombo.setBounds (field (36));
    exportFormatCombo.setBounds (field (36));
    metronomeVolumeSlider.setBounds (field (36));
    diamondSparklesToggle.setBounds (rows.removeFromTop (30));
    starfieldToggle.setBounds (rows.removeFromTop (30));
    tooltipsToggle.setBounds (rows.removeFromTop (30));
    windowSizeCombo.setBounds (field (36));
    audioSettingsButton.setBounds (rows.removeFromTop (40).removeFromLeft (180).reduced (0, 6));
}
