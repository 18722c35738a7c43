#pragma once

#include "drums/DrumNote.h"
#include "grid/GridTimeMapper.h"
#include "lookandfeel/CustomFaderLookAndFeel.h"
#include "lookandfeel/CustomRotaryKnobLookAndFeel.h"

#include <juce_audio_utils/juce_audio_utils.h>
#include <array>
#include <functional>
#include <vector>

// One instrument lane of the drum editor: its detected and edited hits drawn
// over the drum stem's waveform and onset envelope, with a threshold line and
// a mixer strip (volume, pan, attack, release, mute, solo). It reports every
// change through its callback members and never knows who owns it.
class TrackLaneComponent : public juce::Component
{
public:
    // The rotary knobs of a lane (and of the stem mixer, which borrows it).
    using CustomRotaryKnobLookAndFeel = TrackLaneLooks::CustomRotaryKnobLookAndFeel;
    // The vertical faders of a lane (and of the sample extractor).
    using CustomFaderLookAndFeel = TrackLaneLooks::CustomFaderLookAndFeel;

    // The snap choices of a lane's box and of the editor's, item ids from 1.
    static constexpr std::array<const char*, 12> snapChoices { "(none)",   "1/6 Step", "1/4 Step", "1/3 Step",
                                                               "1/2 Step", "Step",     "1/6 Beat", "1/4 Beat",
                                                               "1/3 Beat", "1/2 Beat", "Beat",     "Bar" };

    explicit TrackLaneComponent (const juce::String& name);
    ~TrackLaneComponent() override;

    // Replaces the hits with one detected hit per time, sorted; keeps a copy
    // as the detected hits.
    void setPeaks (const juce::Array<double>& times);

    // Copies the onset envelope (one value per 512 samples at 96 kHz) and
    // derives the normaliser the threshold is measured against.
    void setOnsetEnvelope (const juce::Array<double>& envelope);

    // The divisor an envelope's values are measured against: its largest
    // value (single precision, at least 0.0001), or 1.0 when that is below
    // 0.15 or the envelope is empty, so a faint lane is compared unscaled
    // instead of being blown up to full scale. The processor's gate uses the
    // same divisor as the lane.
    static float envelopeNormaliserFor (const juce::Array<double>& envelope);

    void paint (juce::Graphics&) override;
    void resized() override;

    //==========================================================================
    juce::String laneName;
    juce::Colour laneColour;
    float threshold = 0.05f;              // fraction of envelopeNormaliser
    bool draggingThreshold = false;
    double envelopeDisplayMax = 1.0;
    double envelopeSpanSeconds = 1.0;
    float envelopeNormaliser = 1.0f;
    double viewStartSeconds = 0.0, viewEndSeconds = 10.0;
    double bpm = 120.0;
    double playheadSeconds = -1.0;
    double gridOffsetSeconds = 0.0;
    GridTimeMapper gridMapper;
    juce::AudioThumbnail* thumbnail = nullptr; // the drum stem's waveform, not owned
    juce::Image layerCache;
    int dragNoteIndex = -1;
    double dragOffsetSeconds = 0.0;
    bool snapEnabled = true;

    std::vector<DrumNote> notes;         // sorted by time
    std::vector<DrumNote> originalNotes; // as detected
    juce::Array<double> onsetEnvelope;
    juce::String projectName;            // used in MIDI file names

    CustomRotaryKnobLookAndFeel knobLF;
    juce::Slider volumeFader, panKnob, attackKnob, releaseKnob;
    juce::TextButton muteButton { "M" }, soloButton { "S" };
    juce::ComboBox snapBox;
    juce::ComboBox& snapCombo = snapBox; // the name the session document uses

    //==========================================================================
    std::function<void()> onEditStarted;
    std::function<void()> onChanged;
    std::function<void (double seconds, float deltaX, float deltaY)> onMouseWheel;
    std::function<bool (double seconds)> checkBleed; // true: the hit is bleed of another lane
    std::function<void (float)> onThresholdChanged;
    std::function<void()> onMuteSoloChanged;
    std::function<void()> onExportMidiClicked;
    std::function<void()> onExportMidiDragged;
    std::function<void (float gain)> onVolumeChanged;
    std::function<void (float pan)> onPanChanged;
    std::function<void (float attackMs, float releaseMs)> onEnvelopeChanged;
    std::function<void (const juce::Array<double>&)> onOnsetEnvelopeChanged;

private:
    static constexpr int nameWidth = 80, stripWidth = 260;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (TrackLaneComponent)
};
