/*
 * Keeps the settings as one JSON object on disk and turns it back into optional values. A caller
 * takes the path from locate and passes it to write with a full set of values, or to read, which
 * leaves a field empty when its key is missing, so "not stored" differs from a stored false or 0.
 * Two further functions map chooser ids to bit depths and window sizes. Nothing is cached between
 * calls.
 */
#include "overlays/SettingsFile.h"
#include "platform/JsonText.h"

namespace tamril::overlays
{
juce::File SettingsFile::locate()
{
    return locate (juce::File::getSpecialLocation (juce::File::userApplicationDataDirectory));
}

juce::File SettingsFile::locate (const juce::File& folder)
{
    const auto current = folder.getChildFile ("TAMRIL_Settings.json");
    const auto legacy = folder.getChildFile ("Vexlor_Settings.json");
    // An existing new file wins, and the old one then stays where it is. The new path is returned
    // whether or not the move succeeds.
    if (!current.existsAsFile() && legacy.existsAsFile())
        legacy.moveFileTo (current);
    return current;
}

juce::String SettingsFile::toJson (const Values& v)
{
    // DynamicObject keeps the order in which the keys are set.
    juce::DynamicObject::Ptr obj = new juce::DynamicObject();
    obj->setProperty ("ai_quality", v.aiQuality);
    obj->setProperty ("grid_mode", v.gridMode);
    obj->setProperty ("export_bit_depth_id", v.exportBitDepthId);
    obj->setProperty ("metronome_volume", v.metronomeVolume);
    obj->setProperty ("diamond_sparkles", v.diamondSparkles);
    obj->setProperty ("starfield_anim", v.starfieldAnim);
    obj->setProperty ("show_tooltips", v.showTooltips);
    obj->setProperty ("ui_scale_id", v.uiScaleId);
    return juce::JSON::toString (juce::var (obj.get()));
}

bool SettingsFile::write (const juce::File& file, const Values& values)
{
    return file.replaceWithText (toJson (values));
}

std::optional<SettingsFile::Stored> SettingsFile::read (const juce::File& file)
{
    if (!file.existsAsFile())
        return std::nullopt;
    const auto parsed = tamril::platform::parseJson (file.loadFileAsString());
    auto* obj = parsed.getDynamicObject();
    // An array or a plain number gives no object. The object belongs to parsed, which has to
    // outlive the lambda below.
    if (obj == nullptr)
        return std::nullopt;

    // Missing keys and nulls are filtered out before conversion; they would otherwise turn into 0
    // or false and override a default.
    auto value = [obj] (const char* key) -> std::optional<juce::var>
    {
        const auto v = obj->getProperty (key);
        if (v.isVoid() || v.isUndefined())
            return std::nullopt;
        return v;
    };

    Stored s;
    if (auto v = value ("grid_mode"))
        s.gridMode = tamril::platform::jsonInteger (*v);
    if (auto v = value ("export_bit_depth_id"))
        s.exportBitDepthId = tamril::platform::jsonInteger (*v);
    if (auto v = value ("metronome_volume"))
        s.metronomeVolume = juce::jlimit (0.0, 3.0, (double)*v);
    if (auto v = value ("diamond_sparkles"))
        s.diamondSparkles = (bool)*v;
    if (auto v = value ("starfield_anim"))
        s.starfieldAnim = (bool)*v;
    if (auto v = value ("show_tooltips"))
        s.showTooltips = (bool)*v;
    if (auto v = value ("ui_scale_id"))
        s.uiScaleId = tamril::platform::jsonInteger (*v);
    return s;
}

int SettingsFile::bitDepthForId (int id) noexcept
{
    return id == 1 ? 16 : (id == 3 ? 32 : 24);
}

std::pair<int, int> SettingsFile::windowSizeForId (int id) noexcept
{
    // Id 1 has no case of its own: it shares 1000 x 650 with unknown ids such as 0.
    switch (id)
    {
        case 2:
            return {1050, 750};
        case 3:
            return {1312, 938};
        case 4:
            return {1575, 1125};
        default:
            return {1000, 650};
    }
}
} // namespace tamril::overlays
