// What a loaded session looks like.

#include "session/SessionTests.h"

#include <gtest/gtest.h>

using namespace tamril::test;

TEST (SessionGui, ALoadedSongShowsItsLanesAndMixer)
{
    SessionRig rig;
    auto& e = *rig.editor;
    e.setSize (1400, 900);
    const auto f = rig.addProject();
    e.loadProjectFromFolder (f.projectFolder);
    ASSERT_EQ (e.appState, AppState::results);

    // The thumbnails load in the background.
    pumpUntil ([&] { return e.trackThumbnail.isFullyLoaded() && e.laneThumbnails[0]->isFullyLoaded() && e.threeBandReady; }, 5000);

    for (auto tab : { VexlorAudioProcessorEditor::aiSummaryTab, VexlorAudioProcessorEditor::editorExportTab })
    {
        e.activeTab = tab;
        e.updateUIState();
        const auto shot = saveScreenshot (e, tab == VexlorAudioProcessorEditor::aiSummaryTab ? "session_loaded_summary"
                                                                                             : "session_loaded_editor");
        EXPECT_TRUE (shot.existsAsFile());
    }
}
