// The extractor's timeline strip: adding, moving and deleting the current
// instrument's hits (the drum editor's hits, undone through its history),
// panning and zooming the view, and choosing the hit nearest to where the
// view stops. The arithmetic is in TimelineMaths.

#include "editor/PluginEditor.h"
#include "app/PluginProcessor.h"
#include "drums/DrumInstruments.h"
#include "extractor/ExtractorControls.h"
#include "extractor/TimelineMaths.h"

#include <algorithm>

using namespace tamril::extractor;
using namespace tamril::drums;

namespace
{
using Editor = VexlorAudioProcessorEditor;

// A hit being moved on the strip, and the view a pan started from: kept with
// the main window between the mouse events of one gesture.
struct StripGesture
{
    // True from the press that grabs or adds a hit until its release; a drag or release without it
    // leaves the notes alone.
    bool hitEditPending = false;
    // The held hit's present time, by which a drag step finds it again in the notes; -1 while no
    // hit is held.
    double hitEditTime = -1.0;
    double savedStart = 0.0, savedEnd = 0.0;
    // Tells that the pan has passed its 2 pixel threshold, not that the saved range is usable; it
    // is stored as "panMoved".
    bool savedVisibleRangeValid = false;

    // Absent properties read as no gesture running. The result is a copy, so a change to it lasts
    // beyond this mouse event only once store is called.
    static StripGesture of (const Editor& e)
    {
        const auto& p = e.getProperties();
        return {(bool)p.getWithDefault ("hitEditPending", false), (double)p.getWithDefault ("hitEditTime", -1.0),
                (double)p.getWithDefault ("panSavedStart", 0.0), (double)p.getWithDefault ("panSavedEnd", 0.0),
                (bool)p.getWithDefault ("panMoved", false)};
    }

    // Writes the hit edit and the pan together, so a caller must start from of, or it would wipe
    // the other gesture's half.
    void store (Editor& e) const
    {
        auto& p = e.getProperties();
        p.set ("hitEditPending", hitEditPending);
        p.set ("hitEditTime", hitEditTime);
        p.set ("panSavedStart", savedStart);
        p.set ("panSavedEnd", savedEnd);
        p.set ("panMoved", savedVisibleRangeValid);
    }
};

TrackLaneComponent* laneOfCurrentInstrument (Editor& e)
{
    const auto name = timelineLaneName (e.sampleExtractor.currentInstrument);
    InstrumentLane lane{};
    // laneForName fills lane, so it has to run before indexOf reads it; the order of the
    // conditions ensures that. Null covers both an instrument without a lane and an index beyond
    // the editor's lanes.
    if (name.isEmpty() || !laneForName (name.toRawUTF8(), lane) || indexOf (lane) >= e.drumEditor.lanes.size())
        return nullptr;
    return e.drumEditor.lanes[indexOf (lane)];
}

std::vector<double> timesOf (const std::vector<DrumNote>& notes)
{
    std::vector<double> times;
    times.reserve (notes.size());
    for (const auto& n : notes)
        times.push_back (n.time);
    return times;
}

// The overview bar follows a view that moved, unless it already shows it.
void updateOverviewBar (Editor& e, double start, double end, double songSeconds)
{
    auto& bar = e.extractorOverviewBar;
    const bool same = std::abs (bar.totalStart) < 1e-6 && std::abs (bar.totalEnd - songSeconds) < 1e-6 && std::abs (bar.viewStart - start) < 1e-6 && std::abs (bar.viewEnd - end) < 1e-6;
    if (same)
        return;
    bar.totalStart = 0.0;
    bar.totalEnd = songSeconds;
    bar.viewStart = start;
    bar.viewEnd = end;
    bar.repaint();
}

// After the view stopped: the nearest hit becomes current, centred and played.
void pickHitNear (Editor& e, double t)
{
    auto& x = e.sampleExtractor;
    // The snap can change the current index, so the list and the index are tested after it and
    // before the hit is read.
    if (!snapCurrentPeakToTime (x, t, e.visibleStart, e.visibleEnd) || x.currentPeaks == nullptr || !juce::isPositiveAndBelow (x.currentPeakIndex, x.currentPeaks->size()))
        return;
    if (x.onCentreOnTime)
        x.onCentreOnTime ((*x.currentPeaks)[x.currentPeakIndex]);
    x.playCurrentPeakSilently (-1.0);
}
} // namespace

void VexlorAudioProcessorEditor::handleExtractorTimelineMouse (const juce::MouseEvent& event, int phase)
{
    auto& x = sampleExtractor;
    const auto area = x.timelineArea;
    const auto local = event.getEventRelativeTo (&x);
    // t is where the mouse points and decides which hit is grabbed; s, derived from it by
    // snapToHit, is the time a new or dragged hit receives.
    const double t = mouseTimeOnStrip (local.x, area.getX(), area.getWidth(), visibleStart, visibleEnd);
    const auto& hits = x.currentPeaks != nullptr && !x.currentPeaks->isEmpty() ? *x.currentPeaks : rawPeaks;
    double s = snapToHit (t, hits);
    const bool left = event.mods.isLeftButtonDown(), right = event.mods.isRightButtonDown();
    auto gesture = StripGesture::of (*this);
    // References, so that the assignments below reach the gesture that Keep writes back.
    auto& hitEditPending = gesture.hitEditPending;
    auto& hitEditTime = gesture.hitEditTime;

    // Comes before the lane test, so a press loads the window even for an instrument without a
    // lane. hitEditPending still holds the previous event's value here.
    if (((phase == 0 && left) || (phase == 1 && hitEditPending)) && audioProcessor.memoryBuffers[0].getNumSamples() > 0)
        loadExtractorHitWindow (s);

    auto* lane = laneOfCurrentInstrument (*this);
    if (lane == nullptr)
        return;
    // The gesture's state goes back with the window whatever happens below.
    struct Keep
    {
        Editor& e;
        const StripGesture& g;
        // keep is declared after gesture and so is destroyed first, while its reference is still
        // valid.
        ~Keep() { g.store (e); }
    } keep{*this, gesture};

    bool changed = false, edited = false;
    auto& notes = lane->notes;
    if (phase == 0)
    {
        const int grabbed = firstHitWithin (timesOf (notes), t, hitGrabSeconds);
        // Tested before the left button: with both buttons down, a grabbed hit is deleted rather
        // than moved.
        if (grabbed >= 0 && right)
        {
            // The undo state has to be taken before the notes change. The drag and release phases
            // push none, so a move is undone from its press.
            drumEditor.pushUndoState();
            notes.erase (notes.begin() + grabbed);
            edited = true;
        }
        else if (grabbed >= 0 && left)
        {
            hitEditPending = true;
            // The hit's own time replaces the snapped mouse time, so the selection below aims at
            // the grabbed hit. Nothing has moved yet, hence edited stays false.
            s = hitEditTime = notes[(size_t)grabbed].time;
            drumEditor.pushUndoState();
            changed = true;
        }
        else if (grabbed < 0 && left && !right)
        {
            drumEditor.pushUndoState();
            // Appended without regard to time order; the sort on release restores it.
            notes.push_back ({s, 1, gridForSnapId (lane->snapCombo.getSelectedId())});
            hitEditPending = true;
            hitEditTime = s;
            changed = edited = true;
        }
    }
    else if (phase == 1 && hitEditPending)
    {
        // No index is kept between events, so the hit is found by its last time, within 1 ms. A
        // hit dragged from 2.000 to 2.350 stores 2.350 in both places, and the next step searches
        // there. If none is found, the step does nothing.
        if (const int moving = firstHitWithin (timesOf (notes), hitEditTime, 0.001); moving >= 0)
        {
            notes[(size_t)moving].time = s;
            // A moved hit counts as the user's from now on; classificationInput collects just the
            // notes with this mark.
            notes[(size_t)moving].user = 1;
            hitEditTime = s;
            changed = true;
        }
    }
    else if (phase == 2 && hitEditPending)
    {
        // The release settles on the last dragged time, not on the mouse position of the release
        // event.
        if (hitEditTime >= 0.0)
            s = hitEditTime;
        // Sorting waits for the release; hits at equal times keep their relative order.
        if (notes.size() >= 2)
            std::stable_sort (notes.begin(), notes.end(), [] (const DrumNote& a, const DrumNote& b)
                              { return a.time < b.time; });
        hitEditPending = false;
        hitEditTime = -1.0;
        changed = edited = true;
    }

    copyLaneHitsToAnalysis();
    if (edited)
    {
        // Sent for an added, deleted or released hit. A grab or a drag step only repaints and
        // refreshes the label.
        drumEditor.notifyPeaksEdited();
    }
    else if (changed)
    {
        drumEditor.repaint();
        x.updateHitInfoLabel();
    }
    // A deletion sets edited but not changed, so it selects no neighbour in its place.
    if (changed && x.currentPeaks != nullptr && !x.currentPeaks->isEmpty())
    {
        snapCurrentPeakToTime (x, s, visibleStart, visibleEnd);
        if (phase == 2 && juce::isPositiveAndBelow (x.currentPeakIndex, x.currentPeaks->size()))
        {
            if (x.onCentreOnTime)
                x.onCentreOnTime ((*x.currentPeaks)[x.currentPeakIndex]);
            x.playCurrentPeakSilently (-1.0);
        }
    }
    x.updateHitInfoLabel();
    repaint();
    x.repaint();
    lane->repaint();
}

// Phase 0 press, 1 drag (value: pixels moved since the press), 2 release
// (value: the mouse time of the release).
void VexlorAudioProcessorEditor::panExtractorView (int phase, double value)
{
    const double songSeconds = getSongLengthSeconds();
    const int width = sampleExtractor.timelineArea.getWidth();
    if (width <= 0 || songSeconds <= 0.0)
        return;

    auto gesture = StripGesture::of (*this);
    if (phase == 0)
    {
        gesture.savedStart = visibleStart;
        gesture.savedEnd = visibleEnd;
        gesture.savedVisibleRangeValid = false;
        gesture.store (*this);
        extractorOverviewDragging = true; // the view follows the hand, not the playhead
        sampleExtractor.repaint();
        return;
    }
    if (phase == 1)
    {
        // Once set, this stays set until the next press, so a drag that returns to its origin
        // still ends as a pan, not as a click.
        if (std::abs (value) > 2.0)
        {
            gesture.savedVisibleRangeValid = true;
            gesture.store (*this);
        }
        const double span = gesture.savedEnd - gesture.savedStart;
        if (!gesture.savedVisibleRangeValid || span <= 0.0)
            return;
        // Computed from the view at the press and the whole distance since, so rounding does not
        // build up from step to step. The span stays as it was: a saved view of 10 to 18 s moved
        // to start at 6 ends at 14.
        const double start = pannedStart (gesture.savedStart, span, (float)value, width, songSeconds);
        visibleStart = start;
        visibleEnd = start + span;
        updateOverviewBar (*this, visibleStart, visibleEnd, songSeconds);
        sampleExtractor.repaint();
        repaint();
        return;
    }
    extractorOverviewDragging = false;
    // A press that did not move the view is a click on the release position.
    const double target = gesture.savedVisibleRangeValid ? (visibleStart + visibleEnd) / 2.0 : value;
    // After a pan to 20 to 28 s the search starts from 24; after a click it starts from the
    // release time.
    pickHitNear (*this, target);
    sampleExtractor.repaint();
    repaint();
}

void VexlorAudioProcessorEditor::zoomExtractorView (double mouseSeconds, float deltaY)
{
    const double songSeconds = getSongLengthSeconds();
    if (songSeconds <= 0.0)
        return;
    auto& x = sampleExtractor;
    // The current hit takes the mouse's place as anchor while it is in view. In a view of 10 to 20
    // s with the mouse at 18, a hit at 12 gives 12, but a hit at 25 leaves 18.
    double anchor = mouseSeconds;
    if (x.currentPeaks != nullptr && juce::isPositiveAndBelow (x.currentPeakIndex, x.currentPeaks->size()))
        if (const double hit = (*x.currentPeaks)[x.currentPeakIndex]; hit >= visibleStart && hit <= visibleEnd)
            anchor = hit;
    const auto view = zoomedView (visibleStart, visibleEnd, anchor, deltaY, songSeconds);
    visibleStart = view.getStart();
    visibleEnd = view.getEnd();
    updateOverviewBar (*this, visibleStart, visibleEnd, songSeconds);
    repaint();
    x.repaint();
}

void VexlorAudioProcessorEditor::snapExtractorHitToOverviewCentre()
{
    extractorOverviewDragging = false;
    // The drag flag is cleared on whichever tab is active, but a hit is picked and played only on
    // the extractor's own.
    if (activeTab == sampleExtractorTab)
        pickHitNear (*this, (visibleStart + visibleEnd) / 2.0);
    sampleExtractor.repaint();
    repaint();
}
