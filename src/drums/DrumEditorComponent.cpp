#include "drums/DrumEditorComponent.h"
#include "drums/DrumInstruments.h"

DrumEditorComponent::DrumEditorComponent()
{
    using namespace tamril::drums;

    stemLevelReader = [this] (InstrumentLane lane, double start, double end)
    { return lanes[indexOf (lane)]->stemLevel (start, end); };

    for (auto laneIndex : allOf<InstrumentLane>)
    {
        auto* lane = lanes.add (new TrackLaneComponent (kLaneNames[laneIndex]));
        laneNotes[laneIndex] = &lane->notes;
        lane->checkBleed = [this, laneIndex] (double t) { return isLaneHitBleed (laneIndex, t, laneNotes, stemLevelReader); };
        lane->onEditStarted = [this] { pushUndoState(); };
        lane->onEditFinished = [this] { notifyPeaksEdited(); };
        lane->onMouseWheel = [this] (double t, float dx, float dy) { handleViewWheel (t, dx, dy); };
        lane->onChanged = [this]
        {
            if (onChanged)
                onChanged();
        };
        lane->snapEnabled = true;
        laneContainer.addAndMakeVisible (lane);
    }

    timelineRuler.onSeek = [this] (double t)
    {
        if (onSeek)
            onSeek (t);
    };
    timelineRuler.onMouseWheel = [this] (double t, float dx, float dy) { handleViewWheel (t, dx, dy); };
    secondsRuler.onMouseWheel = [this] (double t, float dx, float dy) { handleViewWheel (t, dx, dy); };

    magnetButton.setClickingTogglesState (true);
    magnetButton.setToggleState (true, juce::dontSendNotification);
    magnetButton.onClick = [this]
    {
        for (auto* lane : lanes)
            lane->snapEnabled = magnetButton.getToggleState();
    };

    undoButton.setEnabled (false);
    redoButton.setEnabled (false);
    undoButton.onClick = [this] { undo(); };
    redoButton.onClick = [this] { redo(); };

    resetEditorButton.onClick = [this]
    {
        pushUndoState();
        for (auto* lane : lanes)
        {
            lane->notes = lane->originalNotes;
            lane->repaint();
        }
        notifyPeaksEdited();
    };

    rangeCombo.addItemList ({ "4/4 (1 Measure)", "8/4 (2 Measures)", "16/4 (4 Measures)", "32/4 (8 Measures)",
                              "Free (Entire Track)" }, 1);
    rangeCombo.setSelectedId (2, juce::dontSendNotification);
    for (int i = 0; i < (int) TrackLaneComponent::snapChoices.size(); ++i)
        snapCombo.addItem (TrackLaneComponent::snapChoices[(size_t) i], i + 1);
    snapCombo.setSelectedId (6, juce::dontSendNotification);
    offsetLabel.setText ("1/4 Offset", juce::dontSendNotification);
    measureLabel.setText ("All Bars", juce::dontSendNotification);

    laneViewport.setViewedComponent (&laneContainer, false);
    laneViewport.setScrollBarsShown (true, false);

    addAndMakeVisible (timelineRuler);
    addAndMakeVisible (secondsRuler);
    addAndMakeVisible (laneViewport);
}

DrumEditorComponent::~DrumEditorComponent()
{
    laneViewport.setViewedComponent (nullptr, false);
}

void DrumEditorComponent::setGridInfo (double tempo, double songLengthSeconds, double firstBarTime,
                                       const juce::Array<double>* beatTimes)
{
    bpm = tempo > 0.0 ? tempo : 120.0;
    trackLengthSeconds = songLengthSeconds;
    gridOffsetSeconds = firstBarTime;

    gridMapper.beatTimes.clearQuick();
    if (beatTimes != nullptr)
        gridMapper.beatTimes = *beatTimes;
    gridMapper.bpm = bpm;
    gridMapper.offsetSec = firstBarTime;
    gridMapper.beatOffset = 0;
    for (int i = 0; i < gridMapper.beatTimes.size(); i += 4)
    {
        if (gridMapper.beatTimes.getUnchecked (i) >= 0.0)
        {
            gridMapper.beatOffset = i;
            break;
        }
    }

    // The lanes take the grid with the view range.
    updateMeasureView();
}

void DrumEditorComponent::updateArchetypes (int barsPerPattern)
{
    if (barsPerPattern > 0)
        patternBars = barsPerPattern;
    // Pattern extraction arrives with the pattern editor; with nothing
    // extracted the callback is not called.
}

void DrumEditorComponent::updateMeasureView()
{
    rangeStartSeconds = 0.0;
    rangeEndSeconds = trackLengthSeconds;
    measureLabel.setText ("All Bars", juce::dontSendNotification);
    updateViewRange (0.0, trackLengthSeconds > 0.0 ? trackLengthSeconds : 10.0);
}

void DrumEditorComponent::updateViewRange (double startSeconds, double endSeconds)
{
    viewStartSeconds = startSeconds;
    viewEndSeconds = endSeconds;
    secondsRuler.visibleStart = startSeconds;
    secondsRuler.visibleEnd = endSeconds;
    secondsRuler.repaint();
    timelineRuler.gridMapper = gridMapper;
    timelineRuler.visibleStart = startSeconds;
    timelineRuler.visibleEnd = endSeconds;
    timelineRuler.repaint();
    for (auto* lane : lanes)
    {
        lane->viewStartSeconds = startSeconds;
        lane->viewEndSeconds = endSeconds;
        lane->bpm = bpm > 0.0 ? bpm : 120.0;
        lane->gridOffsetSeconds = gridOffsetSeconds;
        lane->gridMapper = gridMapper;
        lane->repaint();
    }
}

void DrumEditorComponent::setPlayheadPosition (double seconds)
{
    for (auto* lane : lanes)
    {
        if (std::abs (lane->playheadSeconds - seconds) >= 1e-5)
        {
            lane->playheadSeconds = seconds;
            lane->repaint();
        }
    }
    timelineRuler.playheadTime = seconds;
    timelineRuler.repaint();
}

void DrumEditorComponent::setCurrentPage (int page)
{
    if (page == currentPage)
        return;
    currentPage = page;
    for (auto* lane : lanes)
        lane->repaint();
}

void DrumEditorComponent::setSongName (const juce::String& name)
{
    for (auto* lane : lanes)
        lane->projectName = name;
}

EditorHistoryState DrumEditorComponent::takeSnapshot() const
{
    EditorHistoryState s;
    for (int i = 0; i < lanes.size() && i < tamril::drums::numInstruments; ++i)
        s.lanes[(size_t) i] = lanes[i]->notes;
    return s;
}

void DrumEditorComponent::applySnapshot (const EditorHistoryState& s)
{
    for (int i = 0; i < lanes.size() && i < tamril::drums::numInstruments; ++i)
    {
        lanes[i]->notes = s.lanes[(size_t) i];
        lanes[i]->repaint();
    }
}

void DrumEditorComponent::refreshUndoButtons()
{
    undoButton.setEnabled (! undoStack.empty());
    redoButton.setEnabled (! redoStack.empty());
    undoButton.repaint();
    redoButton.repaint();
    if (onUndoRedoStateChanged)
        onUndoRedoStateChanged (! undoStack.empty(), ! redoStack.empty());
}

void DrumEditorComponent::pushUndoState()
{
    auto snapshot = takeSnapshot();
    if (! undoStack.empty() && undoStack.back() == snapshot)
        return;
    undoStack.push_back (std::move (snapshot));
    redoStack.clear();
    refreshUndoButtons();
}

void DrumEditorComponent::notifyPeaksEdited()
{
    // A lane's hits decide which hits of other lanes are bleed, which their
    // cached drawings do not know: draw every lane afresh.
    for (auto* lane : lanes)
    {
        lane->paintCache = juce::Image();
        lane->repaint();
    }
    refreshUndoButtons();
    updateArchetypes (patternBars);
    if (onChanged)
        onChanged();
}

void DrumEditorComponent::undo()
{
    if (undoStack.empty())
        return;
    redoStack.push_back (takeSnapshot());
    applySnapshot (undoStack.back());
    undoStack.pop_back();
    notifyPeaksEdited();
}

void DrumEditorComponent::redo()
{
    if (redoStack.empty())
        return;
    undoStack.push_back (takeSnapshot());
    applySnapshot (redoStack.back());
    redoStack.pop_back();
    notifyPeaksEdited();
}

void DrumEditorComponent::handleViewWheel (double seconds, float, float deltaY)
{
    const auto span = viewEndSeconds - viewStartSeconds;
    if (span <= 0.0 || deltaY == 0.0f)
        return;
    const auto factor = deltaY > 0.0f ? 0.8 : 1.25;
    const auto newSpan = juce::jlimit (0.5, juce::jmax (0.5, trackLengthSeconds > 0.0 ? trackLengthSeconds : 10.0), span * factor);
    const auto ratio = (seconds - viewStartSeconds) / span;
    auto start = juce::jmax (0.0, seconds - ratio * newSpan);
    updateViewRange (start, start + newSpan);
    if (onViewRangeChanged)
        onViewRangeChanged (viewStartSeconds, viewEndSeconds);
}

void DrumEditorComponent::paint (juce::Graphics& g)
{
    g.fillAll (juce::Colour (0xff07090d));
}

void DrumEditorComponent::resized()
{
    auto area = getLocalBounds();
    secondsRuler.setBounds (area.removeFromTop (16));
    timelineRuler.setBounds (area.removeFromTop (20));
    laneViewport.setBounds (area);

    // A lane is 200 pixels high (its header controls need 184) with an
    // 8-pixel gap below it.
    const int laneHeight = 200, lanePitch = 208;
    laneContainer.setSize (juce::jmax (0, area.getWidth() - laneViewport.getScrollBarThickness()),
                           lanePitch * lanes.size());
    // Shown top to bottom in step-sequencer row order.
    for (auto row : tamril::drums::allOf<tamril::drums::SequencerRow>)
        if (auto* lane = lanes[tamril::drums::indexOf (tamril::drums::rowToLane[row])])
            lane->setBounds (0, tamril::drums::indexOf (row) * lanePitch, laneContainer.getWidth(), laneHeight);
}
