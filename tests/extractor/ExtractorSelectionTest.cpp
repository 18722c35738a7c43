// Version and pad clicks of the sample extractor, as the main window handles
// them, with the warnings that refuse what the song does not have.

#include "extractor/InstrumentNames.h"
#include "library/LibraryFolder.h"
#include "session/SessionTests.h"

#include <gtest/gtest.h>

using namespace tamril::test;
using Kind = FakePlatformServices::Kind;

namespace
{
// A song with the given instruments, each with its number of versions.
void songWith (VexlorAudioProcessorEditor& e, std::map<juce::String, int> versions)
{
    auto shared = std::make_shared<std::map<juce::String, int>> (std::move (versions));
    auto& x = e.sampleExtractor;
    x.hasSampleForInstrument = [shared] (const juce::String& n)
    { return shared->count (SampleExtractorComponent::getCanonicalInstrumentName (n)) > 0; };
    x.getVersionCountForInstrument = [shared] (const juce::String& n)
    {
        auto it = shared->find (SampleExtractorComponent::getCanonicalInstrumentName (n));
        return it != shared->end() ? it->second : 0;
    };
    x.updatePadAvailability();
}
} // namespace

TEST (ExtractorSelection, VersionClicks)
{
    SessionRig rig;
    auto& e = *rig.editor;
    auto& x = e.sampleExtractor;
    songWith (e, {{"Toms", 3}, {"Kick", 4}});
    x.rebuildBrowser ("Song", {});

    // V2 of the kick with no current instrument: the name comes from the pad.
    x.currentInstrument = {};
    x.selectedPad = 12;
    e.selectSampleVersion (1);
    EXPECT_EQ (x.currentInstrument, "Kick");
    EXPECT_EQ (e.summaryInstrument, "Kick");
    EXPECT_EQ (x.activeVersion, 1);
    EXPECT_TRUE (e.versionButtons[1].getToggleState());
    EXPECT_TRUE (x.browserRoot->getSubItem (0)->getSubItem (1)->isSelected());

    // V4 of the toms (three versions): refused, the version shown stays.
    x.currentInstrument = "Toms";
    e.selectSampleVersion (3);
    EXPECT_TRUE (x.versionButtons[1]->getToggleState());
    EXPECT_FALSE (x.versionButtons[3]->getToggleState());
    const auto* notice = rig.desktop().lastOf (Kind::notice);
    ASSERT_NE (notice, nullptr);
    EXPECT_EQ (notice->title, "Version Unavailable");
    EXPECT_EQ (notice->message, "Version 4 is not available for Toms.");
}

TEST (ExtractorSelection, PadClicks)
{
    SessionRig rig;
    auto& e = *rig.editor;
    auto& x = e.sampleExtractor;
    songWith (e, {{"Kick", 4}, {"Hi-Hats", 2}, {"Toms", 2}});
    x.rebuildBrowser ("Song", {});
    x.loadSettingsFromPad (12, 0);
    x.padButtons[12]->setToggleState (true, juce::dontSendNotification);

    // SHAKER: always refused, nothing changes.
    e.selectExtractorPad (7);
    EXPECT_EQ (x.selectedPad, 12);
    EXPECT_EQ (rig.desktop().lastOf (Kind::notice)->title, "Shaker");
    EXPECT_EQ (rig.desktop().lastOf (Kind::notice)->message, "Currently Unavailable");

    // CLAP without claps: refused; KICK 1 keeps its highlight.
    x.padButtons[8]->setToggleState (true, juce::dontSendNotification);
    e.selectExtractorPad (8);
    EXPECT_FALSE (x.padButtons[8]->getToggleState());
    EXPECT_TRUE (x.padButtons[12]->getToggleState());
    EXPECT_EQ (rig.desktop().lastOf (Kind::notice)->title, "Clap");
    EXPECT_EQ (rig.desktop().lastOf (Kind::notice)->message, "No sample detected for this instrument in this song.");

    // An accepted click first keeps the knobs of the pad being left.
    x.gainSlider.setValue (-7.0, juce::dontSendNotification);
    e.selectExtractorPad (5);
    EXPECT_DOUBLE_EQ (x.padSettings[12][0].gain, -7.0);
    EXPECT_EQ (x.selectedPad, 5);
    EXPECT_EQ (x.currentInstrument, "Toms");
    EXPECT_EQ (x.instrumentCombo.getSelectedId(), 4);
    e.selectExtractorPad (12);
    EXPECT_DOUBLE_EQ (x.gainSlider.getValue(), -7.0);

    // In the summary view C HAT 2 makes "Hats" current and selects the
    // hi-hats' leaf of the toggled version.
    x.summaryPresentation = true;
    for (int v = 0; v < 4; ++v)
        x.versionButtons[v]->setToggleState (v == 1, juce::dontSendNotification);
    e.selectExtractorPad (10);
    EXPECT_EQ (x.selectedPad, 10);
    EXPECT_EQ (e.summaryInstrument, "Hats");
    EXPECT_TRUE (x.browserRoot->getSubItem (1)->getSubItem (1)->isSelected());

    // SPLASH loads its settings but neither auditions nor changes the combo.
    const int combo = x.instrumentCombo.getSelectedId();
    songWith (e, {{"Kick", 4}, {"Hi-Hats", 2}, {"SPLASH", 1}});
    x.summaryPresentation = true; // the window's state update above chose its own view
    e.selectExtractorPad (2);
    EXPECT_EQ (x.selectedPad, 2);
    EXPECT_EQ (x.instrumentCombo.getSelectedId(), combo);
}

namespace
{
// The processor's caches as the analysis leaves them: the raw hit and the
// versions that were made.
void cacheSamples (VexlorAudioProcessor& p, const juce::String& name, std::array<bool, 4> made)
{
    p.rawSampleBuffers[name] = makeConstant (0.5f, 4410, 1);
    auto& versions = p.padVersionBuffers[name];
    versions.clearQuick();
    for (bool m : made)
        versions.add (m ? makeConstant (0.5f, 4410, 1) : juce::AudioBuffer<float> (1, 0));
}
} // namespace

// Choosing an instrument makes it the window's instrument. Before, the choice
// left the summary instrument and the hit window as they were: after choosing
// the snare, DOWNLOAD SAMPLE filed its hit under Kick and AI SUMMARY kept the
// kick's four version cards.
TEST (ExtractorSelection, ChosenInstrumentBecomesTheWindowsInstrument)
{
    SessionRig rig;
    auto& e = *rig.editor;
    auto& p = *rig.processor;
    auto& x = e.sampleExtractor;
    cacheSamples (p, "Kick", {true, true, true, true});
    cacheSamples (p, "Snare", {true, true, false, false});
    e.appState = AppState::results;
    e.activeSongName = "My Song";
    e.analysisMode = "FULL_MIX";
    x.rebuildBrowser ("My Song", "Kick");
    x.syncComboToTree ("Kick", "My Song", false);
    ASSERT_EQ (e.summaryInstrument, "Kick");

    // The instrument combo chooses the snare: its name, its hit window, its hits.
    x.instrumentCombo.setSelectedId (2, juce::sendNotificationSync);
    EXPECT_EQ (e.summaryInstrument, "Snare");
    EXPECT_DOUBLE_EQ (x.hitWindowPreMs, 40.0);
    EXPECT_DOUBLE_EQ (x.hitWindowPostMs, 230.0);
    EXPECT_EQ (x.currentPeaks, &e.instrumentAnalysis[tamril::drums::analysisSnare].peaks);

    // AI SUMMARY's cards offer the snare's two versions.
    e.activeTab = VexlorAudioProcessorEditor::aiSummaryTab;
    e.updateUIState();
    EXPECT_FALSE (e.versionButtons[1].getProperties().contains ("unavailable"));
    EXPECT_TRUE ((bool)e.versionButtons[2].getProperties()["unavailable"]);

    // DOWNLOAD SAMPLE files the inspected hit under the snare.
    juce::Array<double> hits{2.5};
    x.currentPeaks = &hits;
    x.currentPeakIndex = 0;
    x.hitInspectorBuffer = makeConstant (0.5f, 1000, 1);
    x.hitStartPct = 0.0;
    x.hitEndPct = 1.0;
    e.exportCurrentSampleToFolder();
    const auto samples = tamril::library::songExportFolder (e.libraryFolder, e.projectFolder, e.analysisMode, e.activeSongName)
                             .getChildFile ("Samples/User_Selected_Samples");
    EXPECT_TRUE (samples.getChildFile ("Snare/Snare_00m_02s_500ms.wav").existsAsFile());
    EXPECT_FALSE (samples.getChildFile ("Kick").exists());

    // The hi-hats go by "Hats" in the window.
    x.thresholds[2] = 0.7f;
    e.selectExtractorInstrument (3);
    EXPECT_EQ (e.summaryInstrument, "Hats");
    EXPECT_FLOAT_EQ (x.currentThreshold, 0.7f);
    EXPECT_DOUBLE_EQ (x.hitWindowPostMs, 100.0);

    // "PERC / OTHER" keeps the summary instrument and hands over no hits and
    // the threshold 0.4.
    e.selectExtractorInstrument (tamril::extractor::otherComboId);
    EXPECT_EQ (e.summaryInstrument, "Hats");
    EXPECT_EQ (x.currentPeaks, nullptr);
    EXPECT_FLOAT_EQ (x.currentThreshold, 0.4f);
    EXPECT_EQ (x.hitCounterLabel.getText(), "Sample --/--");
}
