#pragma once

#include "drums/ArchetypePattern.h"
#include "drums/BleedCheck.h"
#include "drums/EditorHistoryState.h"
#include "drums/TrackLaneComponent.h"
#include "grid/GridTimeMapper.h"
#include "grid/SecondsRuler.h"
#include "grid/TimelineRuler.h"
#include "lookandfeel/DigitalScreenLF.h"
#include "lookandfeel/DragDrawableButton.h"
#include "lookandfeel/NavButtonLF.h"
#include "lookandfeel/OverviewBar.h"
#include "lookandfeel/RangeComboLookAndFeel.h"
#include "lookandfeel/ResetGridButtonLF.h"
#include "lookandfeel/ScreenButtonStyleLF.h"
#include "lookandfeel/SiliconeToggleLF.h"
#include "lookandfeel/SquareButtonLookAndFeel.h"
#include "lookandfeel/VectorArrowButtonLF.h"

#include <juce_gui_basics/juce_gui_basics.h>
#include <array>
#include <functional>
#include <memory>
#include <vector>

// The drum MIDI editor: nine instrument lanes under two rulers, with its
// range, snap and undo controls. It reports through callback members.
class DrumEditorComponent : public juce::Component
{
public:
    // One extracted drum pattern.
    using ArchetypePattern = ::ArchetypePattern;

    DrumEditorComponent();
    ~DrumEditorComponent() override;

    // Hands the grid to the editor and its lanes; a tempo of 0 or less is 120.
    void setGridInfo (double tempo, double songLengthSeconds, double firstBarTime, const juce::Array<double>* beatTimes);
    // Re-extracts the most frequent patterns from every lane's hits over the
    // whole track and hands them to onPatternsExtracted (bars per pattern: 1
    // or 2; 0 or less keeps patternBars). With no hit in any lane the list
    // handed over is empty, so no stale pattern stays on show.
    void updateArchetypes (int barsPerPattern);
    // The most frequent patterns of these events on this editor's grid. The
    // last parameter has no effect.
    // Every lane's quantised hits over the whole track, kick, snare, clap,
    // hats, open hat, crash, ride, toms, shaker: what updateArchetypes
    // extracts from.
    juce::Array<MidiEventRecord> gatherPatternEvents() const;
    std::vector<ArchetypePattern> extractArchetypes (const juce::Array<MidiEventRecord>& events, int barsPerPattern,
                                                     int unused = 0) const;
    void updateMeasureView();
    void updateViewRange (double startSeconds, double endSeconds);
    void setPlayheadPosition (double seconds);
    void setCurrentPage (int page);
    void setSongName (const juce::String& name);
    // m:ss of whole seconds, truncated.
    static juce::String formatMMSS (double seconds);

    // RESET EDITOR: every lane back to its detected hits, as one undo step.
    void resetEditorChanges();
    // Zoom (deltaY) around the time under the pointer and scroll (deltaX)
    // inside the selected range.
    void handleViewWheel (double seconds, float deltaX, float deltaY);

    void pushUndoState();
    void notifyPeaksEdited();
    void undo();
    void redo();

    bool keyPressed (const juce::KeyPress&) override;
    void paint (juce::Graphics&) override;
    void resized() override;

    //==========================================================================
    juce::OwnedArray<TrackLaneComponent> lanes; // InstrumentLane order

    using RangeComboLookAndFeel = DrumEditorLooks::RangeComboLookAndFeel;
    RangeComboLookAndFeel rangeComboLF;
    DigitalScreenLF screenLabelLF;
    ScreenButtonStyleLF navButtonLF;
    ResetGridButtonLF resetButtonLF;
    SquareButtonLookAndFeel magnetButtonLF;
    using VectorArrowButtonLF = DrumEditorLooks::VectorArrowButtonLF;
    VectorArrowButtonLF undoRedoLF; // Undo and Redo
    // Owned with the others but on no control today: the navigation
    // buttons are image buttons, and no toggle of the editor's wants the
    // silicone face.
    using NavButtonLF = DrumEditorLooks::NavButtonLF;
    NavButtonLF navFontLF;
    SiliconeToggleLF siliconeToggleLF;

    TimelineRuler timelineRuler;
    SecondsRuler secondsRuler;
    OverviewBar overviewBar;
    juce::Viewport laneViewport;
    juce::Component laneContainer;

    juce::ComboBox rangeCombo{"Range"}, snapCombo{"Snap"};
    juce::DrawableButton prevButton{"Prev", juce::DrawableButton::ImageFitted};
    juce::DrawableButton nextButton{"Next", juce::DrawableButton::ImageFitted};
    juce::Label measureLabel;
    juce::DrawableButton shiftLeftButton{"ShiftLeft", juce::DrawableButton::ImageFitted};
    juce::DrawableButton shiftRightButton{"ShiftRight", juce::DrawableButton::ImageFitted};
    juce::Label offsetLabel;
    juce::TextButton magnetButton{"SMART SNAP"};
    juce::TextButton resetEditorButton{"RESET EDITOR"};
    juce::DrawableButton undoButton{"Undo", juce::DrawableButton::ImageFitted};
    juce::DrawableButton redoButton{"Redo", juce::DrawableButton::ImageFitted};
    juce::DrawableButton downloadButton{"Download", juce::DrawableButton::ImageFitted};
    DragDrawableButton exportDragButton{"Export"};

    GridTimeMapper gridMapper;
    double bpm = 120.0;
    double trackLengthSeconds = 0.0;
    double gridOffsetSeconds = 0.0;
    int rangeBeatIndex = 0;
    int currentPage = 0;
    int patternBars = 1;
    double rangeStartSeconds = 0.0, rangeEndSeconds = 10.0;
    double viewLimitStartSeconds = 0.0, viewLimitEndSeconds = 10.0; // where zoom and scroll may go
    double viewStartSeconds = 0.0, viewEndSeconds = 10.0;

    std::vector<EditorHistoryState> undoStack, redoStack;

    // The level of a lane's drum stem over a span of seconds, which the bleed
    // check compares; it reads the lanes' waveform thumbnails.
    tamril::drums::StemLevelReader stemLevelReader;

    //==========================================================================
    std::function<void()> onChanged;
    std::function<void (double seconds)> onSeek;
    std::function<void (double start, double end)> onViewRangeChanged;
    std::function<void (const std::vector<ArchetypePattern>&)> onPatternsExtracted;
    std::function<void (bool canUndo, bool canRedo)> onUndoRedoStateChanged;

private:
    EditorHistoryState takeSnapshot() const;
    void applySnapshot (const EditorHistoryState&);
    void refreshUndoButtons();
    void buildHeaderControls();
    void stepRange (int beats);

    // Left and right arrows, each also moved 1 px down for the pressed look:
    // the range buttons and the shift buttons get their own copies.
    std::array<std::unique_ptr<juce::Drawable>, 8> arrowIcons;

    tamril::drums::LaneNotes laneNotes{}; // each lane's hits, for the bleed check

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (DrumEditorComponent)
};
