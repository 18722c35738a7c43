#pragma once

#include "cloud/CloudHttp.h"
#include "drums/DrumEditorComponent.h"
#include "drums/PatternGrid.h"
#include "drums/StepGridLayout.h"
#include "editor/AnalysisProgressPainter.h"
#include "editor/AppState.h"
#include "editor/BackgroundPainter.h"
#include "editor/ImportTimelinePainter.h"
#include "editor/ResultsTimelinePainter.h"
#include "editor/StartCardPainter.h"
#include "editor/ThreeBandPoint.h"
#include "extractor/SampleExtractorComponent.h"
#include "grid/BpmValueBox.h"
#include "grid/MeasureBpmDebugEntry.h"
#include "lookandfeel/DragDrawableButton.h"
#include "lookandfeel/DropAnimationFrames.h"
#include "lookandfeel/HorizontalMeter.h"
#include "lookandfeel/LedDisplayBox.h"
#include "lookandfeel/MediaButton.h"
#include "lookandfeel/OverviewBar.h"
#include "lookandfeel/Star.h"
#include "lookandfeel/VolumeMeter.h"
#include "overlays/AboutOverlay.h"
#include "overlays/AnalysisErrorOverlay.h"
#include "overlays/NotificationsFlyout.h"
#include "overlays/QuickStartOverlay.h"
#include "overlays/SampleRateChangeOverlay.h"
#include "overlays/SettingsOverlay.h"
#include "overlays/UpdateAvailableOverlay.h"
#include "overlays/WhatsNewOverlay.h"
#include "platform/PlatformServices.h"
#include "session/InstrumentAnalysis.h"

#include <juce_audio_processors/juce_audio_processors.h>
#include <juce_audio_utils/juce_audio_utils.h>
#include <juce_gui_extra/juce_gui_extra.h>

#include <array>
#include <atomic>
#include <map>
#include <memory>
#include <vector>

class VexlorAudioProcessor;
class DynamicBpmDebugWindow;
class LibraryTableModel;
struct LibraryEntry;
struct MainWindowLooks;

namespace tamril::cloud
{
struct StatusPollOutcome;
struct AnalysisJobStep;
} // namespace tamril::cloud

namespace tamril::session
{
struct SessionEdits;
}

namespace tamril::overlays
{
struct HostEnvironment;
struct UpdateCheckOutcome;
} // namespace tamril::overlays

// A saved view of the AI SUMMARY or SAMPLE EXTRACTOR tab.
struct TabViewState
{
    double visibleStart = 0.0, visibleEnd = 10.0; // seconds
    int hitIndex = 0;                             // the extractor's current peak index
    bool valid = false;                           // saved at least once
};

// The hover animation of one start-page card.
struct CardGlowState
{
    float glow = 0.0f;   // 0..1
    float pulse = -1.0f; // -1 idle, else 0..1 while a pulse runs
    bool hovered = false;
};

// The whole user interface. The processor builds one whenever the host asks
// for an editor; it never outlives the processor, and what a later editor
// needs is handed over through the session snapshot.
//
// This class is the hub: its members are every view, control, overlay and
// look-and-feel of the main window, declared in construction order. Its
// methods are defined beside the subsystem they belong to (src/session for
// the session, src/cloud for the analysis job, src/grid for the beat grid,
// src/library for the library, src/overlays for settings and updates,
// src/app for quitting); this folder holds the object itself, its layout,
// painting, timer and state machine.
class VexlorAudioProcessorEditor : public juce::AudioProcessorEditor,
                                   public juce::FileDragAndDropTarget,
                                   public juce::DragAndDropContainer,
                                   public juce::Timer,
                                   public juce::ChangeListener
{
public:
    //==========================================================================
    // Nested types.

    // Hides the notifications flyout when a click lands outside it and
    // outside the header bell.
    class FlyoutDismissListener : public juce::MouseListener
    {
    public:
        explicit FlyoutDismissListener (VexlorAudioProcessorEditor& e)
            : editor (&e) {}
        void mouseDown (const juce::MouseEvent&) override;

    private:
        VexlorAudioProcessorEditor* editor;
    };

    // The result tab shown in state 4, stored as an int under "active_tab".
    enum ActiveTab : int
    {
        aiSummaryTab = 0,
        editorExportTab = 1,
        sampleExtractorTab = 2
    };

    // 9 rows in SequencerRow order x 32 steps: the number of hits per step.
    using SequencerGrid = tamril::drums::StepGrid;

    //==========================================================================
    explicit VexlorAudioProcessorEditor (VexlorAudioProcessor&);
    ~VexlorAudioProcessorEditor() override;

    //==========================================================================
    // Overrides, in the order of their virtual slots.
    void mouseMove (const juce::MouseEvent&) override;
    void mouseDown (const juce::MouseEvent&) override;
    void mouseDrag (const juce::MouseEvent&) override;
    void mouseUp (const juce::MouseEvent&) override;
    void mouseWheelMove (const juce::MouseEvent&, const juce::MouseWheelDetails&) override;
    void parentHierarchyChanged() override;
    void paint (juce::Graphics&) override;
    void paintOverChildren (juce::Graphics&) override;
    bool keyPressed (const juce::KeyPress&) override;
    void resized() override;
    void timerCallback() override;
    void changeListenerCallback (juce::ChangeBroadcaster*) override;
    bool isInterestedInFileDrag (const juce::StringArray& files) override;
    void filesDropped (const juce::StringArray& files, int x, int y) override;
    void fileDragEnter (const juce::StringArray& files, int x, int y) override;
    void fileDragExit (const juce::StringArray& files) override;

    //==========================================================================
    // Main window (src/editor).
    // The one place that turns appState, activeTab and activeSubTab into what
    // is shown, enabled and toggled.
    void updateUIState();
    // Brings back the saved view of tab 0 or 2; other tabs do nothing.
    void restoreTabState (ActiveTab tab);
    // The click handlers of the three result tabs and the two sub-tabs.
    void selectResultTab (ActiveTab tab);
    void selectSubTab (int subTab);
    // A mode card: "FULL_MIX" or "DRUMS_ONLY", then state 2.
    void chooseAnalysisMode (const juce::String& mode);
    // Edits count as unsaved only while results are shown and tracking is on.
    void markSessionEdited();
    // The File menu (src/editor/EditorFileMenu.cpp): built anew on every
    // click from the moment's state; the recent tracks it offers are handed
    // to the choice's handler.
    void showFileMenu();
    juce::Array<juce::File> recentMenuFolders() const;
    juce::PopupMenu buildFileMenu (const juce::Array<juce::File>& recentFolders);
    void handleFileMenuResult (int itemId, const juce::Array<juce::File>& recentFolders);

    // Import (src/editor/EditorImport.cpp).
    void openFileBrowser();

    // Transport and the extractor's playback (src/editor/EditorTransport.cpp).
    void handlePlayClicked();
    void handleStopClicked();
    void handleRepeatClicked();
    void handleMetronomeClicked();
    void handleMetronomeVolumeChanged();
    void handleAudioPreviewClicked();
    void playExtractorRegion (double startSeconds, double endSeconds);
    void centreExtractorViewOn (double seconds);
    void paintExtractorTimeline (juce::Graphics&, juce::Rectangle<int> area);
    // Ends a running extractor region play: the song stops, the playhead goes
    // back to where it was before the region play, and the lanes, the
    // drum-lane mode and the metronome get back what their controls say.
    // Every way of stopping a region play goes through here.
    void finishRegionPlay();
    // The song position: the position-master stem transport's read position,
    // in seconds (0 without a source).
    double getMasterPositionSeconds() const;

    // Painting (src/editor/EditorPaint*.cpp). The timer calls these instead
    // of repainting the whole editor on every tick.
    // Moves the background on to the current clock, energy and meter levels
    // and repaints the whole editor, once something on it has moved by
    // backgroundStepPixels since the shown frame (half again as far while
    // analysing and on the results view), or at once when forced.
    void advanceBackgroundFrame (bool force = false);
    static constexpr float backgroundStepPixels = 0.75f;
    // The area the drop animation draws in: the box of every frame's content,
    // empty until a frame is decoded.
    juce::Rectangle<int> dropAnimationArea() const;
    // Where frame index of the drop animation draws (empty for none).
    juce::Rectangle<int> dropAnimationFrameBox (int index) const;
    // Repaints the drop animation where a paint now would change it: the
    // boxes of the frame shown and the next ones, only once the clock has
    // reached another frame or the shown one still waits to be drawn.
    void repaintDropAnimation();
    // The area a start-page card paints in, its halo included.
    static juce::Rectangle<int> cardPaintArea (const juce::Button&, StartCardPainter::Variant);
    // Repaints what moves on the progress card.
    void repaintAnalysisProgress();
    // The editor's values the progress card shows.
    AnalysisProgressPainter::View analysisProgressView() const;
    // Images made by painting since construction: stays put while the
    // screen is steady, whatever is animating.
    int paintImagesMade() const;

    // Timeline painting (src/editor/EditorTimeline.cpp).
    void drawFullTrackTimeline (juce::Graphics&, juce::Rectangle<int> timeLabelStrip, juce::Rectangle<int> barStrip,
                                juce::Rectangle<int> waveformArea);

    // Application shell (src/app): the unsaved-changes question of a quit.
    void confirmQuitSession (std::function<void()> quitAction, std::function<void()> cancelAction);

    // Session (src/session).
    void exportSnapshotToProcessor();
    void restoreSnapshotFromProcessor();
    bool saveEditsToLibrary();
    void confirmLeaveCurrentSession (std::function<void()> continuation);
    void clearCurrentSession();
    void resetAllSessionChanges();
    void loadProjectFromFolder (const juce::File& songOrProjectFolder);
    juce::var buildSessionEditsVar();
    void applySessionEditsFromVar (const juce::var& edits, bool recutV1Hits);
    void persistLibraryBpm();
    // Completes the analysis model from the drum stems the processor holds
    // (both analysis loaders run it after reading an analysis).
    void completeLaneAnalysis();

    // Operations of neighbouring subsystems that the session calls. The two
    // library ones live in src/library; until their own subsystems define the
    // others, src/session/EditorSessionNeighbours.cpp holds minimal versions.
    void addRecentTrack (const juce::File& projectFolder);
    void extractTrackMetadataAndArtwork (const juce::File& audioFile);
    void runFullAIAnalysisForAllInstruments();
    void syncRawVersionsToSequencer (int padIndex);
    void updatePatternChannelAvailability (bool resetAvailable);

    // Cloud analysis (src/cloud).
    void sendToAIEngine();
    void beginAIEngineProcessing();
    void showAnalysisError (const juce::String& code, const juce::String& title, const juce::String& message);
    void armErrorPreview();
    // Launches one status poll of the running job (src/cloud/EditorStatusPoll.cpp);
    // the editor timer calls it after setting statusRequestInFlight.
    void startStatusPoll();
    // One poll's outcome, on the message thread, for the current job only.
    void handleStatusResult (tamril::cloud::StatusPollOutcome outcome);
    // One step of the running analysis job, on the message thread; a step of
    // an earlier job is dropped.
    void handleAnalysisJobStep (const tamril::cloud::AnalysisJobStep& step);

    // Beat grid (src/grid).
    void recalculateGrid();
    void applyGridModeState (bool dynamic, bool recalculate);
    // The grid and tempo controls' handlers (wired by the control set-up).
    void handleBpmBoxEdited();
    void handleMatchBpmClicked();
    void handleDynamicGridClicked();
    void handleResetGridClicked();
    void handleBpmDebugClicked();
    void showTempoTapper (juce::Component& anchor);

    // Drum lanes, patterns and the stem mixer (src/drums).
    void handlePatternsExtracted (const std::vector<DrumEditorComponent::ArchetypePattern>& patterns);
    void updatePatternUI();
    void undoPattern();
    void redoPattern();
    void pushPatternState();
    void saveCurrentPatternToCache();
    void applySequencerPatternWithMutes();
    // The nine step-sequencer rows (SequencerRow order) as the pattern panel
    // shows them top to bottom.
    std::array<tamril::drums::SequencerRow, 9> getPatternRowDisplayOrder() const;
    void notifyProcessorOfMixerState();
    void setupStemMixerStrip (int index, juce::TextButton& toggle, juce::Slider& level, juce::Slider& pan, juce::Colour colour);
    void setupStemSlider (juce::Slider& slider, juce::Colour colour, const juce::String& name, bool isPan);
    void stemVolumeChanged (int index);
    void applyStemMixer();
    // Lane handlers; lane is an InstrumentLane index.
    void copyLaneMuteSoloToProcessor();
    void setLaneGain (int lane, float gain);
    void setLanePan (int lane, float pan);
    void setLaneThreshold (int lane, float threshold);
    void setLaneEnvelope (int lane, float attackMs, float releaseMs);
    void setLaneOnsetEnvelope (int lane, const juce::Array<double>& envelope);
    void copyLaneHitsToAnalysis();
    void handleDrumEditorViewRange (double startSeconds, double endSeconds);
    // MIDI exports (src/drums/EditorMidiExport.cpp). A lane's hits of the
    // selected range into a chosen folder, or dragged out (lane: an
    // InstrumentLane index).
    void exportLaneMidi (int lane, bool isDrag);
    // Every lane's hits of the selected range: one file per lane into a
    // chosen folder, dragged out per lane, or (Shift) one drum-kit file.
    void exportAllLanesMidi (bool isDrag, bool shiftHeld);
    // Every ranked pattern of both lengths as drum-kit files, into the
    // song's folder and a chosen folder.
    void exportFrequentPatternsMidi();
    // The step grid dragged out: per instrument, or (Shift) one kit file.
    void dragPatternMidi (const juce::MouseEvent&);
    void dragPatternMidi (bool shiftHeld);
    void showPreviousPattern();
    void showNextPattern();
    void toggleSequencerPreview();
    void selectMidiPreview();
    void jumpToEditor();
    void handleTimeSignatureChanged();
    void selectPatternPage (int page);
    void toggleSequencerRow (int row);
    // A click on a step-grid cell (visible column 0..15 of the shown page).
    void editPatternCell (tamril::drums::SequencerRow row, int column, bool leftButton, bool rightButton);
    // The step grid's click (true when it hit a cell) and its drawing, with
    // the cell rectangles the click finds its cell by.
    bool handleStepGridClick (const juce::MouseEvent&);
    void paintStepGrid (juce::Graphics&);
    // What a drawing of the step grid shows, at a pixel scale.
    tamril::drums::StepGridCacheKey stepGridKey (float scale) const;
    // While no pattern plays the step grid stands still and is drawn into
    // the background's picture with the other still panels (its key is part
    // of theirs); while one plays it is painted over the picture instead.
    bool stepGridInPicture() const;

    // Sample extractor (src/extractor).
    bool hasSampleForInstrument (const juce::String& instrument) const;
    int getVersionCountForInstrument (const juce::String& instrument) const;
    int getLaneIndexForInstrument (const juce::String& instrument) const;
    void selectExtractorInstrument (int comboId);
    void exportBestSamplesToFolder();
    void dragBestSamplesOut();
    juce::File renderCurrentSampleToTempFile();
    void exportCurrentSampleToFolder();
    juce::String exportCurrentSampleForDrag();
    void handleReanalyzeSamplesClicked();
    void playExtractorBuffer (const juce::AudioBuffer<float>& buffer, bool feedsAnalyser);
    void zoomExtractorView (double seconds, float deltaY);
    void panExtractorView (int phase, double seconds);
    void loadExtractorHitWindow (double seconds);
    void setInspectedHitAsRawVersion();
    void handleExtractorPadSettingsChanged (int pad, int version);
    void handleExtractorResetAll();
    void handleExtractorTimelineMouse (const juce::MouseEvent& e, int phase);
    void auditionExtractorItem (const juce::String& item, bool play);
    void selectExtractorPad (int pad);
    void selectSampleVersion (int version);
    void setExtractorViewRange (double startSeconds, double endSeconds);
    void snapExtractorHitToOverviewCentre();

    // Library (src/library).
    void setupLibraryFolder();
    void setupLibraryTable (juce::TableListBox& table, LibraryTableModel& model);
    void scanLibrary (bool force);
    // Lets the user pick another library folder and records it.
    void changeLibraryFolder();
    // Where this session's exports go (the song folder beside its analyses).
    juce::File getSongExportFolder() const;
    void showLibraryMenu();
    juce::PopupMenu buildLibraryMenu();
    // The Library menu's answer (0 when it was dismissed).
    void handleLibraryMenuResult (int itemId);
    // The click file chooser: true replaces beat 1's click, false the others'.
    void loadCustomMetronomeClick (bool high);
    void showLibraryStorageSize();
    // The library part of mouseDown (trash icons, preview icons, stopping a
    // preview); true when the click ended there.
    bool handleLibraryMouseDown (const juce::MouseEvent&);
    bool handleLibraryPreviewClick (const juce::MouseEvent&, juce::TableListBox& table, LibraryTableModel& model);
    // Both models' onPreview: starts (play) or stops a row's preview.
    void previewLibraryEntry (const juce::File& folder, const juce::String& title, bool play);
    // The removal question for a row, and its "Yes, Delete" answer.
    void confirmLibraryRemoval (const LibraryEntry& entry);
    void removeLibraryEntry (const LibraryEntry& entry);
    // Writes the four stems (false) or the nine drum stems (true) as WAV
    // files into a folder the user picks.
    void exportStemsToFolder (bool drums);
    // The display title of a song file or folder name.
    static juce::String cleanSongTitle (const juce::String& name);

    // Overlays, settings and updates (src/overlays).
    void checkForUpdates (bool automatic);
    // One check's outcome, on the message thread.
    void applyUpdateCheckOutcome (const tamril::overlays::UpdateCheckOutcome&);
    // Applies the stored settings to the settings overlay and, through its
    // callbacks, to the editor and the processor (once, at start-up).
    void applySavedSettings();
    void showSettingsOverlay();
    void showHelpMenu();
    juce::PopupMenu buildHelpMenu();
    void handleHelpMenuResult (int result);
    void copyDiagnosticsToClipboard();
    void showAboutOverlay();
    // The settings overlay's caption of the audio device in use.
    void refreshAudioEnvironmentLabel();
    // Host type, rate and block size as the processor last prepared them.
    tamril::overlays::HostEnvironment currentHostEnvironment() const;

    // Three-band waveform (src/editor/EditorThreeBand.cpp): starts the
    // analysis of the loaded track on a worker; the points arrive later on
    // the message thread.
    void analyzeTrackThreeBand (const juce::File& file);

    //==========================================================================
    // Processor and header art
    VexlorAudioProcessor& audioProcessor;
    // Every look-and-feel object of the window (editor/MainWindowLooks.h); built
    // before and destroyed after every control that uses one.
    std::unique_ptr<MainWindowLooks> looks;
    std::unique_ptr<juce::Drawable> bellIcon, trashIcon, wordmarkDrawable;
    juce::Rectangle<float> notificationsIconArea;
    std::array<juce::Rectangle<float>, 2> libraryTrashAreas;
    juce::Rectangle<float> wordmarkArea;

    // Drop animation: the process-wide frame set (decoded on a worker; a
    // frame is drawn once it is ready), the clock, and the frame last
    // expanded into dropAnimImage.
    std::shared_ptr<DropAnimationFrames> dropAnimFrames;
    double dropAnimPosition = 0.0, dropAnimLastTime = 0.0;
    int dropAnimFrameIndex = 0;
    juce::Image dropAnimImage;
    int dropAnimImageFrame = -1;

    // Application and job state. The generation counters are shared cells
    // so that workers can check them after the editor has gone.
    int appState = AppState::empty;
    juce::String serverBaseUrl;
    bool statusRequestInFlight = false;
    std::shared_ptr<std::atomic<int>> analysisGeneration = std::make_shared<std::atomic<int>> (0);
    std::atomic<bool> statusPollingActive{false};
    std::atomic<int> statusPollFailureCount{0};
    std::atomic<juce::int64> pollingStartMs{0};
    std::atomic<bool> trimUserSet{false};
    juce::File tempAudioFile;
    // Connection time-outs of the service's requests (tests shorten them).
    tamril::cloud::CloudTimeouts cloudTimeouts;
    ActiveTab activeTab = aiSummaryTab;
    int activeSubTab = 0;

    // Tab views: [0] AI SUMMARY, [1] SAMPLE EXTRACTOR
    std::array<TabViewState, 2> tabViewStates;

    // Paint caches and layout. Every key starts where no layout lands, so
    // the first paint builds every cache.
    juce::Image timelineLayerCache, threeBandLayerCache, paintCache;
    juce::int64 timelineCacheStamp = -1;
    ImportTimelinePainter importTimelinePainter;   // keeps the key of threeBandLayerCache
    ResultsTimelinePainter resultsTimelinePainter; // keeps the key of timelineLayerCache
    // The background and the progress card keep their own images.
    BackgroundPainter backgroundPainter;
    AnalysisProgressPainter progressPainter;
    // What the background shows. The timer moves it on to the ambient clock,
    // energy and meters in steps of visible motion (advanceBackgroundFrame);
    // every paint in between draws the same background from its image.
    struct BackgroundFrame
    {
        float clock = 0.0f, energy = 0.0f;
        float meterMean = 0.0f;             // of the processor's four stem meters
        std::array<float, 4> meterLevels{}; // of the four VolumeMeters
    };
    BackgroundFrame backgroundFrame;
    // The idle look of the four start-page cards: import, full mix, drums
    // only, start.
    struct CardImage
    {
        juce::Image image;
        juce::Rectangle<int> bounds;
        int scaleKey = 0;
        juce::String title, subtitle;
    };
    std::array<CardImage, 4> cardImages;
    int cardImagesMade = 0;
    juce::Rectangle<int> contentArea, headerRowArea, controlsStripArea, lowerStripArea, editorToolsArea,
        fullTrackTimelineArea, zoomedWaveformArea, mixerArea, summaryTimelineArea, patternGridArea, samplePanelArea;

    // Header, grid and pattern-page controls
    juce::Label songTitleLabel, bpmCaptionLabel;
    BpmValueBox bpmBox;
    juce::Label averageBpmLabel;
    juce::TextButton matchBpmButton{"Match"};
    juce::TextButton dynamicGridButton{"DYNAMIC / SNAP"};
    juce::TextButton resetGridButton{"RESET GRID"};
    juce::TextButton resetAllButton{"RESET ALL"};
    juce::TextButton reanalyzeSamplesButton{"RE-ANALYZE SAMPLES"};
    juce::ComboBox timeSignatureCombo;
    juce::TextButton patternPage1Button{"1"}, patternPage2Button{"2"};
    juce::TextButton importCardButton, fullMixCardButton, drumOnlyCardButton, startAnalysisButton;
    juce::TextButton summaryTabButton{"AI SUMMARY"}, editorTabButton{"EDITOR & EXPORT"},
        extractorTabButton{"SAMPLE EXTRACTOR"};
    juce::TextButton drumsMidiTabButton{"DRUMS & MIDI"}, instrumentalMidiTabButton{"INSTRUMENTAL MIDI"};

    // Views
    DrumEditorComponent drumEditor;
    SampleExtractorComponent sampleExtractor;

    // Transport and pattern panel
    juce::String summaryInstrument{"Kick"};
    MediaButton playButton{MediaButton::Type::Play}, stopButton{MediaButton::Type::Stop},
        repeatButton{MediaButton::Type::Repeat}, metronomeButton{MediaButton::Type::Metronome};
    juce::Slider metronomeVolumeSlider;
    MediaButton sequencerPlayButton{MediaButton::Type::Play};
    juce::Button* activePlayButton = &playButton; // what the Space key clicks
    juce::TextButton midiModeButton{"MIDI"}, audioModeButton{"AUDIO"};
    juce::DrawableButton patternPrevButton{"PatternPrev", juce::DrawableButton::ImageFitted};
    juce::DrawableButton patternNextButton{"PatternNext", juce::DrawableButton::ImageFitted};
    juce::Label patternInfoLabel;
    juce::TextButton jumpToEditorButton{"JUMP TO EDITOR"};
    juce::DrawableButton patternDownloadButton{"PatternDownload", juce::DrawableButton::ImageFitted};
    DragDrawableButton patternExportButton{"PatternExport"};
    juce::DrawableButton patternUndoButton{"PatternUndo", juce::DrawableButton::ImageFitted};
    juce::DrawableButton patternRedoButton{"PatternRedo", juce::DrawableButton::ImageFitted};
    juce::TextButton jumpToExtractorButton{"JUMP TO EXTRACTOR"};
    juce::DrawableButton samplesDownloadButton{"SamplesDownload", juce::DrawableButton::ImageFitted};
    DragDrawableButton samplesExportButton{"SamplesExport"};
    juce::DrawableButton samplesUndoButton{"SamplesUndo", juce::DrawableButton::ImageFitted};
    juce::DrawableButton samplesRedoButton{"SamplesRedo", juce::DrawableButton::ImageFitted};
    juce::Label instrumentCaptionLabel;
    LedDisplayBox instrumentLedBox;
    juce::Label lengthCaptionLabel;
    LedDisplayBox lengthLedBox;
    juce::Label versionsCaptionLabel;
    std::array<juce::TextButton, 4> versionButtons;

    // Pattern model
    std::vector<SequencerGrid> patternUndoStack;
    int patternUndoIndex = -1;
    bool patternRecalcGuard = false;
    bool patternsUserEdited = false;
    std::map<int, std::vector<DrumEditorComponent::ArchetypePattern>> patternCache; // key: 1 = 4/4, 2 = 8/4
    // Grid histories by (pattern length, pattern index).
    std::map<tamril::drums::PatternHistoryKey, std::vector<SequencerGrid>> patternUndoStacks;
    std::map<tamril::drums::PatternHistoryKey, int> patternUndoPositions;
    std::vector<DrumEditorComponent::ArchetypePattern> currentPatterns;
    int currentPatternIndex = 0;
    int sequencerCurrentStep = -1;
    double sequencerStepFraction = 0.0;
    bool sequencerPreviewPlaying = false;
    SequencerGrid sequencerGrid = makeStartupStepPattern();
    // Where the last drawn step grid put each visible cell, and what that
    // drawing (paintCache) shows.
    tamril::drums::ByRow<std::array<juce::Rectangle<float>, tamril::drums::kStepsPerPage>> sequencerCellAreas{};
    tamril::drums::StepGridCacheKey paintCacheKey;

    // Mixer (DRUMS, BASS, INSTRUMENTAL, VOCALS)
    std::array<juce::TextButton, 4> stemButtons;
    std::array<juce::Slider, 4> stemVolumeSliders;
    std::array<VolumeMeter, 4> stemMeters;
    // The phase and level each stem meter was last repainted at (a negative
    // level: not yet).
    struct MeterShown
    {
        float phase = 0.0f, level = -1.0f;
    };
    std::array<MeterShown, 4> stemMetersShown{};

    // Library and session flags
    std::unique_ptr<tamril::platform::PlatformServices::PendingChooser> fileChooser;
    juce::TableListBox fullMixesTable;
    std::unique_ptr<LibraryTableModel> fullMixesModel;
    juce::TableListBox isolatedDrumsTable;
    std::unique_ptr<LibraryTableModel> isolatedDrumsModel;
    juce::Rectangle<int> libraryPanelArea;
    bool pendingViewReset = false;
    bool hasUnsavedEdits = false;
    bool suppressEditTracking = false;
    bool trimRestoredFromSnapshot = false;
    // The session edits document last applied (from the song's file or a
    // snapshot), for what the controls cannot hold: keys this version does
    // not know, and stored values held back for want of a sample or a drum
    // stem (row mutes, the selected pad, raw V1 times). The next build
    // carries them on; clearing the session drops them.
    std::shared_ptr<const tamril::session::SessionEdits> storedSessionEdits;

    // Loaded track
    juce::String loadedFilePath, analysisMode;
    juce::File libraryFolder;
    juce::File libraryBlockedNoticeShownFor; // a file in the library's place, told once
    float analysisProgress = 0.0f, shownProgress = 0.0f, displayedProgress = 0.0f;
    // The progress card's level bars and loader move at 30 frames a second
    // (smooth for their slow pulses, half the repaints of the tick rate);
    // when they were last repainted, in seconds.
    static constexpr double progressAnimationFrameSeconds = 1.0 / 30.0;
    double progressAnimationShownSeconds = 0.0;
    juce::int64 analysisStartMs = 0;
    juce::String analysisStatusText, activeSongName, trackTitle;
    juce::String trackArtist{"Unknown Artist"};
    juce::Image trackArtwork;

    // Audio files and thumbnails
    juce::AudioFormatManager formatManager;
    juce::AudioThumbnailCache thumbnailCache{20};
    juce::AudioThumbnail trackThumbnail{512, formatManager, thumbnailCache};
    juce::OwnedArray<juce::AudioThumbnail> stemThumbnails = makeThumbnails (3); // bass, other, vocals
    juce::OwnedArray<juce::AudioThumbnail> laneThumbnails = makeThumbnails (9); // AnalysisInstrument order

    // View and playback
    double visibleStart = 0.0, visibleEnd = 0.0, playheadSeconds = 0.0, trimStart = 0.0, trimEnd = 0.0;
    bool songPlaying = false;
    std::array<bool, 6> timelineMouseState{};
    int statusPollTickCounter = 0;
    std::vector<ThreeBandPoint> threeBandPoints;
    double threeBandSampleRate = 44100.0;
    int threeBandSamplesPerPoint = 256;
    std::atomic<bool> threeBandReady{false};
    std::shared_ptr<std::atomic<int>> threeBandRequestId = std::make_shared<std::atomic<int>> (0);

    // Analysis and grid model
    juce::Array<double> rawPeaks, onsetEnvelope;
    tamril::drums::ByAnalysis<InstrumentAnalysis> instrumentAnalysis;
    std::array<juce::Array<double>, 2> gridBeatTimes; // [0] static, [1] dynamic
    juce::Array<double> analysedGrid;
    double sessionBpm = 0.0, analysedBpm = 0.0, baseGridBpm = 120.0, gridOffset = 0.0, gridShift = 0.0;
    double dynamicAverageBpm = 0.0;
    bool dynamicGridMode = false;
    bool gridDragged = false;
    double gridPivotTime = -1.0, anchorTime = -1.0, primaryAnchor = -1.0;
    juce::Array<double> secondaryAnchors;
    double gridDragStartValue = -1.0;
    double gridGrabLineTime = 0.0, gridGrabMouseTime = 0.0; // the grabbed bar line and the time under the mouse
    std::array<juce::Array<double>, 3> gridWorkArrays;
    juce::Array<MeasureBpmDebugEntry> measureBpmEntries, measureBpmValues;
    juce::TextButton bpmDebugButton{"BPM DEBUG"};
    std::unique_ptr<DynamicBpmDebugWindow> bpmDebugWindow;
    bool metronomeEnabled = false, bpmMatchedToDynamic = false, suppressBpmBoxCallback = false;
    double regionPlayEnd = -1.0;
    bool regionPlayActive = false;
    int regionPlayLaneIndex = -1, regionPlayPeakIndex = -1;
    double regionReturnPosition = 0.0;
    juce::File projectFolder;
    std::array<juce::String, 4> stemPaths; // drums, bass, other, vocals
    tamril::drums::ByAnalysis<juce::String> drumPaths;

    // Read-outs and tooltips
    juce::Label timeDisplayLabel, timeCaptionLabel, cpuValueLabel, cpuCaptionLabel;
    juce::TooltipWindow tooltipWindow{this, 400};
    juce::Label outCaptionLabel;
    HorizontalMeter outputMeter;

    juce::Label patternsTitleLabel, bestSamplesTitleLabel;
    OverviewBar extractorOverviewBar;

    // Header menu buttons
    juce::TextButton fileMenuButton{"File"}, settingsMenuButton{"Settings"}, libraryMenuButton{"Library"},
        helpMenuButton{"Help"}, aboutMenuButton{"About"};

    // Overlays and flyout
    SettingsOverlay settingsOverlay;
    AboutOverlay aboutOverlay;
    SampleRateChangeOverlay sampleRateChangeOverlay;
    QuickStartOverlay quickStartOverlay;
    WhatsNewOverlay whatsNewOverlay;
    NotificationsFlyout notificationsFlyout;
    FlyoutDismissListener flyoutDismissListener{*this};
    bool starfieldEnabled = true;
    int exportBitDepthId = 24; // bits per sample of every WAV export: 16, 24 or 32
    bool defaultDynamicGrid = true;
    tamril::drums::ByRow<juce::TextButton> sequencerLaneButtons;
    tamril::drums::ByRow<bool> sequencerLaneMutes{};
    std::array<juce::Slider, 4> stemPanSliders;
    juce::Rectangle<int> extractorOverviewArea, extractorWaveformArea;
    bool extractorOverviewDragging = false; // the overview bar's view is being dragged
    std::vector<Star> stars;
    float ambientClock = 0.0f, analysisEnergy = 0.0f;
    CardGlowState fullMixCardGlow, drumOnlyCardGlow, startCardGlow, importCardGlow;
    double modeCardsGlowTime = 0.0, importCardGlowTime = 0.0;
    AnalysisErrorOverlay analysisErrorOverlay;
    UpdateAvailableOverlay updateAvailableOverlay;

    // Update check and library scan. editorAlive is cleared by the
    // destructor; workers ask it instead of the editor.
    bool autoUpdateCheckStarted = false;
    std::shared_ptr<std::atomic<bool>> editorAlive = std::make_shared<std::atomic<bool>> (true);
    juce::String latestVersion{"1.0.0"};
    juce::String updateSummary;
    juce::String releaseNotesUrl, updateDownloadUrl;
    std::shared_ptr<std::atomic<int>> libraryScanGeneration = std::make_shared<std::atomic<int>> (0);
    std::atomic<bool> libraryPreviewBusy{false};
    // Counts the row previews started and stopped: only the newest one's
    // file may play, whichever worker reports last.
    std::shared_ptr<std::atomic<int>> libraryPreviewGeneration = std::make_shared<std::atomic<int>> (0);

    // Ticks since the CPU read-out was last refreshed; one counter for the
    // whole process, shared by every editor.
    static inline int cpuTick = 0;

    //==========================================================================
    // The running version, compared with the update service's latest version.
    static constexpr const char* currentVersion = "1.0.0";

    // How the standalone host is told apart from a plug-in host.
    bool isStandalone() const noexcept;
    // The standalone host never mutes the input; a plug-in host is left alone.
    void keepStandaloneInputUnmuted();

    // The steps of the destructor, in their order; a test can observe them
    // through onShutdownStep, which is called after each one.
    enum class ShutdownStep
    {
        generationsAdvanced,
        fileChooserClosed,
        snapshotWritten,
        playbackStopped,
        timerStopped,
        lookAndFeelsDetached
    };
    std::function<void (ShutdownStep)> onShutdownStep;

private:
    static SequencerGrid makeStartupStepPattern();
    juce::OwnedArray<juce::AudioThumbnail> makeThumbnails (int count);

    // Construction steps that are more than a line.
    void createHeaderArt();
    void decodeDropAnimationFrames();
    // Painting steps (src/editor/EditorPaint*.cpp).
    BackgroundPainter::Scene backgroundScene() const;
    int backgroundBaseKey() const;
    void paintHeaderBar (juce::Graphics&);
    void paintDropAnimation (juce::Graphics&);
    void paintLibraryPanel (juce::Graphics&);
    void paintResultsHeader (juce::Graphics&);
    void paintStripBackdrops (juce::Graphics&);
    void paintTimelineFrame (juce::Graphics&);
    void paintResultsPanels (juce::Graphics&);
    // The panels drawn into the background's picture, and what they depend on.
    void paintStillPanels (juce::Graphics&);
    juce::int64 stillPanelsKey() const;
    void paintStartPageContent (juce::Graphics&);
    void paintModeCards (juce::Graphics&);
    void paintStartCard (juce::Graphics&);
    void paintAnalysisProgress (juce::Graphics&);
    void paintCard (juce::Graphics&, int slot, juce::Button&, const juce::String& title, const juce::String& subtitle,
                    const CardGlowState&, StartCardPainter::Variant);

    void seedStarfield();
    void createLibraryTables();
    void configureControls();
    void configureResultPanels();
    void wireDrumEditor();
    void adoptChildControls();
    void wireExtractorBeforeTimer();
    void configureControlsAfterTimerStart();
    void addOverlays();
    void wireSettingsOverlay();
    void applyDefaultColourScheme();
    void wireHeaderMenuButtons();

    // Parts of updateUIState.
    void applyVersionAvailability();
    void applyExtractorPresentation (bool summary);
    void refreshExtractorData();
    // The song length as the track thumbnail knows it (0 before it has read).
    double getSongLengthSeconds() const;

    // The pattern panel's helpers (src/drums/EditorPatterns.cpp).
    tamril::drums::PatternHistoryKey currentPatternHistoryKey() const;
    void refreshPatternUndoButtons();
    bool refusePatternRowWithoutSample (tamril::drums::SequencerRow row);
    void movePatternAudioLoop (const DrumEditorComponent::ArchetypePattern& pattern);

    void detachLookAndFeels();
    void notifyShutdownStep (ShutdownStep);

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (VexlorAudioProcessorEditor)
};
