// Editor operations of neighbouring subsystems that loading, restoring and
// applying a session call: the hit analysis and the pattern panel's row
// availability. Each is kept to what the session relies on; the subsystem
// that owns an operation replaces its version here with the full one.

#include "app/PluginProcessor.h"
#include "drums/DrumInstruments.h"
#include "session/AnalysisFile.h"
#include "session/AnalysisFileWrite.h"
#include "session/SessionGlue.h"

using namespace tamril;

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
