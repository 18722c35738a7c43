// A picture of the pattern panel with patterns extracted from the drum lanes.

#include "app/PluginProcessor.h"
#include "drums/DrumInstruments.h"
#include "editor/AppState.h"
#include "support/EditorSupport.h"
#include "support/FakePlatformServices.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

using namespace tamril::drums;

TEST (PatternPanelGui, ShowsTheExtractedPatternInTheStepGrid)
{
    tamril::test::ScopedTestHome home;
    tamril::test::ScopedFakePlatformServices services;
    VexlorAudioProcessor p;
    auto ed = tamril::test::makeEditor (p);
    ed->sampleExtractor.hasSampleForInstrument = [] (const juce::String& name)
    { return name != "Ride"; };
    juce::DocumentWindow window ("TAMRIL", juce::Colours::black, 0);
    window.setContentNonOwned (ed.get(), true);
    ed->setSize (1400, 900);
    window.setVisible (true);
    ed->appState = AppState::results;
    ed->activeTab = VexlorAudioProcessorEditor::aiSummaryTab;
    ed->updateUIState();

    // Eight bars at 120 BPM: kick on 1 and the "and" of 3, snare on 2 and
    // 4, eighth-note hats.
    auto& drums = ed->drumEditor;
    drums.setGridInfo (120.0, 16.0, 0.0, nullptr);
    juce::Array<double> kick, snare, hats;
    for (int bar = 0; bar < 8; ++bar)
    {
        const double t0 = bar * 2.0;
        kick.addArray (juce::Array<double>{t0, t0 + 1.25});
        snare.addArray (juce::Array<double>{t0 + 0.5, t0 + 1.5});
        for (int e = 0; e < 8; ++e)
            hats.add (t0 + e * 0.25);
    }
    drums.lanes[indexOf (laneKick)]->setPeaks (kick);
    drums.lanes[indexOf (laneSnare)]->setPeaks (snare);
    drums.lanes[indexOf (laneHiHats)]->setPeaks (hats);
    drums.updateArchetypes (1);
    tamril::test::pumpFor (50);

    ASSERT_EQ (ed->currentPatterns.size(), 1u);
    EXPECT_EQ (ed->patternInfoLabel.getText(), "1/1 | Bar 1 (0:00 - 0:02)");
    EXPECT_EQ (ed->sequencerGrid[rowKick][0], 1);
    EXPECT_EQ (ed->sequencerGrid[rowKick][10], 1);

    const auto shot = ed->createComponentSnapshot (ed->getLocalBounds(), true, 1.0f);
    auto probe = [&] (SequencerRow r, int column)
    {
        const auto c = ed->sequencerCellAreas[r][(size_t)column].getCentre().toInt();
        return shot.getPixelAt (c.x, c.y + 3); // below the dash line
    };
    ASSERT_FALSE (ed->sequencerCellAreas[rowKick][0].isEmpty());
    // A cell with a hit is tinted with the accent; an empty one is not.
    const auto hit = probe (rowKick, 10), empty = probe (rowKick, 9);
    EXPECT_GT (hit.getGreen(), empty.getGreen() + 40) << hit.toDisplayString (true) << " " << empty.toDisplayString (true);
    // The ride row has no sample: it is shown muted, darker than its neighbours.
    EXPECT_LT (probe (rowRide, 9).getBrightness(), empty.getBrightness());

    // The pattern arrows sit on the screen-button face with its opaque black
    // rim; they used to show only a flat #FF101218 fill.
    for (auto* b : {&ed->patternPrevButton, &ed->patternNextButton})
    {
        const auto rim = tamril::test::snapshot (*b).getPixelAt (0, b->getHeight() / 2);
        EXPECT_TRUE (tamril::test::isNear (rim, juce::Colours::black, 4)) << rim.toDisplayString (true);
    }

    EXPECT_TRUE (tamril::test::saveScreenshot (*ed, "pattern_panel").existsAsFile());
    window.clearContentComponent();
}
