#pragma once

#include "drums/ArchetypePattern.h"
#include "drums/BleedCheck.h"
#include "drums/EditorHistoryState.h"
#include "drums/TrackLaneComponent.h"
#include "grid/GridTimeMapper.h"
#include "grid/SecondsRuler.h"
#include "grid/TimelineRuler.h"
#include "lookandfeel/DragDrawableButton.h"

#include <juce_gui_basics/juce_gui_basics.h>
#include <functional>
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
    // Re-extracts the most frequent patterns (bars per pattern: 1 or 2).
    void updateArchetypes (int barsPerPattern);
    void updateMeasureView();
    void updateViewRange (double startSeconds, double endSeconds);
    void setPlayheadPosition (double seconds);
    void setCurrentPage (int page);
    void setSongName (const juce::String& name);

    void pushUndoState();
    void notifyPeaksEdited();
    void undo();
    void redo();

    void paint (juce::Graphics&) override;
    void resized() override;

    //==========================================================================
    juce::OwnedArray<TrackLaneComponent> lanes; // InstrumentLane order

    TimelineRuler timelineRuler;
    SecondsRuler secondsRuler;
    juce::Viewport laneViewport;
    juce::Component laneContainer;

    juce::ComboBox rangeCombo, snapCombo;
    juce::DrawableButton prevButton { "Prev", juce::DrawableButton::ImageFitted };
    juce::DrawableButton nextButton { "Next", juce::DrawableButton::ImageFitted };
    juce::Label measureLabel;
    juce::DrawableButton shiftLeftButton { "ShiftLeft", juce::DrawableButton::ImageFitted };
    juce::DrawableButton shiftRightButton { "ShiftRight", juce::DrawableButton::ImageFitted };
    juce::Label offsetLabel;
    juce::TextButton magnetButton { "SMART SNAP" };
    juce::TextButton resetEditorButton { "RESET EDITOR" };
    juce::DrawableButton undoButton { "Undo", juce::DrawableButton::ImageFitted };
    juce::DrawableButton redoButton { "Redo", juce::DrawableButton::ImageFitted };
    juce::DrawableButton downloadButton { "Download", juce::DrawableButton::ImageFitted };
    DragDrawableButton exportDragButton { "Export" };

    GridTimeMapper gridMapper;
    double bpm = 120.0;
    double trackLengthSeconds = 0.0;
    double gridOffsetSeconds = 0.0;
    int rangeBeatIndex = 0;
    int currentPage = 0;
    int patternBars = 1;
    double rangeStartSeconds = 0.0, rangeEndSeconds = 0.0;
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
    void handleViewWheel (double seconds, float deltaX, float deltaY);

    tamril::drums::LaneNotes laneNotes {}; // each lane's hits, for the bleed check

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (DrumEditorComponent)
};
