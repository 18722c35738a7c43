// The mix: stem and lane pan laws, mute and solo, meters, gates through the
// processor, and rendering without allocating.
#include "ProcessorRig.h"
#include "drums/DrumInstruments.h"

#include <gtest/gtest.h>

#include <cstdlib>

using namespace tamril::test;

//==============================================================================
// Counts heap allocations (malloc, which JUCE's buffers use, and operator new)
// made by the thread that set `countingAllocations`. Sanitizer builds bring
// their own allocator, so there only the rendering itself is checked.
#if defined(__SANITIZE_THREAD__) || defined(__SANITIZE_ADDRESS__)
#define TAMRIL_COUNT_ALLOCATIONS 0
#else
#define TAMRIL_COUNT_ALLOCATIONS 1
#endif

namespace
{
thread_local bool countingAllocations = false;
std::atomic<int> allocationsSeen{0};
} // namespace

#if TAMRIL_COUNT_ALLOCATIONS
extern "C"
{
    void* __libc_malloc (size_t);
    void* __libc_calloc (size_t, size_t);
    void* __libc_realloc (void*, size_t);

    void* malloc (size_t size)
    {
        if (countingAllocations)
            ++allocationsSeen;
        return __libc_malloc (size);
    }

    void* calloc (size_t n, size_t size)
    {
        if (countingAllocations)
            ++allocationsSeen;
        return __libc_calloc (n, size);
    }

    void* realloc (void* p, size_t size)
    {
        if (countingAllocations)
            ++allocationsSeen;
        return __libc_realloc (p, size);
    }
}
#endif

//==============================================================================
TEST (ProcessorRender, StemPanLawAndMeters)
{
    TempDir dir;
    ProcessorRig rig;
    auto& p = rig.processor;
    ASSERT_TRUE (p.loadAudioFile (writeConstantFile (dir, "s.wav", 2.0, {0.5f, 0.25f}).getFullPathName()));
    p.setPlaybackState (true);
    rig.render (1024); // past the start fade

    auto out = rig.render (512);
    EXPECT_NEAR (out.getSample (0, 100), 0.5f, 1.0e-6f); // centred at gain 1: unchanged
    EXPECT_NEAR (out.getSample (1, 100), 0.25f, 1.0e-6f);
    EXPECT_NEAR (p.stemMeter[0], 0.5f, 1.0e-6f);

    p.stemPan[0] = -1.0f;
    p.stemGain[0] = 0.5f;
    out = rig.render (512);
    EXPECT_NEAR (out.getSample (0, 100), 0.5f * 1.4142135f * 0.5f, 1.0e-6f);
    EXPECT_NEAR (out.getSample (1, 100), 0.0f, 1.0e-6f);
    EXPECT_NEAR (p.stemMeter[0], 0.5f * 1.4142135f * 0.5f, 1.0e-6f);
    EXPECT_NEAR (p.outputPeakLeft, 0.5f * 1.4142135f * 0.5f, 1.0e-6f);
    EXPECT_NEAR (p.outputPeakRight, 0.0f, 1.0e-6f);

    p.stemOn[0] = false;
    out = rig.render (512);
    EXPECT_EQ (out.getMagnitude (0, 512), 0.0f);
    EXPECT_EQ (p.stemMeter[0], 0.0f);
}

TEST (ProcessorRender, IncomingMidiChangesNothing)
{
    TempDir dir;
    const auto file = writeConstantFile (dir, "s.wav", 1.0, {0.5f, 0.25f}).getFullPathName();
    ProcessorRig a, b;
    for (auto* rig : {&a, &b})
    {
        ASSERT_TRUE (rig->processor.loadAudioFile (file));
        rig->processor.setPlaybackState (true);
    }
    juce::AudioBuffer<float> outA (2, 512), outB (2, 512);
    juce::MidiBuffer none, notes;
    notes.addEvent (juce::MidiMessage::noteOn (1, 60, 1.0f), 0);
    notes.addEvent (juce::MidiMessage::noteOn (10, 36, 1.0f), 100);
    a.processor.processBlock (outA, none);
    b.processor.processBlock (outB, notes);
    for (int i = 0; i < 512; ++i)
        ASSERT_EQ (outA.getSample (0, i), outB.getSample (0, i));
}

namespace
{
// Nine lanes, lane i playing the constant 2^i / 1024 on both sides, each with
// an empty envelope (ungated).
struct NineLanes
{
    TempDir dir;
    ProcessorRig rig;
    VexlorAudioProcessor& p = rig.processor;

    NineLanes()
    {
        juce::StringArray paths;
        for (int i = 0; i < 9; ++i)
        {
            const float v = (float)(1 << i) / 1024.0f;
            paths.add (writeConstantFile (dir, "lane" + juce::String (i) + ".wav", 1.0, {v, v}).getFullPathName());
        }
        EXPECT_TRUE (p.loadDrumStems (paths));
        p.drumLaneMode = true;
        p.setPlaybackState (true);
        rig.render (2048); // gates and start fade settle
    }

    // Which lanes are heard, as a bit mask, read back from the left channel.
    int audibleLanes()
    {
        const auto out = rig.render (512);
        return (int)std::lround (out.getSample (0, 400) / 0.70710678f * 1024.0f);
    }
};
} // namespace

TEST (ProcessorRender, MuteAndSoloAcrossTheNineLanes)
{
    NineLanes lanes;
    auto& p = lanes.p;

    struct Row
    {
        std::vector<int> muted, soloed;
        int heard;
    };
    const Row rows[] = {
        {{}, {}, 0x1ff},
        {{1, 3}, {}, 0x1ff & ~0b1010},
        {{2}, {2}, 0b100}, // a solo overrides the lane's own mute
        {{0}, {0, 8}, 0x101},
        {{0, 1, 2, 3, 4, 5, 6, 7, 8}, {}, 0},
    };
    for (const auto& r : rows)
    {
        for (int i = 0; i < 9; ++i)
        {
            p.laneMute[laneNo (i)] = std::find (r.muted.begin(), r.muted.end(), i) != r.muted.end();
            p.laneSolo[laneNo (i)] = std::find (r.soloed.begin(), r.soloed.end(), i) != r.soloed.end();
        }
        lanes.rig.render (4096); // let the gates of newly sounding lanes open
        EXPECT_EQ (lanes.audibleLanes(), r.heard);
    }
}

TEST (ProcessorRender, LanePanWithoutCompensationGainAndStemMeters)
{
    NineLanes lanes;
    auto& p = lanes.p;
    for (int i = 1; i < 9; ++i)
        p.laneMute[laneNo (i)] = true;

    auto out = lanes.rig.render (512);
    EXPECT_NEAR (out.getSample (0, 100), 0.70710678f / 1024.0f, 1.0e-7f);
    EXPECT_NEAR (out.getSample (1, 100), 0.70710678f / 1024.0f, 1.0e-7f);
    for (auto& m : p.stemMeter)
        EXPECT_EQ (m.load(), 0.0f);

    p.lanePan[laneNo (0)] = -1.0f;
    p.laneGain[laneNo (0)] = 0.5f;
    out = lanes.rig.render (512);
    EXPECT_NEAR (out.getSample (0, 100), 0.5f / 1024.0f, 1.0e-7f);
    EXPECT_NEAR (out.getSample (1, 100), 0.0f, 1.0e-7f);

    // A muted lane's gate keeps its state.
    const float gain = p.laneGateGain[laneNo (0)];
    p.laneMute[laneNo (0)] = true;
    lanes.rig.render (2048);
    EXPECT_EQ (p.laneGateGain[laneNo (0)].load(), gain);
}

TEST (ProcessorRender, GateOpensAtTheSameSampleForEveryBlockSize)
{
    // Before: the gate read the envelope at the position after the block for
    // every sample, so it opened up to a block early and moved with the block.
    std::vector<juce::AudioBuffer<float>> outputs;
    for (int blockSize : {64, 512, 2048})
    {
        TempDir dir;
        ProcessorRig rig (44100.0, blockSize);
        auto& p = rig.processor;
        juce::StringArray paths;
        for (int i = 0; i < 9; ++i)
            paths.add (i == 0 ? writeConstantFile (dir, "kick.wav", 2.0, {0.5f, 0.5f}).getFullPathName() : juce::String());
        ASSERT_TRUE (p.loadDrumStems (paths));
        juce::Array<double> env;
        env.insertMultiple (0, 0.0, 300);
        env.set (100, 1.0); // a hit at 0.533 s
        env.set (101, 0.5);
        p.setLaneEnvelope (tamril::drums::analysisKick, env, 1.0f);
        p.laneAttackMs[laneNo (0)] = 20.0f;
        p.drumLaneMode = true;
        p.setPlaybackState (true);
        outputs.push_back (rig.renderSeconds (1.0, blockSize));
    }

    const int opens = firstAbove (outputs[0], 0, 0.0f);
    // Three frames of look-ahead before frame 100.
    EXPECT_NEAR (opens, 97 * 512.0 / 96000.0 * 44100.0, 4.0);
    for (size_t k = 1; k < outputs.size(); ++k)
    {
        EXPECT_EQ (firstAbove (outputs[k], 0, 0.0f), opens);
        for (int i = 0; i < outputs[0].getNumSamples(); ++i)
            ASSERT_NEAR (outputs[k].getSample (0, i), outputs[0].getSample (0, i), 1.0e-6f) << k << " at " << i;
    }
}

TEST (ProcessorRender, OversizedBlocksRenderInChunksWithoutAllocating)
{
    // The full load: nine lanes, stems 0 as silent master, sequencer, clicks,
    // a preview; one device block far larger than announced.
    auto setUp = [] (ProcessorRig& rig, TempDir& dir)
    {
        auto& p = rig.processor;
        EXPECT_TRUE (p.loadAudioFile (writeConstantFile (dir, "song.wav", 2.0, {0.1f, 0.1f}).getFullPathName()));
        juce::StringArray paths;
        for (int i = 0; i < 9; ++i)
            paths.add (writeConstantFile (dir, "lane" + juce::String (i) + ".wav", 2.0, {0.01f * (float)(i + 1), 0.02f}).getFullPathName());
        EXPECT_TRUE (p.loadDrumStems (paths));
        for (int i = 0; i < 9; ++i)
            p.rawSampleBuffers[tamril::drums::kSeqInstNames[rowNo (i)]] = makeSine (200.0 + 50.0 * i, 0.3, 44100.0, 2, 0.1f);
        VexlorAudioProcessor::SequencerPattern hits{};
        for (int l = 0; l < 9; ++l)
            for (int s = 0; s < 16; ++s)
                hits[rowNo (l)][(size_t)s] = 1 + (l + s) % 3;
        p.setSequencerPattern (hits);
        p.setSequencerPlaying (true);
        p.metronomeOn = true;
        p.playPreviewBuffer (makeSine (440.0, 0.5, 44100.0, 1, 0.2f), true);
        p.drumLaneMode = true;
        p.setPlaybackState (true);
    };

    TempDir dirA, dirB;
    ProcessorRig small (44100.0, 512), large (44100.0, 512);
    setUp (small, dirA);
    setUp (large, dirB);

    const int n = 3 * 4096 + 1000;
    const auto expected = small.render (n, 512);

    juce::AudioBuffer<float> big (2, n);
    juce::MidiBuffer midi;
    countingAllocations = true;
    allocationsSeen = 0;
    large.processor.processBlock (big, midi);
    countingAllocations = false;
#if TAMRIL_COUNT_ALLOCATIONS
    EXPECT_EQ (allocationsSeen.load(), 0);
    void* (*volatile allocate) (size_t) = std::malloc; // the counter does see allocations
    countingAllocations = true;
    std::free (allocate (64));
    countingAllocations = false;
    EXPECT_EQ (allocationsSeen.load(), 1);
#endif

    for (int i = 0; i < n; ++i)
        ASSERT_NEAR (big.getSample (0, i), expected.getSample (0, i), 1.0e-5f) << i;
    EXPECT_GT (big.getMagnitude (0, 0, n), 0.1f);
}
