// Pictures of the main window in its states, with what each must show.

#include "app/PluginProcessor.h"
#include "editor/PluginEditor.h"
#include "grid/DynamicBpmDebugWindow.h"
#include "support/EditorSupport.h"
#include "support/TestSupport.h"

#include "support/FakePlatformServices.h"

#include <gtest/gtest.h>
#include <map>

namespace
{
// The texts of every showing button and label below root.
juce::StringArray showingTexts (juce::Component& root)
{
    // Texts are collected in the order of the walk, a parent before its children, and duplicates
    // stay in. Callers look for whole strings, so the order does not matter to them.
    juce::StringArray texts;
    // The lambda calls itself for the children, so it needs a named std::function that it can
    // capture by reference; an auto lambda could not refer to its own variable here.
    std::function<void (juce::Component&)> walk = [&] (juce::Component& c)
    {
        // A component counts as showing just when it and all its parents are visible and the top
        // one is on the desktop. Returning here therefore skips a hidden panel with everything in
        // it, and an editor without a visible window would give an empty list.
        if (!c.isShowing())
            return;
        if (auto* b = dynamic_cast<juce::Button*> (&c))
            texts.add (b->getButtonText());
        else if (auto* l = dynamic_cast<juce::Label*> (&c))
            texts.add (l->getText());
        // The walk goes on below buttons and labels too, so a label nested inside a button is also
        // reported.
        for (auto* child : c.getChildren())
            walk (*child);
    };
    walk (root);
    return texts;
}

// Whether a popup menu shows just below the button; closes every menu.
bool closeMenuShownBelow (juce::Component& button)
{
    // Menus open as desktop windows of their own rather than as children of the editor, so both
    // positions are compared in screen coordinates.
    const auto anchor = button.getScreenBounds();
    bool shown = false;
    auto& desktop = juce::Desktop::getInstance();
    for (int i = 0; i < desktop.getNumComponents(); ++i)
    {
        const auto* c = desktop.getComponent (i);
        const auto r = c->getScreenBounds();
        // JUCE names its popup windows "menu". The menu's top left corner may be up to 8 px from
        // the button's bottom left corner on both axes: for a button at x 10 with its bottom at
        // 40, a menu at (14, 45) counts and one at (10, 49) does not. The leading "shown ||" keeps
        // an earlier match when later windows fail the test.
        shown = shown || (c->getName() == "menu" && c->isShowing() && std::abs (r.getX() - anchor.getX()) <= 8 && std::abs (r.getY() - anchor.getBottom()) <= 8);
    }
    // Dismissal waits until the loop has finished, so the desktop's list is not disturbed while it
    // is read by index. It happens whether or not a match was found, so a menu in the wrong place
    // does not stay open for the next caller.
    juce::PopupMenu::dismissAllActiveMenus();
    return shown;
}
} // namespace

// Walks one editor through a table of states and tabs. For each row it sets the state fields
// directly, refreshes the controls, saves a picture, then checks the texts, the three cards and
// the change from the previous picture. The rows depend on their order, because each picture is
// compared with the one before it.
TEST (MainWindowGui, EachStateAndTabShowsItsOwnControls)
{
    // Locals are destroyed in reverse order, so the test home outlives the processor, and the
    // processor outlives the editor made from it.
    tamril::test::ScopedTestHome home;
    VexlorAudioProcessor p;
    auto ed = tamril::test::makeEditor (p);
    ASSERT_NE (ed, nullptr);
    juce::DocumentWindow window ("TAMRIL", juce::Colours::black, 0);
    // Non-owned means that the window will not delete the editor, which stays with ed; the true
    // makes the window take its size from the editor.
    window.setContentNonOwned (ed.get(), true);
    // Without a visible window isShowing() is false for the whole editor, and the checks for shown
    // texts below would fail.
    window.setVisible (true);
    tamril::test::pumpFor (50);

    struct Shot
    {
        // Plain ints keep the table short; tab is cast to the editor's enum when the row is
        // applied.
        int state, tab, subTab;
        const char* name;
        // Both lists hold complete button or label texts, matched exactly and with case; part of a
        // longer text does not count.
        juce::StringArray shows, hides;
        bool redrawn; // the picture below the title differs from the previous one
    };
    // The first row has redrawn false because there is no earlier picture to compare with. The
    // three results rows differ just in their tab, so each also lists controls of another tab as
    // hidden, which catches a tab that leaves its controls behind.
    const Shot shots[] = {
        {AppState::empty, 0, 0, "mainwindow_state0", {"File", "Library"}, {"Midnight Groove (Original Mix)", "AI SUMMARY"}, false},
        {AppState::fileLoaded, 0, 0, "mainwindow_state1", {"Midnight Groove (Original Mix)", "AI SUMMARY"}, {"RESET GRID"}, true},
        {AppState::modeChosen, 0, 0, "mainwindow_state2", {"Midnight Groove (Original Mix)"}, {"RESET GRID"}, true},
        {AppState::results, 0, 0, "mainwindow_state4_tab0", {"RESET GRID", "JUMP TO EDITOR", "Best Samples"}, {"SMART SNAP"}, true},
        {AppState::results, 1, 0, "mainwindow_state4_tab1", {"DRUMS & MIDI", "SMART SNAP"}, {"RESET GRID", "JUMP TO EDITOR"}, true},
        {AppState::results, 2, 0, "mainwindow_state4_tab2", {"RE-ANALYZE SAMPLES", "RESET ALL"}, {"SMART SNAP", "RESET GRID"}, true},
    };
    // The expected title comes from this path: "Midnight_Groove (Original Mix).wav" must appear as
    // "Midnight Groove (Original Mix)", with the underscore as a space and the extension gone. The
    // fields are set by hand, so no import or analysis has to run.
    ed->loadedFilePath = "/music/Midnight_Groove (Original Mix).wav";
    ed->analysisMode = "FULL_MIX";
    juce::Image previous;
    for (auto& s : shots)
    {
        SCOPED_TRACE (s.name);
        ed->appState = s.state;
        ed->activeTab = (VexlorAudioProcessorEditor::ActiveTab)s.tab;
        ed->activeSubTab = s.subTab;
        // Assigning the fields changes nothing on screen by itself; this call applies them, so it
        // has to come after all three.
        ed->updateUIState();
        tamril::test::pumpFor (20);
        // The assertion covers just the writing of the file; what the picture shows is checked by
        // the texts and the comparison below.
        EXPECT_TRUE (tamril::test::saveScreenshot (*ed, s.name).existsAsFile());

        const auto texts = showingTexts (*ed);
        for (auto& t : s.shows)
            EXPECT_TRUE (texts.contains (t)) << t;
        for (auto& t : s.hides)
            EXPECT_FALSE (texts.contains (t)) << t;
        // These three are compared with ==, so a card must show in its own state and be hidden in
        // the others. In the results rows all three must be hidden.
        EXPECT_EQ (ed->importCardButton.isShowing(), s.state == AppState::empty);
        EXPECT_EQ (ed->fullMixCardButton.isShowing(), s.state == AppState::fileLoaded);
        EXPECT_EQ (ed->startAnalysisButton.isShowing(), s.state == AppState::modeChosen);

        // A step that changes what the window holds changes its picture below
        // the title (whose sparkle moves by itself): choosing a mode swaps the
        // two mode cards for the START ANALYSIS card.
        const auto image = tamril::test::snapshot (*ed);
        if (s.redrawn)
        {
            // The compared region starts 70 px down and reaches the bottom edge: for a height of
            // 800 it is y 70 to 799.
            EXPECT_TRUE (tamril::test::regionDiffers (previous, image, {0, 70, ed->getWidth(), ed->getHeight() - 70}));
        }
        previous = image;
    }
    // Takes the editor out of the window without deleting it, while both are still alive.
    window.clearContentComponent();
}

// Every button of the main window does what it is for when the user clicks
// it: the click goes through the button (so a disabled one would do nothing)
// and must show its own effect.
TEST (MainWindowGui, EveryButtonDoesWhatItIsForWhenClicked)
{
    using Editor = VexlorAudioProcessorEditor;
    using Kind = tamril::test::FakePlatformServices::Kind;
    tamril::test::ScopedTestHome home;
    // In place before the editor is built and until after it is gone, so choosers and notices can
    // be counted and read by the cases instead of waiting for a user.
    tamril::test::ScopedFakePlatformServices fake;
    VexlorAudioProcessor p;
    auto ed = tamril::test::makeEditor (p);
    juce::DocumentWindow window ("TAMRIL", juce::Colours::black, 0);
    window.setContentNonOwned (ed.get(), true);
    window.setVisible (true);
    auto& e = *ed;

    // The defaults matter: show (AppState::results) also goes back to tab 0 and sub-tab 0,
    // wherever the earlier cases left the editor.
    auto show = [&] (int state, int tab = 0, int subTab = 0)
    {
        e.appState = state;
        e.activeTab = (Editor::ActiveTab)tab;
        e.activeSubTab = subTab;
        e.updateUIState();
    };

    // The sample panel's undo and redo click the extractor's own buttons.
    std::map<juce::String, int> clicks;
    // Replaces the extractor's own handler with a counter, so the case proves that the click is
    // passed on without needing a real edit to undo.
    e.sampleExtractor.undoButton.onClick = [&]
    { ++clicks["extractor undo"]; };
    e.sampleExtractor.redoButton.onClick = [&]
    { ++clicks["extractor redo"]; };
    // A disabled JUCE button ignores a triggered click, and with no edits made these two cannot be
    // relied on to be enabled.
    e.sampleExtractor.undoButton.setEnabled (true);
    e.sampleExtractor.redoButton.setEnabled (true);

    struct Case
    {
        const char* name;
        juce::Button* button;
        // Runs just before its own click, not when the table is built, so it can prepare the state
        // left by the previous cases.
        std::function<void()> setup;
        // Must be false after setup and turn true through the click. It is called repeatedly while
        // waiting, so it has to give a sound answer each time; those for the menus also close what
        // they find.
        std::function<bool()> done;
    };
    // The cases share one editor and run in order, and an empty setup relies on the case before
    // it: "play again" stops what "play" started, and "previous pattern" goes back from index 1 to
    // 0. The fake's counts add up over the whole test, so a new case that opens a chooser before
    // "import card" would break its count of exactly 1. Later chooser cases look at the last title
    // instead.
    std::vector<Case> cases{
        {"Settings", &e.settingsMenuButton, [&]
         { show (AppState::empty); },
         [&]
         { return e.settingsOverlay.isVisible(); }},
        {"About", &e.aboutMenuButton, [&]
         { e.settingsOverlay.setVisible (false); },
         [&]
         { return e.aboutOverlay.isVisible(); }},
        {"Help", &e.helpMenuButton, [&]
         { e.aboutOverlay.setVisible (false); },
         []
         { return juce::PopupMenu::dismissAllActiveMenus(); }},
        {"import card", &e.importCardButton, [] {}, [&]
         { return fake->count (Kind::chooser) == 1; }},
        {"FULL MIX card", &e.fullMixCardButton, [&]
         { show (AppState::fileLoaded); },
         [&]
         { return e.analysisMode == "FULL_MIX" && e.appState == AppState::modeChosen; }},
        {"DRUM ONLY card", &e.drumOnlyCardButton, [&]
         { show (AppState::fileLoaded); },
         [&]
         { return e.analysisMode == "DRUMS_ONLY" && e.appState == AppState::modeChosen; }},
        // Without a selection the checks before a job report it.
        {"START ANALYSIS", &e.startAnalysisButton, [&]
         { show (AppState::modeChosen); },
         [&]
         { return fake->count (Kind::notice) == 1 && fake->lastOf (Kind::notice)->message.contains ("TAMRIL-400-MINLEN"); }},
        {"play", &e.playButton, [&]
         { show (AppState::results); },
         [&]
         { return e.songPlaying && e.playButton.activeState; }},
        {"play again", &e.playButton, [] {}, [&]
         { return !e.songPlaying; }},
        {"stop", &e.stopButton, [&]
         { e.trimStart = 0.5; e.playheadSeconds = 2.0; },
         [&]
         { return e.playheadSeconds == 0.5; }},
        {"repeat", &e.repeatButton, [&]
         { e.repeatButton.activeState = false; },
         [&]
         { return e.repeatButton.activeState; }},
        {"metronome", &e.metronomeButton, [&]
         { e.metronomeEnabled = false; },
         [&]
         { return e.metronomeEnabled && p.metronomeOn.load(); }},
        {"DYNAMIC GRID", &e.dynamicGridButton, [&]
         { e.dynamicGridMode = false; e.updateUIState(); },
         [&]
         { return e.dynamicGridMode; }},
        {"Match", &e.matchBpmButton, [&]
         { e.matchBpmButton.setEnabled (true); e.dynamicAverageBpm = 101.0; e.bpmMatchedToDynamic = false; },
         [&]
         { return e.bpmMatchedToDynamic && e.matchBpmButton.getButtonText() == "Matched"; }},
        {"RESET GRID", &e.resetGridButton, [&]
         { e.analysedBpm = 97.0; e.hasUnsavedEdits = false; },
         [&]
         { return e.baseGridBpm == 97.0 && e.hasUnsavedEdits; }},
        {"BPM DEBUG", &e.bpmDebugButton, [] {}, [&]
         { return e.bpmDebugWindow != nullptr && e.bpmDebugWindow->isVisible(); }},
        // The preview plays only with a pattern to play.
        {"sequencer play", &e.sequencerPlayButton, [&]
         { e.sequencerPlayButton.activeState = false; e.currentPatterns.resize (1); },
         [&]
         { return e.sequencerPlayButton.activeState; }},
        {"MIDI", &e.midiModeButton, [&]
         { e.activePlayButton = &e.playButton; },
         [&]
         { return e.activePlayButton == &e.sequencerPlayButton; }},
        {"AUDIO", &e.audioModeButton, [&]
         { e.activePlayButton = &e.playButton; },
         [&]
         { return e.activePlayButton == &e.sequencerPlayButton; }},
        {"next pattern", &e.patternNextButton, [&]
         { e.currentPatterns.resize (3); e.currentPatternIndex = 0; e.updatePatternUI(); },
         [&]
         { return e.currentPatternIndex == 1; }},
        {"previous pattern", &e.patternPrevButton, [] {}, [&]
         { return e.currentPatternIndex == 0; }},
        {"pattern undo", &e.patternUndoButton,
         [&]
         {
             // A two-entry history: the empty grid at index 0 and a grid with one kick cell at
             // index 1.
             Editor::SequencerGrid empty{}, one{};
             one[tamril::drums::rowKick][0] = 2;
             e.patternUndoStack = {empty, one};
             // The index names the entry now in the grid. From 1, undo must go to 0 and clear the
             // kick cell; the redo case then returns to 1 and expects the value 2 again.
             e.patternUndoIndex = 1;
             e.sequencerGrid = one;
             // The history was filled directly, so the button is enabled by hand; otherwise the
             // click would be ignored.
             e.patternUndoButton.setEnabled (true);
         },
         [&]
         { return e.patternUndoIndex == 0 && e.sequencerGrid[tamril::drums::rowKick][0] == 0; }},
        {"pattern redo", &e.patternRedoButton, [] {}, [&]
         { return e.patternUndoIndex == 1 && e.sequencerGrid[tamril::drums::rowKick][0] == 2; }},
        {"KICK row", &e.sequencerLaneButtons[tamril::drums::rowKick], [&]
         { e.sequencerLaneMutes[tamril::drums::rowKick] = false; },
         [&]
         { return e.sequencerLaneMutes[tamril::drums::rowKick]; }},
        {"version 3", &e.versionButtons[2],
         [&]
         {
             // A song whose instruments have all four versions.
             e.sampleExtractor.hasSampleForInstrument = [] (const juce::String&)
             { return true; };
             // The fixed count of 4 covers the third button, index 2, whatever instrument is asked
             // about.
             e.sampleExtractor.getVersionCountForInstrument = [] (const juce::String&)
             { return 4; };
         },
         [&]
         { return e.versionButtons[2].getToggleState() && !e.versionButtons[0].getToggleState(); }},
        // (The DRUM ONLY card above disabled the other stems.)
        {"BASS stem", &e.stemButtons[1],
         [&]
         {
             // The mode has to be set before updateUIState(), which then enables the stem buttons
             // for it.
             e.analysisMode = "FULL_MIX";
             e.updateUIState();
             // The toggle is set without a notification so that its handler does not run during
             // setup. The processor's flag is set to match, so both start as on and a single click
             // must turn the flag off.
             e.stemButtons[1].setToggleState (true, juce::dontSendNotification);
             p.stemOn[1] = true;
         },
         [&]
         { return !p.stemOn[1].load(); }},
        {"page 2", &e.patternPage2Button, [&]
         { e.timeSignatureCombo.setSelectedId (2, juce::sendNotificationSync); e.updateUIState(); },
         [&]
         { return e.drumEditor.currentPage == 1; }},
        {"page 1", &e.patternPage1Button, [] {}, [&]
         { return e.drumEditor.currentPage == 0; }},
        {"samples undo", &e.samplesUndoButton, [&]
         { e.samplesUndoButton.setEnabled (true); },
         [&]
         { return clicks["extractor undo"] == 1; }},
        {"samples redo", &e.samplesRedoButton, [&]
         { e.samplesRedoButton.setEnabled (true); },
         [&]
         { return clicks["extractor redo"] == 1; }},
        {"JUMP TO EDITOR", &e.jumpToEditorButton, [&]
         { e.activeSubTab = 1; },
         [&]
         { return e.activeTab == Editor::editorExportTab && e.activeSubTab == 0; }},
        {"INSTRUMENTAL MIDI", &e.instrumentalMidiTabButton, [] {}, [&]
         { return e.activeSubTab == 1; }},
        {"DRUMS & MIDI", &e.drumsMidiTabButton, [] {}, [&]
         { return e.activeSubTab == 0; }},
        {"SAMPLE EXTRACTOR", &e.extractorTabButton, [] {}, [&]
         { return e.activeTab == Editor::sampleExtractorTab; }},
        {"RESET ALL", &e.resetAllButton, [&]
         { e.sampleExtractor.padSettings[2][1].gain = 6.0; },
         [&]
         { return e.sampleExtractor.padSettings[2][1].gain == SampleExtractorComponent::getDefaultForPad (2).gain; }},
        {"EDITOR & EXPORT", &e.editorTabButton, [] {}, [&]
         { return e.activeTab == Editor::editorExportTab; }},
        {"AI SUMMARY", &e.summaryTabButton, [] {}, [&]
         { return e.activeTab == Editor::aiSummaryTab; }},
        {"JUMP TO EXTRACTOR", &e.jumpToExtractorButton, [] {}, [&]
         { return e.activeTab == Editor::sampleExtractorTab; }},
        // Nothing has changed since the samples were built.
        {"RE-ANALYZE SAMPLES", &e.reanalyzeSamplesButton, [] {}, [&]
         { return fake->lastOf (Kind::notice)->title == "No Changes Detected"; }},
        {"pattern download", &e.patternDownloadButton, [&]
         { show (AppState::results); },
         [&]
         { return fake->lastOf (Kind::chooser)->chooser.title == "Select Folder to Save MIDI Patterns..."; }},
        {"samples download", &e.samplesDownloadButton, [] {}, [&]
         { return fake->lastOf (Kind::chooser)->chooser.title == "Select Folder to Save Best Samples..."; }},
        {"File", &e.fileMenuButton, [] {}, [&]
         { return closeMenuShownBelow (e.fileMenuButton); }},
        {"Library", &e.libraryMenuButton, [] {}, [&]
         { return closeMenuShownBelow (e.libraryMenuButton); }},
    };

    for (auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        c.setup();
        // An effect that is already there would make the click look successful. ASSERT ends the
        // whole test, since the later cases build on this one. For the menu cases the call also
        // closes any menu left open before the new click.
        ASSERT_FALSE (c.done()) << "already done before the click";
        // triggerClick() posts a message and returns at once, so the effect appears after the
        // message loop has run, and the result has to be waited for.
        c.button->triggerClick();
        // Stops waiting as soon as the effect is seen. EXPECT lets the remaining cases run after a
        // failure, with the trace naming the case.
        EXPECT_TRUE (tamril::test::pumpUntil (c.done, 3000));
    }
    // A dismissed menu window goes on the next message loop turn, and until
    // then it still uses the editor's menu look.
    tamril::test::pumpFor (50);
    window.clearContentComponent();
}
