// The editor's drum-lane operations: the lanes' mixer and gate settings into
// the processor, the lanes' hits into the analysis model, the pattern panel
// with its step grid and undo, and the stem mixer. The MIDI exports are
// completed with the MIDI export.

#include "editor/PluginEditor.h"
#include "app/PluginProcessor.h"
#include "drums/DrumInstruments.h"
#include "drums/PatternTicks.h"
#include "drums/TrackLaneComponent.h"
#include "editor/MainWindowLooks.h"

namespace
{
using namespace tamril::drums;

constexpr int kNumSteps = kMaxPatternSteps;

// Changes some of one drum-editor lane's settings in the processor, whose
// lanes are numbered in AnalysisInstrument order, through its one hand-over.
template <typename Change>
void changeProcessorLane (VexlorAudioProcessorEditor& e, int lane, Change&& change)
{
    if (! juce::isPositiveAndBelow (lane, numInstruments))
        return;
    const auto a = laneToAnalysis[orderAt<InstrumentLane> (lane)];
    auto settings = e.audioProcessor.getLaneSettings (a);
    change (settings);
    e.audioProcessor.setLaneSettings (a, settings);
}

juce::String minutesSeconds (double seconds)
{
    const int total = juce::jmax (0, (int) std::floor (seconds));
    return juce::String (total / 60) + ":" + juce::String (total % 60).paddedLeft ('0', 2);
}
} // namespace

//==============================================================================
// Lanes into the processor. The lanes are numbered by InstrumentLane, the
// processor's arrays by AnalysisInstrument.

void VexlorAudioProcessorEditor::copyLaneMuteSoloToProcessor()
{
    // Every lane, not only the one that changed: a solo changes what all
    // the others mean.
    for (int l = 0; l < drumEditor.lanes.size() && l < numInstruments; ++l)
        changeProcessorLane (*this, l, [&] (VexlorAudioProcessor::LaneSettings& s)
        {
            s.mute = drumEditor.lanes[l]->muteButton.getToggleState();
            s.solo = drumEditor.lanes[l]->soloButton.getToggleState();
        });
}

void VexlorAudioProcessorEditor::setLaneGain (int lane, float gain)
{
    changeProcessorLane (*this, lane, [gain] (VexlorAudioProcessor::LaneSettings& s) { s.gain = gain; });
}

void VexlorAudioProcessorEditor::setLanePan (int lane, float pan)
{
    changeProcessorLane (*this, lane, [pan] (VexlorAudioProcessor::LaneSettings& s) { s.pan = pan; });
}

void VexlorAudioProcessorEditor::setLaneThreshold (int lane, float threshold)
{
    changeProcessorLane (*this, lane, [threshold] (VexlorAudioProcessor::LaneSettings& s) { s.threshold = threshold; });
}

void VexlorAudioProcessorEditor::setLaneEnvelope (int lane, float attackMs, float releaseMs)
{
    changeProcessorLane (*this, lane, [=] (VexlorAudioProcessor::LaneSettings& s)
    {
        s.attackMs = attackMs;
        s.releaseMs = releaseMs;
    });
}

void VexlorAudioProcessorEditor::setLaneOnsetEnvelope (int lane, const juce::Array<double>& envelope)
{
    if (! juce::isPositiveAndBelow (lane, numInstruments))
        return;

    // The gate measures the envelope against the same divisor as the lane
    // does, so a faint lane is not scaled up to full level.
    juce::Array<double> copy (envelope);
    const auto peak = (float) TrackLaneComponent::envelopeNormaliserFor (envelope);

    audioProcessor.setLaneEnvelope (laneToAnalysis[orderAt<InstrumentLane> (lane)], std::move (copy), peak);
}

void VexlorAudioProcessorEditor::copyLaneHitsToAnalysis()
{
    for (int l = 0; l < drumEditor.lanes.size() && l < numInstruments; ++l)
    {
        auto& peaks = instrumentAnalysis[laneToAnalysis[orderAt<InstrumentLane> (l)]].peaks;
        peaks.clearQuick();
        for (const auto& note : drumEditor.lanes[l]->notes)
            peaks.add (note.time);
    }
}

void VexlorAudioProcessorEditor::handleDrumEditorViewRange (double startSeconds, double endSeconds)
{
    drumEditor.updateViewRange (startSeconds, endSeconds);
    if (appState == AppState::results && activeTab == editorExportTab)
        audioProcessor.setPlaybackPosition (startSeconds);
}

//==============================================================================
// MIDI exports; completed with the MIDI export.

void VexlorAudioProcessorEditor::exportLaneMidiToFolder (int) {}
void VexlorAudioProcessorEditor::dragLaneMidiOut (int) {}
void VexlorAudioProcessorEditor::exportAllLanesMidiToFolder() {}
void VexlorAudioProcessorEditor::dragAllLanesMidiOut() {}
void VexlorAudioProcessorEditor::exportPatternsToFolder() {}
void VexlorAudioProcessorEditor::dragPatternsOut() {}

//==============================================================================
// The pattern panel.

void VexlorAudioProcessorEditor::handlePatternsExtracted (const std::vector<DrumEditorComponent::ArchetypePattern>& patterns)
{
    // The time signature the patterns were extracted for: 1 = 4/4, 2 = 8/4.
    const int key = drumEditor.patternBars;
    const auto cached = patternCache.find (key);
    const bool keepEdits = patternRecalcGuard || patternsUserEdited;

    if (keepEdits && cached != patternCache.end() && ! cached->second.empty())
    {
        currentPatterns = cached->second;
    }
    else
    {
        if (! keepEdits)
        {
            patternCache.clear();
            patternUndoStacks.clear();
            patternUndoPositions.clear();
        }
        patternCache[key] = patterns;
        currentPatterns = patterns;
    }

    currentPatternIndex = currentPatterns.empty() ? 0 : juce::jlimit (0, (int) currentPatterns.size() - 1, currentPatternIndex);
    updatePatternUI();
}

void VexlorAudioProcessorEditor::updatePatternUI()
{
    const int count = (int) currentPatterns.size();
    patternPrevButton.setEnabled (count > 1);
    patternNextButton.setEnabled (count > 1);

    if (count == 0)
    {
        patternInfoLabel.setText ("No patterns found", juce::dontSendNotification);
        repaint();
        return;
    }

    const auto& p = currentPatterns[(size_t) juce::jlimit (0, count - 1, currentPatternIndex)];
    patternInfoLabel.setText (juce::String (currentPatternIndex + 1) + "/" + juce::String (count) + " | Bar "
                                  + juce::String (p.firstBarIndex) + " (" + minutesSeconds (p.firstBarStart) + " - "
                                  + minutesSeconds (p.firstBarEnd) + ")",
                              juce::dontSendNotification);

    // The pattern's ticks become hits in the step grid (rows in SequencerRow order).
    SequencerGrid grid {};
    for (auto l : allOf<InstrumentLane>)
        for (const int tick : p.lanes[l])
        {
            const int step = tick / kTicksPerStep;
            if (juce::isPositiveAndBelow (step, kNumSteps))
                ++grid[laneToRow[l]][(size_t) step];
        }
    sequencerGrid = grid;
    applySequencerPatternWithMutes();
    repaint();
}

void VexlorAudioProcessorEditor::applySequencerPatternWithMutes()
{
    VexlorAudioProcessor::SequencerPattern hits {};
    for (auto r : allOf<SequencerRow>)
        if (! sequencerLaneMutes[r])
            hits[r] = sequencerGrid[r];
    audioProcessor.setSequencerPattern (hits);
}

void VexlorAudioProcessorEditor::pushPatternState()
{
    if (patternUndoIndex + 1 < (int) patternUndoStack.size())
        patternUndoStack.erase (patternUndoStack.begin() + (patternUndoIndex + 1), patternUndoStack.end());
    patternUndoStack.push_back (sequencerGrid);
    patternUndoIndex = (int) patternUndoStack.size() - 1;
    patternUndoButton.setEnabled (patternUndoIndex > 0);
    patternRedoButton.setEnabled (false);
}

void VexlorAudioProcessorEditor::undoPattern()
{
    if (patternUndoIndex <= 0 || patternUndoIndex >= (int) patternUndoStack.size())
        return;
    sequencerGrid = patternUndoStack[(size_t) --patternUndoIndex];
    patternUndoButton.setEnabled (patternUndoIndex > 0);
    patternRedoButton.setEnabled (true);
    applySequencerPatternWithMutes();
    repaint();
}

void VexlorAudioProcessorEditor::redoPattern()
{
    if (patternUndoIndex + 1 >= (int) patternUndoStack.size())
        return;
    sequencerGrid = patternUndoStack[(size_t) ++patternUndoIndex];
    patternUndoButton.setEnabled (true);
    patternRedoButton.setEnabled (patternUndoIndex + 1 < (int) patternUndoStack.size());
    applySequencerPatternWithMutes();
    repaint();
}

void VexlorAudioProcessorEditor::saveCurrentPatternToCache()
{
    auto cached = patternCache.find (drumEditor.patternBars);
    if (cached == patternCache.end() || ! juce::isPositiveAndBelow (currentPatternIndex, (int) cached->second.size()))
        return;

    auto& pattern = cached->second[(size_t) currentPatternIndex];
    for (auto l : allOf<InstrumentLane>)
    {
        auto& ticks = pattern.lanes[l];
        ticks.clear();
        const auto& row = sequencerGrid[laneToRow[l]];
        for (int s = 0; s < kNumSteps; ++s)
            for (int n = 0; n < row[(size_t) s]; ++n)
                ticks.push_back (s * kTicksPerStep);
    }
    if (juce::isPositiveAndBelow (currentPatternIndex, (int) currentPatterns.size()))
        currentPatterns[(size_t) currentPatternIndex] = pattern;
}

std::array<SequencerRow, 9> VexlorAudioProcessorEditor::getPatternRowDisplayOrder() const
{
    // Rows that can sound first, then the silent ones, the shaker last.
    std::array<SequencerRow, 9> order {};
    int n = 0;
    for (int pass = 0; pass < 2; ++pass)
        for (auto r : allOf<SequencerRow>)
        {
            if (r == rowShaker)
                continue;
            const bool sounds = hasSampleForInstrument (kSeqInstNames[r]);
            if (sounds == (pass == 0))
                order[(size_t) n++] = r;
        }
    order[(size_t) n] = rowShaker;
    return order;
}

void VexlorAudioProcessorEditor::showPreviousPattern()
{
    const int count = (int) currentPatterns.size();
    if (count == 0)
        return;
    saveCurrentPatternToCache();
    currentPatternIndex = (currentPatternIndex - 1 + count) % count;
    updatePatternUI();
}

void VexlorAudioProcessorEditor::showNextPattern()
{
    const int count = (int) currentPatterns.size();
    if (count == 0)
        return;
    saveCurrentPatternToCache();
    currentPatternIndex = (currentPatternIndex + 1) % count;
    updatePatternUI();
}

// The preview through the step sequencer; the song-transport preview of the
// AUDIO mode is completed with the transport.
void VexlorAudioProcessorEditor::toggleSequencerPreview()
{
    activePlayButton = &sequencerPlayButton;
    const bool start = ! sequencerPlayButton.activeState;
    sequencerPlayButton.activeState = start;
    if (midiModeButton.getToggleState())
    {
        if (start)
            applySequencerPatternWithMutes();
        sequencerPreviewPlaying = start;
        audioProcessor.setSequencerPlaying (start);
        if (! start)
            sequencerCurrentStep = -1;
    }
    sequencerPlayButton.repaint();
    repaint();
}

void VexlorAudioProcessorEditor::selectMidiPreview()
{
    activePlayButton = &sequencerPlayButton;
}

void VexlorAudioProcessorEditor::jumpToEditor()
{
    // Through the tab buttons' own clicks, so the whole switch runs.
    editorTabButton.triggerClick();
    drumsMidiTabButton.triggerClick();
}

void VexlorAudioProcessorEditor::handleTimeSignatureChanged()
{
    const juce::ScopedValueSetter<bool> guard (patternRecalcGuard, true);
    drumEditor.updateArchetypes (timeSignatureCombo.getSelectedId() == 2 ? 2 : 1);
    updateUIState();
}

void VexlorAudioProcessorEditor::selectPatternPage (int page)
{
    drumEditor.setCurrentPage (page);
    markSessionEdited();
    repaint();
}

void VexlorAudioProcessorEditor::toggleSequencerRow (int row)
{
    if (! juce::isPositiveAndBelow (row, numInstruments))
        return;
    const auto r = orderAt<SequencerRow> (row);
    if (r == rowShaker)
    {
        sequencerLaneMutes[r] = true;
        sequencerLaneButtons[r].setToggleState (false, juce::dontSendNotification);
        tamril::platform::PlatformServices::get().showNotice (tamril::platform::PlatformServices::Icon::warning, "Shaker",
                                                              "Currently Unavailable");
        return;
    }
    sequencerLaneMutes[r] = ! sequencerLaneButtons[r].getToggleState();
    applySequencerPatternWithMutes();
    repaint();
}

//==============================================================================
// The stem mixer: DRUMS, BASS, INSTRUMENTAL, VOCALS.

void VexlorAudioProcessorEditor::setupStemMixerStrip (int index, juce::TextButton& toggle, juce::Slider& level,
                                                      juce::Slider& pan, juce::Colour colour)
{
    // The meter lies behind its toggle and knobs, so it is added first.
    auto& meter = stemMeters[(size_t) index];
    meter.colour = colour;
    addChildComponent (meter);

    toggle.setClickingTogglesState (true);
    toggle.setToggleState (index == 0, juce::dontSendNotification);
    toggle.setLookAndFeel (&looks->stemButtonLF);
    toggle.onClick = [this] { notifyProcessorOfMixerState(); };

    level.setName ("GAIN");
    level.setSliderStyle (juce::Slider::RotaryHorizontalVerticalDrag);
    level.setTextBoxStyle (juce::Slider::NoTextBox, false, 0, 0);
    level.setRange (-60.0, 0.0, 0.1);
    level.setValue (0.0, juce::dontSendNotification);
    level.setTextValueSuffix (" dB");
    level.setPopupDisplayEnabled (true, true, this);
    level.setLookAndFeel (&looks->rotaryKnobLF);
    level.onValueChange = [this] { notifyProcessorOfMixerState(); };

    pan.setName ("PAN");
    pan.setSliderStyle (juce::Slider::RotaryHorizontalVerticalDrag);
    pan.setTextBoxStyle (juce::Slider::NoTextBox, false, 0, 0);
    pan.setRange (-1.0, 1.0, 0.01);
    pan.setValue (0.0, juce::dontSendNotification);
    pan.setPopupDisplayEnabled (true, true, this);
    pan.setLookAndFeel (&looks->rotaryKnobLF);
    pan.onValueChange = [this] { notifyProcessorOfMixerState(); };

    addChildComponent (toggle);
    addChildComponent (level);
    addChildComponent (pan);
}

void VexlorAudioProcessorEditor::notifyProcessorOfMixerState()
{
    for (size_t i = 0; i < 4; ++i)
    {
        audioProcessor.stemOn[i] = stemButtons[i].getToggleState();
        audioProcessor.stemGain[i] = juce::Decibels::decibelsToGain ((float) stemVolumeSliders[i].getValue(), -60.0f);
        audioProcessor.stemPan[i] = (float) stemPanSliders[i].getValue();
    }
}
