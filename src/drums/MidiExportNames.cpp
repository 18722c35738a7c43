/*
 * Derives export names, the first bar and the chooser's start folder from plain values, with no
 * state kept between calls. Only chooserStartFolder looks at the disk, and it creates nothing.
 */
#include "drums/MidiExportNames.h"

namespace tamril::drums
{
juce::String rangeWord (int rangeId)
{
    switch (rangeId)
    {
        case 1:
            return "4-4";
        case 2:
            return "8-4";
        case 3:
            return "16-4";
        case 4:
            return "32-4";
        default:
            return "Free";
    }
}

juce::String exportBaseName (const juce::String& word, double startSeconds, double endSeconds)
{
    // Negative times become 0, so no minus sign gets into a name.
    const auto whole = [] (double t)
    { return t > 0.0 ? (int)t : 0; };
    const int start = whole (startSeconds), end = whole (endSeconds);
    // Pads to at least two digits; 100 minutes keeps all three.
    const auto two = [] (int n)
    { return juce::String (n).paddedLeft ('0', 2); };
    return "Drum_MIDI_" + word + "_" + two (start / 60) + "m" + two (start % 60) + "s_to_" + two (end / 60) + "m" + two (end % 60) + "s";
}

juce::String laneFileStem (const juce::String& laneName)
{
    return laneName.replaceCharacter ('-', '_');
}

juce::String fileNameWord (const juce::String& name, const juce::String& fallback)
{
    // Blanks are retained, so a name of blanks alone does not take the fallback.
    const auto kept = name.retainCharacters ("abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789_- ");
    return kept.isEmpty() ? fallback : kept;
}

int exportFirstBar (int rangeId, int rangeBeatIndex) noexcept
{
    if (rangeId < 1 || rangeId > 4)
        return 0;
    // Beats count from 0: beat 9 gives 9 / 4 + 1 = bar 3.
    const int bar = rangeBeatIndex / 4 + 1;
    return bar >= 1 ? bar : 0;
}

juce::File chooserStartFolder (const juce::File& songFolder, const juce::File& projectFolder, bool patternExport)
{
    if (songFolder != juce::File())
    {
        auto midis = songFolder.getChildFile (kMidisFolder);
        if (!patternExport)
            midis = midis.getChildFile (kEditorExportsFolder);
        // For lane and kit exports a missing subfolder leads on to the project folder, even if the
        // folder above it exists.
        if (midis.isDirectory())
            return midis;
    }
    if (projectFolder != juce::File() && projectFolder.isDirectory())
        return projectFolder;
    return juce::File::getSpecialLocation (juce::File::userDocumentsDirectory);
}
} // namespace tamril::drums
