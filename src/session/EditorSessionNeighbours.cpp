// Editor operations of neighbouring subsystems that loading, restoring and
// applying a session call: the main window's three-band analysis, the
// library's recent tracks and track titles, the hit analysis and the pattern
// panel. Each is kept to what the session relies on; the subsystem that owns
// an operation replaces its version here with the full one.

#include "app/PluginProcessor.h"
#include "drums/DrumInstruments.h"
#include "session/AnalysisFile.h"
#include "session/AnalysisFileWrite.h"
#include "session/SessionGlue.h"

using namespace tamril;

//==============================================================================
// Main window

void VexlorAudioProcessorEditor::analyzeTrackThreeBand (const juce::File&)
{
    // A new request: whatever an earlier one still computes is dropped.
    threeBandRequestId->fetch_add (1);
    threeBandReady = false;
}

//==============================================================================
// Track library and metadata

void VexlorAudioProcessorEditor::addRecentTrack (const juce::File& folder)
{
    if (! folder.isDirectory() || ! folder.getChildFile (session::kAnalysisFileName).existsAsFile())
        return;

    const auto listFile = juce::File::getSpecialLocation (juce::File::userApplicationDataDirectory).getChildFile ("TAMRIL_Recent.txt");
    juce::StringArray lines;
    if (listFile.existsAsFile())
        lines.addLines (listFile.loadFileAsString());

    const auto path = folder.getFullPathName();
    juce::StringArray kept { path };
    for (auto& line : lines)
    {
        const auto t = line.trim();
        if (t.isNotEmpty() && ! t.equalsIgnoreCase (path.trim()))
            kept.add (line);
    }
    listFile.getParentDirectory().createDirectory();
    session::replaceFileAtomically (listFile, kept.joinIntoString ("\n") + "\n");
}

juce::String VexlorAudioProcessorEditor::cleanSongTitle (const juce::String& name) const
{
    return name.trim();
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

void VexlorAudioProcessorEditor::notifyProcessorOfMixerState()
{
    for (size_t i = 0; i < 4; ++i)
    {
        audioProcessor.stemOn[i] = stemButtons[i].getToggleState();
        const double db = stemVolumeSliders[i].getValue();
        audioProcessor.stemGain[i] = db > -60.0 ? (float) juce::Decibels::decibelsToGain (db, -1000.0) : 0.0f;
        audioProcessor.stemPan[i] = (float) stemPanSliders[i].getValue();
    }
}

void VexlorAudioProcessorEditor::saveCurrentPatternToCache()
{
    if (currentPatterns.empty() || ! juce::isPositiveAndBelow (currentPatternIndex, (int) currentPatterns.size()))
        return;

    auto& pattern = currentPatterns[(size_t) currentPatternIndex];
    int T = pattern.timeSigBars;
    if (T < 1)
        T = timeSignatureCombo.getSelectedId() == 2 ? 2 : 1;

    const int steps = juce::jmin (16 * T, 32);
    for (int row = 0; row < drums::rowShaker; ++row)
    {
        auto& ticks = pattern.lanes[(size_t) drums::rowToLane[(size_t) row]];
        ticks.clear();
        for (int i = 0; i < steps; ++i)
        {
            const int n = sequencerGrid[(size_t) row][(size_t) i];
            for (int c = 0; c < n; ++c)
                ticks.push_back (i * 240 + c * (240 / n));
        }
    }
    pattern.lanes[(size_t) drums::laneShaker].clear();
    patternCache[T] = currentPatterns;
}

void VexlorAudioProcessorEditor::updatePatternChannelAvailability (bool resetAvailable)
{
    for (int r = 0; r < drums::numInstruments; ++r)
    {
        auto& b = sequencerLaneButtons[(size_t) r];
        const bool shaker = r == drums::rowShaker;
        const bool unavailable = shaker || ! session::glue::hasSampleFor (*this, drums::kSeqInstNames[(size_t) r]);
        if (unavailable)
        {
            b.setTooltip (shaker ? "Currently Unavailable" : "No sample detected in this song");
            sequencerLaneMutes[(size_t) r] = true;
            b.setClickingTogglesState (false);
            b.setToggleState (false, juce::dontSendNotification);
        }
        else
        {
            b.setClickingTogglesState (true);
            b.setTooltip ({});
            if (resetAvailable)
            {
                sequencerLaneMutes[(size_t) r] = false;
                b.setToggleState (true, juce::dontSendNotification);
            }
        }
        b.repaint();
    }
}

void VexlorAudioProcessorEditor::updatePatternUI()
{
    if (currentPatterns.empty() || ! juce::isPositiveAndBelow (currentPatternIndex, (int) currentPatterns.size()))
    {
        patternInfoLabel.setText ("No patterns found", juce::dontSendNotification);
        return;
    }

    const auto& pattern = currentPatterns[(size_t) currentPatternIndex];
    auto mmss = [] (double s)
    {
        const int total = juce::jmax (0, (int) s);
        return juce::String (total / 60) + ":" + juce::String (total % 60).paddedLeft ('0', 2);
    };
    const int lastBar = pattern.firstBarIndex + juce::jmax (1, pattern.timeSigBars) - 1;
    patternInfoLabel.setText ("Bar " + juce::String (pattern.firstBarIndex)
                                  + (lastBar != pattern.firstBarIndex ? "-" + juce::String (lastBar) : juce::String())
                                  + " (" + mmss (pattern.firstBarStart) + " - " + mmss (pattern.firstBarEnd) + ") | "
                                  + juce::String (currentPatternIndex + 1) + "/" + juce::String ((int) currentPatterns.size()),
                              juce::dontSendNotification);

    for (int row = 0; row < drums::numInstruments; ++row)
    {
        auto& cells = sequencerGrid[(size_t) row];
        cells.fill (0);
        for (int tick : pattern.lanes[(size_t) drums::rowToLane[(size_t) row]])
            if (juce::isPositiveAndBelow (tick / 240, (int) cells.size()))
                ++cells[(size_t) (tick / 240)];
    }
    applySequencerPatternWithMutes();
}

void VexlorAudioProcessorEditor::applySequencerPatternWithMutes()
{
    int hits[VexlorAudioProcessor::numLanes][VexlorAudioProcessor::numSequencerSteps] {};
    for (int r = 0; r < VexlorAudioProcessor::numLanes; ++r)
        if (! sequencerLaneMutes[(size_t) r])
            for (int s = 0; s < VexlorAudioProcessor::numSequencerSteps; ++s)
                hits[r][s] = sequencerGrid[(size_t) r][(size_t) s];
    audioProcessor.setSequencerPattern (hits);
    syncRawVersionsToSequencer (-1);
}
