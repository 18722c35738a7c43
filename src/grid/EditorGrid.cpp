// The editor's beat-grid operations: thin glue over the grid code.

#include "editor/PluginEditor.h"
#include "app/PluginProcessor.h"
#include "drums/DrumInstruments.h"
#include "grid/BeatGrid.h"
#include "grid/GridControls.h"
#include "grid/TempoTapperPopup.h"
#include "grid/DynamicBpmDebugWindow.h"

namespace
{
using Editor = VexlorAudioProcessorEditor;

// Index 0 is the static grid and 1 the dynamic one, the order in which recalculateGrid stores
// them. The result refers to the editor's own array, so the next recalculation changes what it
// shows.
const juce::Array<double>& activeGrid (const Editor& e)
{
    return e.gridBeatTimes[e.dynamicGridMode ? 1 : 0];
}

double songLength (Editor& e)
{
    return e.trackThumbnail.getTotalLength();
}

// Only the two timeline areas are invalidated; the rest of the editor does not depend on a seek or
// a grid change made here.
void repaintGridViews (Editor& e)
{
    e.repaint (e.fullTrackTimelineArea);
    e.repaint (e.zoomedWaveformArea);
}

// Also returns the content of a hidden window, so its rows can be refreshed before it is shown.
// Playhead moves go through visibleDebugContent instead.
DynamicBpmDebugWindow::ContentComponent* debugContent (Editor& e)
{
    return e.bpmDebugWindow != nullptr ? e.bpmDebugWindow->content : nullptr;
}

// The content of a debug window the user can see, else nullptr.
DynamicBpmDebugWindow::ContentComponent* visibleDebugContent (Editor& e)
{
    return e.bpmDebugWindow != nullptr ? e.bpmDebugWindow->visibleContent() : nullptr;
}

// The metronome's beat list, its on flag and its offset change together.
void publishMetronomeGrid (Editor& e, const juce::Array<double>& beats)
{
    e.audioProcessor.setMetronomeGrid (e.metronomeEnabled, beats);
}

// The tempo comes from the caller while the beats come from the active grid. bpmEdited relies on
// this to put the box value over the tempo that recalculateGrid has just set.
void setDrumEditorGrid (Editor& e, double tempo)
{
    const auto& g = activeGrid (e);
    e.drumEditor.setGridInfo (tempo, songLength (e), firstBarStart (g), &g);
}

// Gathers what computeBeatGrid needs and changes nothing in the editor, so recalculateGrid stays
// the one place here that writes a computed grid back.
BeatGridInput gridInput (Editor& e)
{
    using namespace tamril::drums;
    BeatGridInput in;
    in.songLength = songLength (e);
    in.baseGridBpm = e.baseGridBpm;
    in.boxBpm = e.bpmBox.value;
    in.bpmMatchedToDynamic = e.bpmMatchedToDynamic;
    in.anchorTime = e.anchorTime;
    in.analysedGrid = e.analysedGrid;
    in.gridOffset = e.gridOffset;
    in.gridShift = e.gridShift;
    in.gridPivotTime = e.gridPivotTime;
    in.dynamicGridMode = e.dynamicGridMode;
    in.primaryAnchor = e.primaryAnchor;

    // The grab snapshot of a grid drag on the timeline.
    in.gridDragged = e.gridDragged;
    if (e.gridDragged)
    {
        // These slots run dynamic before static, the reverse of gridBeatTimes. Mixing up the two
        // orders would shift the wrong grid during a drag.
        in.drag.secondaryAnchors = e.gridWorkArrays[0];
        in.drag.dynamicBeats = e.gridWorkArrays[1];
        in.drag.staticBeats = e.gridWorkArrays[2];
        in.drag.primaryAnchor = e.gridDragStartValue;
        in.drag.rows = e.measureBpmValues;
    }

    // A drag without a usable snapshot recalculates in full, so the hits are
    // always needed.
    in.hits.kick = e.instrumentAnalysis[analysisKick].peaks;
    in.hits.snare = e.instrumentAnalysis[analysisSnare].peaks;
    in.hits.clap = e.instrumentAnalysis[analysisClaps].peaks;
    in.hits.raw = e.rawPeaks;

    // JUCE returns 0 here when no item is selected.
    in.timeSignatureId = e.timeSignatureCombo.getSelectedId();
    return in;
}

// Does nothing until the window has been opened once. The rows, anchor, mode and playhead are read
// from the editor, so they must be stored before this call.
void updateDebugWindow (Editor& e, double gridBpm)
{
    if (auto* c = debugContent (e))
        c->updateData (e.measureBpmEntries, gridBpm, e.primaryAnchor, e.dynamicGridMode, e.playheadSeconds);
}

GridControlState bindGridState (Editor& e)
{
    // The braces fill reference members in declaration order. Swapping two doubles would still
    // compile and would silently bind a handler to the wrong editor member, so keep this list in
    // step with GridControlState.
    return {e.bpmBox.value, e.baseGridBpm, e.dynamicAverageBpm, e.analysedBpm, e.gridOffset, e.gridShift,
            e.gridPivotTime, e.primaryAnchor, e.secondaryAnchors, e.dynamicGridMode, e.bpmMatchedToDynamic,
            e.suppressBpmBoxCallback, e.hasUnsavedEdits, e.suppressEditTracking, e.appState};
}

// Each callback holds a plain reference to the editor. The set is meant to live for a single
// handler call; code that may run later must check a SafePointer first and bind only then, as the
// tapper's callbacks do.
GridControlActions bindGridActions (Editor& e)
{
    GridControlActions a;
    a.recalculateGrid = [&e]
    { e.recalculateGrid(); };
    a.setDrumEditorGrid = [&e] (double tempo)
    { setDrumEditorGrid (e, tempo); };
    a.setProcessorBpm = [&e] (double bpm)
    { e.audioProcessor.bpm.store (bpm); };
    a.updateUIState = [&e]
    { e.updateUIState(); };
    a.repaintGridViews = [&e]
    { repaintGridViews (e); };
    a.setMatchButtonText = [&e] (const juce::String& text)
    {
        if (e.matchBpmButton.getButtonText() != text)
            e.matchBpmButton.setButtonText (text);
    };
    a.setDynamicToggle = [&e] (bool on)
    {
        // No notification, so setting the button from inside a handler does not start the button's
        // own handler.
        e.dynamicGridButton.setToggleState (on, juce::dontSendNotification);
        e.dynamicGridButton.repaint();
    };
    a.repaintBpmBox = [&e]
    { e.bpmBox.repaint(); };
    // The box's value-change callback is the BPM edit handler; calling the
    // handler itself keeps Match and the tapper working whatever the box's
    // wiring state.
    a.invokeBpmBoxValueChange = [&e]
    { e.handleBpmBoxEdited(); };
    a.refreshDebugWindowPlayhead = [&e]
    {
        if (auto* c = visibleDebugContent (e))
            c->setPlayheadTime (e.playheadSeconds);
    };
    return a;
}

// The tempo tapper's call-out: a dark body with a faint white outline. One
// instance for the whole program, created when the tapper first opens.
class CustomCallOutBoxLF : public juce::LookAndFeel_V4,
                           private juce::DeletedAtShutdown
{
public:
    static CustomCallOutBoxLF& get()
    {
        static CustomCallOutBoxLF* instance = new CustomCallOutBoxLF();
        return *instance;
    }

    void drawCallOutBoxBackground (juce::CallOutBox&, juce::Graphics& g, const juce::Path& path, juce::Image&) override
    {
        g.setColour (juce::Colour (0xff08090c));
        g.fillPath (path);
        // Alpha 0x26 is 38 of 255, about 15 percent white.
        g.setColour (juce::Colours::white.withAlpha ((juce::uint8)0x26));
        g.strokePath (path, juce::PathStrokeType (1.0f));
    }

private:
    CustomCallOutBoxLF() = default;
};
} // namespace

// Computes the grid from the current editor state and writes it back. There are three outcomes: no
// result keeps the old grid, a drag shift updates only what must follow the mouse, and anything
// else also refreshes tempo, read-outs and drum editor.
void VexlorAudioProcessorEditor::recalculateGrid()
{
    // Done ahead of the early return, so the stamp is reset even when no new grid comes back.
    timelineCacheStamp = -1;

    const auto result = computeBeatGrid (gridInput (*this));
    if (result.kind == BeatGridResult::Kind::none)
        return;

    // The grids, anchors and rows are stored before the branches below, because updateDebugWindow
    // reads the rows and the primary anchor from the editor and not from the result.
    gridBeatTimes[0] = result.staticBeats;
    gridBeatTimes[1] = result.dynamicBeats;
    primaryAnchor = result.primaryAnchor;
    secondaryAnchors = result.secondaryAnchors;
    if (result.rowsUpdated)
        measureBpmEntries = result.rows;

    if (result.kind == BeatGridResult::Kind::dragShift)
    {
        // Tempo, read-outs and the drum editor stay as they are until the
        // drag ends.
        if (result.rowsUpdated)
            updateDebugWindow (*this, result.gridBpm);
        publishMetronomeGrid (*this, result.activeBeats());
        return;
    }

    // This is the average that Match later copies into the box, read there through bindGridState.
    dynamicAverageBpm = result.dynamicAverageBpm;
    averageBpmLabel.setText (result.averageBpmText, juce::dontSendNotification);
    // The box is set without notification because its callback is the BPM edit handler, which
    // recalculates the grid and would lead straight back here.
    if (result.setBoxValue)
        bpmBox.setValue (result.boxValue, juce::dontSendNotification);
    if (result.setProcessorBpm)
        audioProcessor.bpm.store (result.processorBpm);

    drumEditor.setGridInfo (result.drumEditorBpm, songLength (*this), result.firstBarTime, &result.activeBeats());
    drumEditor.updateArchetypes (result.patternBars);

    publishMetronomeGrid (*this, result.activeBeats());
    updateDebugWindow (*this, result.gridBpm);
}

void VexlorAudioProcessorEditor::applyGridModeState (bool dynamic, bool recalculate)
{
    // A named variable, since the handlers take the state by non-const reference. It holds
    // references only, so what they write lands in the editor at once and nothing needs copying
    // back.
    auto state = bindGridState (*this);
    GridControls::applyGridModeState (state, bindGridActions (*this), dynamic, recalculate);
}

// Reached by a user's edit and, through invokeBpmBoxValueChange, by Match and the tapper. For
// Match, suppressBpmBoxCallback is set, which keeps the dynamic mode.
void VexlorAudioProcessorEditor::handleBpmBoxEdited()
{
    auto state = bindGridState (*this);
    GridControls::bpmEdited (state, bindGridActions (*this));
}

void VexlorAudioProcessorEditor::handleMatchBpmClicked()
{
    auto state = bindGridState (*this);
    GridControls::matchClicked (state, bindGridActions (*this));
}

void VexlorAudioProcessorEditor::handleDynamicGridClicked()
{
    auto state = bindGridState (*this);
    GridControls::dynamicToggled (state, bindGridActions (*this), dynamicGridButton.getToggleState());
}

void VexlorAudioProcessorEditor::handleResetGridClicked()
{
    auto state = bindGridState (*this);
    GridControls::resetGridClicked (state, bindGridActions (*this));
}

// Switching off hides the window but keeps it; switching on builds it the first time, refills it
// and brings it to the front.
void VexlorAudioProcessorEditor::handleBpmDebugClicked()
{
    // The button has already flipped its own state.
    if (!bpmDebugButton.getToggleState())
    {
        if (bpmDebugWindow != nullptr)
            bpmDebugWindow->setVisible (false);
        return;
    }

    if (bpmDebugWindow == nullptr)
    {
        // Becomes null when the editor is deleted, which is why each callback below tests it
        // before touching a member.
        juce::Component::SafePointer<VexlorAudioProcessorEditor> safeThis (this);

        bpmDebugWindow = std::make_unique<DynamicBpmDebugWindow> ([safeThis] (double seconds)
                                                                  {
            if (safeThis == nullptr)
                return;
            auto& e = *safeThis;
            const double len = songLength (e);
            // Keeps the target inside the song: with a length of 180, -0.5 gives 0 and 200 gives
            // 180. A length of 0 gives 0.
            const double t = seconds < 0.0 ? 0.0 : juce::jmin (seconds, juce::jmax (0.0, len));

            e.playheadSeconds = t;
            e.audioProcessor.setPlaybackPosition (t);

            const double width = e.visibleEnd - e.visibleStart;
            // The view moves only when the target lies outside it, and then puts the target a
            // quarter of the way in. With a width of 8 and a target of 100 it shows 98 to 106. The
            // start stops at 0 and the end at the song's length.
            if ((t < e.visibleStart || t > e.visibleEnd) && width > 0.0)
            {
                e.visibleStart = juce::jmax (0.0, t - 0.25 * width);
                e.visibleEnd = juce::jmin (e.visibleStart + width, len);
            }

            if (auto* c = visibleDebugContent (e))
                c->setPlayheadTime (e.playheadSeconds);
            repaintGridViews (e); });

        // Closing only hides the window; the button follows without running
        // its handler.
        bpmDebugWindow->onClosed = [safeThis]
        {
            if (safeThis != nullptr)
                safeThis->bpmDebugButton.setToggleState (false, juce::dontSendNotification);
        };
    }

    // Filled before it is shown, so no stale rows appear. Until there is a base tempo the box
    // value stands in for it in the header.
    if (auto* c = debugContent (*this))
        c->updateData (measureBpmEntries, baseGridBpm > 0.0 ? baseGridBpm : bpmBox.value, primaryAnchor,
                       dynamicGridMode, playheadSeconds);

    bpmDebugWindow->setVisible (true);
    bpmDebugWindow->toFront (true);
}

void VexlorAudioProcessorEditor::showTempoTapper (juce::Component& anchor)
{
    juce::Component::SafePointer<VexlorAudioProcessorEditor> safeThis (this);

    auto onTempo = [safeThis] (double bpm)
    {
        if (safeThis == nullptr)
            return;
        // Bound only after the check above, because the actions keep a plain reference to the
        // editor.
        auto state = bindGridState (*safeThis);
        GridControls::tapTempo (state, bindGridActions (*safeThis), bpm);
    };

    auto onMuteChanged = [safeThis] (bool muted)
    {
        if (safeThis == nullptr)
            return;
        auto& e = *safeThis;
        // The flag must change before publishMetronomeGrid, which sends it along with the beats.
        // The popup speaks of muted, the editor of enabled, hence the inversion.
        e.metronomeEnabled = !muted;
        e.metronomeButton.activeState = !muted;
        e.metronomeButton.repaint();
        publishMetronomeGrid (e, activeGrid (e));
    };

    // The popup may outlive the editor inside its call-out box; the
    // processor always outlives the editor.
    auto onTap = [safeThis]
    {
        if (safeThis != nullptr)
            safeThis->audioProcessor.clickRestartRequest.store (true);
    };

    auto popup = std::make_unique<TempoTapperPopup> (metronomeEnabled, std::move (onTempo), std::move (onMuteChanged),
                                                     std::move (onTap));
    // The call returns at once and the box owns the popup from then on. Without a parent component
    // the box sits on the desktop, so the area it points to must be in screen coordinates.
    auto& box = juce::CallOutBox::launchAsynchronously (std::move (popup), anchor.getScreenBounds(), nullptr);
    // A component does not own its look and feel, so the shared instance has to outlive the box.
    box.setLookAndFeel (&CustomCallOutBoxLF::get());
}
