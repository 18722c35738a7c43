#pragma once

#include "drums/DrumLaneModel.h"
#include "drums/DrumNote.h"
#include "drums/MidiEventRecord.h"
#include "grid/GridTimeMapper.h"
#include "lookandfeel/DragDrawableButton.h"
#include "lookandfeel/DragTargetLabel.h"

#include <juce_audio_utils/juce_audio_utils.h>
#include <array>
#include <functional>
#include <memory>
#include <vector>

// The lane's looks are only named here; their definitions stay out of this
// header so that restyling one does not rebuild everything that holds a lane.
namespace TrackLaneLooks
{
class ChannelSnapComboLF;
class CustomComboBoxLookAndFeel;
class CustomFaderLookAndFeel;
class CustomRotaryKnobLookAndFeel;
class MuteSoloButtonLF;
} // namespace TrackLaneLooks

// One instrument lane of the drum editor: its detected and edited hits drawn
// over the drum stem's waveform and onset envelope, with a threshold line and
// a header strip (name, mute, solo, MIDI download and drag, smart-snap
// indicator, snap step, attack and release, volume and pan). The hits, the
// envelope and the view are its DrumLaneModel; the rules that read them are
// plain functions beside it. It reports every change through its callback
// members and never knows who owns it.
class TrackLaneComponent : public juce::Component,
                           public DrumLaneModel
{
public:
    // The rotary knobs of a lane (and of the stem mixer, which borrows it).
    using CustomRotaryKnobLookAndFeel = TrackLaneLooks::CustomRotaryKnobLookAndFeel;
    // The vertical faders of a lane (and of the sample extractor).
    using CustomFaderLookAndFeel = TrackLaneLooks::CustomFaderLookAndFeel;

    // The snap choices of a lane's box and of the editor's, item ids from 1.
    static constexpr std::array<const char*, 12> snapChoices{"(none)", "1/6 Step", "1/4 Step", "1/3 Step",
                                                             "1/2 Step", "Step", "1/6 Beat", "1/4 Beat",
                                                             "1/3 Beat", "1/2 Beat", "Beat", "Bar"};

    // The mute and solo buttons of a lane.
    using MuteSoloButtonLF = TrackLaneLooks::MuteSoloButtonLF;
    // The snap selector of a lane.
    using ChannelSnapComboLF = TrackLaneLooks::ChannelSnapComboLF;
    // The compact combo box look every lane owns; its one combo box, the
    // snap selector, wears ChannelSnapComboLF, so this one is on no control.
    using CustomComboBoxLookAndFeel = TrackLaneLooks::CustomComboBoxLookAndFeel;

    explicit TrackLaneComponent (const juce::String& name);
    ~TrackLaneComponent() override;

    // Replaces the hits with one detected hit per time, sorted; keeps a copy
    // as the detected hits. Calls no callback.
    void setPeaks (const juce::Array<double>& times);

    // Copies the onset envelope (one value per 512 samples at 96 kHz),
    // derives its normaliser and hands a copy to onOnsetEnvelopeChanged.
    void setOnsetEnvelope (const juce::Array<double>& envelope);

    // The divisor the lane and the processor's gate measure an envelope
    // against (see tamril::drums::envelopeNormaliserFor).
    static double envelopeNormaliserFor (const juce::Array<double>& envelope);

    // Whether a hit counts as shown (and is exported): user hits always,
    // detected hits unless bleed or below the threshold.
    bool isAiPeakVisible (const DrumNote& note) const;

    // The lane's visible hits quantised for MIDI; wholeTrack false: only the
    // shown range, times relative to its start.
    juce::Array<MidiEventRecord> getQuantizedEvents (bool wholeTrack) const;

    // Writes lane hits as a MIDI file of one instrument (note 60) whose bar 1
    // is the song's firstBar (below 1: the records' lowest bar). True when
    // the file was written; a failed write leaves an existing file as it was.
    static bool writeRecordsToMidiFile (const juce::Array<MidiEventRecord>& records, int firstBar, const juce::File& file,
                                        const juce::String& trackName);

    // The drag label's file: the shown range's hits in a fresh drag folder,
    // named "<lane> - <song>.mid", its lowest hit's bar as bar 1. Its full
    // path, or empty when there is nothing to drag (SHAKER, no hits, no
    // folder or a failed write).
    juce::String writeLabelDragFile() const;

    // The peak level of the lane's drum stem between two times, read from
    // its waveform thumbnail (0 without one).
    double stemLevel (double startSeconds, double endSeconds) const;

    // The step of the lane's snap selector in beats.
    double snapStepBeats() const;

    // The texts the volume and pan faders show for a value.
    static juce::String volumeValueText (double gain);
    static juce::String panValueText (double pan);

    void mouseMove (const juce::MouseEvent&) override;
    void mouseDown (const juce::MouseEvent&) override;
    void mouseDrag (const juce::MouseEvent&) override;
    void mouseUp (const juce::MouseEvent&) override;
    void mouseWheelMove (const juce::MouseEvent&, const juce::MouseWheelDetails&) override;
    void paint (juce::Graphics&) override;
    void resized() override;

    // Where the lane draws, for a lane of the given size: the header on the
    // left, then the waveform band, the envelope band and the note strip.
    // Drawing and mouse editing share it, so a click lands where it is drawn.
    struct Layout
    {
        int width = 0, height = 0;
        int headerWidth = 0, contentWidth = 0, drawnHeight = 0;
        juce::Rectangle<int> waveformBand, envelopeBand, noteStrip;

        static Layout of (int width, int height);
        double xOfTime (double t, double viewStart, double span) const;
        double timeAtX (double x, double viewStart, double span) const;
        float thresholdY (float threshold) const;
        // The threshold a line at y stands for, 0..1; the exact inverse of
        // thresholdY. A lane too short to hold the line has none (-1).
        float thresholdAtY (double y) const;
    };
    Layout layout() const { return Layout::of (getWidth(), getHeight()); }

    // The shown span in seconds: the view range, or 1 s when it is empty.
    double viewSpan() const;

    //==========================================================================
    juce::String projectName{"Project"}; // used in MIDI file names
    juce::Colour laneColour;

    bool draggingThreshold = false;
    int dragNoteIndex = -1;         // the hit being dragged, -1 none
    double dragOffsetSeconds = 0.0; // click time minus the dragged hit's time
    bool snapEnabled = true;        // dragged hits snap onto onset peaks

    juce::AudioThumbnail* stemThumbnail = nullptr; // the drum stem's waveform, not owned

    // The drawn lane without the playhead, kept while nothing it shows changes.
    juce::Image paintCache;
    struct PaintKey
    {
        int width = -1, height = -1, scale100 = 0;
        double viewStart = 0, viewEnd = 0, bpm = 0, gridOffset = 0;
        float threshold = 0;
        double attack = 0, release = 0, thumbnailLength = -1;
        juce::int64 thumbnailSamples = -1;
        int snapId = 0, envelopeFrames = 0;
        juce::uint32 envelopeRevision = 0;
        size_t hitCount = 0;
        juce::uint32 hitHash = 0;
        bool hasGrid = false;

        bool matches (const PaintKey& other) const;
    } paintCacheKey;

    //==========================================================================
    // The looks the controls below use, built before them and detached from
    // them in the destructor.
    struct Looks;
    std::unique_ptr<Looks> looks;

    // The lane name, dragged out as the lane's MIDI file (writeLabelDragFile).
    DragTargetLabel dragLabel;
    juce::TextButton muteButton{"M"}, soloButton{"S"};
    juce::DrawableButton midiDownloadButton{"DL", juce::DrawableButton::ImageFitted};
    DragDrawableButton midiDragButton{"EXP", juce::DrawableButton::ImageFitted};
    juce::DrawableButton snapIndicator{"Mag", juce::DrawableButton::ImageFitted};
    juce::Slider volumeSlider, panSlider;
    juce::Label volumeLabel, panLabel;
    juce::ComboBox snapCombo;
    juce::Slider attackSlider, releaseSlider;
    juce::Label attackLabel, releaseLabel;

    //==========================================================================
    std::function<void()> onEditStarted; // before a hit is added, moved or deleted
    std::function<void (bool mute, bool solo)> onMuteSoloChanged;
    std::function<void (float gain)> onVolumeChanged;
    std::function<void (float pan)> onPanChanged;
    std::function<void (float threshold)> onThresholdChanged;
    std::function<void (const juce::Array<double>&)> onOnsetEnvelopeChanged;
    std::function<void (double seconds, float deltaX, float deltaY)> onMouseWheel;
    std::function<void()> onExportMidiClicked;
    std::function<void (const juce::MouseEvent&)> onExportMidiDragged;
    std::function<void (float attackMs, float releaseMs)> onEnvelopeChanged;
    std::function<void()> onChanged;
    std::function<void()> onEditFinished; // after a hit edit ends (release, or a delete)

private:
    PaintKey currentPaintKey (float scale) const;
    void drawLane (juce::Graphics&, const Layout&);
    void drawGridLines (juce::Graphics&, const Layout&);
    void drawEnvelopeAndGates (juce::Graphics&, const Layout&);
    void drawThreshold (juce::Graphics&, const Layout&);
    void drawHits (juce::Graphics&, const Layout&);
    void endHitDrag();

    float thresholdGrabOffset = 0.0f; // pointer y minus the line's y at the grab

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (TrackLaneComponent)
};
