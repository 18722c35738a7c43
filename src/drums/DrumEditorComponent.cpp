/*
 * Runs the drum editor: lanes of hits in a scrolling view below two rulers and an overview, with
 * header controls, undo history and pattern extraction. setGridInfo stores tempo and beats,
 * updateMeasureView works out the chosen range from them, and updateViewRange hands the visible
 * window to rulers and lanes. The range is the limit for the zoom, which the wheel and the
 * overview change without touching the range. A lane edit runs pushUndoState when it starts and
 * notifyPeaksEdited when it ends; undo, redo and reset end in notifyPeaksEdited too.
 */
#include "drums/DrumEditorComponent.h"
#include "drums/DrumEditorRange.h"
#include "drums/DrumInstruments.h"
#include "drums/PatternExtraction.h"

DrumEditorComponent::DrumEditorComponent()
{
    using namespace tamril::drums;

    // The lane is looked up when the reader is called, so the reader can be set up here while
    // `lanes` is still empty.
    stemLevelReader = [this] (InstrumentLane lane, double start, double end)
    { return lanes[indexOf (lane)]->stemLevel (start, end); };

    buildHeaderControls();

    for (auto laneIndex : allOf<InstrumentLane>)
    {
        // Lanes are added in InstrumentLane order, because the rest of the class finds them with
        // lanes[indexOf (lane)]. The order on screen is a separate matter, settled by rowToLane.
        auto* lane = lanes.add (new TrackLaneComponent (kLaneNames[laneIndex]));
        // A pointer to the lane's own list, not a copy, so the bleed check sees each edit at once.
        // It stays valid because undo and reset assign into that list and never replace the lane.
        laneNotes[laneIndex] = &lane->notes;
        lane->checkBleed = [this, laneIndex] (double t)
        { return isLaneHitBleed (laneIndex, t, laneNotes, stemLevelReader); };
        lane->onEditStarted = [this]
        { pushUndoState(); };
        lane->onEditFinished = [this]
        { notifyPeaksEdited(); };
        lane->onMouseWheel = [this] (double t, float dx, float dy)
        { handleViewWheel (t, dx, dy); };
        lane->onChanged = [this]
        {
            if (onChanged)
                onChanged();
        };
        lane->snapEnabled = true;
    }

    // The container holds the lanes top to bottom in step-sequencer row
    // order, which is how resized() stacks them.
    for (auto row : allOf<SequencerRow>)
        laneContainer.addAndMakeVisible (lanes[indexOf (rowToLane[row])]);
    // The false leaves ownership with this class: laneContainer is a member, and the viewport must
    // not delete it.
    laneViewport.setViewedComponent (&laneContainer, false);
    laneViewport.setScrollBarsShown (true, false);
    addAndMakeVisible (laneViewport);

    // The owner's callback is tested at each call, so it may be set after construction or not at
    // all.
    timelineRuler.onSeek = [this] (double t)
    {
        if (onSeek)
            onSeek (t);
    };
    timelineRuler.onMouseWheel = [this] (double t, float dx, float dy)
    { handleViewWheel (t, dx, dy); };
    secondsRuler.onMouseWheel = [this] (double t, float dx, float dy)
    { handleViewWheel (t, dx, dy); };

    setWantsKeyboardFocus (true);
}

void DrumEditorComponent::buildHeaderControls()
{
    rangeComboLF.setColour (juce::PopupMenu::backgroundColourId, juce::Colour (0xff030406));
    rangeComboLF.setColour (juce::PopupMenu::textColourId, juce::Colour (0xffc0c8d0));

    // Ids count up from 1, so id 2, selected below, is the 8/4 entry.
    rangeCombo.addItemList ({"4/4 (1 Measure)", "8/4 (2 Measures)", "16/4 (4 Measures)", "32/4 (8 Measures)",
                             "Free (Entire Track)"},
                            1);
    // Selected quietly: before a grid arrives the handler would find no song
    // to divide, and a change notice now would tell the main window of an
    // edit the user never made.
    rangeCombo.setSelectedId (2, juce::dontSendNotification);
    rangeCombo.setJustificationType (juce::Justification::centred);
    rangeCombo.setColour (juce::ComboBox::backgroundColourId, juce::Colour (0xff1a1c23));
    rangeCombo.setColour (juce::ComboBox::textColourId, juce::Colours::transparentBlack);
    rangeCombo.setLookAndFeel (&rangeComboLF);
    rangeCombo.onChange = [this]
    {
        updateMeasureView();
        if (onChanged)
            onChanged();
    };

    // Arrow icons: two strokes each on a 24-unit square. The pressed copies
    // move 1 unit down inside the same box, so the button's fitting keeps
    // the shift instead of centring it away.
    auto arrow = [] (const char* head, int dy)
    {
        const auto svg = juce::String ("<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"24\" height=\"24\" viewBox=\"0 0 24 24\" fill=\"none\">") + "<rect x=\"0\" y=\"0\" width=\"24\" height=\"25\" fill=\"none\" stroke=\"none\"/>" + "<g transform=\"translate(0 " + juce::String (dy) + ")\" stroke=\"#FFFFFF\" stroke-width=\"2\"" + " stroke-linecap=\"round\" stroke-linejoin=\"round\">" + "<path d=\"" + head + "\"/><path d=\"M2 12H22\"/></g></svg>";
        auto xml = juce::parseXML (svg);
        return xml != nullptr ? juce::Drawable::createFromSVG (*xml) : std::unique_ptr<juce::Drawable>();
    };
    const char* leftHead = "M6 8L2 12L6 16";
    const char* rightHead = "M18 8L22 12L18 16";
    juce::DrawableButton* navButtons[] = {&prevButton, &nextButton, &shiftLeftButton, &shiftRightButton};
    // Each button takes two icons, plain at 2 * i and pressed at 2 * i + 1, so button 3 uses 6 and
    // 7. Even buttons point left and odd ones right, which ties the order of navButtons to this
    // loop.
    for (int i = 0; i < 4; ++i)
    {
        const auto* head = (i % 2 == 0) ? leftHead : rightHead;
        arrowIcons[(size_t)(2 * i)] = arrow (head, 0);
        arrowIcons[(size_t)(2 * i + 1)] = arrow (head, 1);
        auto& b = *navButtons[i];
        b.setButtonStyle (juce::DrawableButton::ImageOnButtonBackground);
        b.setImages (arrowIcons[(size_t)(2 * i)].get(), nullptr, arrowIcons[(size_t)(2 * i + 1)].get());
        b.setColour (juce::DrawableButton::backgroundColourId, juce::Colour (0xff101218));
        b.setColour (juce::DrawableButton::backgroundOnColourId, juce::Colour (0xff101218));
        b.setLookAndFeel (&navButtonLF);
    }
    // Previous and next move by the length of the chosen range, the two shift buttons by a single
    // beat.
    prevButton.onClick = [this]
    { stepRange (-tamril::drums::rangeBeatsForId (rangeCombo.getSelectedId())); };
    nextButton.onClick = [this]
    { stepRange (tamril::drums::rangeBeatsForId (rangeCombo.getSelectedId())); };
    shiftLeftButton.onClick = [this]
    { stepRange (-1); };
    shiftRightButton.onClick = [this]
    { stepRange (1); };

    for (auto* label : {&measureLabel, &offsetLabel})
    {
        label->setColour (juce::Label::textColourId, juce::Colours::white);
        label->setColour (juce::Label::backgroundColourId, juce::Colour (0xff1a1c23));
        label->setColour (juce::Label::outlineColourId, juce::Colour (0xff45a29e));
        label->setLookAndFeel (&screenLabelLF);
        label->setFont (juce::FontOptions (13.0f, juce::Font::bold));
        label->setJustificationType (juce::Justification::centred);
    }
    measureLabel.setText ("Bar 1.1 (0:00 - 0:02)", juce::dontSendNotification);
    offsetLabel.setText ("1/4 Offset", juce::dontSendNotification);

    // Item ids are the index plus 1, because a ComboBox keeps id 0 for "nothing selected". Id 6
    // below is therefore snapChoices[5].
    for (int i = 0; i < (int)TrackLaneComponent::snapChoices.size(); ++i)
        snapCombo.addItem (TrackLaneComponent::snapChoices[(size_t)i], i + 1);
    snapCombo.setSelectedId (6, juce::dontSendNotification);
    snapCombo.setColour (juce::ComboBox::backgroundColourId, juce::Colour (0xff1a1c23));
    // The bar ruler takes its step count from this box in updateViewRange, which updateMeasureView
    // calls at its end. On the way the zoom goes back to the whole range.
    snapCombo.onChange = [this]
    {
        updateMeasureView();
        if (onChanged)
            onChanged();
    };

    magnetButton.setLookAndFeel (&magnetButtonLF);
    magnetButton.setColour (juce::TextButton::buttonColourId, juce::Colour (0xff1a1c23));
    magnetButton.setClickingTogglesState (true);
    // Matches the snapEnabled = true that the constructor gives each lane; the two starting values
    // have to change together.
    magnetButton.setToggleState (true, juce::dontSendNotification);
    // JUCE flips the toggle before it calls onClick, so the handler reads the new state.
    magnetButton.onClick = [this]
    {
        for (auto* lane : lanes)
            lane->snapEnabled = magnetButton.getToggleState();
        if (onChanged)
            onChanged();
    };

    resetEditorButton.setLookAndFeel (&resetButtonLF);
    resetEditorButton.setColour (juce::TextButton::buttonColourId, juce::Colour (0xff1a1c23));
    resetEditorButton.setTooltip ("Reset editor changes");
    resetEditorButton.onClick = [this]
    { resetEditorChanges(); };

    undoButton.setTooltip ("Undo (Ctrl+Z)");
    redoButton.setTooltip ("Redo (Ctrl+Y / Ctrl+Shift+Z)");
    undoButton.onClick = [this]
    { undo(); };
    redoButton.onClick = [this]
    { redo(); };
    // Both stacks start empty. From here on refreshUndoButtons keeps the buttons in step with
    // them.
    undoButton.setEnabled (false);
    redoButton.setEnabled (false);
    undoButton.setLookAndFeel (&undoRedoLF);
    redoButton.setLookAndFeel (&undoRedoLF);
    downloadButton.setTooltip ("Download MIDI");
    exportDragButton.setTooltip ("Drag & Drop MIDI. GarageBand / Logic: hold SHIFT while dragging to get ONE MIDI file "
                                 "with each instrument on its own drum-kit note.");

    // The main window moves the header controls into its own header bar;
    // the snap selector stays here without a place.
    for (auto* c : std::initializer_list<juce::Component*>{&magnetButton, &resetEditorButton, &undoButton, &redoButton,
                                                           &rangeCombo, &prevButton, &measureLabel, &nextButton,
                                                           &shiftLeftButton, &offsetLabel, &shiftRightButton, &snapCombo,
                                                           &downloadButton, &exportDragButton, &secondsRuler,
                                                           &overviewBar, &timelineRuler})
        addAndMakeVisible (c);

    // The overview lines up with the lanes' 160-px header column.
    overviewBar.showLabelColumn = true;
    // The window is stored before it is shown, since updateViewRange only displays what it is
    // given. The editor's own onViewRangeChanged is not called: it reports the chosen range, not
    // the zoom inside it.
    overviewBar.onViewRangeChanged = [this] (double start, double end)
    {
        viewStartSeconds = start;
        viewEndSeconds = end;
        updateViewRange (start, end);
    };
}

DrumEditorComponent::~DrumEditorComponent()
{
    // Our look-and-feel members go before the controls that use them.
    for (auto* c : std::initializer_list<juce::Component*>{&rangeCombo, &resetEditorButton, &magnetButton, &measureLabel,
                                                           &offsetLabel, &prevButton, &nextButton, &shiftLeftButton,
                                                           &shiftRightButton, &undoButton, &redoButton})
        c->setLookAndFeel (nullptr);
    // Lets go of laneContainer while both it and the viewport still exist.
    laneViewport.setViewedComponent (nullptr, false);
}

// Takes over a song's tempo, length and beats and passes the grid on to each lane. A tempo of zero
// or below becomes 120, and a null beatTimes leaves the beat list empty, so no beats of an earlier
// song remain.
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
    // Bar 1 is the first bar that starts inside the song: the grid may lead
    // in with bars before 0 s.
    gridMapper.beatOffset = 0;
    // Only every fourth beat, a bar start, is tested. With beats at -1.2, -0.7, -0.2, 0.3 and 0.8
    // s, index 0 is negative and index 4 is 0.8, so beatOffset becomes 4; the beat at 0.3 s starts
    // no bar. If no bar starts at or after 0 s, the offset stays 0.
    for (int i = 0; i < gridMapper.beatTimes.size(); i += 4)
    {
        if (gridMapper.beatTimes.getUnchecked (i) >= 0.0)
        {
            gridMapper.beatOffset = i;
            break;
        }
    }

    // Done here as well as in updateViewRange, because updateMeasureView returns early when there
    // is no range to show, and the lanes would then keep the old grid.
    for (auto* lane : lanes)
        lane->gridMapper = gridMapper;
    updateMeasureView();
}

// Extracts the patterns again from the current hits and hands them to onPatternsExtracted. A
// barsPerPattern of zero or below keeps the length used last; a positive one is remembered for the
// updates that follow edits.
void DrumEditorComponent::updateArchetypes (int barsPerPattern)
{
    if (barsPerPattern > 0)
        patternBars = barsPerPattern;

    const auto events = gatherPatternEvents();
    // No hit left anywhere: nothing to extract, but the patterns shown so far
    // no longer exist either.
    const auto patterns = events.isEmpty() ? std::vector<ArchetypePattern>{} : extractArchetypes (events, patternBars);
    if (onPatternsExtracted)
        onPatternsExtracted (patterns);
}

// Collects the quantised events of the lanes in sequencer row order. The result is grouped by row,
// not sorted by time across lanes. A first pass counts the events, so that the array can be sized
// once before the second pass fills it.
juce::Array<MidiEventRecord> DrumEditorComponent::gatherPatternEvents() const
{
    using namespace tamril::drums;
    std::array<juce::Array<MidiEventRecord>, numInstruments> perRow;
    int total = 0;
    for (auto row : allOf<SequencerRow>)
        if (auto* lane = lanes[indexOf (rowToLane[row])])
        {
            perRow[(size_t)indexOf (row)] = lane->getQuantizedEvents (true);
            total += perRow[(size_t)indexOf (row)].size();
        }

    // One allocation and moved records: appending copies one by one cost
    // more than quantising the lanes.
    juce::Array<MidiEventRecord> events;
    events.ensureStorageAllocated (total);
    // The records are moved out of perRow, which is local and not read again.
    for (auto& list : perRow)
        for (auto& e : list)
            events.add (std::move (e));
    return events;
}

// Adds the editor's grid to the shared extraction; the unnamed last argument is ignored.
std::vector<DrumEditorComponent::ArchetypePattern> DrumEditorComponent::extractArchetypes (
    const juce::Array<MidiEventRecord>& events, int barsPerPattern, int) const
{
    return tamril::drums::extractArchetypes (events, barsPerPattern, gridMapper);
}

// Recomputes the shown range from the grid, the range box and rangeBeatIndex, then updates
// caption, buttons and view. Whatever changes one of these inputs has to call it afterwards, as
// setGridInfo, stepRange and the combo handlers do.
void DrumEditorComponent::updateMeasureView()
{
    const auto range = tamril::drums::computeMeasureRange (gridMapper, bpm, trackLengthSeconds,
                                                           rangeCombo.getSelectedId(), rangeBeatIndex);
    // Without a range everything stays as it was, the caption and the zoom included.
    if (!range)
        return;

    // The index is taken back from the result, so the next step starts from the range that is
    // really shown.
    rangeBeatIndex = range->beatIndex;
    rangeStartSeconds = range->startSeconds;
    rangeEndSeconds = range->endSeconds;
    measureLabel.setText (range->caption, juce::dontSendNotification);
    prevButton.setEnabled (range->prevEnabled);
    nextButton.setEnabled (range->nextEnabled);
    shiftLeftButton.setEnabled (range->shiftLeftEnabled);
    shiftRightButton.setEnabled (range->shiftRightEnabled);

    // At this point the range members are new, but the view window still holds its old values; it
    // follows below.
    if (onViewRangeChanged)
        onViewRangeChanged (rangeStartSeconds, rangeEndSeconds);

    // A new range shows whole, whatever the zoom was.
    viewLimitStartSeconds = viewStartSeconds = rangeStartSeconds;
    viewLimitEndSeconds = viewEndSeconds = rangeEndSeconds;
    updateViewRange (rangeStartSeconds, rangeEndSeconds);
}

juce::String DrumEditorComponent::formatMMSS (double seconds)
{
    return tamril::drums::formatMMSS (seconds);
}

void DrumEditorComponent::stepRange (int beats)
{
    // Only the lower end is held here: from beat 2, a step of -4 gives 0, not -2. The result then
    // goes through computeMeasureRange.
    rangeBeatIndex = juce::jmax (0, rangeBeatIndex + beats);
    updateMeasureView();
    if (onChanged)
        onChanged();
}

void DrumEditorComponent::updateViewRange (double startSeconds, double endSeconds)
{
    // The window is stored by the callers; this only shows it.
    const double tempo = bpm > 0.0 ? bpm : 120.0;

    secondsRuler.visibleStart = startSeconds;
    secondsRuler.visibleEnd = endSeconds;
    secondsRuler.repaint();

    // The overview is repainted only if one of its four times moved by at least a microsecond,
    // unlike the rulers and lanes, which are repainted on every call.
    auto moved = [] (double a, double b)
    { return std::abs (a - b) >= 1e-6; };
    if (moved (overviewBar.totalStart, viewLimitStartSeconds) || moved (overviewBar.totalEnd, viewLimitEndSeconds) || moved (overviewBar.viewStart, startSeconds) || moved (overviewBar.viewEnd, endSeconds))
    {
        overviewBar.totalStart = viewLimitStartSeconds;
        overviewBar.totalEnd = viewLimitEndSeconds;
        overviewBar.viewStart = startSeconds;
        overviewBar.viewEnd = endSeconds;
        overviewBar.repaint();
    }

    timelineRuler.visibleStart = startSeconds;
    timelineRuler.visibleEnd = endSeconds;
    timelineRuler.stepsPerBar = tamril::drums::snapDivisionsPerBar (snapCombo.getSelectedId());
    timelineRuler.gridMapper = gridMapper;
    timelineRuler.repaint();

    for (auto row : tamril::drums::allOf<tamril::drums::SequencerRow>)
    {
        auto* lane = lanes[tamril::drums::indexOf (tamril::drums::rowToLane[row])];
        lane->viewStartSeconds = startSeconds;
        lane->viewEndSeconds = endSeconds;
        lane->bpm = tempo;
        lane->gridOffsetSeconds = gridOffsetSeconds;
        lane->gridMapper = gridMapper;
        lane->repaint();
    }
}

// Moves the playhead in the lanes and the bar ruler. A lane is repainted only when its playhead
// moves by 0.01 ms or more, so repeated calls with the same time, as when playback stands still,
// redraw no lane.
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
    // Patterns have one or two pages; a stored page beyond them must not
    // point past the grid.
    page = juce::jlimit (0, 1, page);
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

// Copies the hits of each lane and nothing else, so undo and redo leave range, zoom, snap and page
// alone.
EditorHistoryState DrumEditorComponent::takeSnapshot() const
{
    EditorHistoryState s;
    for (int i = 0; i < lanes.size() && i < tamril::drums::numInstruments; ++i)
        s.lanes[(size_t)i] = lanes[i]->notes;
    return s;
}

// Writes the hits back into the existing lists, which keeps the pointers in laneNotes valid. It
// refreshes neither patterns nor undo buttons; undo and redo call notifyPeaksEdited for that.
void DrumEditorComponent::applySnapshot (const EditorHistoryState& s)
{
    for (int i = 0; i < lanes.size() && i < tamril::drums::numInstruments; ++i)
    {
        lanes[i]->notes = s.lanes[(size_t)i];
        lanes[i]->repaint();
    }
}

void DrumEditorComponent::refreshUndoButtons()
{
    undoButton.setEnabled (!undoStack.empty());
    redoButton.setEnabled (!redoStack.empty());
    undoButton.repaint();
    redoButton.repaint();
    if (onUndoRedoStateChanged)
        onUndoRedoStateChanged (!undoStack.empty(), !redoStack.empty());
}

// Saves the hits as they are before an edit, so it has to run before the first change. An edit
// that started but changed nothing leaves the same snapshot on top; the next call finds it equal
// and returns, so undo gets no empty step. A new snapshot clears the redo stack, since its states
// no longer follow from the current hits.
void DrumEditorComponent::pushUndoState()
{
    auto snapshot = takeSnapshot();
    if (!undoStack.empty() && undoStack.back() == snapshot)
        return;
    undoStack.push_back (std::move (snapshot));
    redoStack.clear();
    refreshUndoButtons();
}

// Brings everything that depends on the hits up to date after a change: drawings, undo buttons,
// patterns and finally the owner. onChanged comes last, so the owner is told when the new patterns
// have already been handed out.
void DrumEditorComponent::notifyPeaksEdited()
{
    // A lane's hits decide which hits of other lanes are bleed, which their
    // cached drawings do not know: draw every lane afresh.
    for (auto* lane : lanes)
    {
        lane->paintCache = juce::Image();
        lane->repaint();
    }
    // Needed for undo and redo, which change the stacks directly; pushUndoState has its own
    // refresh.
    refreshUndoButtons();
    updateArchetypes (patternBars);
    if (onChanged)
        onChanged();
}

// Steps back one edit. With A on the undo stack and B on screen, B goes to the redo stack, A is
// shown and the undo stack is empty; redo then turns this round.
void DrumEditorComponent::undo()
{
    if (undoStack.empty())
        return;
    redoStack.push_back (takeSnapshot());
    // The snapshot is passed by reference to the top of the stack, so it must be applied before
    // pop_back destroys it.
    applySnapshot (undoStack.back());
    undoStack.pop_back();
    notifyPeaksEdited();
}

void DrumEditorComponent::redo()
{
    if (redoStack.empty())
        return;
    // Pushed directly and not through pushUndoState, which would clear the redo stack that is
    // about to be read.
    undoStack.push_back (takeSnapshot());
    applySnapshot (redoStack.back());
    redoStack.pop_back();
    notifyPeaksEdited();
}

// Asks wheelViewWindow for the new window, with the chosen range as its limits. An empty result
// means the view stays, and nothing is repainted.
void DrumEditorComponent::handleViewWheel (double seconds, float deltaX, float deltaY)
{
    const auto view = tamril::drums::wheelViewWindow ({viewStartSeconds, viewEndSeconds},
                                                      {viewLimitStartSeconds, viewLimitEndSeconds}, seconds, deltaX, deltaY);
    if (!view)
        return;
    viewStartSeconds = view->startSeconds;
    viewEndSeconds = view->endSeconds;
    updateViewRange (viewStartSeconds, viewEndSeconds);
}

// Puts back each lane's originalNotes as one edit: the state before it is pushed first, so a
// single undo brings the user's changes back.
void DrumEditorComponent::resetEditorChanges()
{
    pushUndoState();
    for (auto* lane : lanes)
    {
        lane->notes = lane->originalNotes;
        lane->repaint();
    }
    notifyPeaksEdited();
}

// Handles Ctrl or Cmd with Z, Shift+Z and Y. Returning false passes other keys on to the parent
// components; the handled ones return true even when the stack is empty and nothing happens.
bool DrumEditorComponent::keyPressed (const juce::KeyPress& key)
{
    const auto mods = key.getModifiers();
    if (!(mods.isCommandDown() || mods.isCtrlDown()))
        return false;

    // The key code is compared, not the typed character, which Ctrl can turn into a control code.
    const auto c = juce::CharacterFunctions::toUpperCase ((juce::juce_wchar)key.getKeyCode());
    if (c == 'Z')
    {
        if (mods.isShiftDown())
            redo();
        else
            undo();
        return true;
    }
    if (c == 'Y')
    {
        redo();
        return true;
    }
    return false;
}

void DrumEditorComponent::paint (juce::Graphics& g)
{
    g.fillAll (juce::Colour (0xff0b0c10));
}

// Shares out the height from the top, so a small window shrinks the lowest parts first. At 500
// high, the margin takes 5, the three strips 20, 20 and 25 and the gap 8, so the lanes start at 78
// and get 422. At 30 high, 25 remain after the margin: the strips get 20, 5 and 0, and the lanes
// nothing.
void DrumEditorComponent::resized()
{
    const int W = getWidth(), H = getHeight();
    const int m = juce::jmin (H, 5), r = H - m;
    // The rulers and the overview leave out the scroll bar's width, as the lanes do, so that a
    // given time falls at the same x in all of them.
    const int lw = juce::jmax (0, W - laneViewport.getScrollBarThickness());

    // Seconds ruler, overview and bar ruler stacked above the lanes.
    const int h1 = juce::jmax (0, juce::jmin (r, 20));
    const int h2 = juce::jmax (0, juce::jmin (r - 20, 20));
    const int h3 = juce::jmax (0, juce::jmin (r - h1 - h2, 25));
    secondsRuler.setBounds (0, m, lw, h1);
    overviewBar.setBounds (0, m + h1, lw, h2);
    timelineRuler.setBounds (0, m + h1 + h2, lw, h3);

    const int a = juce::jmin (r, 65), b = juce::jmin (r - a, 8);
    laneViewport.setBounds (0, m + a + b, W, r - a - b);

    // A lane is 200 pixels high (its header controls need 184) with an
    // 8-pixel gap below it, in step-sequencer row order.
    constexpr int laneHeight = 200, lanePitch = 208;
    // The pitch includes the gap, so row 2 starts at 416 and the last lane has 8 pixels below it
    // as well.
    laneContainer.setSize (lw, lanePitch * tamril::drums::numInstruments);
    for (auto row : tamril::drums::allOf<tamril::drums::SequencerRow>)
        if (auto* lane = lanes[tamril::drums::indexOf (tamril::drums::rowToLane[row])])
            lane->setBounds (0, tamril::drums::indexOf (row) * lanePitch, lw, laneHeight);
}
