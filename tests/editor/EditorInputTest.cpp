// The main window's keys and timeline mouse, driven through the editor's own
// handlers with synthetic key presses and mouse events.

#include "drums/DrumInstruments.h"
#include "editor/EditorRig.h"
#include "overlays/MakerPages.h"
#include "support/MouseEvents.h"

#include <gtest/gtest.h>

using tamril::test::EditorRig;
using Kind = tamril::test::FakePlatformServices::Kind;
using Editor = VexlorAudioProcessorEditor;
using namespace tamril::drums;

namespace
{
const auto command = juce::ModifierKeys::commandModifier;

juce::KeyPress ctrl (char c, bool shift = false)
{
    return juce::KeyPress (c, juce::ModifierKeys (command | (shift ? juce::ModifierKeys::shiftModifier : 0)), 0);
}

// x of a time on the whole-song timeline.
float xAt (const Editor& ed, double t)
{
    const auto& a = ed.fullTrackTimelineArea;
    return (float)(a.getX() + (t - ed.visibleStart) / (ed.visibleEnd - ed.visibleStart) * a.getWidth());
}

float waveY (const Editor& ed)
{
    return (float)ed.fullTrackTimelineArea.getCentreY();
}

// A press, a drag and a release on the editor, from one time to another.
void dragOnTimeline (Editor& ed, double from, double to, float y)
{
    const juce::Point<float> a (xAt (ed, from), y), b (xAt (ed, to), y);
    ed.mouseDown (tamril::test::press (ed, a.x, a.y));
    ed.mouseDrag (tamril::test::dragTo (ed, a, b));
    ed.mouseUp (tamril::test::dragTo (ed, a, b));
}
} // namespace

//==============================================================================
// Command-N, -O and -S are used whatever the state; they act only when it
// allows them.
TEST (EditorInput, SessionKeysAreUsedEvenWhenTheyCannotAct)
{
    EditorRig rig;
    auto& ed = rig.ed();
    auto& fake = rig.fake();

    rig.setState (AppState::analysing);
    for (char c : {'n', 'o', 's'})
        EXPECT_TRUE (ed.keyPressed (ctrl (c))) << c;
    tamril::test::pumpFor (50);
    EXPECT_EQ (fake.count (Kind::chooser), 0);
    EXPECT_EQ (ed.appState, AppState::analysing);

    // Nothing loaded: New does nothing; Import opens the chooser.
    rig.setState (AppState::empty);
    EXPECT_TRUE (ed.keyPressed (ctrl ('N')));
    EXPECT_TRUE (ed.keyPressed (ctrl ('O')));
    EXPECT_EQ (fake.count (Kind::chooser), 1);
    fake.completeChooser ({});

    // A loaded file: New clears it.
    rig.importFile (rig.writeTone ("song.wav", 3.0));
    ASSERT_EQ (ed.appState, AppState::fileLoaded);
    EXPECT_TRUE (ed.keyPressed (ctrl ('n')));
    EXPECT_EQ (ed.appState, AppState::empty);
    EXPECT_TRUE (ed.loadedFilePath.isEmpty());

    // Save with the song folder gone: nothing happens, not even a notice.
    rig.setState (AppState::results);
    ed.projectFolder = rig.dir["deleted song"];
    ed.hasUnsavedEdits = true;
    EXPECT_TRUE (ed.keyPressed (ctrl ('s')));
    tamril::test::pumpFor (50);
    EXPECT_TRUE (ed.hasUnsavedEdits);
    EXPECT_EQ (fake.count (Kind::notice), 0);
}

TEST (EditorInput, EscapeF1LibraryKeysAndOthers)
{
    EditorRig rig;
    auto& ed = rig.ed();
    auto& fake = rig.fake();

    EXPECT_FALSE (ed.keyPressed (juce::KeyPress (juce::KeyPress::escapeKey)));
    ed.notificationsFlyout.setVisible (true);
    EXPECT_TRUE (ed.keyPressed (juce::KeyPress (juce::KeyPress::escapeKey)));
    EXPECT_FALSE (ed.notificationsFlyout.isVisible());

    EXPECT_TRUE (ed.keyPressed (juce::KeyPress (juce::KeyPress::F1Key)));
    ASSERT_NE (fake.lastOf (Kind::openUrl), nullptr);
    EXPECT_EQ (fake.lastOf (Kind::openUrl)->text, tamril::pages::howToUse);

    EXPECT_TRUE (ed.keyPressed (ctrl ('l')));
    ASSERT_NE (fake.lastOf (Kind::reveal), nullptr);
    EXPECT_EQ (fake.lastOf (Kind::reveal)->files, juce::StringArray (ed.libraryFolder.getFullPathName()));

    const int generation = ed.libraryScanGeneration->load();
    EXPECT_TRUE (ed.keyPressed (ctrl ('r')));
    EXPECT_GT (ed.libraryScanGeneration->load(), generation);

    for (const auto& key : {juce::KeyPress ('z'), juce::KeyPress ('q', command, 0), juce::KeyPress ('y', command, 0),
                            juce::KeyPress (juce::KeyPress::returnKey)})
        EXPECT_FALSE (ed.keyPressed (key)) << key.getTextDescription();
}

// Space clicks the song's play button while it plays, the pattern's while
// that one plays, on the summary tab the one last chosen, else the song's.
TEST (EditorInput, SpaceClicksThePlayButtonItIsRoutedTo)
{
    EditorRig rig;
    auto& ed = rig.ed();
    int song = 0, pattern = 0;
    ed.playButton.onClick = [&]
    { ++song; };
    ed.sequencerPlayButton.onClick = [&]
    { ++pattern; };
    const auto space = [&]
    {
        EXPECT_TRUE (ed.keyPressed (juce::KeyPress (juce::KeyPress::spaceKey)));
        tamril::test::pumpFor (20); // the clicks are asynchronous
    };

    rig.setState (AppState::results, Editor::aiSummaryTab);
    ed.activePlayButton = &ed.sequencerPlayButton;
    space();
    EXPECT_EQ (pattern, 1);

    ed.songPlaying = true;
    space();
    EXPECT_EQ (song, 1);

    ed.songPlaying = false;
    ed.activePlayButton = &ed.playButton;
    ed.sequencerPlayButton.activeState = true;
    space();
    EXPECT_EQ (pattern, 2);

    ed.sequencerPlayButton.activeState = false;
    ed.activePlayButton = &ed.sequencerPlayButton;
    rig.setState (AppState::results, Editor::editorExportTab);
    space();
    EXPECT_EQ (song, 2);
    EXPECT_EQ (pattern, 2);
}

// Before, Command-Z always undid the pattern grid, even on EDITOR & EXPORT
// where the user had just edited hits in the drum editor.
TEST (EditorInput, CommandZUndoesHitsOnTheEditorTabAndPatternsOnTheSummaryTab)
{
    EditorRig rig;
    auto& ed = rig.ed();
    auto& kick = *ed.drumEditor.lanes[indexOf (laneKick)];
    kick.setPeaks ({0.5, 1.5});
    ed.sampleExtractor.hasSampleForInstrument = [] (const juce::String&)
    { return true; };

    // One hit added through the lane's edit path, then two pattern edits.
    kick.onEditStarted();
    kick.notes.push_back (DrumNote{2.5, 1, 0.0});
    kick.onEditFinished();
    ASSERT_EQ (kick.notes.size(), 3u);
    rig.setState (AppState::results, Editor::aiSummaryTab);
    ed.editPatternCell (rowSnare, 2, true, false);
    ed.editPatternCell (rowSnare, 3, true, false);
    ASSERT_EQ (ed.sequencerGrid[rowSnare][3], 1);

    // Summary tab: the pattern edit goes, the hits stay.
    EXPECT_TRUE (ed.keyPressed (ctrl ('z')));
    EXPECT_EQ (ed.sequencerGrid[rowSnare][3], 0);
    EXPECT_EQ (ed.sequencerGrid[rowSnare][2], 1);
    EXPECT_EQ (kick.notes.size(), 3u);
    EXPECT_TRUE (ed.keyPressed (ctrl ('z', true)));
    EXPECT_EQ (ed.sequencerGrid[rowSnare][3], 1);

    // EDITOR & EXPORT: the hit goes and comes back; the pattern stays.
    rig.setState (AppState::results, Editor::editorExportTab);
    const auto grid = ed.sequencerGrid;
    EXPECT_TRUE (ed.keyPressed (ctrl ('Z')));
    EXPECT_EQ (kick.notes.size(), 2u);
    EXPECT_TRUE (ed.drumEditor.redoButton.isEnabled());
    EXPECT_EQ (ed.sequencerGrid[rowSnare][3], grid[rowSnare][3]);
    EXPECT_TRUE (ed.keyPressed (ctrl ('z', true)));
    EXPECT_EQ (kick.notes.size(), 3u);
}

//==============================================================================
// Before results: the trim handles, seeking inside the trim and the zoom.
TEST (EditorInput, TrimHandlesSeekAndWheelZoomBeforeResults)
{
    EditorRig rig;
    auto& ed = rig.ed();
    rig.importFile (rig.writeTone ("song.wav", 30.0));
    ASSERT_EQ (ed.appState, AppState::fileLoaded);
    ASSERT_GT (ed.fullTrackTimelineArea.getWidth(), 100);
    ASSERT_NEAR (ed.trimEnd, 30.0, 0.01);
    const float y = waveY (ed);

    // Hovering a handle marks it; leaving the timeline clears the mark.
    ed.mouseMove (tamril::test::press (ed, xAt (ed, 29.8), y));
    EXPECT_TRUE (ed.timelineMouseState[3]);
    EXPECT_FALSE (ed.timelineMouseState[2]);
    ed.mouseMove (tamril::test::press (ed, xAt (ed, 15.0), 2.0f));
    EXPECT_FALSE (ed.timelineMouseState[3]);

    // The end handle dragged far past the start stops 0.1 s after it.
    dragOnTimeline (ed, 29.95, 0.0, y);
    EXPECT_NEAR (ed.trimEnd, 0.1, 1e-9);
    EXPECT_TRUE (ed.trimUserSet.load());
    dragOnTimeline (ed, 0.1, 20.0, y);
    EXPECT_NEAR (ed.trimEnd, 20.0, 0.05);

    // The start handle dragged past the end stops 0.1 s before it.
    dragOnTimeline (ed, 0.0, 29.0, y);
    EXPECT_NEAR (ed.trimStart, ed.trimEnd - 0.1, 1e-9);
    EXPECT_EQ (ed.timelineMouseState, (std::array<bool, 6>{}));

    // Seeking clicks land inside the selection.
    ed.trimStart = 5.0;
    ed.trimEnd = 10.0;
    ed.playheadSeconds = 5.0;
    for (auto [clicked, expected] : {std::pair{25.0, 10.0}, std::pair{1.0, 5.0}, std::pair{7.5, 7.5}})
    {
        ed.mouseDown (tamril::test::press (ed, xAt (ed, clicked), y));
        EXPECT_NEAR (ed.playheadSeconds, expected, 0.05) << clicked;
        ed.mouseUp (tamril::test::press (ed, xAt (ed, clicked), y));
    }

    // The playhead dragged stays inside the selection too.
    dragOnTimeline (ed, ed.playheadSeconds, 14.0, y);
    EXPECT_NEAR (ed.playheadSeconds, 10.0, 1e-9);
    EXPECT_FALSE (ed.timelineMouseState[4]);

    // The wheel zooms around the mouse; outside the waveform it does nothing.
    const auto centre = ed.fullTrackTimelineArea.getCentre().toFloat();
    ed.mouseWheelMove (tamril::test::press (ed, centre.x, centre.y), tamril::test::wheel (0.0f, 1.0f));
    EXPECT_NEAR (ed.visibleEnd - ed.visibleStart, 30.0 * 0.85, 1e-9);
    ed.mouseWheelMove (tamril::test::press (ed, centre.x, centre.y), tamril::test::wheel (0.0f, -1.0f));
    EXPECT_NEAR (ed.visibleEnd - ed.visibleStart, 30.0 * 0.85 * 1.15, 1e-9);
    const auto width = ed.visibleEnd - ed.visibleStart;
    ed.mouseWheelMove (tamril::test::press (ed, centre.x, 2.0f), tamril::test::wheel (0.0f, 1.0f));
    EXPECT_DOUBLE_EQ (ed.visibleEnd - ed.visibleStart, width);
}

// On EDITOR & EXPORT the drum editor owns the timeline: the editor's own
// handlers leave the view, the playhead and the trim alone.
TEST (EditorInput, TheEditorTabLeavesTheTimelineToTheDrumEditor)
{
    EditorRig rig;
    auto& ed = rig.ed();
    rig.importFile (rig.writeTone ("song.wav", 30.0));
    rig.setState (AppState::results, Editor::editorExportTab);
    ASSERT_FALSE (ed.fullTrackTimelineArea.isEmpty());
    ed.playheadSeconds = 3.0;
    const auto before = std::tuple (ed.visibleStart, ed.visibleEnd, ed.playheadSeconds, ed.trimStart, ed.trimEnd);

    const auto centre = ed.fullTrackTimelineArea.getCentre().toFloat();
    ed.mouseWheelMove (tamril::test::press (ed, centre.x, centre.y), tamril::test::wheel (0.0f, 1.0f));
    dragOnTimeline (ed, 10.0, 20.0, centre.y);
    EXPECT_EQ (std::tuple (ed.visibleStart, ed.visibleEnd, ed.playheadSeconds, ed.trimStart, ed.trimEnd), before);
    EXPECT_EQ (ed.timelineMouseState, (std::array<bool, 6>{}));
}

// A bar line grabbed on the summary tab moves the grid; the drop sets the
// offset so that the static grid passes through the dropped line.
TEST (EditorInput, GridLineDragMovesTheGridAndMarksTheSession)
{
    EditorRig rig;
    auto& ed = rig.ed();
    rig.importFile (rig.writeTone ("song.wav", 30.0));
    rig.setState (AppState::results, Editor::aiSummaryTab);
    ed.resized();
    ASSERT_FALSE (ed.zoomedWaveformArea.isEmpty());

    ed.dynamicGridMode = false;
    ed.baseGridBpm = 120.0;
    ed.anchorTime = 0.0;
    ed.gridOffset = 0.0;
    ed.recalculateGrid();
    ASSERT_GT (ed.gridBeatTimes[0].size(), 20);
    ed.visibleStart = 0.0;
    ed.visibleEnd = 10.0;
    ed.bpmMatchedToDynamic = true;
    ed.matchBpmButton.setButtonText ("Matched");
    ed.hasUnsavedEdits = false;

    const float stripY = (float)ed.zoomedWaveformArea.getCentreY();
    const juce::Point<float> grab (xAt (ed, 4.0) + 5.0f, stripY), to (xAt (ed, 4.3) + 5.0f, stripY);
    const auto staticBefore = ed.gridBeatTimes[0];
    ed.mouseDown (tamril::test::press (ed, grab.x, grab.y));
    ASSERT_TRUE (ed.gridDragged);
    EXPECT_EQ (ed.gridWorkArrays[2], staticBefore);

    ed.mouseDrag (tamril::test::dragTo (ed, grab, to));
    EXPECT_NEAR (ed.gridShift, 0.3, 0.02);
    EXPECT_FALSE (ed.bpmMatchedToDynamic);
    EXPECT_EQ (ed.matchBpmButton.getButtonText(), "Match");

    ed.mouseUp (tamril::test::dragTo (ed, grab, to));
    EXPECT_FALSE (ed.gridDragged);
    EXPECT_EQ (ed.gridShift, 0.0);
    EXPECT_NEAR (ed.gridPivotTime, 4.3, 0.02);
    EXPECT_NEAR (ed.gridOffset, 0.3, 0.02);
    EXPECT_TRUE (ed.hasUnsavedEdits);
    const auto& beats = ed.gridBeatTimes[0];
    EXPECT_TRUE (std::any_of (beats.begin(), beats.end(), [&] (double t)
                              { return std::abs (t - ed.gridPivotTime) < 1e-3; }));

    // With 20 s or more shown the lines cannot be grabbed: the click seeks.
    ed.visibleEnd = 20.0;
    ed.trimStart = 0.0;
    ed.trimEnd = 30.0;
    ed.mouseDown (tamril::test::press (ed, xAt (ed, 8.0), stripY));
    EXPECT_FALSE (ed.gridDragged);
    EXPECT_NEAR (ed.playheadSeconds, 8.0, 0.05);
}

//==============================================================================
namespace
{
// The enabled item ids of a popup menu and its submenus, in order; enabled
// submenus by name.
juce::StringArray enabledItems (const juce::PopupMenu& menu)
{
    juce::StringArray out;
    for (juce::PopupMenu::MenuItemIterator it (menu); it.next();)
    {
        const auto& item = it.getItem();
        if (item.subMenu != nullptr)
        {
            // A disabled submenu's items cannot be reached.
            if (item.isEnabled)
            {
                out.add (item.text);
                out.addArray (enabledItems (*item.subMenu));
            }
        }
        else if (!item.isSeparator && item.isEnabled)
        {
            out.add (juce::String (item.itemID));
        }
    }
    return out;
}

juce::StringArray recentTexts (const juce::PopupMenu& menu)
{
    for (juce::PopupMenu::MenuItemIterator it (menu); it.next();)
        if (it.getItem().subMenu != nullptr && it.getItem().text == "Recent Tracks")
        {
            juce::StringArray out;
            for (juce::PopupMenu::MenuItemIterator sub (*it.getItem().subMenu); sub.next();)
                out.add (juce::String (sub.getItem().itemID) + " " + sub.getItem().text);
            return out;
        }
    return {};
}
} // namespace

TEST (EditorFileMenu, EnabledItemsRecentTracksAndReveal)
{
    EditorRig rig;
    auto& ed = rig.ed();
    auto& fake = rig.fake();
    const auto song = rig.dir["Library/Full_Mixes/Blue_Song/Whole_Song"];
    ASSERT_TRUE (song.createDirectory());
    ASSERT_TRUE (song.getChildFile ("analysis_data.json").replaceWithText ("{}"));
    const auto gone = rig.dir["Library/Full_Mixes/Gone/Whole_Song"];
    ASSERT_TRUE (juce::File::getSpecialLocation (juce::File::userApplicationDataDirectory)
                     .getChildFile ("TAMRIL_Recent.txt")
                     .replaceWithText (gone.getFullPathName() + "\n" + song.getFullPathName()));

    // While analysing only Reveal stays, and only with the song folder there.
    ed.projectFolder = song;
    rig.setState (AppState::analysing);
    auto recent = ed.recentMenuFolders();
    EXPECT_EQ (enabledItems (ed.buildFileMenu (recent)), juce::StringArray ("4"));
    ed.projectFolder = gone;
    EXPECT_TRUE (enabledItems (ed.buildFileMenu (recent)).isEmpty());

    // The recent list drops the deleted song and titles the other.
    rig.setState (AppState::results);
    EXPECT_EQ (recentTexts (ed.buildFileMenu (recent)), juce::StringArray ("100 Blue Song"));
    EXPECT_EQ (enabledItems (ed.buildFileMenu (recent)).joinIntoString (" "),
               "1 2 Recent Tracks 100 Export 12 13 14");

    // Reveal with the song folder gone shows the library folder instead.
    ed.handleFileMenuResult (4, recent);
    ASSERT_NE (fake.lastOf (Kind::reveal), nullptr);
    EXPECT_EQ (fake.lastOf (Kind::reveal)->files, juce::StringArray (ed.libraryFolder.getFullPathName()));
    ed.projectFolder = song;
    ed.handleFileMenuResult (4, recent);
    EXPECT_EQ (fake.lastOf (Kind::reveal)->files, juce::StringArray (song.getFullPathName()));

    // A recent track chosen with unsaved edits asks first.
    ed.hasUnsavedEdits = true;
    ed.handleFileMenuResult (100, recent);
    ASSERT_TRUE (tamril::test::pumpUntil ([&]
                                          { return fake.numOpenQuestions() == 1; },
                                          2000));
    EXPECT_EQ (fake.lastOf (Kind::question)->title, "Unsaved Changes");
    fake.answerQuestion (2); // Cancel
    EXPECT_EQ (ed.appState, AppState::results);

    // Menu ids outside the list do nothing.
    ed.handleFileMenuResult (101, recent);
    ed.handleFileMenuResult (999, recent);
    tamril::test::pumpFor (20);
    EXPECT_EQ (fake.count (Kind::question), 1);
}
