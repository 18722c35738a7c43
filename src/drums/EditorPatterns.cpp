// The pattern panel of the AI SUMMARY tab: the extracted patterns per
// pattern length, the one shown in the step grid, its grid history, the
// row toggles and the two previews (the step sequencer, or the song looped
// over the pattern's bars). The tick and grid rules are plain functions in
// PatternGrid; this file only ties them to the controls and the processor.

#include "editor/PluginEditor.h"
#include "app/PluginProcessor.h"
#include "drums/DrumInstruments.h"
#include "drums/PatternGrid.h"

namespace
{
using namespace tamril::drums;
using Editor = VexlorAudioProcessorEditor;
using Pattern = DrumEditorComponent::ArchetypePattern;

// Combo id 2 is the 8/4 choice and gives 2 bars; other ids, including the 0 JUCE reports with
// nothing selected, count as 1.
int comboBars (const Editor& e)
{
    return e.timeSignatureCombo.getSelectedId() == 2 ? 2 : 1;
}

// The result points into currentPatterns, so it must not be kept across an assignment to that
// list. It is null when the index lies outside the list, as with an empty one.
const Pattern* shownPattern (const Editor& e)
{
    if (!juce::isPositiveAndBelow (e.currentPatternIndex, (int)e.currentPatterns.size()))
        return nullptr;
    return &e.currentPatterns[(size_t)e.currentPatternIndex];
}

// A row whose instrument the song has no sample of; only when the extractor
// can tell.
bool rowLacksSample (const Editor& e, SequencerRow row)
{
    // With no callback set this is false, so no row is muted for want of a sample. The shaker is
    // excluded as well, and callers that must silence it test for it themselves.
    const auto& ask = e.sampleExtractor.hasSampleForInstrument;
    return row != rowShaker && ask != nullptr && !ask (kSeqInstNames[row]);
}

void warn (const juce::String& title, const juce::String& message)
{
    tamril::platform::PlatformServices::get().showNotice (tamril::platform::PlatformServices::Icon::warning, title, message);
}

// The song's transport position in seconds (0 without a rate).
double transportSeconds (const Editor& e)
{
    // The first stem's transport stands for the whole song.
    const double rate = e.audioProcessor.getSampleRate();
    return rate > 0.0 ? (double)e.audioProcessor.stemTransports[0].getNextReadPosition() / rate : 0.0;
}
} // namespace

//==============================================================================
// Patterns in, pattern shown.

void VexlorAudioProcessorEditor::handlePatternsExtracted (const std::vector<DrumEditorComponent::ArchetypePattern>& patterns)
{
    // The pattern length the drum editor extracted for: 1 = 4/4, 2 = 8/4.
    const int key = drumEditor.patternBars;
    const auto cached = patternCache.find (key);
    // handleTimeSignatureChanged raises the guard around updateArchetypes, so patterns arriving in
    // that span do not wipe the other length's cached list or its histories. User edits protect
    // them in the same way.
    const bool keepEdits = patternRecalcGuard || patternsUserEdited;

    // An empty cached list counts as none, so a length that once had no patterns can still be
    // filled.
    if (keepEdits && cached != patternCache.end() && !cached->second.empty())
    {
        currentPatterns = cached->second;
    }
    else
    {
        // Fresh patterns without a reason to keep the old ones replace them
        // all, with every grid history.
        if (!keepEdits)
        {
            // Histories are keyed by length and index, so old stacks would otherwise attach
            // themselves to new patterns that happen to sit at the same index.
            patternCache.clear();
            patternUndoStacks.clear();
            patternUndoPositions.clear();
        }
        // When edits are kept but this length has no cached list yet, just its own entry is filled
        // and the other length stays as it was.
        patternCache[key] = patterns;
        currentPatterns = patterns;
    }

    currentPatternIndex = clampPatternIndex (currentPatternIndex, (int)currentPatterns.size());
    updatePatternUI();
}

// Loads the shown pattern into sequencerGrid and overwrites what was there. Callers that switch
// patterns therefore run saveCurrentPatternToCache first, while the grid still belongs to the old
// index.
void VexlorAudioProcessorEditor::updatePatternUI()
{
    // Cleared before the count is tested, so an empty list leaves a blank grid instead of the last
    // pattern's hits.
    sequencerGrid = {};
    const int count = (int)currentPatterns.size();

    if (count == 0)
    {
        patternInfoLabel.setText ("No patterns found", juce::dontSendNotification);
        repaint();
        return;
    }

    currentPatternIndex = clampPatternIndex (currentPatternIndex, count);
    const auto& pattern = currentPatterns[(size_t)currentPatternIndex];
    sequencerGrid = gridFromPattern (pattern);
    patternInfoLabel.setText (patternCaption (pattern, currentPatternIndex, count), juce::dontSendNotification);

    // The pattern's own history, where it was left; a pattern seen for the
    // first time starts one with the grid just loaded.
    const auto key = currentPatternHistoryKey();
    // The grid comes from the pattern itself; the stored stack is fetched just so that undo and
    // redo can go on from where they stopped.
    if (auto it = patternUndoStacks.find (key); it != patternUndoStacks.end() && !it->second.empty())
    {
        patternUndoStack = it->second;
        const int last = (int)patternUndoStack.size() - 1;
        const auto pos = patternUndoPositions.find (key);
        // A stored position is clamped to the stack. With 4 states and position 2, the index is 2
        // and both buttons are enabled; without a stored position the newest state is taken.
        patternUndoIndex = pos == patternUndoPositions.end() ? last : juce::jlimit (0, last, pos->second);
        refreshPatternUndoButtons();
    }
    else
    {
        patternUndoStack.clear();
        // With -1 pushPatternState skips its redo cut and ends at index 0 of a stack of one, which
        // leaves both undo and redo disabled.
        patternUndoIndex = -1;
        pushPatternState();
    }

    // Runs whether or not a preview plays, so the processor holds the shown pattern. Cell edits
    // made while stopped reach it when the sequencer preview starts, which calls this again.
    applySequencerPatternWithMutes();

    // The AUDIO preview follows to the shown pattern's bars.
    if (sequencerPlayButton.activeState && !sequencerPreviewPlaying && pattern.firstBarEnd > pattern.firstBarStart)
        movePatternAudioLoop (pattern);

    repaint();
}

// Moves the visible range, the trim range and the loop to the pattern's bars. updatePatternUI
// calls it when the play button is active without the sequencer running, which is how a preview
// through the song is recognised.
void VexlorAudioProcessorEditor::movePatternAudioLoop (const DrumEditorComponent::ArchetypePattern& pattern)
{
    const double start = pattern.firstBarStart, end = pattern.firstBarEnd;
    visibleStart = trimStart = start;
    visibleEnd = trimEnd = end;
    // Looping is asked for when the bars span more than 50 ms: 8.0 to 10.0 s gives true, 8.0 to
    // 8.04 s gives false.
    audioProcessor.setLoopRegion (end > start + 0.05, start, end);
    const double now = transportSeconds (*this);
    // The end is exclusive. With bars from 8.0 to 10.0 s, a position of 9.2 s plays on without a
    // jump, while 10.0 s goes back to 8.0 s.
    if (now < start || now >= end)
    {
        playheadSeconds = start;
        audioProcessor.setPlaybackPosition (start);
    }
}

// Writes the grid back into the shown pattern and stores the whole list under its length. It must
// run before currentPatternIndex or currentPatterns changes, or the grid would land in the wrong
// pattern.
void VexlorAudioProcessorEditor::saveCurrentPatternToCache()
{
    if (currentPatterns.empty() || !juce::isPositiveAndBelow (currentPatternIndex, (int)currentPatterns.size()))
        return;

    auto& pattern = currentPatterns[(size_t)currentPatternIndex];
    // A pattern that does not know its length takes the one chosen now,
    // without recording it.
    const int bars = pattern.timeSigBars >= 1 ? pattern.timeSigBars : comboBars (*this);
    writeGridIntoPattern (sequencerGrid, bars, pattern);
    // The key is the pattern's own length where it has one, not the combo's. When the length is
    // being changed the combo already holds the new choice, while the list being saved still
    // belongs to the old one.
    patternCache[bars] = currentPatterns;
}

void VexlorAudioProcessorEditor::applySequencerPatternWithMutes()
{
    // Rows without a sample fall silent; only here are mutes set, never
    // cleared.
    for (auto r : allOf<SequencerRow>)
        if (r == rowShaker || rowLacksSample (*this, r))
            sequencerLaneMutes[r] = true;

    // Muted rows stay empty in this copy alone. sequencerGrid keeps their hits, so unmuting a row
    // brings them back.
    VexlorAudioProcessor::SequencerPattern hits{};
    for (auto r : allOf<SequencerRow>)
        if (!sequencerLaneMutes[r])
            hits[r] = sequencerGrid[r];

    // The processor looks the rows' one-shots up and swaps them in with the
    // grid under its sequencer lock.
    audioProcessor.setSequencerPattern (hits);
    // This renders pad audio before it takes the sequencer lock, so a call costs more than handing
    // over a grid.
    syncRawVersionsToSequencer (-1);
}

std::array<SequencerRow, 9> VexlorAudioProcessorEditor::getPatternRowDisplayOrder() const
{
    std::array<SequencerRow, 9> order{};
    // Without the callback there is nothing to sort by, so the rows keep their enum order.
    if (sampleExtractor.hasSampleForInstrument == nullptr)
    {
        for (auto r : allOf<SequencerRow>)
            order[(size_t)indexOf (r)] = r;
        return order;
    }

    // Rows that can sound first, then the silent ones, the shaker last.
    int n = 0;
    // Pass 0 takes the rows with a sample and pass 1 those without, each in enum order. If row 2
    // alone lacks one, it moves behind all the others except the shaker. The callback must answer
    // alike in both passes, or a row would appear twice or be left out.
    for (int pass = 0; pass < 2; ++pass)
        for (auto r : allOf<SequencerRow>)
            if (r != rowShaker && rowLacksSample (*this, r) == (pass == 1))
                order[(size_t)n++] = r;
    order[(size_t)n] = rowShaker;
    return order;
}

//==============================================================================
// Grid history.

PatternHistoryKey VexlorAudioProcessorEditor::currentPatternHistoryKey() const
{
    // Length and index together form the key, so the first 4/4 pattern and the first 8/4 pattern
    // have separate histories. With nothing shown, the combo supplies the length.
    const auto* p = shownPattern (*this);
    return {p != nullptr ? p->timeSigBars : comboBars (*this), currentPatternIndex};
}

void VexlorAudioProcessorEditor::refreshPatternUndoButtons()
{
    // Index 0 is the oldest state and has nothing to undo; the last index has nothing to redo. In
    // a stack of 3, index 1 enables both.
    patternUndoButton.setEnabled (patternUndoIndex > 0);
    patternRedoButton.setEnabled (patternUndoIndex < (int)patternUndoStack.size() - 1);
    patternUndoButton.repaint();
    patternRedoButton.repaint();
}

// Records sequencerGrid as it is after an edit, so the state at patternUndoIndex is the grid on
// show. It must be called after the grid has changed, not before.
void VexlorAudioProcessorEditor::pushPatternState()
{
    // A new edit after some undo steps drops the states that could have been redone. With 5 states
    // and index 2, states 3 and 4 go and the new grid becomes state 3.
    if (patternUndoIndex >= 0 && patternUndoIndex < (int)patternUndoStack.size() - 1)
        patternUndoStack.erase (patternUndoStack.begin() + (patternUndoIndex + 1), patternUndoStack.end());
    patternUndoStack.push_back (sequencerGrid);
    patternUndoIndex = (int)patternUndoStack.size() - 1;

    const auto key = currentPatternHistoryKey();
    // The working stack is copied back at once, because updatePatternUI reloads it from this map
    // when the pattern is shown again.
    patternUndoStacks[key] = patternUndoStack;
    patternUndoPositions[key] = patternUndoIndex;
    refreshPatternUndoButtons();
}

void VexlorAudioProcessorEditor::undoPattern()
{
    // Index 0 holds the grid the history started with, so there is nothing below it to return to.
    // An index past the stack or an empty stack is refused too.
    if (patternUndoIndex <= 0 || patternUndoIndex > (int)patternUndoStack.size() - 1)
        return;
    sequencerGrid = patternUndoStack[(size_t)--patternUndoIndex];
    // Undo leaves the stack itself unchanged, so storing the new position is enough.
    patternUndoPositions[currentPatternHistoryKey()] = patternUndoIndex;

    // An undone grid counts as an edit, so a later extraction keeps the cached patterns instead of
    // replacing them.
    patternsUserEdited = true;
    // The pattern must receive the restored grid as well, since updatePatternUI reads the grid
    // from the pattern and not from the history.
    saveCurrentPatternToCache();
    markSessionEdited();
    if (sequencerPreviewPlaying)
        applySequencerPatternWithMutes();
    repaint();
    refreshPatternUndoButtons();
}

void VexlorAudioProcessorEditor::redoPattern()
{
    // The mirror of undoPattern: it stops at the newest state. Nothing can be redone after a fresh
    // edit, because pushPatternState leaves the index on the last entry.
    if (patternUndoIndex < 0 || patternUndoIndex >= (int)patternUndoStack.size() - 1)
        return;
    sequencerGrid = patternUndoStack[(size_t)++patternUndoIndex];
    patternUndoPositions[currentPatternHistoryKey()] = patternUndoIndex;

    patternsUserEdited = true;
    saveCurrentPatternToCache();
    markSessionEdited();
    if (sequencerPreviewPlaying)
        applySequencerPatternWithMutes();
    repaint();
    refreshPatternUndoButtons();
}

//==============================================================================
// Cells and rows.

bool VexlorAudioProcessorEditor::refusePatternRowWithoutSample (SequencerRow row)
{
    // Returns true when the row is refused, and then has also muted it, switched its button off
    // and shown a notice. Callers must stop at true.
    const bool shaker = row == rowShaker;
    if (!shaker && !rowLacksSample (*this, row))
        return false;
    sequencerLaneMutes[row] = true;
    // No notification is sent, so resetting the button does not set off its click handling again.
    sequencerLaneButtons[row].setToggleState (false, juce::dontSendNotification);
    if (shaker)
        warn ("Shaker", "Currently Unavailable");
    else
        warn (sequencerLaneButtons[row].getButtonText(), "No sample detected for this instrument in this song.");
    return true;
}

void VexlorAudioProcessorEditor::editPatternCell (SequencerRow row, int column, bool leftButton, bool rightButton)
{
    // A row without a sample brings up the notice, while a row the user muted ignores the click
    // silently.
    if (refusePatternRowWithoutSample (row) || sequencerLaneMutes[row])
        return;

    activePlayButton = &sequencerPlayButton;
    // The page is limited to the shown pattern's pages, so a page left over
    // from an 8/4 pattern cannot reach past a 4/4 one.
    const auto* p = shownPattern (*this);
    const int bars = p != nullptr && p->timeSigBars >= 1 ? p->timeSigBars : comboBars (*this);
    auto& cell = sequencerGrid[row][(size_t)stepForColumn (drumEditor.currentPage, column, bars)];
    cell = nextCellCount (cell, leftButton, rightButton);

    repaint();
    if (sequencerPreviewPlaying)
        applySequencerPatternWithMutes();
    patternsUserEdited = true;
    // The changed grid goes into the history first and then into the pattern. Both use
    // currentPatternIndex, so the index must not change in between.
    pushPatternState();
    saveCurrentPatternToCache();
    markSessionEdited();
}

void VexlorAudioProcessorEditor::toggleSequencerRow (int row)
{
    // The row arrives as a plain int, so it is checked before being turned into a SequencerRow.
    if (!juce::isPositiveAndBelow (row, numInstruments))
        return;
    const auto r = orderAt<SequencerRow> (row);
    if (refusePatternRowWithoutSample (r))
        return;

    activePlayButton = &sequencerPlayButton;
    // A lit button means the row is heard, so the mute is its inverse. Mutes are not part of the
    // grid history, and undo does not bring them back.
    sequencerLaneMutes[r] = !sequencerLaneButtons[r].getToggleState();
    markSessionEdited();
    if (sequencerPreviewPlaying)
        applySequencerPatternWithMutes();
    repaint();
}

void VexlorAudioProcessorEditor::selectPatternPage (int page)
{
    activePlayButton = &sequencerPlayButton;
    // The page decides which steps editPatternCell reaches through stepForColumn; the grid and its
    // history stay as they are.
    drumEditor.setCurrentPage (page);
    markSessionEdited();
    repaint();
}

//==============================================================================
// Choosing the pattern and its length.

void VexlorAudioProcessorEditor::showPreviousPattern()
{
    activePlayButton = &sequencerPlayButton;
    const int count = (int)currentPatterns.size();
    if (count == 0)
        return;
    // Saved before the index moves, because updatePatternUI then replaces the grid with the next
    // pattern's.
    saveCurrentPatternToCache();
    // Wraps round at the start: from index 0 of 5 patterns it goes to 4.
    currentPatternIndex = currentPatternIndex <= 0 ? count - 1 : currentPatternIndex - 1;
    updatePatternUI();
    markSessionEdited();
}

void VexlorAudioProcessorEditor::showNextPattern()
{
    activePlayButton = &sequencerPlayButton;
    const int count = (int)currentPatterns.size();
    if (count == 0)
        return;
    saveCurrentPatternToCache();
    // Wraps round at the end: from index 4 of 5 patterns it goes to 0.
    currentPatternIndex = currentPatternIndex + 1 >= count ? 0 : currentPatternIndex + 1;
    updatePatternUI();
    markSessionEdited();
}

void VexlorAudioProcessorEditor::handleTimeSignatureChanged()
{
    activePlayButton = &sequencerPlayButton;
    // Must come first, while currentPatterns still holds the list of the old length that the grid
    // belongs to.
    saveCurrentPatternToCache();

    const bool eight = timeSignatureCombo.getSelectedId() == 2;
    const int bars = eight ? 2 : 1;
    patternPage1Button.setEnabled (eight);
    patternPage2Button.setEnabled (eight);
    if (!eight)
    {
        patternPage1Button.setToggleState (true, juce::dontSendNotification);
        // A 4/4 pattern has a single page, so a view left on the second page is brought back to
        // the first.
        drumEditor.setCurrentPage (0);
    }

    {
        // The setter restores the previous value at the end of this block, so extractions after it
        // follow the normal rule again.
        const juce::ScopedValueSetter<bool> guard (patternRecalcGuard, true);
        drumEditor.updateArchetypes (bars);
    }

    // No hit to extract from leaves the other length's list on show.
    if (currentPatterns.empty() || currentPatterns.front().timeSigBars != bars)
    {
        const auto cached = patternCache.find (bars);
        // A length with no cached list shows an empty one, and updatePatternUI then reports that
        // no patterns were found.
        currentPatterns = cached != patternCache.end() ? cached->second : std::vector<Pattern>{};
        currentPatternIndex = 0;
        updatePatternUI();
    }

    // The hand-over takes the sequencer lock and wraps the position into the
    // new length.
    audioProcessor.setSequencerLength (16 * bars);
    if (sequencerPreviewPlaying)
    {
        // Read after setSequencerLength, so the step already lies within the new length.
        sequencerCurrentStep = (int)audioProcessor.sequencerPosition.load();
        if (eight)
        {
            // Steps 0 to 15 are on the first page and 16 to 31 on the second, so step 20 turns to
            // page 1.
            const int page = sequencerCurrentStep >= 16 ? 1 : 0;
            drumEditor.setCurrentPage (page);
            patternPage1Button.setToggleState (page == 0, juce::dontSendNotification);
            patternPage2Button.setToggleState (page == 1, juce::dontSendNotification);
        }
    }

    markSessionEdited();
    updateUIState();
    repaint();
}

//==============================================================================
// Previews.

void VexlorAudioProcessorEditor::toggleSequencerPreview()
{
    activePlayButton = &sequencerPlayButton;
    if (currentPatterns.empty())
        return;

    // The two modes keep their running state in different places: the song preview in the play
    // button's activeState, the sequencer preview in sequencerPreviewPlaying.
    if (audioModeButton.getToggleState())
    {
        // The song itself, looped over the pattern's bars.
        sequencerPreviewPlaying = false;
        const bool start = !sequencerPlayButton.activeState;
        sequencerPlayButton.activeState = start;
        songPlaying = start;
        playButton.activeState = start;
        if (!start)
        {
            audioProcessor.setPlaybackState (false);
            sequencerCurrentStep = -1;
        }
        else
        {
            const auto& p = currentPatterns[(size_t)clampPatternIndex (currentPatternIndex, (int)currentPatterns.size())];
            visibleStart = trimStart = p.firstBarStart;
            visibleEnd = trimEnd = p.firstBarEnd;
            audioProcessor.setLoopRegion (p.firstBarEnd > p.firstBarStart + 0.05, p.firstBarStart, p.firstBarEnd);
            // Loop and position are set before playback starts, so the song does not sound from
            // its old position first.
            audioProcessor.setPlaybackPosition (p.firstBarStart);
            audioProcessor.setPlaybackState (true);
            repeatButton.activeState = true;
            repeatButton.repaint();
        }
    }
    else
    {
        const bool start = !sequencerPreviewPlaying;
        sequencerPreviewPlaying = start;
        sequencerPlayButton.activeState = start;
        if (!start)
        {
            audioProcessor.setSequencerPlaying (false);
            sequencerCurrentStep = -1;
        }
        else
        {
            // The song is stopped before the sequencer starts, so the two do not sound together.
            audioProcessor.setPlaybackState (false);
            songPlaying = false;
            playButton.activeState = false;
            // Grid, mutes and one-shots are handed over before the sequencer runs, which also
            // picks up edits made while it was stopped.
            applySequencerPatternWithMutes();
            audioProcessor.setSequencerPlaying (true);
        }
    }

    sequencerPlayButton.repaint();
    playButton.repaint();
    repaint();
}

void VexlorAudioProcessorEditor::selectMidiPreview()
{
    activePlayButton = &sequencerPlayButton;
    // A preview running through the song goes on as the sequencer.
    const bool playing = sequencerPlayButton.activeState;
    // The play button's state was read above and is left alone: a running preview only changes its
    // source, and a stopped one stays stopped.
    audioProcessor.setPlaybackState (false);
    songPlaying = false;
    playButton.activeState = false;
    sequencerPreviewPlaying = playing;
    if (playing)
    {
        applySequencerPatternWithMutes();
        audioProcessor.setSequencerPlaying (true);
    }
    else
    {
        audioProcessor.setSequencerPlaying (false);
        sequencerCurrentStep = -1;
    }
    playButton.repaint();
    repaint();
}

void VexlorAudioProcessorEditor::jumpToEditor()
{
    // Through the tab buttons' own clicks, so the whole switch runs.
    editorTabButton.triggerClick();
    drumsMidiTabButton.triggerClick();

    if (const auto* p = shownPattern (*this))
    {
        const auto& grid = drumEditor.gridMapper;
        const double b0 = grid.timeToBeat (p->firstBarStart);
        const double beats = grid.timeToBeat (p->firstBarEnd) - b0;
        // The combo id follows the pattern's length in beats, with some slack above the round
        // sizes: 4 beats give id 1, 8 give id 2, 16 give id 3 and anything above 20 gives id 4.
        drumEditor.rangeCombo.setSelectedId (beats <= 5.0 ? 1 : beats <= 10.0 ? 2
                                                            : beats <= 20.0   ? 3
                                                                              : 4,
                                             juce::dontSendNotification);
        // The start is rounded to a whole beat and kept at 0 or above: 16.02 gives 16, 2.5 gives 2
        // and -0.6 gives 0.
        drumEditor.rangeBeatIndex = juce::jmax (0, (int)std::nearbyint (b0)); // halves to even
        // The combo was set without a notification, so the view is updated by hand here, before
        // the range's seconds are read below.
        drumEditor.updateMeasureView();
        drumEditor.setPlayheadPosition (drumEditor.rangeStartSeconds);
        visibleStart = drumEditor.rangeStartSeconds;
        visibleEnd = drumEditor.rangeEndSeconds;
        audioProcessor.setPlaybackPosition (drumEditor.rangeStartSeconds);
    }
    repaint();
}
