// The step sequencer plays the pads' raw versions: which pad each row is
// rendered from, how a lane takes a new one-shot, and the main window's sync.

#include "app/SequencerLane.h"
#include "drums/SequencerSync.h"
#include "session/SessionTests.h"

#include <gtest/gtest.h>

using namespace tamril::test;
using namespace tamril::drums;

TEST (SequencerSync, PadsRenderedPerRow)
{
    using Rows = std::vector<std::pair<SequencerRow, int>>;
    struct Case
    {
        int padIndex, selectedPad;
        Rows expected;
    };
    const Rows defaults{{rowKick, 12}, {rowSnare, 14}, {rowClap, 8}, {rowHiHats, 9}, {rowOpenHat, 11}, {rowCrash, 0}, {rowRide, 1}, {rowToms, 4}};
    auto with = [&] (SequencerRow row, int pad)
    {
        auto r = defaults;
        for (auto& e : r)
            if (e.first == row)
                e.second = pad;
        return r;
    };
    const Case cases[] = {
        {13, 0, {{rowKick, 13}}},
        {6, 0, {{rowToms, 6}}},
        {2, 0, {}}, // SPLASH and PERC belong to no row
        {3, 0, {}},
        {-1, 10, with (rowHiHats, 10)},
        {-1, 15, with (rowSnare, 15)},
        {-1, 3, defaults},
        {-1, 7, defaults}, // the shaker row is never rendered
        {-1, -1, defaults},
    };
    for (const auto& c : cases)
        EXPECT_EQ (padsToSync (c.padIndex, c.selectedPad), c.expected) << c.padIndex << " / " << c.selectedPad;
}

TEST (SequencerSync, LaneTakesTheRenderAndStopsVoicesBeyondIt)
{
    SequencerLane lane;
    lane.oneShot = makeConstant (0.3f, 1000, 2);
    lane.voicePos[0] = 10;
    lane.voicePos[1] = 600;
    lane.voicePos[2] = 499;

    juce::AudioBuffer<float> empty;
    EXPECT_FALSE (installOneShot (lane, empty));
    EXPECT_EQ (lane.oneShot.getNumSamples(), 1000);

    auto render = makeConstant (0.8f, 500, 2);
    EXPECT_TRUE (installOneShot (lane, render));
    EXPECT_EQ (lane.oneShot.getNumSamples(), 500);
    EXPECT_FLOAT_EQ (lane.oneShot.getSample (0, 0), 0.8f);
    EXPECT_EQ (lane.voicePos[0].load(), 10);
    EXPECT_EQ (lane.voicePos[1].load(), -1);
    EXPECT_EQ (lane.voicePos[2].load(), 499);
}

TEST (SequencerSync, MainWindowRendersRawVersions)
{
    SessionRig rig;
    auto& e = *rig.editor;
    auto& p = *rig.processor;
    p.rawSampleBuffers["Kick"] = makeConstant (0.5f, 4410, 2);
    p.rawSampleBuffers["Hi-Hats"] = makeConstant (0.5f, 2205, 2);
    const auto marker = makeConstant (0.1f, 7, 2);
    for (auto& lane : p.sequencerLanes)
        lane.oneShot.makeCopyOf (marker);

    // KICK 2, turned down by 24 dB, replaces the kick row's one-shot.
    auto peakOf = [&] (SequencerRow row)
    { return p.sequencerLanes[row].oneShot.getMagnitude (0, p.sequencerLanes[row].oneShot.getNumSamples()); };
    e.sampleExtractor.padSettings[13][0].gain = -24.0;
    e.syncRawVersionsToSequencer (13);
    ASSERT_EQ (p.sequencerLanes[rowKick].oneShot.getNumSamples(), 4410);
    const float kick2 = peakOf (rowKick);
    EXPECT_EQ (p.sequencerLanes[rowSnare].oneShot.getNumSamples(), 7);

    // SPLASH: nothing changes.
    e.syncRawVersionsToSequencer (2);
    EXPECT_EQ (peakOf (rowKick), kick2);

    // All rows: the kick from its default pad KICK 1 (at full level), the
    // hats from the selected C HAT 2; the rows without a sample keep what
    // they had.
    e.sampleExtractor.selectedPad = 10;
    e.sampleExtractor.padSettings[10][0].gain = -24.0;
    e.syncRawVersionsToSequencer (-1);
    EXPECT_GT (peakOf (rowKick), kick2 * 4.0f);
    EXPECT_NEAR (peakOf (rowHiHats), kick2, kick2 * 0.05f);
    EXPECT_GT (p.sequencerLanes[rowHiHats].oneShot.getNumSamples(), 7);
    EXPECT_EQ (p.sequencerLanes[rowSnare].oneShot.getNumSamples(), 7);
    EXPECT_EQ (p.sequencerLanes[rowShaker].oneShot.getNumSamples(), 7);
}
