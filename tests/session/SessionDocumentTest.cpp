// The session edits document: what buildSessionEditsVar writes and what
// applySessionEditsFromVar takes back.

#include "drums/DrumInstruments.h"
#include "session/SessionTests.h"

#include <gtest/gtest.h>

#include <map>

using namespace tamril::test;
using namespace tamril::drums;
using Pattern = DrumEditorComponent::ArchetypePattern;

namespace
{
// juce::JSON::parse gives a void var for malformed text, and apply would then see "not an object",
// so a typo in a test's JSON shows up as values that did not change.
juce::var parse (const juce::String& json)
{
    return juce::JSON::parse (json);
}

// Wraps "user_edits" content in a document.
juce::var edits (const juce::String& userEdits)
{
    // The text is pasted in as it stands, so it must be valid JSON by itself. The wrapped document
    // has no root keys such as "user_bpm", so the tempo and grid part of apply runs with its keys
    // absent.
    return parse ("{\"user_edits\": " + userEdits + "}");
}

// kickStep counts 240-tick steps, so makePattern (3, 8) puts the kick at tick 1920. Bars are taken
// as 2 s long, which places that pattern's first bar at 6.0 to 8.0 s.
Pattern makePattern (int firstBar, int kickStep)
{
    Pattern p;
    p.lanes[laneKick] = {kickStep * 240};
    p.lanes[laneHiHats] = {0, 480, 960};
    p.lanes[laneShaker] = {0, 240}; // never stored
    p.barCount = 3;
    p.firstBarIndex = firstBar;
    p.firstBarStart = firstBar * 2.0;
    p.firstBarEnd = firstBar * 2.0 + 2.0;
    p.timeSigBars = 1;
    return p;
}

// Moves an editor away from every default the document covers.
void editEverything (VexlorAudioProcessorEditor& e)
{
    // Comes first because rows without a sample are forced to muted and their pads cannot be
    // selected. The mutes and the pad chosen below would not survive a reload otherwise.
    pretendEverySampleExists (e);
    e.bpmBox.setValue (128.5);
    e.baseGridBpm = 127.0;
    e.bpmMatchedToDynamic = true;
    e.gridShift = 0.125;
    e.gridOffset = -0.25;
    e.gridPivotTime = 3.5;
    e.primaryAnchor = 1.25;
    e.secondaryAnchors = {4.0, 8.5};
    e.dynamicGridMode = true;
    e.trimStart = 1.0;
    e.trimEnd = 9.0;
    e.metronomeEnabled = true;
    e.metronomeVolumeSlider.setValue (0.75, juce::dontSendNotification);
    e.stemButtons[2].setToggleState (true, juce::dontSendNotification);
    e.stemVolumeSliders[1].setValue (-12.5, juce::dontSendNotification);
    e.stemPanSliders[3].setValue (-0.4, juce::dontSendNotification);

    e.timeSignatureCombo.setSelectedId (2, juce::dontSendNotification);
    // The cache key is the number of bars: entry 1 is written as "patterns_4_4" and entry 2 as
    // "patterns_8_4".
    e.patternCache[1] = {makePattern (1, 0), makePattern (5, 2)};
    // The kick here is at step 8, while the step grid below has it at step 0. The difference lets
    // a test tell which of the two is stored for the current pattern.
    auto two = makePattern (3, 8);
    two.timeSigBars = 2;
    e.patternCache[2] = {two};
    e.currentPatterns = e.patternCache[2];
    e.currentPatternIndex = 0;
    e.drumEditor.patternBars = 2;
    e.drumEditor.currentPage = 1;
    e.midiModeButton.setToggleState (false, juce::dontSendNotification);
    // The shaker row has to be among the muted ones: loading mutes it whatever is stored, so the
    // round trip would otherwise give a different document.
    e.sequencerLaneMutes = {false, true, false, false, true, false, false, false, true};
    for (auto& row : e.sequencerGrid)
        row.fill (0);
    // A cell holds the number of hits in its step, so 2 and 3 are repeated hits. Step 31 is the
    // last of the 32 steps of an 8/4 pattern, which would be lost if the length were taken as 16.
    e.sequencerGrid[rowKick][0] = 1;
    e.sequencerGrid[rowSnare][4] = 2;
    e.sequencerGrid[rowToms][31] = 3;

    // i runs in analysis order, the order of "editor_lanes", and analysisToLane finds the matching
    // editor lane. Values differ by i so that a mix-up of lanes shows. For TOMS, i is 3: threshold
    // 0.1 + 0.15 = 0.25, volume 0.8, pan -0.2 and snap id 4.
    for (int i = 0; i < numInstruments; ++i)
    {
        auto& lane = *e.drumEditor.lanes[indexOf (analysisToLane[orderAt<AnalysisInstrument> (i)])];
        lane.threshold = 0.1f + 0.05f * (float)i;
        lane.volumeSlider.setValue (0.5 + 0.1 * i, juce::dontSendNotification);
        lane.panSlider.setValue (-0.5 + 0.1 * i, juce::dontSendNotification);
        // SHAKER is muted by name, whatever its place, because loading forces it to muted. For the
        // same reason the soloed lane must be another one, here TOMS.
        lane.muteButton.setToggleState (i % 2 == 0 || lane.laneName == "SHAKER", juce::dontSendNotification);
        lane.soloButton.setToggleState (i == 3, juce::dontSendNotification);
        lane.attackSlider.setValue (1.0 + i, juce::dontSendNotification);
        lane.releaseSlider.setValue (40.0 + i, juce::dontSendNotification);
        lane.snapCombo.setSelectedId (1 + i, juce::dontSendNotification);
        // The first note is a detected hit, the second a user note with a snap step of 0.25, so
        // both kinds go through the document. For i = 2 they lie at 1.0 s and 2.0 s.
        lane.notes = {{0.5 * i, 0, 0.0}, {1.0 + 0.5 * i, 1, 0.25}};
    }
    e.drumEditor.magnetButton.setToggleState (false, juce::dontSendNotification);
    e.drumEditor.rangeCombo.setSelectedId (4, juce::dontSendNotification);
    e.drumEditor.rangeBeatIndex = 12;
    e.drumEditor.snapCombo.setSelectedId (9, juce::dontSendNotification);

    auto& x = e.sampleExtractor;
    // The two threshold lists differ by 0.01 at each index, so that reading one in place of the
    // other cannot pass unnoticed.
    x.thresholds = {0.3f, 0.35f, 0.5f, 0.45f, 0.25f, 0.15f, 0.6f, 0.7f, 0.8f};
    x.lastAnalyzedThresholds = {0.31f, 0.36f, 0.51f, 0.46f, 0.26f, 0.16f, 0.61f, 0.71f, 0.81f};
    x.lastAnalyzedUserNotesCount = {1, 2, 3, 4, 5, 6, 7, 8, 9};
    x.selectedPad = 14;
    x.versionButtons[2]->setToggleState (true, juce::dontSendNotification);
    // Leaves index 2, that is V3, as the one button that is on, in line with padSettings[14][2],
    // which is edited below.
    for (int v = 0; v < 4; ++v)
        x.versionButtons[v]->setToggleState (v == 2, juce::dontSendNotification);
    x.hitStartPct = 0.1;
    x.hitEndPct = 0.8;
    x.lastExtractedTime = 2.75;
    // The fields are filled in before loadSettingsFromPad runs. Loading first would leave the
    // controls on the pad's earlier values.
    auto& pad = x.padSettings[14][2];
    pad.start = 10.0;
    pad.length = 80.0;
    pad.gain = -3.0;
    pad.pitch = 2.0;
    pad.eqMidGain = 4.5f;
    pad.reverse = true;
    pad.normalize = true;
    x.loadSettingsFromPad (14, 2); // the controls show the edited pad
    // Added out of name order on purpose, so that the document's order can be told from the order
    // of insertion. "Hats" and "Hi-Hats" carry the same time because they name the same hit.
    e.audioProcessor.customV1Times["Kick"] = 1.5;
    e.audioProcessor.customV1Times["Hats"] = 0.75;
    e.audioProcessor.customV1Times["Hi-Hats"] = 0.75;
}

// DynamicObject keeps its properties in the order they were set, so joining the names checks their
// order as well as their presence. A value that is no object gives an empty list, the same as an
// object without keys.
juce::StringArray keysOf (const juce::var& object)
{
    juce::StringArray keys;
    if (auto* o = object.getDynamicObject())
        for (auto& p : o->getProperties())
            keys.add (p.name.toString());
    return keys;
}
} // namespace

// Holds the stored format still. Comparing joined names means that a key that is added, renamed or
// moved fails here, so a change to the document has to be made in both places.
TEST (SessionDocument, KeysInTheirOrderAndShape)
{
    SessionRig rig;
    auto& e = *rig.editor;
    editEverything (e);
    const auto doc = e.buildSessionEditsVar();

    // Tempo and grid keys sit at the root with the prefix "user_", and everything else is grouped
    // under "user_edits".
    EXPECT_EQ (keysOf (doc).joinIntoString (","),
               "user_bpm,user_base_grid_bpm,user_matched_bpm_state,user_grid_shift,user_grid_offset,user_pivot_time,"
               "user_primary_anchor,user_dynamic_mode,user_secondary_anchors,user_edits");

    const auto ue = doc["user_edits"];
    EXPECT_EQ (keysOf (ue).joinIntoString (","),
               "trim_start,trim_end,metronome_on,metronome_vol,mixer,best_patterns,editor_lanes,editor_magnet,"
               "editor_range_id,editor_beat_idx,editor_snap_id,sample_extractor");
    EXPECT_EQ (keysOf (ue["mixer"]).joinIntoString (","), "toggles,vols,pans");
    EXPECT_EQ (keysOf (ue["best_patterns"]).joinIntoString (","),
               "time_sig_bars,archetype_index,page,midi_mode,channel_mutes,patterns_4_4,patterns_8_4");
    EXPECT_EQ (keysOf (ue["best_patterns"]["patterns_4_4"][0]).joinIntoString (","),
               "kick,snare,clap,hats,open_hat,crash,ride,toms,bar_count,first_bar_index,first_bar_start,first_bar_end,time_sig_bars");
    EXPECT_EQ (ue["editor_lanes"].size(), 9);
    EXPECT_EQ (keysOf (ue["editor_lanes"][0]).joinIntoString (","), "threshold,vol,pan,mute,solo,attack,release,snap_id,peaks");
    EXPECT_EQ (keysOf (ue["editor_lanes"][0]["peaks"][1]).joinIntoString (","), "time,user,grid");
    EXPECT_EQ (keysOf (ue["sample_extractor"]).joinIntoString (","),
               "thresholds,last_analyzed_thresholds,last_analyzed_user_notes_count,selected_pad,active_version,"
               "hit_start_pct,hit_end_pct,last_extracted_time,custom_v1_times,pads");

    // 16 pads x 4 versions of 24 keys, whatever their state.
    const auto pads = ue["sample_extractor"]["pads"];
    // An assertion rather than an expectation, since indexing a var beyond its array gives void
    // values and the loops below would then report a long list of follow-on failures.
    ASSERT_EQ (pads.size(), 16);
    for (int p = 0; p < 16; ++p)
    {
        ASSERT_EQ (pads[p].size(), 4);
        for (int v = 0; v < 4; ++v)
            EXPECT_EQ (keysOf (pads[p][v]).size(), 24);
    }
    EXPECT_EQ (keysOf (pads[0][0]).joinIntoString (","),
               "start,length,gain,pan,delay,attack,hold,decay,sustain,release,pitch,fine,drive,punch,tone,width,"
               "eq_low_freq,eq_low_gain,eq_mid_freq,eq_mid_gain,eq_high_freq,eq_high_gain,reverse,normalize");

    // Lanes in AnalysisInstrument order: entry 3 is TOMS, 4 OPEN HAT.
    EXPECT_EQ ((int)ue["editor_lanes"][3]["snap_id"], 4);
    // Entry 3 is the one lane that editEverything soloes, and its snap id is 1 + 3 = 4. Storing
    // the lanes in the editor's own order would break both checks.
    EXPECT_TRUE ((bool)ue["editor_lanes"][3]["solo"]);
    // A user note carries its flag and snap step.
    EXPECT_TRUE ((bool)ue["editor_lanes"][2]["peaks"][1]["user"]);
    EXPECT_DOUBLE_EQ ((double)ue["editor_lanes"][2]["peaks"][1]["grid"], 0.25);
    // The V1 map in the name order, "Hats" included.
    EXPECT_EQ (keysOf (ue["sample_extractor"]["custom_v1_times"]).joinIntoString (","), "Hats,Hi-Hats,Kick");
    // The current pattern is the step grid (hits counted per 240-tick step);
    // no pattern object has a SHAKER key.
    const auto current = ue["best_patterns"]["patterns_8_4"][0];
    // Counts hits by whole step, so the test does not depend on where inside a step repeated hits
    // are placed. Ticks 960 to 1199 all divide down to step 4. It expects an array, because
    // getArray returns null for other values.
    auto stepsOf = [] (const juce::var& ticks)
    {
        std::map<int, int> steps;
        for (auto& t : *ticks.getArray())
            ++steps[(int)t / 240];
        return steps;
    };
    // The pattern object had its kick at step 8 and the grid has it at step 0. Finding it at 0
    // shows that the grid is what gets stored for the current pattern.
    EXPECT_EQ (stepsOf (current["kick"]), (std::map<int, int>{{0, 1}}));
    EXPECT_EQ (stepsOf (current["snare"]), (std::map<int, int>{{4, 2}}));
    EXPECT_EQ (stepsOf (current["toms"]), (std::map<int, int>{{31, 3}}));
    EXPECT_FALSE (current.hasProperty ("shaker"));
    EXPECT_EQ ((int)ue["best_patterns"]["time_sig_bars"], 2);

    // Building again with nothing changed gives the same document.
    EXPECT_EQ (jsonText (e.buildSessionEditsVar()), jsonText (doc));
}

// Separates "no key" from "empty list". A time signature without a cache entry writes no key at
// all, while an entry that holds no patterns writes "[]".
TEST (SessionDocument, EmptyStateDocument)
{
    SessionRig rig;
    auto& e = *rig.editor;
    const auto ue = e.buildSessionEditsVar()["user_edits"];
    EXPECT_FALSE (ue["best_patterns"].hasProperty ("patterns_4_4"));
    EXPECT_FALSE (ue["best_patterns"].hasProperty ("patterns_8_4"));
    EXPECT_EQ ((int)ue["best_patterns"]["time_sig_bars"], 1);
    EXPECT_EQ (jsonText (e.buildSessionEditsVar()["user_secondary_anchors"]), "[]");
    EXPECT_EQ (keysOf (ue["sample_extractor"]["custom_v1_times"]).size(), 0);
    EXPECT_EQ (ue["editor_lanes"][0]["peaks"].size(), 0);
    // A size of 0 is also what a void var reports, so the type is checked too: a lane without
    // notes must still write its list.
    EXPECT_TRUE (ue["editor_lanes"][0]["peaks"].isArray());

    // An entry without patterns is an empty array.
    e.patternCache[1] = {};
    EXPECT_EQ (jsonText (e.buildSessionEditsVar()["user_edits"]["best_patterns"]["patterns_4_4"]), "[]");
}

// Goes through text rather than handing the var over, so that what the JSON writer and parser do
// to numbers is covered too. Comparing the second build with the first text covers each field the
// document holds.
TEST (SessionDocument, BuildTextParseApplyBuildIsTheSame)
{
    SessionRig rig;
    editEverything (*rig.editor);
    const auto text = jsonText (rig.editor->buildSessionEditsVar());

    // A fresh editor on the same processor (its V1 map stays).
    rig.replaceEditor();
    // Needed again because the editor is new, and before apply: the stored mutes and the selected
    // pad 14 are judged against the samples that exist at that moment.
    pretendEverySampleExists (*rig.editor);
    rig.editor->applySessionEditsFromVar (parse (text), false);
    EXPECT_EQ (jsonText (rig.editor->buildSessionEditsVar()), text);

    // And the processor got what the controls show.
    auto& p = *rig.processor;
    // These follow from editEverything's formulas. TOMS is i = 3, so its gain is 0.5 + 0.3 = 0.8
    // and its pan -0.5 + 0.3 = -0.2. A release of 47 ms for CRASH means i = 7.
    EXPECT_FLOAT_EQ (p.laneThreshold[analysisToms], 0.25f);
    EXPECT_FLOAT_EQ (p.laneGain[analysisToms], 0.8f);
    EXPECT_FLOAT_EQ (p.lanePan[analysisToms], -0.2f);
    EXPECT_TRUE (p.laneSolo[analysisToms]);
    EXPECT_TRUE (p.laneMute[analysisShaker]);
    EXPECT_FLOAT_EQ (p.laneReleaseMs[analysisCrash], 47.0f);
    EXPECT_DOUBLE_EQ (p.bpm, 128.5);
    // Two bars of 16 steps.
    EXPECT_EQ (p.sequencerLength, 32);
    EXPECT_TRUE (p.stemOn[2]);
    // The slider is in decibels and the processor holds a linear factor: -12.5 dB is about 0.237.
    EXPECT_NEAR (p.stemGain[1], juce::Decibels::decibelsToGain (-12.5f), 1e-6);
}

TEST (SessionDocument, RootKeysAndTempo)
{
    SessionRig rig;
    auto& e = *rig.editor;
    // The session and base tempos start out different, so that the base tempo moving from 90 to
    // 100 can be seen even for an empty document.
    e.sessionBpm = 100.0;
    e.baseGridBpm = 90.0;

    // Empty: the base tempo becomes the session tempo, nothing else changes.
    e.applySessionEditsFromVar (parse ("{}"), false);
    EXPECT_DOUBLE_EQ (e.baseGridBpm, 100.0);
    EXPECT_DOUBLE_EQ (e.sessionBpm, 100.0);

    // Shown within 30..240, held as stored.
    e.applySessionEditsFromVar (parse (R"({"user_bpm": 300})"), false);
    // The box can show no more than 240, but the session and the processor keep 300. Reading the
    // tempo back from the box would therefore lose the stored value.
    EXPECT_DOUBLE_EQ (e.bpmBox.getValue(), 240.0);
    EXPECT_DOUBLE_EQ (e.sessionBpm, 300.0);
    EXPECT_DOUBLE_EQ (rig.processor->bpm, 300.0);

    // A tempo no grid can be built from leaves the session's own.
    for (auto* bad : {R"({"user_bpm": 1e300})", R"({"user_bpm": -5})", R"({"user_bpm": "nan"})"})
    {
        // The 300 from the step above has to survive each of the three values, which shows that a
        // refused tempo is skipped and not replaced by a limit or a default.
        e.applySessionEditsFromVar (parse (bad), false);
        EXPECT_DOUBLE_EQ (e.sessionBpm, 300.0) << bad;
        EXPECT_DOUBLE_EQ (rig.processor->bpm, 300.0) << bad;
    }

    e.applySessionEditsFromVar (parse (R"({"user_matched_bpm_state": true, "user_secondary_anchors": [1, "2.5", "x"],
                                            "user_pivot_time": null, "user_grid_offset": 0.5})"),
                                false);
    EXPECT_EQ (e.matchBpmButton.getButtonText(), "Matched");
    // Text is converted to a number where it can be, so "2.5" becomes 2.5. "x" becomes 0.0 and
    // keeps its place in the list instead of being dropped.
    EXPECT_EQ (e.secondaryAnchors, (juce::Array<double>{1.0, 2.5, 0.0}));
    EXPECT_DOUBLE_EQ (e.gridOffset, 0.5);
    // Converting null to a number would give 0.0, so -1.0 shows that the key was skipped.
    EXPECT_DOUBLE_EQ (e.gridPivotTime, -1.0); // null is absent

    // Not an object: nothing at all.
    e.applySessionEditsFromVar (parse ("[1, 2]"), false);
    // This differs from an empty object, which is still applied and resets the base tempo.
    EXPECT_DOUBLE_EQ (e.gridOffset, 0.5);
}

TEST (SessionDocument, SelectionAndMixer)
{
    SessionRig rig;
    auto& e = *rig.editor;
    e.trimStart = 2.0;
    e.trimEnd = 8.0;

    e.applySessionEditsFromVar (edits (R"({"trim_start": -5})"), false);
    // A start before the song is held to 0.0. A stored start alone is enough to mark the selection
    // as restored.
    EXPECT_DOUBLE_EQ (e.trimStart, 0.0);
    EXPECT_TRUE (e.trimRestoredFromSnapshot);

    e.trimRestoredFromSnapshot = false;
    // The end is measured against the start from the same document. Against the earlier start of
    // 0.0, an end of 3.05 would have been accepted.
    e.applySessionEditsFromVar (edits (R"({"trim_start": 3.0, "trim_end": 3.05})"), false);
    EXPECT_DOUBLE_EQ (e.trimStart, 3.0);
    EXPECT_DOUBLE_EQ (e.trimEnd, 8.0); // not more than 0.05 s after the start: ignored

    // Three volumes are not four: none changes, but the processor hears the mixer.
    e.stemVolumeSliders[0].setValue (-6.0, juce::dontSendNotification);
    // A value that no control holds. It must be replaced by the gain for -6 dB, about 0.501, which
    // proves that the mixer is sent to the processor even when the stored volumes are refused.
    rig.processor->stemGain[0] = 0.123f;
    // The lists are judged separately: the toggles take effect although the volumes beside them
    // have the wrong length.
    e.applySessionEditsFromVar (edits (R"({"mixer": {"vols": [-1, -2, -3], "toggles": [false, true, true, false, true]}})"), false);
    EXPECT_DOUBLE_EQ (e.stemVolumeSliders[0].getValue(), -6.0);
    EXPECT_NEAR (rig.processor->stemGain[0], juce::Decibels::decibelsToGain (-6.0f), 1e-6);
    EXPECT_FALSE (e.stemButtons[0].getToggleState());
    EXPECT_FALSE (rig.processor->stemOn[0]);
    EXPECT_TRUE (rig.processor->stemOn[1]);

    e.applySessionEditsFromVar (edits (R"({"metronome_on": false, "metronome_vol": 99})"), false);
    EXPECT_FALSE (e.metronomeEnabled);
    EXPECT_FALSE (rig.processor->metronomeOn);
    EXPECT_DOUBLE_EQ (e.metronomeVolumeSlider.getValue(), e.metronomeVolumeSlider.getMaximum());
    // The settings overlay has its own slider for the same volume, and the two must agree after a
    // load.
    EXPECT_DOUBLE_EQ (e.settingsOverlay.metronomeVolumeSlider.getValue(), e.metronomeVolumeSlider.getValue());
}

TEST (SessionDocument, LanesAndTheDrumEditor)
{
    SessionRig rig;
    auto& e = *rig.editor;
    auto& p = *rig.processor;
    auto& shaker = *e.drumEditor.lanes[indexOf (laneShaker)];
    auto& toms = *e.drumEditor.lanes[indexOf (laneToms)];
    // Set without notification, so the processor has not heard of these values yet. They can reach
    // it only when apply sends the lane's state.
    toms.muteButton.setToggleState (true, juce::dontSendNotification);
    toms.attackSlider.setValue (7.0, juce::dontSendNotification);
    toms.notes = {{9.0, 0, 0.0}};

    // The position in the list decides the lane: entry 3 is TOMS and entry 8 SHAKER. The text at
    // entry 4 is passed over but still takes up its place, so the lanes after it do not shift.
    e.applySessionEditsFromVar (edits (R"({"editor_lanes": [
        {}, {}, {},
        {"threshold": 0.3},
        "not a lane", {}, {}, {},
        {"mute": false, "solo": true, "peaks": [5, {"user": true, "grid": 0.5}, {"time": 2.5}]}
    ], "editor_magnet": false, "editor_range_id": 99, "editor_snap_id": 3, "editor_beat_idx": -4})"),
                                false);

    // Only the threshold changes; the processor still gets the lane's own state.
    EXPECT_FLOAT_EQ (toms.threshold, 0.3f);
    EXPECT_FLOAT_EQ (p.laneThreshold[analysisToms], 0.3f);
    EXPECT_TRUE (p.laneMute[analysisToms]);
    EXPECT_FLOAT_EQ (p.laneAttackMs[analysisToms], 7.0f);
    // Without "peaks" the lane keeps the notes it has, here the one at 9.0 s.
    EXPECT_EQ (toms.notes.size(), 1u);

    // SHAKER is always muted and never soloed; a non-object peak is skipped,
    // an object without "time" is a note at 0 s; the order stays as stored.
    EXPECT_TRUE (shaker.muteButton.getToggleState());
    EXPECT_FALSE (shaker.soloButton.getToggleState());
    EXPECT_TRUE (p.laneMute[analysisShaker]);
    ASSERT_EQ (shaker.notes.size(), 2u);
    EXPECT_EQ (shaker.notes[0], (DrumNote{0.0, 1, 0.5}));
    EXPECT_EQ (shaker.notes[1], (DrumNote{2.5, 0, 0.0}));

    EXPECT_FALSE (e.drumEditor.magnetButton.getToggleState());
    // The magnet is one button, but each lane holds its own copy of the state, so a load has to
    // pass it on to the lanes.
    for (auto* lane : e.drumEditor.lanes)
        EXPECT_FALSE (lane->snapEnabled);
    EXPECT_EQ (e.drumEditor.rangeCombo.getSelectedId(), 5); // held to the selector's ids
    EXPECT_EQ (e.drumEditor.snapCombo.getSelectedId(), 3);
    // A negative beat index is held to 0.
    EXPECT_EQ (e.drumEditor.rangeBeatIndex, 0);
}

TEST (SessionDocument, PatternsAndSequencer)
{
    SessionRig rig;
    auto& e = *rig.editor;
    auto& p = *rig.processor;
    e.patternCache[1] = {makePattern (1, 0)};

    // An empty stored list keeps the cache; 8/4 without "page" shows page 0.
    e.applySessionEditsFromVar (edits (R"({"best_patterns": {"patterns_4_4": [], "time_sig_bars": 2,
        "patterns_8_4": [{"kick": [0, 240, 99999, -5], "time_sig_bars": 7}, 3, {}, {}]}})"),
                                false);
    EXPECT_EQ (e.patternCache[1].size(), 1u);
    // Four entries give three patterns: the number 3 is skipped, while the two empty objects count
    // as patterns without hits.
    ASSERT_EQ (e.patternCache[2].size(), 3u);
    EXPECT_EQ (e.patternCache[2][0].lanes[laneKick], (std::vector<int>{0, 240})); // ticks beyond 32 steps dropped
    // A stored 7 is held to 2 bars. The empty object after it gets 1 bar, even though it stands in
    // the 8/4 list.
    EXPECT_EQ (e.patternCache[2][0].timeSigBars, 2);
    EXPECT_EQ (e.patternCache[2][1].timeSigBars, 1);
    EXPECT_EQ (e.drumEditor.currentPage, 0);
    EXPECT_TRUE (e.patternPage1Button.getToggleState());
    EXPECT_TRUE (e.patternPage2Button.isEnabled());
    EXPECT_EQ (e.drumEditor.patternBars, 2);
    EXPECT_EQ (p.sequencerLength, 32);

    // 4/4 with page 1: page 0, both page buttons off limits.
    p.sequencerPosition = 20.5;
    e.applySessionEditsFromVar (edits (R"({"best_patterns": {"time_sig_bars": 1, "page": 1, "archetype_index": 7}})"), false);
    // A 4/4 pattern has a single page, so the stored page 1 falls back to 0.
    EXPECT_EQ (e.drumEditor.currentPage, 0);
    EXPECT_FALSE (e.patternPage1Button.isEnabled());
    EXPECT_FALSE (e.patternPage2Button.isEnabled());
    EXPECT_EQ (p.sequencerLength, 16);
    EXPECT_DOUBLE_EQ (p.sequencerPosition, 4.5);
    EXPECT_EQ (e.currentPatternIndex, 0); // one pattern in 4/4

    // The index is held to the list: 7 of 3 is 2, -1 is 0.
    e.applySessionEditsFromVar (edits (R"({"best_patterns": {"time_sig_bars": 2, "archetype_index": 7}})"), false);
    EXPECT_EQ (e.currentPatternIndex, 2);
    e.applySessionEditsFromVar (edits (R"({"best_patterns": {"time_sig_bars": 2, "archetype_index": -1, "page": 9}})"), false);
    EXPECT_EQ (e.currentPatternIndex, 0);
    EXPECT_EQ (e.drumEditor.currentPage, 1); // a page beyond the pattern's two is held to them

    // Rows without a sample and the shaker row are muted whatever is stored.
    e.sampleExtractor.hasSampleForInstrument = [] (const juce::String& name)
    { return name != "Clap"; };
    e.applySessionEditsFromVar (edits (R"({"best_patterns": {"channel_mutes": [true, false, false, false, false, false, false, false, false]}})"), false);
    EXPECT_TRUE (e.sequencerLaneMutes[rowKick]);
    EXPECT_FALSE (e.sequencerLaneMutes[rowSnare]);
    EXPECT_TRUE (e.sequencerLaneMutes[rowClap]);
    EXPECT_TRUE (e.sequencerLaneMutes[rowShaker]);
    // The row buttons show the opposite of the mutes: on means that the row plays.
    EXPECT_FALSE (e.sequencerLaneButtons[rowShaker].getToggleState());
    EXPECT_TRUE (e.sequencerLaneButtons[rowSnare].getToggleState());
}

TEST (SessionDocument, PadsSelectionAndVersion)
{
    SessionRig rig;
    auto& e = *rig.editor;
    auto& x = e.sampleExtractor;

    // Absent keys give 0 and false, then each field is held to its control's
    // range (hold at least 5 ms, gain at most 48 dB).
    e.applySessionEditsFromVar (edits (R"({"sample_extractor": {"pads": [[{"start": 5, "gain": 1e9, "pitch": "nan",
        "eq_low_freq": 1e6, "reverse": true}], "x", [1, 2]]}})"),
                                false);
    const auto& pad = x.padSettings[0][0];
    EXPECT_DOUBLE_EQ (pad.start, 5.0);
    // A key missing inside a stored version reads as 0 and not as the pad's default length. Only a
    // version missing altogether, as checked below, keeps its defaults.
    EXPECT_DOUBLE_EQ (pad.length, 0.0);
    EXPECT_DOUBLE_EQ (pad.gain, 48.0);
    EXPECT_DOUBLE_EQ (pad.pitch, 0.0);
    EXPECT_DOUBLE_EQ (pad.hold, 5.0);
    EXPECT_FLOAT_EQ (pad.eqLowFreq, 20000.0f);
    EXPECT_TRUE (pad.reverse);
    EXPECT_FALSE (pad.normalize);
    EXPECT_DOUBLE_EQ (x.padSettings[0][1].length, SampleExtractorComponent::getDefaultForPad (0).length); // untouched

    // No instrument has a sample: no pad is selected, no settings are loaded.
    x.selectedPad = 3;
    // The version is applied even though the pad is refused, so the two choices do not depend on
    // each other.
    e.applySessionEditsFromVar (edits (R"({"sample_extractor": {"selected_pad": 12, "active_version": 2}})"), false);
    EXPECT_EQ (x.selectedPad, 3);
    for (auto* b : x.padButtons)
        EXPECT_FALSE (b->getToggleState());
    EXPECT_EQ (x.getActiveVersion(), 2);

    // The shaker pad is never selected: the current pad stays when it has a sample.
    pretendEverySampleExists (e);
    x.selectedPad = 12;
    e.applySessionEditsFromVar (edits (R"({"sample_extractor": {"selected_pad": 7}})"), false);
    // Pad 7 is refused, so the choice falls back to the current pad 12, which belongs to the kick.
    // The summary's instrument follows the pad that was really selected.
    EXPECT_EQ (x.selectedPad, 12);
    EXPECT_TRUE (x.padButtons[12]->getToggleState());
    EXPECT_EQ (x.getActiveVersion(), 0); // "active_version" absent: V1
    EXPECT_TRUE (e.versionButtons[0].getToggleState());
    EXPECT_EQ (e.summaryInstrument, "Kick");

    // Else the first pad with a sample; a version is held to V1..V4.
    e.sampleExtractor.hasSampleForInstrument = [] (const juce::String& n)
    { return n == "Toms"; };
    x.selectedPad = 0;
    e.applySessionEditsFromVar (edits (R"({"sample_extractor": {"selected_pad": 99, "active_version": -3,
        "thresholds": [5, -1], "last_analyzed_user_notes_count": [-4, 2], "hit_start_pct": 7, "last_extracted_time": -9}})"),
                                false);
    EXPECT_EQ (x.selectedPad, 4); // 99 is pad 15 (SNARE 2), pad 0 (CRASH) has no sample either: "TOM 1" is first
    // The stored -3 is held to index 0, which is V1.
    EXPECT_EQ (x.getActiveVersion(), 0);
    EXPECT_EQ (x.currentInstrument, "Toms");
    EXPECT_EQ (x.instrumentCombo.getSelectedId(), 4);
    // Thresholds are held to 0.01..0.99, so 5 and -1 end up at the two limits.
    EXPECT_FLOAT_EQ (x.thresholds[0], 0.99f);
    EXPECT_FLOAT_EQ (x.thresholds[1], 0.01f);
    EXPECT_EQ (x.lastAnalyzedUserNotesCount[0], 0);
    EXPECT_DOUBLE_EQ (x.hitStartPct, 1.0);
    // Times below zero are held to -1.0, so -9 becomes -1.0.
    EXPECT_DOUBLE_EQ (x.lastExtractedTime, -1.0);
}

TEST (SessionDocument, RawHitsAreCutAgainOnlyWhenAsked)
{
    SessionRig rig;
    auto& e = *rig.editor;
    auto& p = *rig.processor;
    // A one-second kick stem at the processor's rate, and a hi-hat stem.
    for (int lane : {1, 3})
    {
        // Filled with a constant 1.0, so that a sample with another value in the result must come
        // from the cutting itself.
        p.memoryBuffers[(size_t)lane].setSize (1, 44100);
        juce::FloatVectorOperations::fill (p.memoryBuffers[(size_t)lane].getWritePointer (0), 1.0f, 44100);
    }
    p.padVersionBuffers["Kick"].add (juce::AudioBuffer<float> (1, 10));
    // The document stores 0.501 for the snare, 0.001 s away from this and so too close to count as
    // a change.
    p.customV1Times["Snare"] = 0.5;
    const auto doc = edits (R"({"sample_extractor": {"custom_v1_times": {"Kick": 0.01, "Hi-Hats": 0.5, "Snare": 0.501, "Ride": -1}}})");

    // With false as the second argument the stored times cut nothing, although the stems are in
    // memory.
    e.applySessionEditsFromVar (doc, false);
    EXPECT_TRUE (p.rawSampleBuffers.empty());

    e.applySessionEditsFromVar (doc, true);
    ASSERT_EQ (p.rawSampleBuffers.count ("Kick"), 1u);
    const auto& kick = p.rawSampleBuffers["Kick"];
    // The hit at 0.01 s is sample 441 at 44100 Hz. The cut keeps everything from the start of the
    // stem up to it, plus 8820 samples, or 0.2 s, after it: 9261 in all.
    EXPECT_EQ (kick.getNumSamples(), 441 + 8820);
    // The stem is 1.0 throughout, so a first sample of 0.0 is a fade-in. It has to be over by
    // sample 132, about 3 ms in.
    EXPECT_FLOAT_EQ (kick.getSample (0, 0), 0.0f);
    EXPECT_FLOAT_EQ (kick.getSample (0, 132), 1.0f);
    EXPECT_DOUBLE_EQ (p.customV1Times["Kick"], 0.01);
    EXPECT_EQ (p.padVersionBuffers["Kick"][0].getNumSamples(), 441 + 8820);
    // The hi-hats are stored under both names.
    EXPECT_EQ (p.rawSampleBuffers.count ("Hats"), 1u);
    EXPECT_DOUBLE_EQ (p.customV1Times["Hats"], 0.5);
    // Within 0.002 s of the current time, or negative: no cut.
    EXPECT_EQ (p.rawSampleBuffers.count ("Snare"), 0u);
    EXPECT_EQ (p.rawSampleBuffers.count ("Ride"), 0u);
}
