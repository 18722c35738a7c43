#pragma once

#include "analysis/PadSettings.h"
#include "drums/TrackLaneComponent.h"
#include "extractor/DragExportButton.h"
#include "extractor/InteractiveEQComponent.h"
#include "lookandfeel/DragDrawableButton.h"
#include "lookandfeel/EmbeddedPadLF.h"
#include "lookandfeel/PadGridLF.h"

#include <juce_audio_utils/juce_audio_utils.h>
#include <array>
#include <functional>
#include <vector>

// The sample extractor: browses an instrument's hits, builds one-shot versions
// on sixteen pads and shapes them. The main window embeds one and wires it
// through the callback members below; it never knows the window's type.
class SampleExtractorComponent : public juce::Component
{
public:
    static constexpr int numPads = 16;
    static constexpr int numVersions = 4;

    // The settings of one pad version: a plain record of the core library,
    // so the one-shot renderer and the session document use it without us.
    using PadSettings = tamril::analysis::PadSettings;

    // An undo/redo snapshot of all pad settings and the selected pad.
    struct ExtractorHistoryState
    {
        std::array<std::array<PadSettings, numVersions>, numPads> padSettings;
        int selectedPad = 0;
    };

    // The sixteen pads in their grid, and the pads of the compact sample panel.
    using PadGridLF = SampleExtractorLooks::PadGridLF;
    using EmbeddedPadLF = SampleExtractorLooks::EmbeddedPadLF;

    SampleExtractorComponent();
    ~SampleExtractorComponent() override;

    //==========================================================================
    static PadSettings getDefaultForPad (int padIndex);
    // "Kick", "Snare", "Open Hat", "Hi-Hats", "Toms", "Clap", "Crash", "Ride",
    // "Shaker" for any spelling containing them; empty otherwise.
    static juce::String getCanonicalInstrumentName (const juce::String& name);
    // Sets colour and analysis window for the instrument; returns 1..9 in
    // AnalysisInstrument order, 10 for anything else.
    int applyInstrumentMetadata (const juce::String& name);
    int getActiveVersion() const;
    void saveCurrentSettingsToPad (int unused);
    void loadSettingsFromPad (int pad, int version);
    void updatePadAvailability();
    void triggerAudition (bool flag);
    void selectInstrumentInTree (const juce::String& name, int version);
    void rebuildBrowser (const juce::String& rootName, int version, const juce::String& secondName);
    void updateMode();
    void updateHitInfoLabel();
    void resetAllToDefaultState (bool flag);
    void setInstrumentData (juce::AudioThumbnail* thumbnail, const juce::Array<double>* peaks,
                            const juce::Array<double>* envelope, double songLength, double tempo,
                            double firstBarTime, float thresholdValue);

    void paint (juce::Graphics&) override;
    void resized() override;

    //==========================================================================
    // Looks, built before the controls that use them.
    PadGridLF padGridLF;
    EmbeddedPadLF embeddedPadLF;
    TrackLaneComponent::CustomRotaryKnobLookAndFeel rotaryKnobLF;
    TrackLaneComponent::CustomFaderLookAndFeel faderLF;

    InteractiveEQComponent eqComponent;

    // AnalysisInstrument order.
    std::array<float, 9> thresholds { 0.4f, 0.4f, 0.4f, 0.4f, 0.2f, 0.2f, 0.4f, 0.2f, 0.4f };
    std::array<float, 9> lastAnalyzedThresholds { 0.4f, 0.4f, 0.4f, 0.4f, 0.2f, 0.2f, 0.4f, 0.2f, 0.4f };
    std::array<int, 9> lastAnalyzedUserNotesCount {};
    float currentThreshold = 0.4f;

    std::array<std::array<PadSettings, numVersions>, numPads> padSettings;
    std::vector<ExtractorHistoryState> undoHistory, redoHistory; // pad edits; the buttons follow them
    int selectedPad = 0;
    juce::OwnedArray<juce::TextButton> padButtons;
    juce::OwnedArray<juce::TextButton> versionButtons;

    juce::String currentInstrument { "Kick" };
    juce::Label instrumentCaptionLabel;
    juce::ComboBox instrumentCombo;
    // The two view modes (the main window shows these in its transport strip).
    juce::TextButton aiBuilderButton { "HIT INSPECTOR" };
    juce::TextButton editorExportButton { "SAMPLE EDITOR" };
    juce::TextButton runAnalysisButton;
    juce::Label libraryHeaderLabel;
    juce::TextButton setAsRawButton { "SET AS VERSION 1 (RAW) TO EDIT SAMPLE" };
    juce::TextButton downloadSampleButton { "DOWNLOAD SAMPLE" };
    DragExportButton exportDragButton { "EXPORT (DRAG & DROP)" };
    juce::DrawableButton undoButton { "Undo", juce::DrawableButton::ImageFitted };
    juce::DrawableButton redoButton { "Redo", juce::DrawableButton::ImageFitted };
    juce::DrawableButton downloadAllButton { "Download", juce::DrawableButton::ImageFitted };
    DragDrawableButton exportAllButton { "Export" };
    juce::DrawableButton timelineUndoButton { "TimelineUndo", juce::DrawableButton::ImageFitted };
    juce::DrawableButton timelineRedoButton { "TimelineRedo", juce::DrawableButton::ImageFitted };

    // Sound controls: START and END crop, GAIN and PAN, the envelope knobs
    // (DELAY, ATT, HOLD, DEC, SUS, REL) and the character knobs, each with
    // its name label; REVERSE, NORMALIZE, RESET and the equaliser's caption.
    juce::Slider startSlider, endSlider, gainSlider, panSlider, delaySlider, attackKnob, holdSlider, decaySlider,
        sustainSlider, releaseKnob, pitchSlider, fineSlider, driveSlider, punchSlider, toneSlider, widthSlider;
    juce::Label startLabel, endLabel, gainLabel, panLabel, delayLabel, attackLabel, holdLabel, decayLabel,
        sustainLabel, releaseLabel, pitchLabel, fineLabel, driveLabel, punchLabel, toneLabel, widthLabel;
    juce::Label eqTitleLabel;
    juce::TextButton reverseButton { "REVERSE" }, normalizeButton { "NORMALIZE" }, resetButton { "RESET" };

    // Hit browser: previous/next hit, the hit counter and its counts, the filter.
    juce::DrawableButton prevHitButton { "PrevHit", juce::DrawableButton::ImageFitted };
    juce::DrawableButton nextHitButton { "NextHit", juce::DrawableButton::ImageFitted };
    juce::Label hitCounterLabel, validCaption, validValueLabel, totalCaption, totalValueLabel, browseCaption;
    juce::ComboBox browseFilterCombo;
    juce::ScrollBar browserScrollBar { true };

    bool suppressAudition = false;
    bool summaryPresentation = false;
    int extractorMode = 1; // 1 hit inspection, 0 sample and pad view

    double hitStartPct = 0.0, hitEndPct = 1.0;
    juce::AudioBuffer<float> hitInspectorBuffer;
    double lastExtractedTime = -1.0;
    int currentPeakIndex = 0;

    juce::Rectangle<int> timelineArea; // where paintTimeline draws the whole song

    const juce::Array<double>* currentPeaks = nullptr;
    std::array<const juce::Array<double>*, 4> otherPeakLists {}; // kick, snare, hi-hats, toms
    const juce::Array<double>* currentEnvelope = nullptr;
    juce::AudioThumbnail* currentThumbnail = nullptr;
    double songLengthSeconds = 0.0;

    //==========================================================================
    std::function<bool (const juce::String& instrument)> hasSampleForInstrument;
    std::function<int (const juce::String& instrument)> getVersionCountForInstrument;
    std::function<void (const juce::String& instrument, bool flag)> onAudition;
    std::function<void (int pad, int version)> onPadSettingsChanged;
    std::function<void()> onSettingsEdited;
    std::function<void (float)> onThresholdChanged;
    std::function<void (int comboId)> onInstrumentSelected;
    std::function<void (double seconds)> onCentreOnTime;
    std::function<void (double seconds)> onLoadHitWindow;
    std::function<void (double start, double end)> onPlayRegion;
    std::function<void (const juce::AudioBuffer<float>&)> onPlayBuffer;
    std::function<void (juce::Rectangle<int>)> placeOverviewBar;
    std::function<void (bool canUndo, bool canRedo)> onUndoRedoStateChanged;
    std::function<void (juce::Graphics&, juce::Rectangle<int>)> paintTimeline;
    std::function<juce::File()> getDragFileForCurrentSample;
    std::function<int (const juce::String& instrument)> getLaneIndexForInstrument;
    std::function<void (double seconds, float deltaY)> onTimelineWheel;
    std::function<void (int phase, double seconds)> onTimelinePan;
    std::function<void()> onTimelineUndo, onTimelineRedo;
    std::function<void()> onSetAsRawVersion;
    std::function<void()> onResetAll;
    std::function<void (const juce::MouseEvent&, int phase)> onTimelineMouse;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (SampleExtractorComponent)
};
