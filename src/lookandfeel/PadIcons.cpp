/*
 * Maps a pad name to an embedded PNG through an ordered table of substrings, then decodes it
 * through the image cache. A name that matches nothing still gets the percussion icon.
 */
#include "lookandfeel/PadIcons.h"

#include <BinaryData.h>

namespace PadIcons
{
Icon forPadName (const juce::String& padName)
{
    struct Rule
    {
        // Rules with fewer than three needles leave the rest null, which the search loop has to
        // skip.
        const char* needles[3];
        Icon icon;
    };
    static const Rule kRules[]{
        {{"KICK"}, {BinaryData::kick_png, BinaryData::kick_pngSize, "kick_png"}},
        {{"SNARE"}, {BinaryData::snare_png, BinaryData::snare_pngSize, "snare_png"}},
        {{"C HAT"}, {BinaryData::hihat_png, BinaryData::hihat_pngSize, "hihat_png"}},
        {{"O HAT"}, {BinaryData::open_hat_png, BinaryData::open_hat_pngSize, "open_hat_png"}},
        {{"TOM"}, {BinaryData::tom_png, BinaryData::tom_pngSize, "tom_png"}},
        {{"CLAP"}, {BinaryData::clap_png, BinaryData::clap_pngSize, "clap_png"}},
        {{"SHAKER"}, {BinaryData::maracas_png, BinaryData::maracas_pngSize, "maracas_png"}},
        {{"CRASH", "RIDE", "SPLASH"}, {BinaryData::crash_png, BinaryData::crash_pngSize, "crash_png"}},
    };

    // The match is case-sensitive and may fall anywhere in the name: "LOW TOM 2" finds "TOM",
    // while "Tom" falls through to percussion.
    for (const auto& rule : kRules)
        for (const auto* needle : rule.needles)
            if (needle != nullptr && padName.contains (needle))
                return rule.icon;
    return {BinaryData::perc_png, BinaryData::perc_pngSize, "perc_png"};
}

juce::Image imageForPadName (const juce::String& padName)
{
    const auto icon = forPadName (padName);
    return juce::ImageCache::getFromMemory (icon.data, icon.size);
}
} // namespace PadIcons
