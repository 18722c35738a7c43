// The sample extractor component: construction, the pad table behind its
// controls and the table's history, the hit browser, hit data, auditions and
// the readouts.

#include "extractor/InstrumentNames.h"
#include "extractor/SampleExtractorComponent.h"
#include "support/MouseEvents.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

namespace
{
using Extractor = SampleExtractorComponent;

juce::AudioBuffer<float> burst (int samples, float level)
{
    juce::AudioBuffer<float> b (1, samples);
    juce::FloatVectorOperations::fill (b.getWritePointer (0), level, samples);
    return b;
}

// Answers of the main window for a song with the given instruments and
// version counts.
void songWith (Extractor& x, std::map<juce::String, int> versions)
{
    auto shared = std::make_shared<std::map<juce::String, int>> (std::move (versions));
    x.hasSampleForInstrument = [shared] (const juce::String& n)
    { return shared->count (Extractor::getCanonicalInstrumentName (n)) > 0; };
    x.getVersionCountForInstrument = [shared] (const juce::String& n)
    {
        auto it = shared->find (Extractor::getCanonicalInstrumentName (n));
        return it != shared->end() ? it->second : 0;
    };
}

juce::StringArray rowNames (const Extractor& x)
{
    juce::StringArray names;
    for (int i = 0; i < x.browserRoot->getNumSubItems(); ++i)
        names.add (static_cast<Extractor::ExtractorTreeItem*> (x.browserRoot->getSubItem (i))->itemName);
    return names;
}
} // namespace

TEST (ExtractorComponent, Construction)
{
    Extractor x;
    EXPECT_EQ (x.extractorMode, 0);
    EXPECT_TRUE (x.aiBuilderButton.getToggleState());
    EXPECT_EQ (x.selectedPad, 0);
    EXPECT_EQ (x.padButtons[7]->getTooltip(), "Currently Unavailable");
    EXPECT_TRUE ((bool)x.padButtons[7]->getProperties()["unavailable"]);
    for (int p = 0; p < Extractor::numPads; ++p)
        for (int v = 0; v < Extractor::numVersions; ++v)
            EXPECT_FALSE (tamril::extractor::settingsDiffer (x.padSettings[(size_t)p][(size_t)v], Extractor::getDefaultForPad (p)));
    EXPECT_EQ (x.hitCounterLabel.getText(), "Sample --/--");
    ASSERT_NE (x.browserRoot, nullptr);
    EXPECT_EQ (x.browserRoot->itemName, "My_Awesome_Beat");
    EXPECT_EQ (x.getActiveVersion(), 0);
    EXPECT_FALSE (x.undoButton.isEnabled());
    EXPECT_EQ (x.versionButtons[2]->getButtonText(), "VERSION 3");
}

TEST (ExtractorComponent, ControlsAndTable)
{
    Extractor x;
    songWith (x, {{"Kick", 4}, {"Hi-Hats", 2}});
    std::vector<std::pair<int, int>> changed;
    int edited = 0;
    x.onPadSettingsChanged = [&] (int p, int v)
    { changed.push_back ({p, v}); };
    x.onSettingsEdited = [&]
    { ++edited; };

    // C HAT 1 shows as the hi-hats and selects their combo id.
    x.loadSettingsFromPad (9, 0);
    EXPECT_EQ (x.currentInstrument, "Hi-Hats");
    EXPECT_EQ (x.instrumentCombo.getSelectedId(), 3);

    // A version the hi-hats lack falls back to V1, and its button is unavailable.
    x.loadSettingsFromPad (9, 2);
    EXPECT_EQ (x.activeVersion, 0);
    EXPECT_TRUE (x.versionButtons[0]->getToggleState());
    EXPECT_EQ (x.versionButtons[2]->getTooltip(), "Version not available for this sample");

    // Knob values reach the slot of the selected pad and version; a change
    // too small to show is stored but is no edit.
    x.loadSettingsFromPad (12, 1);
    x.gainSlider.setValue (-6.5, juce::dontSendNotification);
    x.saveCurrentSettingsToPad();
    EXPECT_DOUBLE_EQ (x.padSettings[12][1].gain, -6.5);
    EXPECT_EQ (edited, 1);
    x.eqComponent.bands[1].gainDb += 5e-5f;
    x.saveCurrentSettingsToPad();
    EXPECT_EQ (edited, 1);
    ASSERT_EQ (changed.size(), 2u);
    EXPECT_EQ (changed.back(), (std::pair<int, int>{12, 1}));

    // Loading shows what is stored.
    x.loadSettingsFromPad (9, 0);
    EXPECT_DOUBLE_EQ (x.gainSlider.getValue(), 0.0);
    x.loadSettingsFromPad (12, 1);
    EXPECT_DOUBLE_EQ (x.gainSlider.getValue(), -6.5);

    // An invalid pad leaves nothing selected; saving then does nothing.
    x.loadSettingsFromPad (16, 0);
    EXPECT_EQ (x.selectedPad, -1);
    x.saveCurrentSettingsToPad();
    EXPECT_EQ (changed.size(), 2u);
}

TEST (ExtractorComponent, HistoryOfTheWholeTable)
{
    Extractor x;
    std::pair<bool, bool> undoRedo;
    x.onUndoRedoStateChanged = [&] (bool u, bool r)
    { undoRedo = {u, r}; };
    x.loadSettingsFromPad (14, 0);

    // A snapshot holds knob values the table had not seen yet.
    x.holdSlider.setValue (123.0, juce::dontSendNotification);
    x.saveSnapshot();
    EXPECT_DOUBLE_EQ (x.padSettings[14][0].hold, 123.0);
    EXPECT_TRUE (x.undoButton.isEnabled());
    EXPECT_EQ (undoRedo, (std::pair{true, false}));

    // RESET ALL can be undone: every pad and version comes back.
    x.padSettings[3][3].pitch = 5.0;
    x.resetAllToDefaultState (true);
    EXPECT_DOUBLE_EQ (x.padSettings[14][0].hold, 180.0);
    EXPECT_DOUBLE_EQ (x.holdSlider.getValue(), 180.0);
    x.undo();
    EXPECT_DOUBLE_EQ (x.padSettings[14][0].hold, 123.0);
    EXPECT_DOUBLE_EQ (x.padSettings[3][3].pitch, 5.0);
    EXPECT_DOUBLE_EQ (x.holdSlider.getValue(), 123.0);
    EXPECT_EQ (undoRedo, (std::pair{true, true}));
    x.redo();
    EXPECT_DOUBLE_EQ (x.padSettings[3][3].pitch, 0.0);

    // An entry comes back in the version toggled now, with its own pad.
    x.loadSettingsFromPad (4, 0);
    x.saveSnapshot();
    x.padSettings[4][2].tone = 12.0;
    for (int v = 0; v < 4; ++v)
        x.versionButtons[v]->setToggleState (v == 2, juce::dontSendNotification);
    x.loadSettingsFromPad (0, 2);
    x.undo();
    EXPECT_EQ (x.selectedPad, 4);
    EXPECT_EQ (x.activeVersion, 2);
    EXPECT_DOUBLE_EQ (x.toneSlider.getValue(), 0.0);

    // Resetting the session's changes clears the history.
    x.resetAllToDefaultState (false);
    EXPECT_FALSE (x.undoButton.isEnabled());
    EXPECT_EQ (undoRedo, (std::pair{false, false}));
    x.undo(); // nothing to undo
    EXPECT_EQ (x.selectedPad, 4);
}

TEST (ExtractorComponent, ReverseMirrorsTheCropInOneStep)
{
    Extractor x;
    x.loadSettingsFromPad (12, 0);
    x.startSlider.setValue (10.0, juce::dontSendNotification);
    x.endSlider.setValue (30.0, juce::dontSendNotification);
    x.releaseKnob.setValue (40.0, juce::dontSendNotification);
    x.reverseButton.triggerClick();
    ASSERT_TRUE (tamril::test::pumpUntil ([&]
                                          { return x.padSettings[12][0].reverse; }));
    // Before, START moved first against the old END and was held below it.
    EXPECT_DOUBLE_EQ (x.startSlider.getValue(), 70.0);
    EXPECT_DOUBLE_EQ (x.endSlider.getValue(), 90.0);
    EXPECT_DOUBLE_EQ (x.attackKnob.getValue(), 40.0);
    EXPECT_DOUBLE_EQ (x.releaseKnob.getValue(), 5.0);
    EXPECT_TRUE (x.padSettings[12][0].reverse);
    EXPECT_DOUBLE_EQ (x.padSettings[12][0].start, 70.0);
    EXPECT_TRUE (x.undoButton.isEnabled());
}

TEST (ExtractorComponent, KnobRangesFollowTheSample)
{
    Extractor x;
    x.loadSettingsFromPad (12, 0);
    x.hitWindowSampleRate = 44100.0;
    x.editSampleBuffer = burst (44100, 0.5f); // 1000 ms
    x.startSlider.setValue (20.0, juce::dontSendNotification);
    x.endSlider.setValue (60.0, juce::dontSendNotification);
    x.updateKnobRanges();
    EXPECT_DOUBLE_EQ (x.holdSlider.getMaximum(), 400.0);
    EXPECT_DOUBLE_EQ (x.delaySlider.getMaximum(), 400.0);
    EXPECT_DOUBLE_EQ (x.releaseKnob.getMaximum(), 1000.0);
    EXPECT_DOUBLE_EQ (x.gainSlider.getMaximum(), 6.0);

    // The crash's envelope is corrected to ring through its window.
    x.loadSettingsFromPad (0, 0);
    x.currentInstrument = "Crash";
    x.startSlider.setValue (0.0, juce::dontSendNotification);
    x.endSlider.setValue (60.0, juce::dontSendNotification);
    x.releaseKnob.setValue (10.0, juce::dontSendNotification);
    x.updateKnobRanges();
    EXPECT_DOUBLE_EQ (x.releaseKnob.getValue(), 50.0);
    EXPECT_NEAR (x.holdSlider.getValue(), 600.0 - (5.0 + 50.0 + 0.5), 0.05);

    // The gain at the normalising gain lights NORMALIZE.
    x.gainSlider.setValue (6.0, juce::dontSendNotification);
    x.updateKnobRanges();
    EXPECT_TRUE (x.normalizeButton.getToggleState());

    // A 2 ms sample: every knob keeps a range that ends above its start
    // (before, HOLD, DEC and REL got empty ones, which the framework refuses).
    x.loadSettingsFromPad (12, 0);
    x.currentInstrument = "Kick";
    x.editSampleBuffer = burst (88, 0.5f);
    x.updateKnobRanges();
    for (auto* s : {&x.delaySlider, &x.attackKnob, &x.holdSlider, &x.decaySlider, &x.releaseKnob, &x.gainSlider})
        EXPECT_GT (s->getMaximum(), s->getMinimum()) << s->getName();
}

TEST (ExtractorComponent, BrowserAndChoices)
{
    Extractor x;
    songWith (x, {{"Kick", 4}, {"Toms", 3}, {"Shaker", 1}});
    juce::StringArray auditions;
    x.onAudition = [&] (const juce::String& n, bool play)
    { auditions.add (n + (play ? " play" : " quiet")); };
    int selectedId = 0;
    x.onInstrumentSelected = [&] (int id)
    { selectedId = id; };

    x.rebuildBrowser ("Song", "toms");
    EXPECT_EQ (rowNames (x), juce::StringArray ({"Kick", "Toms"}));
    EXPECT_EQ (x.browserRoot->getSubItem (1)->getNumSubItems(), 3);
    EXPECT_TRUE (x.browserRoot->getSubItem (1)->isSelected());
    EXPECT_TRUE (auditions.isEmpty());                                   // the code's own selection is not a choice
    EXPECT_TRUE ((bool)x.padButtons[0]->getProperties()["unavailable"]); // no crash in this song
    EXPECT_FALSE (x.padButtons[12]->getProperties().contains ("unavailable"));

    // "V3 - Reconstruct B" under Toms: pad 4, version index 2, combo 4, audition.
    x.syncComboToTree ("V3 - Reconstruct B", "Toms", true);
    EXPECT_EQ (x.selectedPad, 4);
    EXPECT_EQ (x.activeVersion, 2);
    EXPECT_TRUE (x.versionButtons[2]->getToggleState());
    EXPECT_TRUE (x.padButtons[4]->getToggleState());
    EXPECT_EQ (x.instrumentCombo.getSelectedId(), 4);
    EXPECT_EQ (selectedId, 4);
    EXPECT_EQ (auditions, juce::StringArray ({"Toms play"}));

    // V4 is not there: V1.
    x.syncComboToTree ("V4 - Reconstruct C", "Toms", true);
    EXPECT_EQ (x.activeVersion, 0);

    // A row without a sample empties the panels and does not audition.
    x.editSampleBuffer = burst (10, 1.0f);
    x.syncComboToTree ("Crash", "Song", true);
    EXPECT_TRUE (x.sampleMissing);
    EXPECT_EQ (x.editSampleBuffer.getNumSamples(), 0);
    EXPECT_EQ (auditions.size(), 2);

    // Selecting in code marks the row: the first click only clears the mark,
    // the second chooses it again.
    x.selectInstrumentInTree ("Kick", 1);
    auto* leaf = x.browserRoot->getSubItem (0)->getSubItem (1);
    EXPECT_TRUE (leaf->isSelected());
    const auto click = tamril::test::press (x, 10.0f, 10.0f);
    leaf->itemClicked (click);
    EXPECT_EQ (auditions.size(), 2);
    leaf->itemClicked (click);
    EXPECT_EQ (auditions.size(), 3);
    EXPECT_EQ (x.currentInstrument, "Kick");
    EXPECT_EQ (x.activeVersion, 1);
}

// The song's own row is no instrument: the pad being edited stays, the combo
// reads "PERC / OTHER" and the panels are empty. Before, loading the pad made
// its instrument current again and the row auditioned it with its combo id.
TEST (ExtractorComponent, SongRowChoosesNoInstrument)
{
    Extractor x;
    songWith (x, {{"Kick", 4}, {"Snare", 2}});
    juce::StringArray auditions;
    x.onAudition = [&] (const juce::String& n, bool play)
    { auditions.add (n + (play ? " play" : " quiet")); };
    std::vector<int> selected;
    x.onInstrumentSelected = [&] (int id)
    { selected.push_back (id); };

    x.rebuildBrowser ("My Song", "Snare");
    x.syncComboToTree ("Snare", "My Song", true);
    ASSERT_EQ (auditions, juce::StringArray ({"Snare play"}));
    x.editSampleBuffer = burst (100, 0.5f);
    x.summarySampleBuffer = burst (100, 0.5f);
    selected.clear();

    // A click on the song's row selects it, which chooses it.
    x.browserRoot->setSelected (true, true);
    EXPECT_EQ (x.instrumentCombo.getSelectedId(), tamril::extractor::otherComboId);
    EXPECT_EQ (selected, std::vector<int> ({tamril::extractor::otherComboId}));
    EXPECT_EQ (auditions.size(), 1);
    EXPECT_TRUE (x.sampleMissing);
    EXPECT_EQ (x.editSampleBuffer.getNumSamples(), 0);
    EXPECT_EQ (x.summarySampleBuffer.getNumSamples(), 0);
    // The pad stays, and loading it keeps its instrument the one edited.
    EXPECT_EQ (x.selectedPad, 14);
    EXPECT_TRUE (x.padButtons[14]->getToggleState());
    EXPECT_EQ (x.currentInstrument, "Snare");

    // An instrument's row afterwards is chosen as before.
    x.syncComboToTree ("Kick", "My Song", true);
    EXPECT_FALSE (x.sampleMissing);
    EXPECT_EQ (x.instrumentCombo.getSelectedId(), 1);
    EXPECT_EQ (auditions[1], "Kick play");
}

TEST (ExtractorComponent, HitDataCounterAndReadouts)
{
    Extractor x;
    // 42 hits, twelve of them before 5 s, where the envelope is quiet.
    juce::Array<double> peaks;
    for (int i = 0; i < 42; ++i)
        peaks.add (3.85 + 0.1 * i);
    juce::Array<double> envelope;
    for (int i = 0; i < 100; ++i)
        envelope.add (i < 50 ? 0.1 : 1.0);
    double loaded = -1.0;
    x.onLoadHitWindow = [&] (double t)
    { loaded = t; };

    x.setInstrumentData (nullptr, &peaks, &envelope, 10.0, 120.0, 0.0, 0.5f);
    EXPECT_DOUBLE_EQ (loaded, 3.85);
    x.currentPeakIndex = 2;
    x.updateHitInfoLabel();
    EXPECT_EQ (x.hitCounterLabel.getText(), "Sample 3/42 (4.05s)");
    EXPECT_EQ (x.totalValueLabel.getText(), "42");
    // Without the other instruments' lists the envelope decides: the hits
    // from 5 s on (before, every hit lay past 5 s, so this read 42 whatever
    // the test did).
    EXPECT_EQ (x.validValueLabel.getText(), "30");

    // The same list again keeps the current hit; none clears the inspector.
    loaded = -1.0;
    x.setInstrumentData (nullptr, &peaks, &envelope, 10.0, 120.0, 0.0, 0.5f);
    EXPECT_EQ (x.currentPeakIndex, 2);
    EXPECT_DOUBLE_EQ (loaded, -1.0);
    x.hitInspectorBuffer = burst (100, 1.0f);
    x.setInstrumentData (nullptr, nullptr, nullptr, 10.0, 120.0, 0.0, 0.5f);
    EXPECT_EQ (x.hitInspectorBuffer.getNumSamples(), 0);
    EXPECT_EQ (x.hitCounterLabel.getText(), "Sample --/--");

    // The readouts.
    x.currentInstrument = "kick_stem_2";
    x.editSampleBuffer = burst (250, 1.0f);
    x.hitWindowSampleRate = 44100.0;
    x.endSlider.setValue (50.0, juce::dontSendNotification);
    x.versionButtons[3]->setToggleState (true, juce::dontSendNotification);
    x.timerCallback();
    EXPECT_EQ (x.instrumentDisplay.text, "KICK");
    EXPECT_EQ (x.versionDisplay.text, "V4");
    EXPECT_EQ (x.lengthDisplay.text, "2.8 ms");
}

TEST (ExtractorComponent, Auditions)
{
    Extractor x;
    juce::StringArray heard;
    x.onAudition = [&] (const juce::String& n, bool)
    { heard.add (n); };
    std::vector<std::pair<double, double>> regions;
    x.onPlayRegion = [&] (double a, double b)
    { regions.push_back ({a, b}); };
    juce::AudioBuffer<float> played;
    bool feeds = true;
    x.onPlayBuffer = [&] (const juce::AudioBuffer<float>& b, bool f)
    {
        played = b;
        feeds = f;
    };

    x.currentInstrument = "Snare";
    x.triggerAudition (true);
    EXPECT_EQ (heard, juce::StringArray ({"Snare"}));
    x.sampleMissing = true;
    x.triggerAudition (true);
    EXPECT_EQ (heard.size(), 1);
    x.sampleMissing = false;

    // Hit inspection: silent without play; with play the inspected slice.
    x.extractorMode = 1;
    x.hitInspectorBuffer = burst (10000, 1.0f);
    x.hitStartPct = 0.25;
    x.hitEndPct = 0.75;
    x.lastExtractedTime = 3.0;
    x.triggerAudition (false);
    EXPECT_TRUE (regions.empty());
    x.triggerAudition (true); // the slice of the song around the last hit (40/200 ms window)
    ASSERT_EQ (regions.size(), 1u);
    EXPECT_NEAR (regions[0].first, 2.96 + 0.25 * 0.24, 1e-6);
    EXPECT_NEAR (regions[0].second, 2.96 + 0.75 * 0.24, 1e-6);
    EXPECT_EQ (heard.size(), 1);

    // The inspector's own audio: its slice, not fed to the analyser.
    x.playHitInspectorSlice();
    EXPECT_EQ (played.getNumSamples(), 5000);
    EXPECT_FALSE (feeds);

    // A hit at 12 s with a 40/200 ms window plays 11.96 s to 12.2 s.
    x.applyInstrumentMetadata ("Kick");
    x.hitStartPct = 0.0;
    x.hitEndPct = 1.0;
    x.playCurrentPeakSilently (12.0);
    ASSERT_EQ (regions.size(), 2u);
    EXPECT_NEAR (regions[1].first, 11.96, 1e-9);
    EXPECT_NEAR (regions[1].second, 12.2, 1e-9);

    // The current hit is cut and auditioned from the inspector.
    juce::Array<double> peaks{1.0, 2.0};
    double loaded = -1.0;
    x.onLoadHitWindow = [&] (double t)
    { loaded = t; };
    x.setInstrumentData (nullptr, &peaks, nullptr, 4.0, 120.0, 0.0, 0.4f);
    x.currentPeakIndex = 1;
    played = {};
    x.playCurrentPeakSilently (-1.0);
    EXPECT_DOUBLE_EQ (loaded, 2.0);
    EXPECT_GT (played.getNumSamples(), 0);
}
