// Pictures of the main window in its states, for looking at.

#include "app/PluginProcessor.h"
#include "editor/PluginEditor.h"
#include "support/EditorSupport.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

TEST (MainWindowGui, ScreenshotsOfEveryStateAndTab)
{
    tamril::test::ScopedTestHome home;
    VexlorAudioProcessor p;
    auto ed = tamril::test::makeEditor (p);
    ASSERT_NE (ed, nullptr);
    juce::DocumentWindow window ("TAMRIL", juce::Colours::black, 0);
    window.setContentNonOwned (ed.get(), true);
    window.setVisible (true);
    tamril::test::pumpFor (50);

    struct Shot
    {
        int state, tab, subTab;
        const char* name;
    };
    const Shot shots[] = {
        { AppState::empty, 0, 0, "mainwindow_state0" },
        { AppState::fileLoaded, 0, 0, "mainwindow_state1" },
        { AppState::modeChosen, 0, 0, "mainwindow_state2" },
        { AppState::results, 0, 0, "mainwindow_state4_tab0" },
        { AppState::results, 1, 0, "mainwindow_state4_tab1" },
        { AppState::results, 2, 0, "mainwindow_state4_tab2" },
    };
    ed->loadedFilePath = "/music/Midnight_Groove (Original Mix).wav";
    ed->analysisMode = "FULL_MIX";
    for (auto& s : shots)
    {
        ed->appState = s.state;
        ed->activeTab = (VexlorAudioProcessorEditor::ActiveTab) s.tab;
        ed->activeSubTab = s.subTab;
        ed->updateUIState();
        tamril::test::pumpFor (20);
        const auto file = tamril::test::saveScreenshot (*ed, s.name);
        EXPECT_TRUE (file.existsAsFile()) << s.name;
    }
    window.clearContentComponent();
}
