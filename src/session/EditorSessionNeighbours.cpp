// Editor operations of neighbouring subsystems that loading, restoring and
// applying a session call: the library's recent tracks and track metadata,
// the hit analysis and the pattern panel's row availability. Each is kept to
// what the session relies on; the subsystem that owns an operation replaces
// its version here with the full one.

#include "app/PluginProcessor.h"
#include "drums/DrumInstruments.h"
#include "session/AnalysisFile.h"
#include "session/AnalysisFileWrite.h"
#include "session/SessionGlue.h"

using namespace tamril;

//==============================================================================
// Track library and metadata

void VexlorAudioProcessorEditor::addRecentTrack (const juce::File& folder)
{
    if (!folder.isDirectory() || !folder.getChildFile (session::kAnalysisFileName).existsAsFile())
        return;

    const auto listFile = juce::File::getSpecialLocation (juce::File::userApplicationDataDirectory).getChildFile ("TAMRIL_Recent.txt");
    juce::StringArray lines;
    if (listFile.existsAsFile())
        lines.addLines (listFile.loadFileAsString());

    const auto path = folder.getFullPathName();
    juce::StringArray kept{path};
    for (auto& line : lines)
    {
        const auto t = line.trim();
        if (t.isNotEmpty() && !t.equalsIgnoreCase (path.trim()))
            kept.add (line);
    }
    listFile.getParentDirectory().createDirectory();
    session::replaceFileAtomically (listFile, kept.joinIntoString ("\n") + "\n");
}

void VexlorAudioProcessorEditor::extractTrackMetadataAndArtwork (const juce::File& audioFile)
{
    trackTitle = cleanSongTitle (audioFile.getFileNameWithoutExtension());
}

//==============================================================================
// Hit analysis and one-shot rendering

void VexlorAudioProcessorEditor::runFullAIAnalysisForAllInstruments() {}

void VexlorAudioProcessorEditor::syncRawVersionsToSequencer (int) {}

//==============================================================================
// Drum lanes and pattern panel

void VexlorAudioProcessorEditor::updatePatternChannelAvailability (bool resetAvailable)
{
    for (auto r : drums::allOf<drums::SequencerRow>)
    {
        auto& b = sequencerLaneButtons[r];
        const bool shaker = r == drums::rowShaker;
        const bool unavailable = shaker || !session::glue::hasSampleFor (*this, drums::kSeqInstNames[r]);
        if (unavailable)
        {
            b.setTooltip (shaker ? "Currently Unavailable" : "No sample detected in this song");
            sequencerLaneMutes[r] = true;
            b.setClickingTogglesState (false);
            b.setToggleState (false, juce::dontSendNotification);
        }
        else
        {
            b.setClickingTogglesState (true);
            b.setTooltip ({});
            if (resetAvailable)
            {
                sequencerLaneMutes[r] = false;
                b.setToggleState (true, juce::dontSendNotification);
            }
        }
        b.repaint();
    }
}
