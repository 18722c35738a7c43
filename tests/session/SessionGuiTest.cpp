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
    pumpUntil ([&]
               { return e.trackThumbnail.isFullyLoaded() && e.laneThumbnails[0]->isFullyLoaded() && e.threeBandReady; },
               5000);

    // The summary shows the four-stem mixer.
    e.activeTab = VexlorAudioProcessorEditor::aiSummaryTab;
    e.updateUIState();
    EXPECT_TRUE (saveScreenshot (e, "session_loaded_summary").existsAsFile());
    juce::StringArray stems;
    for (auto& b : e.stemButtons)
        if (b.isVisible())
            stems.add (b.getButtonText());
    EXPECT_EQ (stems, juce::StringArray ({"DRUMS", "BASS", "INSTRUMENTAL", "VOCALS"}));

    // The editor tab draws each lane's hits at their times: the kick lane is
    // lit at the fixture's kick at 1.0 s and dark at 1.5 s, where only the
    // snare and the clap hit.
    e.activeTab = VexlorAudioProcessorEditor::editorExportTab;
    e.updateUIState();
    EXPECT_TRUE (saveScreenshot (e, "session_loaded_editor").existsAsFile());
    const auto image = snapshot (e);
    auto& kick = *e.drumEditor.lanes[0];
    ASSERT_TRUE (kick.isVisible());
    const auto lane = e.getLocalArea (&kick, kick.getLocalBounds());
    const auto hits = lane.withTrimmedLeft (160); // right of the lane's header
    const auto xAt = [&] (double t)
    { return hits.getX() + (int)((t - kick.viewStartSeconds) / (kick.viewEndSeconds - kick.viewStartSeconds) * hits.getWidth()); };
    const auto lit = [&] (juce::Colour c)
    { return isNear (c, kick.laneColour, 40); };
    EXPECT_GT (countPixels (image, {xAt (1.0) - 3, lane.getY(), 7, lane.getHeight()}, lit), 10);
    EXPECT_EQ (countPixels (image, {xAt (1.5) - 3, lane.getY(), 7, lane.getHeight()}, lit), 0);
}
