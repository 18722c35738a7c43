// Mouse and keyboard on the main window (file drops: EditorImport.cpp). The
// decisions live in MainWindowKeys and TimelineMouse; this file carries them
// out on the editor's members.

#include "editor/PluginEditor.h"
#include "app/PluginProcessor.h"
#include "drums/DrumInstruments.h"
#include "editor/MainWindowKeys.h"
#include "editor/TimelineMouse.h"
#include "grid/BeatGrid.h"
#include "grid/DynamicBpmDebugWindow.h"
#include "overlays/MakerPages.h"

namespace
{
using Editor = VexlorAudioProcessorEditor;
using TM = tamril::editor::TimelineMouse;
using Services = tamril::platform::PlatformServices;

// mouseDown asks this before the bell may toggle the flyout. The test is on visibility and not on
// size, because resized() gives the overlays full bounds even while they are hidden.
bool anyOverlayOpen (const Editor& e)
{
    for (const juce::Component* c : std::initializer_list<const juce::Component*>{
             &e.settingsOverlay, &e.aboutOverlay, &e.sampleRateChangeOverlay, &e.quickStartOverlay, &e.whatsNewOverlay,
             &e.updateAvailableOverlay, &e.analysisErrorOverlay})
        if (c->isVisible())
            return true;
    return false;
}

// With results on EDITOR & EXPORT the drum editor owns the timeline.
bool timelineMouseOff (const Editor& e)
{
    return e.appState == AppState::results && e.activeTab == Editor::editorExportTab;
}

// Only the x extent matters here. It comes from fullTrackTimelineArea even when the mouse is over
// one of the other two timeline areas, which works because resized() cuts all three from one block
// with the same left and right edges. Giving one of them its own margins would shift its hit
// tests.
TM::View timelineView (const Editor& e)
{
    const auto& a = e.fullTrackTimelineArea;
    return {(double)a.getX(), (double)a.getWidth(), e.visibleStart, e.visibleEnd};
}

// An area that resized() left empty contains no point, so layouts without a timeline fail this
// test by themselves.
bool inTimeline (const Editor& e, juce::Point<float> p)
{
    return e.fullTrackTimelineArea.toFloat().contains (p) || e.zoomedWaveformArea.toFloat().contains (p) || e.extractorOverviewArea.toFloat().contains (p);
}

// The handle strip: the three timeline areas with room for the handles'
// grips on either side.
juce::Rectangle<int> handleStrip (const Editor& e)
{
    return e.fullTrackTimelineArea.getUnion (e.zoomedWaveformArea).getUnion (e.extractorOverviewArea).expanded (20, 0);
}

// The bar line of the current grid within reach of p, where grid lines can
// be grabbed at all: with results on the summary tab, less than 20 s shown.
std::optional<double> barLineAt (const Editor& e, juce::Point<float> p)
{
    if (e.appState != AppState::results || e.activeTab != Editor::aiSummaryTab)
        return std::nullopt;
    // The negated comparison also turns away a NaN range, and a view exactly at the limit already
    // counts as too wide.
    if (!(e.visibleEnd - e.visibleStart < TM::barLineMaxVisibleSeconds))
        return std::nullopt;
    if (!TM::inBarLineBand (e.zoomedWaveformArea.toFloat().contains (p), p.y, e.fullTrackTimelineArea.getY()))
        return std::nullopt;
    // Index 1 of gridBeatTimes is the dynamic grid and index 0 the other one, so only lines of the
    // grid in use can be grabbed.
    return TM::barLineNear (p.x, e.gridBeatTimes[e.dynamicGridMode ? 1 : 0], timelineView (e));
}

// Unlike juce::jlimit, this accepts bounds in the wrong order without asserting: clampTo (5, 10,
// 8) gives 10 and clampTo (12, 10, 8) gives 8.
double clampTo (double t, double low, double high)
{
    return t < low ? low : (t > high ? high : t);
}

void showPlayheadInDebugWindow (Editor& e)
{
    if (auto* c = e.bpmDebugWindow != nullptr ? e.bpmDebugWindow->visibleContent() : nullptr)
        c->setPlayheadTime (e.playheadSeconds);
}

// Keeps the editor's own position, the processor and the debug window in step, so a jump or drag
// should go through here. It neither limits t nor repaints; callers clamp to the trim range first.
void movePlayhead (Editor& e, double t)
{
    e.playheadSeconds = t;
    e.audioProcessor.setPlaybackPosition (t);
    showPlayheadInDebugWindow (e);
}

// A dragged grid line: in dynamic mode it snaps to a kick or snare hit
// within 0.05 s, else to a raw peak that close.
double snappedGridTime (const Editor& e, double t)
{
    if (!e.dynamicGridMode)
        return t;
    using namespace tamril::drums;
    GridHits hits;
    hits.kick = e.instrumentAnalysis[analysisKick].peaks;
    hits.snare = e.instrumentAnalysis[analysisSnare].peaks;
    hits.raw = e.rawPeaks;
    // t goes in as the time to search around and is also where the result lands, so it is returned
    // whether or not the call moved it.
    findClosestSnapPeak (t, 0.05, hits, t);
    return t;
}

// Called for each step of a grid drag and again at the drop, since moving the grid by hand ends
// the match with the dynamic tempo.
void unmatchTempo (Editor& e)
{
    e.bpmMatchedToDynamic = false;
    if (e.matchBpmButton.getButtonText() != "Match")
        e.matchBpmButton.setButtonText ("Match");
}
} // namespace

//==============================================================================
void VexlorAudioProcessorEditor::mouseMove (const juce::MouseEvent& event)
{
    const auto p = event.getEventRelativeTo (this).position;
    // Tested before timelineMouseOff, so the bell keeps its hand cursor while the drum editor owns
    // the timeline.
    if (notificationsIconArea.contains (p))
    {
        setMouseCursor (juce::MouseCursor::PointingHandCursor);
        return;
    }
    if (timelineMouseOff (*this))
        return;

    // timelineMouseState holds, in order: start handle dragged, end handle dragged, start hovered,
    // end hovered, playhead dragged, and whether playback was running when that drag began. Mouse
    // moves arrive constantly, so the strip is repainted only when a hover flag really changes.
    auto setHandleHover = [this] (bool start, bool end)
    {
        if (timelineMouseState[2] == start && timelineMouseState[3] == end)
            return;
        timelineMouseState[2] = start;
        timelineMouseState[3] = end;
        repaint (handleStrip (*this));
    };

    // Clearing the hover here is what removes a handle's highlight once the mouse leaves the
    // timeline.
    if (!inTimeline (*this, p) || !(getSongLengthSeconds() > 0.0))
    {
        setHandleHover (false, false);
        setMouseCursor (juce::MouseCursor::NormalCursor);
        return;
    }
    // An almost empty view would make the conversion between x and time divide by nearly nothing.
    if (!(visibleEnd - visibleStart > 1e-6))
        return;

    const auto view = timelineView (*this);
    const bool overBarLine = barLineAt (*this, p).has_value();

    // -1 means no handle, 0 the start and 1 the end. With results shown the trim handles are out
    // of play, so it stays -1 and both hover flags go off.
    int handle = -1;
    if (appState != AppState::results)
        handle = TM::handleNear (p.x, TM::xAtTime (trimStart, view), TM::xAtTime (trimEnd, view), TM::handleHoverReach);
    setHandleHover (handle == 0, handle == 1);

    const bool nearPlayhead = std::abs (p.x - TM::xAtTime (playheadSeconds, view)) <= TM::playheadReach;
    setMouseCursor (overBarLine || handle >= 0 || nearPlayhead ? juce::MouseCursor::LeftRightResizeCursor
                                                               : juce::MouseCursor::NormalCursor);
}

// Steps run by priority and return once they take the click: bell, library icons, step grid, grid
// line, trim handle, playhead. A press starts at most one kind of drag, recorded in gridDragged or
// timelineMouseState for mouseDrag and mouseUp to continue.
void VexlorAudioProcessorEditor::mouseDown (const juce::MouseEvent& event)
{
    const auto p = event.getEventRelativeTo (this).position;

    // The header bell opens and closes the notifications.
    if (!anyOverlayOpen (*this) && notificationsIconArea.contains (p))
    {
        const bool show = !notificationsFlyout.isVisible();
        notificationsFlyout.setVisible (show);
        // The false keeps the flyout from taking the keyboard focus when it comes to the front.
        if (show)
            notificationsFlyout.toFront (false);
        return;
    }
    // There is no return here: a click outside closes the flyout and still acts on whatever it
    // hit.
    if (notificationsFlyout.isVisible() && !notificationsFlyout.getBounds().toFloat().contains (p))
        notificationsFlyout.setVisible (false);

    // The library's trash and preview icons, and stopping a running preview.
    if (handleLibraryMouseDown (event))
        return;

    // What the Space key clicks follows where the user last clicked.
    if (activeTab != aiSummaryTab)
    {
        activePlayButton = &playButton;
        if (appState == AppState::results && activeTab == editorExportTab)
            return;
    }
    else if (patternGridArea.toFloat().contains (p))
    {
        activePlayButton = &sequencerPlayButton;
    }
    else
    {
        // A click outside all of these areas leaves activePlayButton as it was.
        for (const auto& area : {fullTrackTimelineArea, zoomedWaveformArea, extractorOverviewArea, extractorWaveformArea,
                                 mixerArea, samplePanelArea})
            if (area.toFloat().contains (p))
                activePlayButton = &playButton;
    }

    // The pattern panel's step grid.
    if (handleStepGridClick (event))
        return;

    // The timeline.
    if (!inTimeline (*this, p) || !(getSongLengthSeconds() > 0.0) || !(visibleEnd - visibleStart > 1e-6))
        return;
    const auto view = timelineView (*this);

    if (const auto line = barLineAt (*this, p))
    {
        gridDragged = true;
        // The line's time and the mouse's time are kept apart, so the line does not jump to the
        // pointer when grabbed a little off centre.
        gridGrabLineTime = *line;
        gridGrabMouseTime = TM::timeAtX (p.x, view);
        // The grid as it stood at the grab. Slot 1 takes the dynamic grid and slot 2 the other,
        // the reverse of their indexes in gridBeatTimes.
        gridWorkArrays[0] = secondaryAnchors;
        gridWorkArrays[1] = gridBeatTimes[1];
        gridWorkArrays[2] = gridBeatTimes[0];
        gridDragStartValue = primaryAnchor;
        measureBpmValues = measureBpmEntries;
        return;
    }

    if (appState != AppState::results)
    {
        const int handle = TM::handleNear (p.x, TM::xAtTime (trimStart, view), TM::xAtTime (trimEnd, view),
                                           TM::handleGrabReach);
        if (handle >= 0)
        {
            // The handle number doubles as the index of its drag flag, 0 for start and 1 for end.
            timelineMouseState[(size_t)handle] = true;
            repaint (handleStrip (*this));
            return;
        }
    }

    // A click away from the playhead jumps there without starting a drag. The target stays inside
    // the trim range: with a trim of 5 to 60 s, a click at 2 s lands on 5 s.
    if (std::abs (p.x - TM::xAtTime (playheadSeconds, view)) > TM::playheadReach)
    {
        movePlayhead (*this, clampTo (TM::timeAtX (p.x, view), trimStart, trimEnd));
        repaint();
        return;
    }

    // On the playhead: drag it, with playback paused meanwhile.
    timelineMouseState[4] = true;
    // Must be read before songPlaying is cleared below, because mouseUp uses it to decide whether
    // to resume.
    timelineMouseState[5] = songPlaying;
    if (songPlaying)
    {
        songPlaying = false;
        playButton.activeState = false;
        playButton.repaint();
        audioProcessor.setPlaybackState (false);
    }
}

void VexlorAudioProcessorEditor::mouseDrag (const juce::MouseEvent& event)
{
    if (timelineMouseOff (*this) || !(visibleEnd - visibleStart > 0.0))
        return;
    const auto p = event.getEventRelativeTo (this).position;
    const auto view = timelineView (*this);
    // The pointer can leave the window during a drag, so its time is held within the song; jmax
    // keeps the upper bound from going negative.
    const double t = clampTo (TM::timeAtX (p.x, view), 0.0, juce::jmax (0.0, getSongLengthSeconds()));

    if (timelineMouseState[0] || timelineMouseState[1])
    {
        if (timelineMouseState[0])
            trimStart = TM::dragStartHandle (t, trimEnd);
        else
            trimEnd = TM::dragEndHandle (t, trimStart);
        trimUserSet = true;
        // Moving a handle past the playhead pushes it along: with the playhead at 5 s, dragging
        // the start to 8 s moves it to 8 s.
        if (playheadSeconds < trimStart || playheadSeconds > trimEnd)
            movePlayhead (*this, clampTo (playheadSeconds, trimStart, trimEnd));
    }
    else if (timelineMouseState[4])
    {
        movePlayhead (*this, clampTo (t, trimStart, trimEnd));
    }
    else if (gridDragged)
    {
        unmatchTempo (*this);
        // The line's new time is snapped, not the mouse's. A line at 12.00 s grabbed at 12.03 s
        // and dragged to 12.53 s aims for 12.50 s; in dynamic mode a kick at 12.47 s pulls it
        // there, giving a gridShift of 0.47.
        gridShift = snappedGridTime (*this, gridGrabLineTime + (t - gridGrabMouseTime)) - gridGrabLineTime;
        recalculateGrid();
        updateUIState();
        repaint (fullTrackTimelineArea);
    }
    repaint();
}

void VexlorAudioProcessorEditor::mouseUp (const juce::MouseEvent&)
{
    if (timelineMouseOff (*this))
        return;

    if (gridDragged)
    {
        unmatchTempo (*this);
        // A press and release without movement also passes through here, with gridShift still 0.
        const double drop = snappedGridTime (*this, gridGrabLineTime + gridShift);
        gridPivotTime = drop;
        // The temporary gridShift becomes a lasting gridOffset. The first analysed beat is passed
        // only if there is one, since indexing an empty grid would give no real time.
        gridOffset = TM::gridDropOffset (drop, anchorTime,
                                         analysedGrid.isEmpty() ? std::nullopt : std::optional<double> (analysedGrid[0]),
                                         baseGridBpm, bpmBox.value);
        gridShift = 0.0;
        gridDragged = false;
        markSessionEdited();
        recalculateGrid();
        updateUIState();
        repaint (fullTrackTimelineArea);
        repaint (zoomedWaveformArea);
        return;
    }

    if (timelineMouseState[4] && timelineMouseState[5])
    {
        songPlaying = true;
        playButton.activeState = true;
        playButton.repaint();
        audioProcessor.setPlaybackState (true);
    }
    // Trim changes count as session edits; moving the playhead does not.
    if (timelineMouseState[0] || timelineMouseState[1])
        markSessionEdited();
    if (timelineMouseState[0] || timelineMouseState[1] || timelineMouseState[4])
    {
        timelineMouseState[0] = timelineMouseState[1] = timelineMouseState[4] = timelineMouseState[5] = false;
        repaint (handleStrip (*this));
    }
}

void VexlorAudioProcessorEditor::mouseWheelMove (const juce::MouseEvent& event, const juce::MouseWheelDetails& wheel)
{
    if (timelineMouseOff (*this))
        return;
    const auto p = event.getEventRelativeTo (this).position;
    const double length = getSongLengthSeconds();
    if (!fullTrackTimelineArea.toFloat().contains (p) || !(length > 0.0))
        return;

    // Zooms around the time under the pointer. Only the sign of deltaY is used, so a fast wheel
    // turn counts the same per event as a slow one.
    const auto range = TM::zoom (visibleStart, visibleEnd, TM::timeAtX (p.x, timelineView (*this)), wheel.deltaY > 0.0f,
                                 length, activeTab == sampleExtractorTab);
    visibleStart = range.start;
    visibleEnd = range.end;
    repaint();
}

//==============================================================================
bool VexlorAudioProcessorEditor::keyPressed (const juce::KeyPress& key)
{
    using namespace tamril::editor;
    const int code = key.getKeyCode();
    const auto named = code == juce::KeyPress::escapeKey  ? NamedKey::escape
                       : code == juce::KeyPress::F1Key    ? NamedKey::f1
                       : code == juce::KeyPress::spaceKey ? NamedKey::space
                                                          : NamedKey::other;
    const auto mods = key.getModifiers();
    // The confirmation may be answered after the editor has been closed, so its callbacks hold
    // this pointer and test it instead of capturing this.
    juce::Component::SafePointer<VexlorAudioProcessorEditor> safe (this);

    switch (keyCommandFor (named, (juce::juce_wchar)code, mods.isCommandDown(), mods.isShiftDown()))
    {
        case KeyCommand::none:
            return false;

        case KeyCommand::hideFlyout:
            // With the flyout already hidden, Escape is reported as unused, leaving it for others
            // to handle.
            if (!notificationsFlyout.isVisible())
                return false;
            notificationsFlyout.setVisible (false);
            return true;

        case KeyCommand::openHowToUse:
            Services::get().openUrl (juce::URL (tamril::pages::howToUse));
            return true;

        case KeyCommand::space:
            // The last flag tells whether activePlayButton is set. The activePlayButton target may
            // be chosen only when it is true, as that case uses the pointer directly.
            switch (spaceTargetFor (songPlaying, sequencerPlayButton.activeState, activeTab == aiSummaryTab,
                                    activePlayButton != nullptr))
            {
                case SpaceTarget::playButton:
                    playButton.triggerClick();
                    break;
                case SpaceTarget::sequencerPlayButton:
                    sequencerPlayButton.triggerClick();
                    break;
                case SpaceTarget::activePlayButton:
                    activePlayButton->triggerClick();
                    break;
            }
            return true;

        case KeyCommand::revealLibrary:
            setupLibraryFolder();
            Services::get().revealToUser (libraryFolder);
            return true;

        case KeyCommand::newSession:
            // When the state forbids the command, the key is still consumed; the same holds for
            // opening a file and saving.
            if (canStartNewSession (appState, loadedFilePath.isNotEmpty()))
                confirmLeaveCurrentSession ([safe]
                                            { if (safe != nullptr) safe->clearCurrentSession(); });
            return true;

        case KeyCommand::openFile:
            if (canImport (appState))
                confirmLeaveCurrentSession ([safe]
                                            { if (safe != nullptr) safe->openFileBrowser(); });
            return true;

        case KeyCommand::rescanLibrary:
            scanLibrary (true);
            return true;

        case KeyCommand::save:
            if (canSave (appState, projectFolder.exists()))
                saveEditsToLibrary();
            return true;

        case KeyCommand::undo:
            // Undo and redo must ask undoTargetFor with the same arguments, or they would work on
            // different histories.
            if (undoTargetFor (appState, activeTab) == UndoTarget::drumHits)
                drumEditor.undo();
            else
                undoPattern();
            return true;

        case KeyCommand::redo:
            if (undoTargetFor (appState, activeTab) == UndoTarget::drumHits)
                drumEditor.redo();
            else
                redoPattern();
            return true;
    }
    return false;
}
