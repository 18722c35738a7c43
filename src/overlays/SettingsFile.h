#pragma once

#include <juce_core/juce_core.h>

#include <optional>

namespace tamril::overlays
{
// The eight persistent settings and their file, "TAMRIL_Settings.json" in
// the user application-data folder. The settings overlay writes it after
// every change; the editor reads it once at start-up.
class SettingsFile
{
public:
    // What is written, in the file's key order, with the defaults a fresh
    // install starts from.
    struct Values
    {
        int aiQuality = 1;        // "ai_quality": the one separation preset
        int gridMode = 1;         // "grid_mode": 1 Dynamic, 2 Static
        int exportBitDepthId = 2; // "export_bit_depth_id": 1 16-bit, 2 24-bit, 3 32-bit float
        double metronomeVolume = 1.7;
        bool diamondSparkles = true;
        bool starfieldAnim = true;
        bool showTooltips = true;
        int uiScaleId = 1; // 1 Compact .. 4 150%
    };

    // What a stored file holds: each key that is present (and not null),
    // converted as the framework's variant converts it, whole numbers held
    // to the int range. "ai_quality" is never read back; the volume is
    // clamped to 0..3.
    struct Stored
    {
        std::optional<int> gridMode, exportBitDepthId;
        std::optional<double> metronomeVolume;
        std::optional<bool> diamondSparkles, starfieldAnim, showTooltips;
        std::optional<int> uiScaleId;
    };

    // "TAMRIL_Settings.json" in `folder` (the user application-data folder
    // when none is given). When it does not exist as a file and the legacy
    // "Vexlor_Settings.json" beside it does, the legacy file is moved to the
    // new name first.
    static juce::File locate();
    static juce::File locate (const juce::File& folder);

    // The file's JSON text: an object with the eight keys in their order.
    static juce::String toJson (const Values& values);

    // Replaces the file's content in one step; false when that failed.
    static bool write (const juce::File& file, const Values& values);

    // The stored settings; nothing when the file does not exist as a file or
    // does not hold a JSON object.
    static std::optional<Stored> read (const juce::File& file);

    // What the chooser ids stand for: bits per sample (16 for id 1, 32 for
    // id 3, else 24) and the window size (1050 x 750, 1312 x 938,
    // 1575 x 1125 for ids 2..4, else 1000 x 650).
    static int bitDepthForId (int exportBitDepthId) noexcept;
    static std::pair<int, int> windowSizeForId (int uiScaleId) noexcept;
};
} // namespace tamril::overlays
