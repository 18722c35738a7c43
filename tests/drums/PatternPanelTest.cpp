// The main window's pattern panel: patterns in from the drum editor, the
// shown pattern in the step grid and the processor's sequencer, cell edits
// with per-pattern grid histories, the pattern length and the previews.

#include "app/PluginProcessor.h"
#include "drums/DrumInstruments.h"
#include "editor/AppState.h"
#include "support/EditorSupport.h"
#include "support/FakePlatformServices.h"
#include "support/MouseEvents.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

using namespace tamril::drums;
using Pattern = DrumEditorComponent::ArchetypePattern;

namespace
{
Pattern makePattern (int firstBar, double start, double end, std::vector<int> kicks, int bars = 1)
{
    Pattern p;
    p.lanes[laneKick] = std::move (kicks);
    p.lanes[laneSnare] = {960, 2880};
    p.barCount = 4;
    p.firstBarIndex = firstBar;
    p.firstBarStart = start;
    p.firstBarEnd = end;
    p.timeSigBars = bars;
    return p;
}

class PatternPanel : public ::testing::Test
{
protected:
    PatternPanel()
    {
        ed = tamril::test::makeEditor (processor);
        ed->stopTimer();
        ed->appState = AppState::results;
        // Every row has a sample unless a test says otherwise.
        ed->sampleExtractor.hasSampleForInstrument = [this] (const juce::String& name)
        { return !missing.contains (name); };
    }

    void showThree()
    {
        ed->handlePatternsExtracted ({makePattern (1, 0.0, 2.0, {0}), makePattern (5, 12.4, 14.6, {0, 60, 120, 180, 200}),
                                      makePattern (9, 16.0, 18.0, {1920})});
    }

    // Draws the step grid, which records where its cells lie.
    void paintGrid()
    {
        juce::Image image (juce::Image::ARGB, ed->getWidth(), ed->getHeight(), true);
        juce::Graphics g (image);
        ed->paintStepGrid (g);
    }

    juce::Point<float> cellCentre (SequencerRow r, int column) const
    {
        return ed->sequencerCellAreas[r][(size_t)column].getCentre();
    }

    tamril::test::ScopedTestHome home;
    tamril::test::ScopedFakePlatformServices services;
    VexlorAudioProcessor processor;
    std::unique_ptr<VexlorAudioProcessorEditor> ed;
    juce::StringArray missing;
};
} // namespace

TEST_F (PatternPanel, AnEmptyListShowsNoPatternsAndSendsNothing)
{
    VexlorAudioProcessor::SequencerPattern marker{};
    marker[rowKick][3] = 2;
    processor.setSequencerPattern (marker);

    ed->handlePatternsExtracted ({});
    EXPECT_EQ (ed->patternInfoLabel.getText(), "No patterns found");
    EXPECT_EQ (ed->sequencerGrid, VexlorAudioProcessorEditor::SequencerGrid{});
    EXPECT_EQ (processor.sequencerHits, marker);

    ed->showNextPattern();
    ed->toggleSequencerPreview();
    EXPECT_EQ (ed->currentPatternIndex, 0);
    EXPECT_FALSE (ed->sequencerPreviewPlaying);
    EXPECT_FALSE (processor.sequencerPlaying.load());
}

TEST_F (PatternPanel, TheShownPatternFillsCaptionGridAndSequencer)
{
    missing.add ("Clap");
    ed->currentPatternIndex = 1;
    showThree();
    ed->currentPatterns[1].lanes[laneClap] = {0};
    ed->updatePatternUI();

    EXPECT_EQ (ed->patternInfoLabel.getText(), "2/3 | Bar 5 (0:12 - 0:14)");
    EXPECT_EQ (ed->sequencerGrid[rowKick][0], 4); // ticks 0, 60, 120, 180, 200
    EXPECT_EQ (ed->sequencerGrid[rowSnare][4], 1);
    EXPECT_EQ (ed->sequencerGrid[rowClap][0], 1);

    // The processor gets the grid with the rows that cannot sound emptied.
    EXPECT_EQ (processor.sequencerHits[rowKick][0], 4);
    EXPECT_EQ (processor.sequencerHits[rowSnare][12], 1);
    EXPECT_EQ (processor.sequencerHits[rowClap][0], 0);
    EXPECT_TRUE (ed->sequencerLaneMutes[rowClap]);
    EXPECT_TRUE (ed->sequencerLaneMutes[rowShaker]);

    // Next on the last pattern shows the first, Prev on the first the last.
    ed->showNextPattern();
    ed->showNextPattern();
    EXPECT_EQ (ed->currentPatternIndex, 0);
    ed->showPreviousPattern();
    EXPECT_EQ (ed->currentPatternIndex, 2);
    EXPECT_TRUE (ed->patternInfoLabel.getText().startsWith ("3/3 | Bar 9"));
}

// Prev and Next stay enabled whatever the number of patterns; with none they
// do nothing. Before, they were disabled for fewer than two patterns.
TEST_F (PatternPanel, PrevAndNextStayEnabled)
{
    for (size_t count : {0, 1, 3})
    {
        SCOPED_TRACE (count);
        std::vector<Pattern> patterns;
        for (size_t i = 0; i < count; ++i)
            patterns.push_back (makePattern (1 + 4 * (int)i, 2.0 * i, 2.0 * i + 2.0, {0}));
        ed->handlePatternsExtracted (patterns);
        EXPECT_TRUE (ed->patternPrevButton.isEnabled());
        EXPECT_TRUE (ed->patternNextButton.isEnabled());
    }

    // Next on the only pattern shows it again.
    ed->handlePatternsExtracted ({makePattern (1, 0.0, 2.0, {0})});
    ed->showNextPattern();
    EXPECT_EQ (ed->currentPatternIndex, 0);
    EXPECT_EQ (ed->patternInfoLabel.getText(), "1/1 | Bar 1 (0:00 - 0:02)");
}

// Without a sample-availability callback every row but the shaker can be
// used. Before, every row counted as one without a sample and was switched off.
TEST_F (PatternPanel, WithoutAnAvailabilityCallbackEveryRowButTheShakerIsUsable)
{
    ed->sampleExtractor.hasSampleForInstrument = nullptr;
    ed->sequencerLaneMutes[rowKick] = true;
    ed->sequencerLaneButtons[rowKick].setToggleState (false, juce::dontSendNotification);

    // Keeping the user's choices: the kick stays switched off, but usable.
    ed->updatePatternChannelAvailability (false);
    EXPECT_TRUE (ed->sequencerLaneMutes[rowKick]);
    EXPECT_TRUE (ed->sequencerLaneButtons[rowKick].getClickingTogglesState());

    ed->updatePatternChannelAvailability (true);
    for (auto r : allOf<SequencerRow>)
    {
        SCOPED_TRACE (kSeqInstNames[r]);
        const bool shaker = r == rowShaker;
        auto& b = ed->sequencerLaneButtons[r];
        EXPECT_EQ (ed->sequencerLaneMutes[r], shaker);
        EXPECT_EQ (b.getToggleState(), !shaker);
        EXPECT_EQ (b.getClickingTogglesState(), !shaker);
        EXPECT_EQ (b.getTooltip(), shaker ? "Currently Unavailable" : "");
    }
}

// A new drum editor range on the EDITOR & EXPORT tab moves the lanes'
// playhead to its start; on the other tabs it stays. Before, only the song
// moved and the lanes showed the old playhead.
TEST_F (PatternPanel, ANewDrumEditorRangeMovesItsPlayheadOnTheEditorTab)
{
    auto& d = ed->drumEditor;
    d.setGridInfo (120.0, 30.0, 0.0, nullptr);
    struct Case
    {
        int state;
        VexlorAudioProcessorEditor::ActiveTab tab;
        bool moves;
    };
    const Case cases[] = {
        {AppState::results, VexlorAudioProcessorEditor::editorExportTab, true},
        {AppState::results, VexlorAudioProcessorEditor::aiSummaryTab, false},
        {AppState::results, VexlorAudioProcessorEditor::sampleExtractorTab, false},
        {AppState::fileLoaded, VexlorAudioProcessorEditor::editorExportTab, true}, // the tab alone decides
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (juce::String (c.state) + " " + juce::String ((int)c.tab));
        d.setPlayheadPosition (1.5);
        ed->appState = c.state;
        ed->activeTab = c.tab;
        d.onViewRangeChanged (4.0, 6.0);
        for (auto* lane : d.lanes)
            EXPECT_DOUBLE_EQ (lane->playheadSeconds, c.moves ? 4.0 : 1.5) << lane->laneName;
        EXPECT_DOUBLE_EQ (d.timelineRuler.playheadTime, c.moves ? 4.0 : 1.5);
    }
}

TEST_F (PatternPanel, CellClicksCycleSaveAndRecordHistory)
{
    showThree();
    for (int expected : {1, 2, 3, 4, 1})
    {
        ed->editPatternCell (rowHiHats, 5, true, false);
        EXPECT_EQ (ed->sequencerGrid[rowHiHats][5], expected);
    }
    ed->editPatternCell (rowHiHats, 5, false, true);
    EXPECT_EQ (ed->sequencerGrid[rowHiHats][5], 0);
    EXPECT_TRUE (ed->patternsUserEdited);
    EXPECT_EQ (ed->patternUndoStack.size(), 7u);

    // Each edit is written back into the shown pattern and the cache.
    ed->editPatternCell (rowHiHats, 5, true, false);
    ed->editPatternCell (rowHiHats, 5, true, false);
    ed->editPatternCell (rowHiHats, 5, true, false);
    EXPECT_EQ (ed->patternCache[1][0].lanes[laneHiHats], (std::vector<int>{1200, 1280, 1360}));

    // Three edits, two undos, a new edit: the undone steps are gone.
    ed->undoPattern();
    ed->undoPattern();
    EXPECT_EQ (ed->sequencerGrid[rowHiHats][5], 1);
    EXPECT_TRUE (ed->patternRedoButton.isEnabled());
    ed->editPatternCell (rowKick, 2, true, false);
    EXPECT_EQ (ed->patternUndoStack.size(), 9u);
    EXPECT_FALSE (ed->patternRedoButton.isEnabled());

    // The shaker row and a row switched off take no edit and no step.
    auto& fake = services.get();
    const auto before = ed->sequencerGrid;
    ed->editPatternCell (rowShaker, 0, true, false);
    ASSERT_NE (fake.lastOf (tamril::test::FakePlatformServices::Kind::notice), nullptr);
    EXPECT_EQ (fake.lastOf (tamril::test::FakePlatformServices::Kind::notice)->message, "Currently Unavailable");
    ed->sequencerLaneButtons[rowRide].setToggleState (false, juce::dontSendNotification);
    ed->toggleSequencerRow (indexOf (rowRide));
    ed->editPatternCell (rowRide, 0, true, false);
    EXPECT_EQ (ed->sequencerGrid, before);
    EXPECT_EQ (ed->patternUndoStack.size(), 9u);
}

TEST_F (PatternPanel, EachPatternKeepsItsOwnHistory)
{
    showThree();
    EXPECT_FALSE (ed->patternUndoButton.isEnabled()); // a new pattern: one step
    EXPECT_FALSE (ed->patternRedoButton.isEnabled());
    ed->editPatternCell (rowKick, 1, true, false);
    const auto afterFirst = ed->sequencerGrid;
    ed->editPatternCell (rowKick, 2, true, false);

    ed->showNextPattern();
    EXPECT_EQ (ed->patternUndoIndex, 0);
    EXPECT_FALSE (ed->patternUndoButton.isEnabled());
    ed->editPatternCell (rowSnare, 7, true, false);

    ed->showPreviousPattern();
    EXPECT_EQ (ed->patternUndoIndex, 2);
    EXPECT_TRUE (ed->patternUndoButton.isEnabled());
    EXPECT_EQ (ed->sequencerGrid[rowKick][2], 1); // the edits were kept in the pattern
    ed->undoPattern();
    EXPECT_EQ (ed->sequencerGrid, afterFirst);

    ed->showNextPattern();
    EXPECT_EQ (ed->patternUndoIndex, 1);
    EXPECT_EQ (ed->sequencerGrid[rowSnare][7], 1);

    // A plain re-extraction after grid edits keeps the edited patterns;
    // one without a reason replaces patterns and histories.
    ed->handlePatternsExtracted ({makePattern (3, 4.0, 6.0, {0})});
    EXPECT_EQ (ed->currentPatterns.size(), 3u);
    ed->patternsUserEdited = false;
    ed->handlePatternsExtracted ({makePattern (3, 4.0, 6.0, {0})});
    EXPECT_EQ (ed->currentPatterns.size(), 1u);
    EXPECT_EQ (ed->patternUndoStacks.size(), 1u);
    EXPECT_EQ (ed->currentPatternIndex, 0);
}

TEST_F (PatternPanel, EightFourToFourFourWrapsThePlayingStep)
{
    ed->timeSignatureCombo.setSelectedId (2, juce::dontSendNotification);
    ed->drumEditor.patternBars = 2;
    ed->handlePatternsExtracted ({makePattern (1, 0.0, 4.0, {0, 3840}, 2)});
    ed->drumEditor.setCurrentPage (1);
    processor.setSequencerLength (32);
    processor.sequencerPosition = 20.5;
    ed->sequencerPreviewPlaying = true;

    ed->timeSignatureCombo.setSelectedId (1, juce::sendNotificationSync);
    EXPECT_EQ (processor.sequencerLength.load(), 16);
    EXPECT_DOUBLE_EQ (processor.sequencerPosition.load(), 4.5);
    EXPECT_EQ (ed->sequencerCurrentStep, 4);
    EXPECT_EQ (ed->drumEditor.currentPage, 0);
    EXPECT_FALSE (ed->patternPage2Button.isEnabled());
    // No hit in the lanes: nothing of that length to show.
    EXPECT_EQ (ed->patternInfoLabel.getText(), "No patterns found");

    // Back to 8/4: the edited two-bar list returns from the cache.
    ed->timeSignatureCombo.setSelectedId (2, juce::sendNotificationSync);
    ASSERT_EQ (ed->currentPatterns.size(), 1u);
    EXPECT_EQ (ed->currentPatterns[0].timeSigBars, 2);
    EXPECT_EQ (ed->sequencerGrid[rowKick][16], 1);
}

TEST_F (PatternPanel, ClicksEditTheRowDrawnUnderThem)
{
    ed->setSize (1400, 900);
    ed->patternGridArea = {10, 300, 600, 400};
    showThree();
    paintGrid();

    // Left click adds a hit, right click clears the cell.
    ed->mouseDown (tamril::test::press (*ed, cellCentre (rowSnare, 0).x, cellCentre (rowSnare, 0).y));
    EXPECT_EQ (ed->sequencerGrid[rowSnare][0], 1);
    ed->mouseDown (tamril::test::press (*ed, cellCentre (rowSnare, 0).x, cellCentre (rowSnare, 0).y,
                                        juce::ModifierKeys (juce::ModifierKeys::rightButtonModifier)));
    EXPECT_EQ (ed->sequencerGrid[rowSnare][0], 0);
    EXPECT_EQ (ed->activePlayButton, &ed->sequencerPlayButton);

    // The kick loses its sample: it moves below the rows that sound and the
    // snare takes the top row. Before, the cached drawing kept its key and
    // its cell rectangles, so a click on the top row edited the kick.
    const auto topRow = cellCentre (rowKick, 3);
    missing.add ("Kick");
    paintGrid();
    ed->mouseDown (tamril::test::press (*ed, topRow.x, topRow.y));
    EXPECT_EQ (ed->sequencerGrid[rowSnare][3], 1);
    EXPECT_EQ (services.get().count (tamril::test::FakePlatformServices::Kind::notice), 0);
}

TEST_F (PatternPanel, PreviewsAndTheJumpToTheEditor)
{
    showThree();
    ed->toggleSequencerPreview(); // MIDI mode
    EXPECT_TRUE (ed->sequencerPreviewPlaying);
    EXPECT_TRUE (processor.sequencerPlaying.load());
    EXPECT_EQ (processor.sequencerHits[rowKick][0], 1);
    ed->toggleSequencerPreview();
    EXPECT_FALSE (processor.sequencerPlaying.load());
    EXPECT_EQ (ed->sequencerCurrentStep, -1);

    // JUMP TO EDITOR puts the drum editor's range on the pattern's bar.
    ed->drumEditor.setGridInfo (120.0, 30.0, 0.0, nullptr);
    ed->currentPatternIndex = 2; // bar 9, 16 s to 18 s: beats 32 to 36
    ed->updatePatternUI();
    ed->jumpToEditor();
    EXPECT_EQ (ed->drumEditor.rangeCombo.getSelectedId(), 1);
    EXPECT_EQ (ed->drumEditor.rangeBeatIndex, 32);
}

TEST_F (PatternPanel, DrumEditorHitEditsUndoAndRedoRefreshThePanel)
{
    // Four bars at 120 BPM of kick on 1 and snare on 2.
    auto& d = ed->drumEditor;
    d.setGridInfo (120.0, 8.0, 0.0, nullptr);
    auto& kick = *d.lanes[indexOf (laneKick)];
    kick.setPeaks ({0.0, 2.0, 4.0, 6.0});
    d.lanes[indexOf (laneSnare)]->setPeaks ({0.5, 2.5, 4.5, 6.5});
    d.updateArchetypes (1);
    EXPECT_EQ (ed->patternInfoLabel.getText(), "1/1 | Bar 1 (0:00 - 0:02)");
    EXPECT_EQ (ed->sequencerGrid[rowKick][0], 1);
    EXPECT_EQ (ed->sequencerGrid[rowSnare][4], 1);

    // A kick added on beat 3 of bar 1, the way a lane reports it: bar 1 now
    // has a skeleton of its own and the common one is best shown by bar 2.
    const auto addKick = [&] (double t)
    {
        kick.onEditStarted();
        kick.notes.insert (kick.notes.begin() + 1, DrumNote{t, 1, 0.25});
        kick.onEditFinished();
    };
    addKick (1.0);
    EXPECT_EQ (ed->patternInfoLabel.getText(), "1/2 | Bar 2 (0:02 - 0:04)");
    ed->showNextPattern();
    EXPECT_EQ (ed->sequencerGrid[rowKick][8], 1);

    d.undo();
    EXPECT_EQ (ed->patternInfoLabel.getText(), "1/1 | Bar 1 (0:00 - 0:02)");
    EXPECT_EQ (ed->sequencerGrid[rowKick][8], 0);
    d.redo();
    EXPECT_EQ (ed->currentPatterns.size(), 2u);
    d.resetEditorButton.onClick();
    EXPECT_EQ (ed->currentPatterns.size(), 1u);

    // Once the user has edited the grid, hit edits no longer replace it.
    ed->editPatternCell (rowHiHats, 2, true, false);
    addKick (1.0);
    ASSERT_EQ (ed->currentPatterns.size(), 1u);
    EXPECT_EQ (ed->sequencerGrid[rowHiHats][2], 1);
}

TEST_F (PatternPanel, StepGridCellsDashesAndRedrawing)
{
    ed->setSize (1400, 900);
    // 410 high: rows of 38 px, cells of 30, so a dash lies on one pixel row.
    ed->patternGridArea = {10, 300, 600, 410};
    ed->sequencerGrid = {};
    ed->sequencerLaneMutes = {};
    juce::Image image (juce::Image::ARGB, ed->getWidth(), ed->getHeight(), true);
    auto paint = [&]
    {
        image.clear (image.getBounds());
        juce::Graphics g (image);
        ed->paintStepGrid (g);
    };

    // A step with n hits shows n dashes (one when empty) and n - 1
    // separators: dark runs along the dash row, less those of a row below it.
    auto darkRuns = [&] (juce::Rectangle<float> cell, int y)
    {
        const int x0 = (int)cell.getX() + 2, x1 = (int)cell.getRight() - 2;
        float brightest = 0.0f;
        for (int x = x0; x < x1; ++x)
            brightest = juce::jmax (brightest, image.getPixelAt (x, y).getBrightness());
        int runs = 0;
        bool dark = false;
        for (int x = x0; x < x1; ++x)
        {
            const bool d = image.getPixelAt (x, y).getBrightness() < 0.6f * brightest;
            runs += d && !dark ? 1 : 0;
            dark = d;
        }
        return runs;
    };
    for (int hits = 0; hits <= 4; ++hits)
    {
        SCOPED_TRACE (hits);
        ed->sequencerGrid[rowSnare][2] = hits;
        paint();
        const auto cell = ed->sequencerCellAreas[rowSnare][2];
        ASSERT_FLOAT_EQ (cell.getHeight(), 30.0f);
        const int dashRow = (int)(cell.getY() + cell.getHeight() / 4.0f - 0.5f);
        EXPECT_EQ (darkRuns (cell, dashRow) - darkRuns (cell, (int)cell.getCentreY() + 4), juce::jmax (1, hits));
    }

    // The recorded cells: two-pixel gaps inside a beat, six between beats,
    // the top row under the two header rows.
    const auto& kick = ed->sequencerCellAreas[rowKick];
    EXPECT_FLOAT_EQ (kick[1].getX() - kick[0].getRight(), 2.0f);
    EXPECT_FLOAT_EQ (kick[4].getX() - kick[3].getRight(), 6.0f);
    EXPECT_FLOAT_EQ (kick[0].getX(), 10.0f + 75.0f + 4.0f);
    EXPECT_FLOAT_EQ (kick[0].getY(), 300.0f + 65.0f + 4.0f);

    // The drawing is made again exactly when something it shows changes.
    ed->sequencerCurrentStep = 3;
    ed->sequencerStepFraction = 0.30;
    paint();
    struct Change
    {
        const char* what;
        std::function<void()> apply;
        bool redraws;
    };
    const Change changes[] = {
        {"a step of the other page", [&]
         { ed->sequencerGrid[rowKick][20] = 2; },
         false},
        {"the playing position within the same twelfth", [&]
         { ed->sequencerStepFraction = 0.32; },
         false},
        {"the playing position into the next twelfth", [&]
         { ed->sequencerStepFraction = 0.34; },
         true},
        {"a step of the shown page", [&]
         { ed->sequencerGrid[rowKick][5] = 1; },
         true},
        {"a row's mute", [&]
         { ed->sequencerLaneMutes[rowToms] = true; },
         true},
        {"the sequencer stops", [&]
         { ed->sequencerCurrentStep = -1; },
         true},
        {"the position while stopped", [&]
         { ed->sequencerStepFraction = 0.9; },
         false},
        {"the page", [&]
         { ed->drumEditor.setCurrentPage (1); },
         true},
        {"the panel's place", [&]
         { ed->patternGridArea.translate (0, 10); },
         true},
        {"nothing", [] {}, false},
    };
    for (const auto& c : changes)
    {
        SCOPED_TRACE (c.what);
        const auto before = ed->paintCache;
        c.apply();
        paint();
        EXPECT_EQ (ed->paintCache != before, c.redraws);
    }

    // A panel of no size draws nothing and keeps the last drawing and cells.
    const auto cache = ed->paintCache;
    const auto cells = ed->sequencerCellAreas;
    ed->patternGridArea = {10, 300, 0, 410};
    paint();
    EXPECT_TRUE (ed->paintCache == cache);
    EXPECT_EQ (ed->sequencerCellAreas, cells);
}

// Clicks on the step grid through the editor's mouseDown: the shaker row is
// refused, a row without a sample is muted by its first click and ignores
// later ones, and the second page's first cell is step 16.
TEST_F (PatternPanel, StepGridClicksThroughTheMouse)
{
    using Kind = tamril::test::FakePlatformServices::Kind;
    auto& fake = services.get();
    ed->setSize (1400, 900);
    ed->patternGridArea = {10, 300, 600, 400};
    ed->timeSignatureCombo.setSelectedId (2, juce::dontSendNotification);
    ed->drumEditor.patternBars = 2;
    ed->handlePatternsExtracted ({makePattern (1, 0.0, 4.0, {0}, 2)});
    paintGrid();
    const auto click = [&] (SequencerRow r, int column)
    {
        const auto at = cellCentre (r, column);
        ed->mouseDown (tamril::test::press (*ed, at.x, at.y));
    };

    auto before = ed->sequencerGrid;
    click (rowShaker, 3);
    EXPECT_EQ (ed->sequencerGrid, before);
    ASSERT_EQ (fake.count (Kind::notice), 1);
    EXPECT_EQ (fake.lastOf (Kind::notice)->title, "Shaker");
    EXPECT_EQ (fake.lastOf (Kind::notice)->message, "Currently Unavailable");

    missing.add ("Crash");
    click (rowCrash, 1);
    EXPECT_TRUE (ed->sequencerLaneMutes[rowCrash]);
    EXPECT_FALSE (ed->sequencerLaneButtons[rowCrash].getToggleState());
    ASSERT_EQ (fake.count (Kind::notice), 2);
    EXPECT_EQ (fake.lastOf (Kind::notice)->message, "No sample detected for this instrument in this song.");
    EXPECT_EQ (ed->sequencerGrid, before);

    ed->drumEditor.setCurrentPage (1);
    paintGrid();
    before = ed->sequencerGrid;
    click (rowSnare, 0);
    EXPECT_EQ (ed->sequencerGrid[rowSnare][16], before[rowSnare][16] == 0 ? 1 : (before[rowSnare][16] % 4) + 1);
    EXPECT_EQ (ed->sequencerGrid[rowSnare][0], before[rowSnare][0]);
}
