// Auditions and the timeline strip: the version a caption asks for, the
// preview's fade, the hit window, an inspected hit made V1, and hits added,
// moved and deleted on the strip; the view's zoom, pan and current hit.

#include "extractor/AuditionRules.h"
#include "extractor/TimelineMaths.h"
#include "session/SessionTests.h"
#include "support/MouseEvents.h"

#include <gtest/gtest.h>

using namespace tamril::test;
using namespace tamril::extractor;

TEST (AuditionRules, CaptionsFadesAndWindows)
{
    struct Case
    {
        const char* caption;
        const char* instrument;
        int version;
    };
    const Case cases[] = {
        {"Kick - Variation 3", "Kick", 2},
        {"Kick - Variation 0", "Kick", -1},
        {"Snare - Variation x", "Snare", -1},
        {"Toms (Raw Hit @ 1.20s)", "Toms", -1},
        {"Open Hat", "Open Hat", -1},
    };
    for (const auto& c : cases)
    {
        const auto item = parseAuditionItem (c.caption);
        EXPECT_EQ (item.instrument, c.instrument) << c.caption;
        EXPECT_EQ (item.version, c.version) << c.caption;
    }

    EXPECT_EQ (previewFadeInLength (40, 48000.0), 10); // a quarter, not 192
    EXPECT_EQ (previewFadeInLength (48000, 48000.0), 192);
    EXPECT_EQ (previewFadeInLength (48000, 0.0), 176);
    EXPECT_EQ (previewFadeInLength (48000, 2000.0), 16);
    EXPECT_EQ (previewFadeInLength (4, 48000.0), 0);
    auto b = makeConstant (1.0f, 40, 2);
    applyPreviewFadeIn (b, 48000.0);
    EXPECT_EQ (b.getSample (1, 0), 0.0f);
    EXPECT_FLOAT_EQ (b.getSample (1, 5), 0.5f);
    EXPECT_EQ (b.getSample (0, 10), 1.0f);

    const auto early = hitWindowRange (0.01, 40.0, 200.0, 1000.0, 100000);
    EXPECT_EQ (early.first, 0);
    EXPECT_EQ (early.end, 210);
    const auto late = hitWindowRange (9.9, 40.0, 200.0, 1000.0, 10000);
    EXPECT_EQ (late.first, 9860);
    EXPECT_EQ (late.end, 10000);
}

TEST (AuditionRules, InspectedHitAsRawVersion)
{
    const tamril::analysis::PadSettings current;
    const auto crash = rawVersionSettings ("Crash", 0.2, 0.8, 44100, 44100.0, current);
    EXPECT_DOUBLE_EQ (crash.start, 20.0);
    EXPECT_DOUBLE_EQ (crash.length, 80.0);
    EXPECT_DOUBLE_EQ (crash.sustain, 85.0);
    EXPECT_DOUBLE_EQ (crash.release, 50.0);
    EXPECT_NEAR (crash.hold, 544.5, 1e-9);
    EXPECT_DOUBLE_EQ (crash.width, 50.0);

    // A 6 ms slice of a 300 ms window holds for the whole window.
    const auto kick = rawVersionSettings ("Kick", 0.5, 0.52, 13230, 44100.0, current);
    EXPECT_NEAR (kick.hold, 284.5, 1e-9);
    EXPECT_DOUBLE_EQ (kick.sustain, 100.0);
    EXPECT_DOUBLE_EQ (kick.release, 10.0);
}

TEST (AuditionRules, MainWindowAuditionAndRawVersion)
{
    SessionRig rig;
    auto& e = *rig.editor;
    auto& p = *rig.processor;
    auto& x = e.sampleExtractor;
    p.rawSampleBuffers["Kick"] = makeConstant (0.5f, 1000, 1);
    p.padVersionBuffers["Kick"].add (makeConstant (0.5f, 1000, 1));
    p.padVersionBuffers["Kick"].add (makeConstant (0.5f, 2000, 1));
    p.padVersionBuffers["Kick"].add (makeConstant (0.5f, 3000, 1));

    // "Variation 3" plays V3 whatever button is toggled.
    e.auditionExtractorItem ("Kick - Variation 3", false);
    EXPECT_EQ (x.editSampleBuffer.getNumSamples(), 3000);
    // V4 was never made: the raw hit instead.
    x.versionButtons[3]->setToggleState (true, juce::dontSendNotification);
    e.auditionExtractorItem ("Kick", false);
    EXPECT_EQ (x.editSampleBuffer.getNumSamples(), 1000);
    e.auditionExtractorItem ("Clap", false);
    EXPECT_TRUE (x.sampleMissing);

    // A hi-hat hit made V1 shows under both spellings.
    x.instrumentCombo.setSelectedId (3, juce::dontSendNotification);
    x.hitInspectorBuffer = makeConstant (0.3f, 4410, 2);
    x.hitStartPct = 0.0;
    x.hitEndPct = 1.0;
    x.lastExtractedTime = 2.5;
    x.selectedPad = 9;
    e.setInspectedHitAsRawVersion();
    for (const char* key : {"Hi-Hats", "Hats"})
    {
        EXPECT_EQ (p.rawSampleBuffers[key].getNumSamples(), 4410) << key;
        EXPECT_EQ (p.customV1Times[key], 2.5) << key;
        ASSERT_EQ (p.padVersionBuffers[key].size(), 1) << key;
    }
    EXPECT_TRUE (x.undoButton.isEnabled());

    // "PERC / OTHER": only the undo snapshot.
    x.instrumentCombo.setSelectedId (10, juce::dontSendNotification);
    const auto before = p.rawSampleBuffers.size();
    e.setInspectedHitAsRawVersion();
    EXPECT_EQ (p.rawSampleBuffers.size(), before);
}

TEST (TimelineMaths, ViewAndHits)
{
    struct Zoom
    {
        double start, end, anchor;
        float deltaY;
        double song, expectStart, expectEnd;
    };
    const Zoom zooms[] = {
        {0.0, 10.0, 5.0, 1.0f, 100.0, 0.75, 9.25},   // 10 s in: 8.5 s
        {10.0, 38.0, 24.0, -1.0f, 100.0, 9.0, 39.0}, // 28 s out: the 30 s cap
        {1.0, 1.11, 1.05, 1.0f, 100.0, 1.0, 1.1},    // 0.11 s in: 0.1 s
        {0.0, 10.0, 1.0, -1.0f, 100.0, 0.0, 11.5},   // kept inside the song's start
        {90.0, 100.0, 99.0, -1.0f, 100.0, 88.5, 100.0},
        {0.0, 4.0, 2.0, -1.0f, 4.0, 0.0, 4.0}, // never longer than the song
    };
    for (const auto& z : zooms)
    {
        const auto v = zoomedView (z.start, z.end, z.anchor, z.deltaY, z.song);
        EXPECT_NEAR (v.getStart(), z.expectStart, 1e-9) << z.start << ".." << z.end;
        EXPECT_NEAR (v.getEnd(), z.expectEnd, 1e-9) << z.start << ".." << z.end;
    }

    EXPECT_NEAR (pannedStart (10.0, 5.0, 100.0f, 500, 60.0), 9.0, 1e-9);
    EXPECT_NEAR (pannedStart (1.0, 5.0, 500.0f, 500, 60.0), 0.0, 1e-9);
    EXPECT_NEAR (pannedStart (58.0, 5.0, -500.0f, 500, 60.0), 55.0, 1e-9);

    EXPECT_DOUBLE_EQ (mouseTimeOnStrip (150, 100, 200, 10.0, 20.0), 12.5);
    EXPECT_DOUBLE_EQ (mouseTimeOnStrip (500, 100, 200, 10.0, 10.0), 10.1);
    const juce::Array<double> hits{1.0, 1.04, 2.0};
    EXPECT_DOUBLE_EQ (snapToHit (1.03, hits), 1.04);
    EXPECT_DOUBLE_EQ (snapToHit (1.5, hits), 1.5);
    EXPECT_EQ (firstHitWithin ({1.0, 2.0}, 2.05, hitGrabSeconds), 1);
    EXPECT_EQ (firstHitWithin ({1.0, 2.0}, 2.07, hitGrabSeconds), -1);

    EXPECT_EQ (timelineLaneName ("Hats"), "HI-HATS");
    EXPECT_EQ (timelineLaneName ("open hat_2"), "OPEN HAT");
    EXPECT_EQ (timelineLaneName ("SPLASH"), "");
    EXPECT_DOUBLE_EQ (gridForSnapId (7), 1.0 / 6.0);
    EXPECT_DOUBLE_EQ (gridForSnapId (8), 0.25);
    EXPECT_DOUBLE_EQ (gridForSnapId (12), 4.0);

    // Valid hits: the nearest in view wins over a valid one outside it.
    const juce::Array<double> peaks{1.0, 5.0, 6.0, 9.0};
    const std::vector<bool> valid{true, false, false, true};
    EXPECT_EQ (chooseCurrentHit (peaks, valid, 5.4, 4.0, 7.0, true), 1);
    EXPECT_EQ (chooseCurrentHit (peaks, valid, 5.5, 4.0, 7.0, false), 1); // tie: lower index
    EXPECT_EQ (chooseCurrentHit (peaks, valid, 5.0, 7.0, 7.0, true), 0);
    EXPECT_EQ (chooseCurrentHit ({}, {}, 5.0, 0.0, 7.0, false), -1);
}

TEST (TimelineMaths, HitsEditedOnTheStrip)
{
    SessionRig rig;
    auto& e = *rig.editor;
    auto& x = e.sampleExtractor;
    auto& lane = *e.drumEditor.lanes[0]; // KICK
    lane.notes = {{1.0, 0, 0.0}, {2.0, 0, 0.0}};
    e.copyLaneHitsToAnalysis();
    x.currentInstrument = "Kick";
    x.currentPeaks = &e.instrumentAnalysis[tamril::drums::analysisKick].peaks;
    x.setBounds (0, 0, 1000, 600);
    x.timelineArea = {0, 0, 1000, 100};
    e.visibleStart = 0.0;
    e.visibleEnd = 10.0;
    auto at = [&] (double seconds, juce::ModifierKeys mods = juce::ModifierKeys (juce::ModifierKeys::leftButtonModifier))
    { return press (x, (float)(seconds * 100.0), 50.0f, mods); };

    // 0.07 s from every hit: a new hit.
    e.handleExtractorTimelineMouse (at (2.07), 0);
    e.handleExtractorTimelineMouse (at (2.07), 2);
    ASSERT_EQ (lane.notes.size(), 3u);
    EXPECT_NEAR (lane.notes[2].time, 2.07, 1e-9);
    EXPECT_EQ (lane.notes[2].user, 1);

    // 0.05 s from a hit: that hit moves to where it is dropped.
    e.handleExtractorTimelineMouse (at (1.05), 0);
    e.handleExtractorTimelineMouse (at (1.5), 1);
    e.handleExtractorTimelineMouse (at (1.5), 2);
    ASSERT_EQ (lane.notes.size(), 3u);
    EXPECT_NEAR (lane.notes[0].time, 1.5, 1e-9);
    EXPECT_EQ (lane.notes[0].user, 1);
    EXPECT_EQ (e.instrumentAnalysis[tamril::drums::analysisKick].peaks[0], 1.5);

    // A right press deletes; the drum editor's Undo brings it back.
    const auto rightButton = juce::ModifierKeys (juce::ModifierKeys::rightButtonModifier);
    e.handleExtractorTimelineMouse (at (5.0, rightButton), 0); // away from any hit: nothing
    EXPECT_EQ (lane.notes.size(), 3u);
    e.handleExtractorTimelineMouse (at (2.0, rightButton), 0);
    EXPECT_EQ (lane.notes.size(), 2u);
    ASSERT_TRUE (e.drumEditor.undoButton.isEnabled());
    e.drumEditor.undoButton.triggerClick();
    ASSERT_TRUE (pumpUntil ([&]
                            { return lane.notes.size() == 3u; }));
}
