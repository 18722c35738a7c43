// Which rows of the pattern panel's step grid can be used. The shaker row
// never can, nor a row whose instrument the sample extractor finds no sample
// of in the song; without the extractor's answer every other row can. Run
// after the hit analysis, after a session's edits are loaded and after a
// re-analysis in the sample extractor.

#include "editor/PluginEditor.h"
#include "drums/DrumInstruments.h"

using namespace tamril;

//==============================================================================
// Drum lanes and pattern panel

void VexlorAudioProcessorEditor::updatePatternChannelAvailability (bool resetAvailable)
{
    for (auto r : drums::allOf<drums::SequencerRow>)
    {
        auto& b = sequencerLaneButtons[r];
        const bool shaker = r == drums::rowShaker;
        // Without an availability callback nothing says a sample is missing.
        const auto& ask = sampleExtractor.hasSampleForInstrument;
        const bool unavailable = shaker || (ask != nullptr && !ask (drums::kSeqInstNames[r]));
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
