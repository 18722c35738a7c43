// The editor's drum-lane operations: the lanes' mixer and gate settings into
// the processor, the lanes' hits into the analysis model and the stem mixer
// (the pattern panel: EditorPatterns.cpp; the MIDI exports:
// EditorMidiExport.cpp).

#include "editor/PluginEditor.h"
#include "app/PluginProcessor.h"
#include "drums/DrumInstruments.h"
#include "drums/PatternTicks.h"
#include "drums/StemMixer.h"
#include "drums/TrackLaneComponent.h"
#include "editor/MainWindowLooks.h"

namespace
{
using namespace tamril::drums;

// Changes some of one drum-editor lane's settings in the processor, whose
// lanes are numbered in AnalysisInstrument order, through its one hand-over.
template <typename Change>
void changeProcessorLane (VexlorAudioProcessorEditor& e, int lane, Change&& change)
{
    if (!juce::isPositiveAndBelow (lane, numInstruments))
        return;
    const auto a = laneToAnalysis[orderAt<InstrumentLane> (lane)];
    auto settings = e.audioProcessor.getLaneSettings (a);
    change (settings);
    e.audioProcessor.setLaneSettings (a, settings);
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
            s.solo = drumEditor.lanes[l]->soloButton.getToggleState(); });
}

void VexlorAudioProcessorEditor::setLaneGain (int lane, float gain)
{
    changeProcessorLane (*this, lane, [gain] (VexlorAudioProcessor::LaneSettings& s)
                         { s.gain = gain; });
}

void VexlorAudioProcessorEditor::setLanePan (int lane, float pan)
{
    changeProcessorLane (*this, lane, [pan] (VexlorAudioProcessor::LaneSettings& s)
                         { s.pan = pan; });
}

void VexlorAudioProcessorEditor::setLaneThreshold (int lane, float threshold)
{
    changeProcessorLane (*this, lane, [threshold] (VexlorAudioProcessor::LaneSettings& s)
                         { s.threshold = threshold; });
}

void VexlorAudioProcessorEditor::setLaneEnvelope (int lane, float attackMs, float releaseMs)
{
    changeProcessorLane (*this, lane, [=] (VexlorAudioProcessor::LaneSettings& s)
                         {
        s.attackMs = attackMs;
        s.releaseMs = releaseMs; });
}

void VexlorAudioProcessorEditor::setLaneOnsetEnvelope (int lane, const juce::Array<double>& envelope)
{
    if (!juce::isPositiveAndBelow (lane, numInstruments))
        return;

    // The gate measures the envelope against the same divisor as the lane
    // does, so a faint lane is not scaled up to full level.
    juce::Array<double> copy (envelope);
    const auto peak = (float)TrackLaneComponent::envelopeNormaliserFor (envelope);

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
    // A new range on the editor tab starts both the song and the lanes'
    // playhead at its beginning; on the other tabs the song stays where it is.
    if (activeTab == editorExportTab)
    {
        audioProcessor.setPlaybackPosition (startSeconds);
        drumEditor.setPlayheadPosition (startSeconds);
    }
}

//==============================================================================
// The stem mixer: DRUMS, BASS, INSTRUMENTAL, VOCALS.

void VexlorAudioProcessorEditor::setupStemMixerStrip (int index, juce::TextButton& toggle, juce::Slider& level,
                                                      juce::Slider& pan, juce::Colour colour)
{
    // The meter lies behind its toggle and knobs, so it is added first.
    auto& meter = stemMeters[(size_t)index];
    meter.colour = colour;
    meter.repaint();
    addChildComponent (meter);

    toggle.setClickingTogglesState (true);
    toggle.setToggleState (index == 0, juce::dontSendNotification);
    toggle.setLookAndFeel (&looks->stemButtonLF);
    toggle.onClick = [this]
    { applyStemMixer(); };
    addChildComponent (toggle);

    setupStemSlider (level, colour, "GAIN", false);
    level.setRange (kStemGainMinDb, kStemGainMaxDb, 0.1);
    level.setValue (0.0, juce::dontSendNotification);
    level.setDoubleClickReturnValue (true, 0.0);
    level.onValueChange = [this, index]
    { stemVolumeChanged (index); };

    setupStemSlider (pan, colour, "PAN", true);
    pan.setRange (-1.0, 1.0, 0.01);
    pan.setValue (0.0, juce::dontSendNotification);
    pan.setDoubleClickReturnValue (true, 0.0);
    pan.onValueChange = [this]
    { applyStemMixer(); };
}

void VexlorAudioProcessorEditor::setupStemSlider (juce::Slider& slider, juce::Colour colour, const juce::String& name, bool isPan)
{
    slider.setName (name);
    slider.setSliderStyle (juce::Slider::RotaryHorizontalVerticalDrag);
    slider.setTextBoxStyle (juce::Slider::NoTextBox, false, 0, 0);
    // The value bubble floats on the desktop, over any neighbour.
    slider.setPopupDisplayEnabled (true, true, nullptr, 2000);
    slider.setNumDecimalPlacesToDisplay (0);
    if (isPan)
    {
        slider.textFromValueFunction = [] (double v)
        { return stemPanText (v); };
    }
    else
    {
        slider.setTextValueSuffix (" dB");
        // Most of the travel for the loud end, where the fine moves are made.
        slider.setSkewFactor (2.18, false);
    }
    slider.setLookAndFeel (&looks->rotaryKnobLF);
    slider.setColour (juce::Slider::rotarySliderFillColourId, colour);
    addChildComponent (slider);
}

void VexlorAudioProcessorEditor::stemVolumeChanged (int index)
{
    auto& level = stemVolumeSliders[(size_t)index];
    // The last steps around 0 dB snap to unity.
    if (stemGainSnapsToUnity (level.getValue()))
        level.setValue (0.0, juce::dontSendNotification);
    applyStemMixer();
}

void VexlorAudioProcessorEditor::applyStemMixer()
{
    activePlayButton = &playButton; // Space now plays the song
    notifyProcessorOfMixerState();
    markSessionEdited();
    if (activeTab == aiSummaryTab)
        repaint (fullTrackTimelineArea.getIntersection (getLocalBounds()));
}

void VexlorAudioProcessorEditor::notifyProcessorOfMixerState()
{
    for (size_t i = 0; i < 4; ++i)
    {
        audioProcessor.stemOn[i] = stemButtons[i].getToggleState();
        audioProcessor.stemGain[i] = stemGainForDecibels (stemVolumeSliders[i].getValue());
        audioProcessor.stemPan[i] = (float)stemPanSliders[i].getValue();
    }
}
