#pragma once

#include <juce_core/juce_core.h>

// The names and folders the drum editor's MIDI exports share: the range
// word and base name of an export, the file stem of a lane, the word a
// song name leaves in a file name, where a folder chooser opens and which
// bar of the song becomes bar 1 of a file.

namespace tamril::drums
{
// "4-4", "8-4", "16-4", "32-4" for range ids 1 to 4; "Free" for any other.
juce::String rangeWord (int rangeId);

// "Drum_MIDI_<word>_<mm>m<ss>s_to_<mm>m<ss>s", each time truncated to whole
// seconds (75.9 s to 81.2 s gives ..._01m15s_to_01m21s).
juce::String exportBaseName (const juce::String& rangeWord, double startSeconds, double endSeconds);

// A lane's name with every "-" turned into "_"; blanks stay ("HI_HATS",
// "OPEN HAT").
juce::String laneFileStem (const juce::String& laneName);

// A song name reduced to letters, digits, "_", "-" and blanks, or the
// fallback when nothing is left.
juce::String fileNameWord (const juce::String& name, const juce::String& fallback);

// The first bar of a lane or kit export for the range selector: the bar in
// which a bar range starts; 0 (the lowest bar of what is exported) for the
// whole track or a start before bar 1.
int exportFirstBar (int rangeId, int rangeBeatIndex) noexcept;

// Where the export choosers open: songFolder/"MIDIs"/"Editor_Exports" for
// lane and kit exports, songFolder/"MIDIs" for pattern exports, when that
// exists; else the project folder when it exists; else the documents folder.
juce::File chooserStartFolder (const juce::File& songFolder, const juce::File& projectFolder, bool patternExport);

constexpr const char* kMidisFolder = "MIDIs";
constexpr const char* kEditorExportsFolder = "Editor_Exports";
constexpr const char* kFrequentPatternsFolder = "AI_Frequent_Patterns";
} // namespace tamril::drums
