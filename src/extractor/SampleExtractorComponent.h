#pragma once

#include "analysis/PadSettings.h"
#include "extractor/DragExportButton.h"
#include "extractor/InteractiveEQComponent.h"
#include "extractor/PadSettingsTable.h"
#include "extractor/TrackedAudioBuffer.h"
#include "extractor/WaveformCache.h"
#include "lookandfeel/DragDrawableButton.h"
#include "lookandfeel/LedDisplayBox.h"

#include <juce_audio_utils/juce_audio_utils.h>
#include <array>
#include <functional>
#include <memory>
#include <vector>

// The extractor's look-and-feel objects (ExtractorLooks.h; only .cpp files
// include it).
struct ExtractorLooks;

// The sample extractor: browses an instrument's hits, builds one-shot versions
// on sixteen pads and shapes them. The main window embeds one and wires it
// through the callback members below; it never knows the window's type.
class SampleExtractorComponent : public juce::Component,
                                 private juce::Timer,
                                 private juce::ScrollBar::Listener
{
public:
    static constexpr int numPads = 16;
    static constexpr int numVersions = 4;

    // The settings of one pad version: a plain record of the core library,
    // so the one-shot renderer and the session document use it without us.
    using PadSettings = tamril::analysis::PadSettings;

    // An undo/redo snapshot of all pad settings and the selected pad.
    using ExtractorHistoryState = tamril::extractor::ExtractorHistoryState;

    // One row of the hit browser: the song, an instrument or a version leaf.
    class ExtractorTreeItem : public juce::TreeViewItem
    {
    public:
        using Chosen = std::function<void (const juce::String& itemName, const juce::String& parentName)>;
        ExtractorTreeItem (juce::String name, bool group, Chosen chosen);

        bool mightContainSubItems() override;
        void paintItem (juce::Graphics&, int width, int height) override;
        void itemClicked (const juce::MouseEvent&) override;
        void itemSelectionChanged (bool isNowSelected) override;
        juce::String getUniqueName() const override { return itemName; }

        // The row was chosen: by a click on the selected row, or by a new selection.
        void choose();

        juce::String itemName;
        bool isGroup = false;
        Chosen onChosen;
        bool selectionJustChanged = false;
    };

    SampleExtractorComponent();
    ~SampleExtractorComponent() override;

    //==========================================================================
    static PadSettings getDefaultForPad (int padIndex);
    // "Kick", "Snare", "Open Hat", "Hi-Hats", "Toms", "Clap", "Crash", "Ride",
    // "Shaker" for any spelling containing them; other names unchanged.
    static juce::String getCanonicalInstrumentName (const juce::String& name);
    static int getPadIndexForInstrumentName (const juce::String& name);
    static float getMinValidSamplePeakForInstrument (const juce::String& name);
    // Sets the hit window for the instrument; returns 1..9 in
    // AnalysisInstrument order, 10 for anything else.
    int applyInstrumentMetadata (const juce::String& name);
    bool isLongDecayInstrument() const;
    int getActiveVersion() const;

    // Pad table <-> controls, and the table's history.
    void saveCurrentSettingsToPad (int unused = 0);
    void loadSettingsFromPad (int pad, int version);
    void saveSnapshot();
    void undo();
    void redo();
    void resetAllToDefaultState (bool keepHistory);

    void updatePadAvailability();
    void updateKnobRanges();
    double getNormalizeGainDb() const;
    bool isCurrentGainNormalized() const;

    // Hit browser and the current instrument's hits.
    void rebuildBrowser (const juce::String& songName, const juce::String& instrumentToSelect);
    void syncComboToTree (const juce::String& itemName, const juce::String& parentName, bool play);
    void selectInstrumentInTree (const juce::String& name, int versionIndex);
    void setInstrumentData (juce::AudioThumbnail* thumbnail, const juce::Array<double>* peaks,
                            const juce::Array<double>* envelope, double songLength, double tempo,
                            double firstBarTime, float thresholdValue);
    void updateHitInfoLabel();
    std::vector<bool> getPeakValidityFlags() const;
    void updateMode();

    // REVERSE: the crop mirrored, attack and release swapped, in one step.
    void onReverseClicked();

    // Auditions.
    void triggerAudition (bool play);
    void playCurrentPeakSilently (double time);
    void playHitInspectorSlice();

    // The sample is missing: empty panels, nothing to audition.
    void showMissingSample();

    // The 33 ms tick: browser scroll bar and the three readouts.
    void timerCallback() override;

    void paint (juce::Graphics&) override;
    void resized() override;

    // The looks of the two presentations: GAIN and PAN as knobs or faders,
    // the pads embedded in the compact panel or in the full grid.
    void applyPresentationLooks (bool summary);

    // Sound control handlers.
    void onKnobValueChanged();
    void onStartSliderChanged();
    void onEndSliderChanged();
    void enforceEnvelopeBounds();
    void onNormalizeClicked();
    void onResetClicked();
    void onInstrumentComboChanged();

    // Hit navigation.
    void onBrowseFilterChanged();
    void onPrevHitClicked();
    void onNextHitClicked();

    void mouseMove (const juce::MouseEvent&) override;
    void mouseDown (const juce::MouseEvent&) override;
    void mouseDrag (const juce::MouseEvent&) override;
    void mouseUp (const juce::MouseEvent&) override;
    void mouseWheelMove (const juce::MouseEvent&, const juce::MouseWheelDetails&) override;
    bool keyPressed (const juce::KeyPress&) override;

    //==========================================================================
    // Looks, built before every control that uses them and let go of by every
    // control before they go.
    std::unique_ptr<ExtractorLooks> looks;

    InteractiveEQComponent eqComponent;

    // AnalysisInstrument order.
    std::array<float, 9> thresholds{0.4f, 0.4f, 0.4f, 0.4f, 0.2f, 0.2f, 0.4f, 0.2f, 0.4f};
    std::array<float, 9> lastAnalyzedThresholds{0.4f, 0.4f, 0.4f, 0.4f, 0.2f, 0.2f, 0.4f, 0.2f, 0.4f};
    std::array<int, 9> lastAnalyzedUserNotesCount{};
    float currentThreshold = 0.4f;

    tamril::extractor::PadTable padSettings;
    tamril::extractor::PadHistory history; // whole-table edits; the Undo/Redo buttons follow it
    int selectedPad = 0;                   // -1 after a load with an invalid pad
    int activeVersion = 0;                 // 0 = V1 .. 3 = V4
    bool updatingKnobRanges = false;       // set while code changes ranges and values
    juce::OwnedArray<juce::TextButton> padButtons;
    juce::OwnedArray<juce::TextButton> versionButtons;

    juce::String currentInstrument;
    // The sample shown: the compact view's and the full view's copy. They
    // count their changes, which the waveform pictures are keyed on.
    tamril::extractor::TrackedAudioBuffer summarySampleBuffer, editSampleBuffer;
    juce::Label instrumentCaptionLabel;
    juce::ComboBox instrumentCombo;
    // The two view modes (the main window shows these in its transport strip).
    juce::TextButton aiBuilderButton{"AI BUILDER"};
    juce::TextButton editorExportButton{"EDITOR & EXPORT"};
    juce::TextButton runAnalysisButton;
    juce::Label libraryHeaderLabel, inspectWaveformLabel;
    juce::Label selectedInstrumentCaption, versionCaption, lengthCaption;
    LedDisplayBox instrumentDisplay, versionDisplay, lengthDisplay;
    std::unique_ptr<juce::Drawable> libraryIcon;
    juce::TreeView hitBrowser;
    std::unique_ptr<ExtractorTreeItem> browserRoot;
    bool selectingTreeItem = false; // the code selects a row; the choice is not handled again
    std::unique_ptr<juce::Drawable> undoIcon, redoIcon, undoIconOver, redoIconOver, downloadIcon, exportIcon,
        downloadIconOver, exportIconOver, prevHitIcon, nextHitIcon;
    juce::TextButton setAsRawButton{"SET AS VERSION 1 (RAW) TO EDIT SAMPLE"};
    juce::TextButton downloadSampleButton{"DOWNLOAD SAMPLE"};
    DragExportButton exportDragButton{"EXPORT (DRAG & DROP)"};
    juce::DrawableButton undoButton{"Undo", juce::DrawableButton::ImageFitted};
    juce::DrawableButton redoButton{"Redo", juce::DrawableButton::ImageFitted};
    juce::DrawableButton downloadAllButton{"Download", juce::DrawableButton::ImageFitted};
    DragDrawableButton exportAllButton{"Export"};
    juce::DrawableButton timelineUndoButton{"TimelineUndo", juce::DrawableButton::ImageFitted};
    juce::DrawableButton timelineRedoButton{"TimelineRedo", juce::DrawableButton::ImageFitted};

    // Sound controls: START and END crop, GAIN and PAN, the envelope knobs
    // (DELAY, ATT, HOLD, DEC, SUS, REL) and the character knobs, each with
    // its name label; REVERSE, NORMALIZE, RESET and the equaliser's caption.
    juce::Slider startSlider, endSlider, gainSlider, panSlider, delaySlider, attackKnob, holdSlider, decaySlider,
        sustainSlider, releaseKnob, pitchSlider, fineSlider, driveSlider, punchSlider, toneSlider, widthSlider;
    juce::Label startLabel, endLabel, gainLabel, panLabel, delayLabel, attackLabel, holdLabel, decayLabel,
        sustainLabel, releaseLabel, pitchLabel, fineLabel, driveLabel, punchLabel, toneLabel, widthLabel;
    juce::Label eqTitleLabel;
    juce::TextButton reverseButton{"REVERSE"}, normalizeButton{"NORMALIZE"}, resetButton{"RESET"};

    // Hit browser: previous/next hit, the hit counter and its counts, the filter.
    juce::DrawableButton prevHitButton{"PrevHit", juce::DrawableButton::ImageFitted};
    juce::DrawableButton nextHitButton{"NextHit", juce::DrawableButton::ImageFitted};
    juce::Label hitCounterLabel, validCaption, validValueLabel, totalCaption, totalValueLabel, browseCaption;
    juce::ComboBox browseFilterCombo;
    juce::ScrollBar browserScrollBar{true};

    bool sampleMissing = false; // the current instrument has no sample: no auditions
    bool summaryPresentation = false;
    int extractorMode = 0; // 0 AI BUILDER (pad view), 1 EDITOR & EXPORT (hit inspection)

    double hitWindowPreMs = 40.0, hitWindowPostMs = 200.0;
    double hitWindowSampleRate = 44100.0; // rate of hitInspectorBuffer and of the shown sample

    double hitStartPct = 0.0, hitEndPct = 1.0;
    tamril::extractor::TrackedAudioBuffer hitInspectorBuffer;
    double lastExtractedTime = -1.0;
    int currentPeakIndex = 0;

    // Painted regions, written only by the layout (zero until the first one).
    juce::Rectangle<float> libraryPanelArea, samplePanelArea, sampleWaveformArea, controlsArea;
    juce::Rectangle<float> timelinePanelArea, timelineTitleArea, hitNavigatorArea, timelineArea;
    juce::Rectangle<float> inspectorPanelArea, inspectorTitleArea, inspectorWaveformArea, versionCardsArea;
    juce::Rectangle<float> knobCardAreas[3];

    // Mouse gestures.
    bool draggingStartMarker = false, draggingEndMarker = false;
    bool draggingSliceStart = false, draggingSliceEnd = false;
    bool draggingThreshold = false;
    int draggedEnvelopeHandle = -1; // 1 attack end, 2 hold end, 3 decay end
    juce::Point<int> mouseDownPoint;
    bool dragOutStarted = false;
    bool timelinePanActive = false;
    float panStartX = 0.0f;
    juce::Rectangle<int> panBand;
    bool timelineEditActive = false;
    juce::Rectangle<int> editBand;
    // The hit band that the latest onTimelineMouse call is about.
    juce::Rectangle<int> timelineMouseBand;

    // The two waveform pictures: the edited sample's and the inspected hit's.
    struct WaveformCacheRecord
    {
        juce::Image image;
        tamril::extractor::WaveformCacheKey key;
    };
    WaveformCacheRecord waveformCaches[2];
    int waveformRenders = 0; // pictures drawn so far

    const juce::Array<double>* currentPeaks = nullptr;
    std::array<const juce::Array<double>*, 4> otherPeakLists{}; // kick, snare, hi-hats, toms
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
    std::function<void (const juce::AudioBuffer<float>&, bool feedsAnalyser)> onPlayBuffer;
    std::function<void (juce::Rectangle<int>)> placeOverviewBar;
    std::function<void (bool canUndo, bool canRedo)> onUndoRedoStateChanged;
    std::function<void (juce::Graphics&, juce::Rectangle<int>)> paintTimeline;
    // The current sample written to a file to drag out; none: nothing to drag.
    std::function<juce::File()> getDragFileForCurrentSample;
    std::function<int (const juce::String& instrument)> getLaneIndexForInstrument;
    // The wheel over the timeline's body: where across the timeline the mouse
    // is (0 to 1) and the wheel's vertical delta.
    std::function<void (double xFraction, float deltaY)> onTimelineWheel;
    // A pan of the timeline: phase 0 press, 1 drag, 2 release, and how far
    // the mouse moved across since the press, in pixels (panBand holds the
    // band it moves over).
    std::function<void (int phase, double offsetPixels)> onTimelinePan;
    std::function<void()> onTimelineUndo, onTimelineRedo;
    std::function<void()> onSetAsRawVersion;
    std::function<void()> onResetAll;
    // A gesture in the timeline's hit band (timelineMouseBand): phase 0
    // press, 1 drag, 2 release.
    std::function<void (const juce::MouseEvent&, int phase)> onTimelineMouse;

private:
    void setupFader (juce::Slider&, juce::Label&, const juce::String& name, double min, double max, double value,
                     const juce::String& suffix);
    void setupRotaryKnob (juce::Slider&, juce::Label&, const juce::String& name, double min, double max, double value,
                          const juce::String& suffix);
    void setupIconButtons();
    void stepHit (int direction);
    void startFileDrag (const juce::String& path);
    float currentThresholdLineY() const;

    // Painting.
    void paintPanels (juce::Graphics&);
    void paintTitles (juce::Graphics&);
    void drawPanelTitle (juce::Graphics&, juce::Rectangle<float> area, const juce::String& caption, const juce::String& badge,
                         const juce::String& tail);
    void drawRangeMarkers (juce::Graphics&, juce::Rectangle<float> area, float start, float end);
    void paintLevelGuides (juce::Graphics&);
    void paintSummaryRuler (juce::Graphics&);
    void paintWaveformPanel (juce::Graphics&, juce::Rectangle<float> area, bool editPanel, const tamril::extractor::TrackedAudioBuffer&,
                             bool normalisedPanel);
    void drawWaveformContent (juce::Graphics&, juce::Rectangle<float> area, bool editPanel, const juce::AudioBuffer<float>&,
                              bool normalisedPanel, int stage);
    int activeEnvelopeStage() const;
    float leftPartRight() const; // right edge of the sample panel's pad and version part

    void scrollBarMoved (juce::ScrollBar*, double newRangeStart) override;
    ExtractorHistoryState currentHistoryState() const;
    void restoreHistoryState (const ExtractorHistoryState& state);
    void updateHistoryButtons();
    void setVersionButtons (int version);

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (SampleExtractorComponent)
};
