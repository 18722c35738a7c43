// The settings file "TAMRIL_Settings.json" in the user application-data
// folder, read once at start-up.

#include "FuzzSupport.h"

#include "overlays/SettingsFile.h"

#include <cmath>

extern "C" int LLVMFuzzerTestOneInput (const std::uint8_t* data, size_t size)
{
    using tamril::overlays::SettingsFile;
    static const auto folder = tamril::fuzz::freshFolder ("settings_file");
    const auto file = folder.getChildFile ("TAMRIL_Settings.json");
    tamril::fuzz::writeInputFile (file, data, size);

    const auto stored = SettingsFile::read (file);
    if (!stored)
        return 0;

    // What the settings overlay applies: a volume within its slider's range
    // and choices that map onto a bit depth and a window size.
    TAMRIL_FUZZ_CHECK (!stored->metronomeVolume || tamril::fuzz::isWithin (*stored->metronomeVolume, 0.0, 3.0));
    const auto bits = SettingsFile::bitDepthForId (stored->exportBitDepthId.value_or (2));
    TAMRIL_FUZZ_CHECK (bits == 16 || bits == 24 || bits == 32);
    const auto window = SettingsFile::windowSizeForId (stored->uiScaleId.value_or (1));
    TAMRIL_FUZZ_CHECK (window.first >= 1000 && window.second >= 650);

    // The overlay writes what it shows after every change; that file reads
    // back as exactly what was written.
    SettingsFile::Values shown;
    shown.gridMode = stored->gridMode.value_or (shown.gridMode);
    shown.exportBitDepthId = stored->exportBitDepthId.value_or (shown.exportBitDepthId);
    shown.metronomeVolume = stored->metronomeVolume.value_or (shown.metronomeVolume);
    shown.diamondSparkles = stored->diamondSparkles.value_or (shown.diamondSparkles);
    shown.starfieldAnim = stored->starfieldAnim.value_or (shown.starfieldAnim);
    shown.showTooltips = stored->showTooltips.value_or (shown.showTooltips);
    shown.uiScaleId = stored->uiScaleId.value_or (shown.uiScaleId);
    TAMRIL_FUZZ_CHECK (SettingsFile::write (file, shown));
    const auto again = SettingsFile::read (file);
    TAMRIL_FUZZ_CHECK (again.has_value());
    TAMRIL_FUZZ_CHECK (again->gridMode == shown.gridMode && again->exportBitDepthId == shown.exportBitDepthId);
    TAMRIL_FUZZ_CHECK (again->metronomeVolume && std::abs (*again->metronomeVolume - shown.metronomeVolume) <= 1.0e-9);
    TAMRIL_FUZZ_CHECK (again->diamondSparkles == shown.diamondSparkles && again->starfieldAnim == shown.starfieldAnim);
    TAMRIL_FUZZ_CHECK (again->showTooltips == shown.showTooltips && again->uiScaleId == shown.uiScaleId);
    return 0;
}
