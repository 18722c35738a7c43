// The engine's plain parts, driven without a processor: gate, pan laws,
// sequencer, click placement, one-shot lookup, decoding and the host block.
#include "app/AudioDecoding.h"
#include "app/HostStateBlock.h"
#include "app/LaneGate.h"
#include "app/MetronomeClicks.h"
#include "app/OneShotLookup.h"
#include "app/PanLaw.h"
#include "app/ReadAheadSource.h"
#include "app/StepSequencer.h"
#include "platform/AudioFormats.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <optional>

using namespace tamril;
using engine::LaneGate;

//==============================================================================
TEST (LaneGate, CoefficientsFromAttackAndRelease)
{
    // One attack and release pair with the values expected from it. At 44100 Hz a millisecond is
    // 44.1 samples, so a 20 ms attack rises by 1/882 per sample and a 50 ms release falls by
    // 1/2205. The floors apply to the slopes only: with a release of 0 the gate falls over 30 ms,
    // or 1323 samples, yet holds for 0. The look-ahead counts whole frames of the attack as given,
    // so 3.75 becomes 3 and 5.34 ms, just over one frame, becomes 1.
    struct Row
    {
        float attackMs, releaseMs;
        float rise, fall;
        int look, hold;
    };
    const Row rows[] = {
        {20.0f, 50.0f, 1.0f / 882.0f, 1.0f / 2205.0f, 3, 2205}, // 0.02 / 0.00533 = 3.75 frames
        {0.0f, 0.0f, 1.0f / 220.5f, 1.0f / 1323.0f, 0, 0},      // floors of 5 ms and 30 ms
        {2.0f, 50.0f, 1.0f / 220.5f, 1.0f / 2205.0f, 0, 2205},  // default lane
        {-5.0f, -1.0f, 1.0f / 220.5f, 1.0f / 1323.0f, 0, 0},    // negatives count as 0
        {5.34f, 100.0f, 1.0f / (0.00534f * 44100.0f), 1.0f / 4410.0f, 1, 4410},
    };
    for (const auto& r : rows)
    {
        const auto c = LaneGate::coefficientsFor (r.attackMs, r.releaseMs, 44100.0);
        EXPECT_NEAR (c.rise, r.rise, 1.0e-7f) << r.attackMs;
        EXPECT_NEAR (c.fall, r.fall, 1.0e-7f) << r.releaseMs;
        EXPECT_EQ (c.lookFrames, r.look) << r.attackMs;
        EXPECT_EQ (c.holdSamples, r.hold) << r.releaseMs;
    }
}

namespace
{
constexpr double kRate = 44100.0;
constexpr double kFrame = LaneGate::frameSeconds;

struct GateRun
{
    std::vector<float> gains;
    LaneGate::State state;
};

// Runs the gate over one block that starts at time 0 and returns the gain of every sample with the
// state left at the end. The defaults give a shut gate, an envelope that can be read and a peak of
// 1, which leaves the envelope unscaled.
GateRun runGate (const std::vector<double>& envelope, float threshold, float attackMs, float releaseMs,
                 int numSamples, LaneGate::State start = {}, bool lockFree = true, float peak = 1.0f)
{
    GateRun r;
    r.state = start;
    r.gains.resize ((size_t)numSamples);
    LaneGate::Envelope env;
    // False stands for the case where the envelope's lock is held elsewhere; the gate must then do
    // without the values.
    env.available = lockFree;
    // The envelope is borrowed, not copied, so the vector has to outlive the call to run().
    env.values = envelope.data();
    env.size = (int)envelope.size();
    env.peak = peak;
    LaneGate::run (r.state, LaneGate::coefficientsFor (attackMs, releaseMs, kRate), threshold, env, 0.0, kRate,
                   r.gains.data(), numSamples);
    return r;
}

// Index of the first gain strictly above the level, or -1 when there is none.
int firstAbove (const std::vector<float>& g, float level)
{
    for (size_t i = 0; i < g.size(); ++i)
        if (g[i] > level)
            return (int)i;
    return -1;
}
} // namespace

TEST (LaneGate, OpensAheadOfAHitRisesAndHoldsThenFalls)
{
    // One hit at frame 40 in an envelope of 100 frames.
    std::vector<double> env (100, 0.0);
    env[40] = 1.0;
    // 26460 samples, a little longer than the 100 frames last, so the gate has time to shut
    // completely.
    const int n = (int)(0.6 * kRate);
    const auto run = runGate (env, 0.5f, 20.0f, 50.0f, n);

    // Look-ahead of 3 frames: the gate starts opening at frame 37.
    const int opens = firstAbove (run.gains, 0.0f);
    // Rounded up because a sample belongs to the frame its time falls in: the first one at or
    // after the start of frame 37, near sample 8700.
    EXPECT_EQ (opens, (int)std::ceil (37 * kFrame * kRate));
    // Rise 1/882 per sample.
    EXPECT_NEAR (run.gains[(size_t)opens + 99], 100.0f / 882.0f, 1.0e-4f);
    // The full rise takes 882 samples, so by 900 the gain has reached 1 and must stay there rather
    // than overshoot.
    EXPECT_FLOAT_EQ (run.gains[(size_t)opens + 900], 1.0f);
    // Open while frame 40 is inside the look-ahead, then held for 2205 samples.
    const int lastHitSample = (int)std::ceil (41 * kFrame * kRate) - 1;
    // The last sample of frame 40 is the one before frame 41 begins. The hold counts from there,
    // so 2205 samples later the gate is still fully open.
    EXPECT_FLOAT_EQ (run.gains[(size_t)lastHitSample + 2205], 1.0f);
    // Then it falls by 1/2205 per sample.
    EXPECT_NEAR (run.gains[(size_t)lastHitSample + 2206 + 1000], 1.0f - 1001.0f / 2205.0f, 1.0e-3f);
    // Hold and fall take 2205 samples each, so the gate is shut about 4410 samples after the hit,
    // far before the end.
    EXPECT_EQ (run.gains.back(), 0.0f);
}

TEST (LaneGate, ThresholdEmptyEnvelopeAndBusyLock)
{
    // A case with its envelope, starting gain and the gain expected after 100 samples. An attack
    // of 2 ms is raised to the 5 ms floor, so 100 samples add about 0.454, and a release of 50 ms
    // takes off about 0.045. No row reaches the limits of 0 or 1 by accident: even 0.51 rises only
    // to about 0.964.
    struct Row
    {
        const char* what;
        std::vector<double> env;
        float threshold;
        bool lockFree;
        float startGain;
        float expectAfter100; // gain after 100 samples
    };
    const float rise = 1.0f / 220.5f, fall = 1.0f / 2205.0f;
    // In the busy rows the envelope says the opposite of what is expected: zeros where the gain
    // rises, ones where it falls. The gate therefore has to go by its own gain, rising above 0.5
    // and falling at 0.5 or below.
    const Row rows[] = {
        {"frame exactly at the threshold opens", std::vector<double> (50, 0.25), 0.25f, true, 0.0f, 100 * rise},
        {"frame just below stays shut", std::vector<double> (50, 0.2499), 0.25f, true, 0.0f, 0.0f},
        {"empty envelope gates nothing", {}, 0.25f, true, 0.0f, 100 * rise},
        {"busy lock, gain 0.51 keeps rising", std::vector<double> (50, 0.0), 0.25f, false, 0.51f, 0.51f + 100 * rise},
        {"busy lock, gain exactly 0.5 falls", std::vector<double> (50, 1.0), 0.25f, false, 0.5f, 0.5f - 100 * fall},
        {"busy lock, gain 0.4 falls", std::vector<double> (50, 1.0), 0.25f, false, 0.4f, 0.4f - 100 * fall},
        {"threshold 0 keeps the gate open inside the envelope", std::vector<double> (50, 0.0), 0.0f, true, 0.0f, 100 * rise},
    };
    for (const auto& r : rows)
    {
        // The 7 is a hold count that is neither 0 nor the full 2205, so a reset or a countdown
        // under a busy lock would show.
        LaneGate::State start{r.startGain, 7};
        const auto run = runGate (r.env, r.threshold, 2.0f, 50.0f, 100, start, r.lockFree);
        EXPECT_NEAR (run.gains[99], r.expectAfter100, 1.0e-4f) << r.what;
        if (!r.lockFree)
        {
            EXPECT_EQ (run.state.hold, 7) << r.what << ": a busy lock leaves the hold alone";
        }
    }
}

TEST (LaneGate, PeakScalesTheEnvelope)
{
    // 0.3 against a threshold of 0.5 is no hit, but 0.3 / 0.5 is.
    const std::vector<double> env (50, 0.3);
    EXPECT_EQ (runGate (env, 0.5f, 2.0f, 50.0f, 50, {}, true, 1.0f).gains[49], 0.0f);
    EXPECT_GT (runGate (env, 0.5f, 2.0f, 50.0f, 50, {}, true, 0.5f).gains[49], 0.0f);
}

// Gain, hold and frame position have to carry over block edges, so cutting the same two seconds
// into blocks must not change the result.
TEST (LaneGate, SameGainsWhateverTheBlockSize)
{
    std::vector<double> env (400, 0.0);
    // Neighbouring frames such as 30 and 31 renew a hold that is running, while 90 and 330 stand
    // alone. The 400 frames outlast the run, so the end of the envelope plays no part.
    for (int k : {30, 31, 90, 200, 201, 202, 330})
        env[(size_t)k] = 1.0;
    const int total = (int)(2.0 * kRate);
    const auto whole = runGate (env, 0.5f, 12.0f, 40.0f, total);

    for (int blockSize : {64, 512, 2048})
    {
        // Declared outside the block loop, since the gain and hold left by one block are where the
        // next begins.
        LaneGate::State state;
        LaneGate::Envelope e{env.data(), (int)env.size(), 1.0f, true};
        const auto c = LaneGate::coefficientsFor (12.0f, 40.0f, kRate);
        std::vector<float> gains ((size_t)total);
        for (int start = 0; start < total; start += blockSize)
        {
            // None of the sizes divides 88200, so the last block is short: 8 samples for 64, and
            // 136 for 512 and 2048.
            const int len = juce::jmin (blockSize, total - start);
            // The gate finds its envelope frame from this time in seconds, so every block has to
            // pass its own start.
            LaneGate::run (state, c, 0.5f, e, start / kRate, kRate, gains.data() + start, len);
        }
        for (int i = 0; i < total; ++i)
            ASSERT_NEAR (gains[(size_t)i], whole.gains[(size_t)i], 1.0e-6f) << "block " << blockSize << " sample " << i;
    }
}

//==============================================================================
TEST (PanLaw, StemsAreCompensatedLanesAreNot)
{
    // At the centre an equal-power law gives each side 0.7071. Stems are multiplied by the square
    // root of 2, which brings the centre to 1 and a hard left at volume 0.5 to 0.7071. Lanes go
    // without that factor, so they reach 1 only at the sides.
    const auto centre = engine::stemPanGains (0.0f, 1.0f);
    EXPECT_NEAR (centre.left, 1.0f, 1.0e-6f);
    EXPECT_NEAR (centre.right, 1.0f, 1.0e-6f);
    const auto hardLeft = engine::stemPanGains (-1.0f, 0.5f);
    EXPECT_NEAR (hardLeft.left, 1.4142135f * 0.5f, 1.0e-6f);
    EXPECT_NEAR (hardLeft.right, 0.0f, 1.0e-6f);

    const auto lane = engine::lanePanGains (0.0f);
    EXPECT_NEAR (lane.left, 0.70710678f, 1.0e-6f);
    EXPECT_NEAR (lane.right, 0.70710678f, 1.0e-6f);
    EXPECT_NEAR (engine::lanePanGains (1.0f).right, 1.0f, 1.0e-6f);
    EXPECT_NEAR (engine::lanePanGains (1.0f).left, 0.0f, 1.0e-6f);
}

//==============================================================================
namespace
{
// Nine lanes of up to 32 steps with the buffers they are rendered into. Lanes and block keep their
// state between calls to run(), so a second run would continue where the first stopped.
struct SequencerRig
{
    std::array<SequencerLane, 9> lanes;
    std::array<std::array<int, 32>, 9> hits{};
    engine::StepSequencer::Block block;
    std::vector<float> left, right;

    SequencerRig()
    {
        // The increment is in steps per sample. At 120 BPM a beat is 22050 samples and holds four
        // steps, so it is 1 / 5512.5.
        block.increment = engine::StepSequencer::incrementFor (120.0, kRate);
        block.length = 16;
    }

    void setOneShot (int lane, int length, float value = 1.0f, int channels = 1)
    {
        lanes[(size_t)lane].oneShot.setSize (channels, length);
        // Channel c gets the value times c + 1, so a stereo one-shot has 1 on the left and 2 on
        // the right and swapped sides would show.
        for (int c = 0; c < channels; ++c)
            juce::FloatVectorOperations::fill (lanes[(size_t)lane].oneShot.getWritePointer (c), value * (float)(c + 1), length);
    }

    void run (int n)
    {
        left.assign ((size_t)n, 0.0f);
        right.assign ((size_t)n, 0.0f);
        engine::StepSequencer::render (lanes.data(), hits.data(), block, left.data(), right.data(), n);
    }

    // A rise of more than 0.5 over the sample before counts as a hit, so a one-shot of level 1 is
    // found even while another sounds. A hit that starts just as an equal one ends leaves the sum
    // level and is not seen.
    std::vector<int> onsets() const // samples where the left sum rises
    {
        std::vector<int> r;
        for (size_t i = 0; i < left.size(); ++i)
            if (left[i] > (i == 0 ? 0.0f : left[i - 1]) + 0.5f)
                r.push_back ((int)i);
        return r;
    }
};
} // namespace

TEST (StepSequencer, StepLengthAndEvenlySpacedHits)
{
    SequencerRig rig;
    EXPECT_DOUBLE_EQ (1.0 / rig.block.increment, 5512.5); // samples per step at 120 BPM

    // 100 samples is far shorter than the 1837.5 between the three hits, so each ends before the
    // next and gives its own rise.
    rig.setOneShot (0, 100);
    rig.hits[0][2] = 3; // three hits in step 2
    // 16539 samples, just past the end of step 2 at 16537.5, so all three hits fall inside the
    // run.
    rig.run (3 * 5513);
    // Fires at 2, 2 + 1/3 and 2 + 2/3 steps, each on the first sample past it.
    const std::vector<int> expected{(int)std::ceil (2 * 5512.5), (int)std::ceil ((2 + 1.0 / 3) * 5512.5),
                                    (int)std::ceil ((2 + 2.0 / 3) * 5512.5)};
    // The expected samples are 11025, 12863 and 14700. One sample of tolerance covers the rounding
    // of a position that is built up by adding the increment.
    const auto got = rig.onsets();
    ASSERT_EQ (got.size(), expected.size());
    for (size_t i = 0; i < got.size(); ++i)
        EXPECT_NEAR (got[i], expected[i], 1) << i;
}

TEST (StepSequencer, VoicesRotateAndMonoOneShotsFeedBothSides)
{
    SequencerRig rig;
    rig.setOneShot (3, 400000); // longer than the whole run: every voice keeps sounding
    for (int s = 0; s < 16; ++s)
        rig.hits[3][s] = 3; // 48 triggers in one bar
    // The bar is 88200 samples long. Stopping 10 short keeps step 0 of the next bar from firing a
    // 49th trigger, while the last of the 48, near sample 86363, is well inside.
    rig.run ((int)(16 * 5512.5) - 10);

    // 32 voices sound at most; triggers 33 to 48 restarted the oldest ones.
    EXPECT_FLOAT_EQ (rig.left.back(), 32.0f);
    // The one-shot is mono, so the right side has to carry the same sum as the left.
    EXPECT_FLOAT_EQ (rig.right.back(), 32.0f);
    // The index goes round the 32 voices once and then 16 further, so the next trigger would take
    // voice 16.
    EXPECT_EQ (rig.lanes[3].nextVoice.load(), 48 % 32);
    for (auto& v : rig.lanes[3].voicePos)
        EXPECT_GE (v.load(), 0);
}

TEST (StepSequencer, StereoOneShotAndEmptyLane)
{
    SequencerRig rig;
    rig.setOneShot (1, 50, 1.0f, 2); // left 1, right 2
    rig.hits[1][0] = 1;
    rig.hits[2][0] = 1; // lane 2 has no one-shot
    rig.run (100);
    // A hit on step 0 sounds in the very first sample, since the rig starts at position 0.
    EXPECT_FLOAT_EQ (rig.left[0], 1.0f);
    EXPECT_FLOAT_EQ (rig.right[0], 2.0f);
    // The one-shot fills samples 0 to 49, so 50 is the first that must be silent.
    EXPECT_FLOAT_EQ (rig.left[50], 0.0f);
    EXPECT_EQ (rig.lanes[1].voicePos[0].load(), -1); // played out
    EXPECT_EQ (rig.lanes[2].voicePos[0].load(), 0);  // triggered, sounds nothing
}

TEST (StepSequencer, ShorterPatternWrapsAtOnce)
{
    SequencerRig rig;
    rig.block.length = 16;
    rig.block.position = 20.5; // was in the second bar of a 32-step pattern
    // One sample is enough: 20.5 has to become 4.5 before the single increment is added, not when
    // the old pattern would have ended.
    rig.run (1);
    EXPECT_NEAR (rig.block.position, 4.5 + rig.block.increment, 1.0e-12);
}

// beatCrossing() returns 1 for a downbeat, 0 for another beat and -1 for none. The start of the
// span counts and its end does not: 4.0 to 4.1 clicks, 3.9 to 4.0 leaves the click to the next
// block. Two adjoining blocks thus never click twice for one beat.
TEST (StepSequencer, MetronomeBeatsInSequencerMode)
{
    // A 32-step pattern: downbeats at steps 0 and 16, clicks every 4 steps.
    struct Row
    {
        double prev, next;
        int kind;
    };
    const Row rows[] = {{-0.001, 0.001, 1}, {3.999, 4.001, 0}, {15.99, 16.01, 1}, {27.99, 28.0001, 0}, {4.5, 4.6, -1}, {4.0, 4.1, 0}, {3.9, 4.0, -1}};
    for (const auto& r : rows)
        EXPECT_EQ (engine::StepSequencer::beatCrossing (r.prev, r.next), r.kind) << r.prev << " -> " << r.next;
}

//==============================================================================
TEST (MetronomeClicks, SynthesisedClicks)
{
    // A click lasts a tenth of a second, 4410 samples at 44100 Hz. At 1 Hz that would be 0.1
    // samples, and the length is kept at 1 so the buffer is never empty.
    EXPECT_EQ (engine::MetronomeClicks::synthesise (true, 44100.0).getNumSamples(), 4410);
    EXPECT_EQ (engine::MetronomeClicks::synthesise (false, 48000.0).getNumSamples(), 4800);
    EXPECT_EQ (engine::MetronomeClicks::synthesise (false, 1.0).getNumSamples(), 1);
    const auto high = engine::MetronomeClicks::synthesise (true, 44100.0);
    EXPECT_EQ (high.getSample (0, 0), 0.0f);
    // Sample 1 fixes pitch and decay together: a turn of 0.25 radians scaled by exp(-0.003), about
    // 0.247. The low click turns 0.15 and fades a little faster.
    EXPECT_FLOAT_EQ (high.getSample (0, 1), (float)(std::exp (-0.003) * std::sin (0.25)));
    const auto low = engine::MetronomeClicks::synthesise (false, 44100.0);
    EXPECT_FLOAT_EQ (low.getSample (0, 1), (float)(std::exp (-0.004) * std::sin (0.15)));
}

TEST (MetronomeClicks, SongModePlacement)
{
    using engine::MetronomeClicks;
    const int n = 512;
    const double blockSeconds = n / kRate;
    const double beats[] = {0.0, 0.5, 1.0, 1.5, 2.0};

    // A beat exactly at the block start clicks at sample 0; one exactly at the
    // end belongs to the next block.
    auto p = MetronomeClicks::fromBeatTimes (beats, 5, 0.0, 0.5, 0.5 + blockSeconds, kRate, n);
    // high and low are sample offsets inside the block, and -1 means no click of that kind. Beat
    // index 1 is not a multiple of 4, so it lands in low.
    EXPECT_EQ (p.low, 0);
    EXPECT_EQ (p.high, -1);
    p = MetronomeClicks::fromBeatTimes (beats, 5, 0.0, 0.5 - blockSeconds, 0.5, kRate, n);
    EXPECT_EQ (p.low, -1);
    // Beat index 4 is a downbeat; the offset moves every beat.
    p = MetronomeClicks::fromBeatTimes (beats, 5, 0.1, 2.095, 2.095 + blockSeconds, kRate, n);
    // With the offset the beat falls at 2.1 s, 5 ms into the block, which is about sample 220.
    EXPECT_EQ (p.high, (int)std::round ((2.0 + 0.1 - 2.095) * kRate));
    EXPECT_EQ (p.low, -1);

    // Fixed tempo, 120 BPM: clicks every 0.5 s from 0, downbeat every 2 s.
    int highs = 0, lows = 0;
    std::vector<double> clickTimes;
    // 344 whole blocks end just before 4 s, so the downbeat at 4.0 stays out. That leaves highs at
    // 0 and 2 s and lows at the six half seconds between and after them.
    for (int b = 0; b < (int)(4.0 / blockSeconds); ++b)
    {
        const double start = b * blockSeconds;
        const auto q = MetronomeClicks::fromTempo (120.0, start, start + blockSeconds, kRate, n);
        if (q.high >= 0)
        {
            ++highs;
            clickTimes.push_back (start + q.high / kRate);
        }
        if (q.low >= 0)
        {
            ++lows;
            clickTimes.push_back (start + q.low / kRate);
        }
    }
    EXPECT_EQ (highs, 2);
    EXPECT_EQ (lows, 6);
    // The times were gathered in block order, so entry i must be the beat at i half seconds, give
    // or take the sample it was rounded to.
    for (size_t i = 0; i < clickTimes.size(); ++i)
        EXPECT_NEAR (clickTimes[i], 0.5 * (double)i, 1.0 / kRate);

    // 30 BPM or slower: silent.
    p = MetronomeClicks::fromTempo (30.0, 0.0, 1.0, kRate, 44100);
    EXPECT_EQ (p.high, -1);
    EXPECT_EQ (p.low, -1);
}

//==============================================================================
namespace
{
// A mono buffer holding one value throughout, which then tells the lookup test which map a result
// came from. With 0 samples it is an empty buffer, as a pad version without audio would be.
juce::AudioBuffer<float> constantBuffer (int samples, float value)
{
    juce::AudioBuffer<float> b (1, samples);
    b.clear();
    if (samples > 0)
        juce::FloatVectorOperations::fill (b.getWritePointer (0), value, samples);
    return b;
}

// An empty result gives -1, a value that none of the test buffers holds.
float firstValue (const juce::AudioBuffer<float>& b)
{
    return b.getNumSamples() > 0 ? b.getSample (0, 0) : -1.0f;
}
} // namespace

TEST (OneShotLookup, SearchOrderAndCase)
{
    engine::PadVersionMap pads, origPads;
    engine::RawSampleMap raw, origRaw;
    const juce::StringArray hats{"Hi-Hats", "Hats", "Hi-Hat", "HI HAT", "HI-HAT", "HATS"};
    const juce::StringArray kick{"Kick", "KICK"};
    // The maps are captured by reference, so each call searches them as filled so far.
    auto find = [&] (const juce::StringArray& names)
    { return firstValue (engine::findOneShotBuffer (names, pads, raw, origPads, origRaw)); };

    EXPECT_EQ (find (kick), -1.0f); // nothing anywhere

    // The maps are filled from the last place searched to the first, so every addition has to win
    // over the ones before it: 6, 5, 4, 3, then 2.
    origRaw["kick"] = constantBuffer (10, 6.0f);
    EXPECT_EQ (find (kick), 6.0f); // the analysis copy, ignoring case
    origPads["Kick"].add (constantBuffer (10, 5.0f));
    EXPECT_EQ (find (kick), 5.0f);
    raw["KICK"] = constantBuffer (10, 4.0f);
    EXPECT_EQ (find (kick), 4.0f); // current raw before any original
    // The raw entry KICK matches a name exactly while this one matches only without case. It wins
    // all the same, so the pads are searched both ways before the raw samples are tried.
    pads["kick"].add (constantBuffer (10, 3.0f));
    EXPECT_EQ (find (kick), 3.0f);                // pads ignoring case before raw
    pads["Kick"].add (constantBuffer (0, 0.0f));  // V1 empty...
    pads["Kick"].add (constantBuffer (10, 2.0f)); // ...so V2
    EXPECT_EQ (find (kick), 2.0f);

    // "hi-hats" only matches when case is ignored; "HiHats" never.
    pads["HiHats"].add (constantBuffer (10, 7.0f));
    EXPECT_EQ (find (hats), -1.0f);
    pads["hi-hats"].add (constantBuffer (10, 8.0f));
    EXPECT_EQ (find (hats), 8.0f);
    // An exact match of a later name beats a case-insensitive match of the first.
    pads["HATS"].add (constantBuffer (10, 9.0f));
    // HATS is the last of the six names, yet it beats hi-hats, which fits the first name when case
    // is ignored. The exact pass therefore runs through the whole list first.
    EXPECT_EQ (find (hats), 9.0f);
    // The result is a copy.
    auto copy = engine::findOneShotBuffer (hats, pads, raw, origPads, origRaw);
    copy.clear();
    EXPECT_EQ (find (hats), 9.0f);
}

//==============================================================================
TEST (AudioDecoding, HeadroomFromPeak)
{
    struct Row
    {
        float peak, db;
    };
    // The headroom is how far the peak lies below full scale: 0.5 gives 20 log10(2), or 6.02 dB,
    // and peaks of 1 or more give 0. A peak of 0.001 would give 60 dB and is capped at 48. At
    // 0.0001 and below the file counts as silent and gets a fixed 6 dB.
    const Row rows[] = {{0.5f, 6.0206f}, {1.0f, 0.0f}, {2.0f, 0.0f}, {0.0005f, 48.0f}, {0.001f, 48.0f}, {0.0001f, 6.0f}, {0.0f, 6.0f}};
    for (const auto& r : rows)
        EXPECT_NEAR (engine::headroomDbForPeak (r.peak), r.db, 1.0e-4f) << r.peak;
}

TEST (AudioDecoding, ResamplesOnlyWhenRatesDifferByAHertzOrMore)
{
    test::TempDir dir;
    juce::AudioFormatManager fm;
    platform::registerAudioFormats (fm);

    const auto f48 = dir["48k.wav"];
    ASSERT_TRUE (test::writeAudioFile (f48, test::makeSine (1000.0, 1.0, 48000.0, 2, 0.5f), 48000.0, 24));
    auto reader = engine::openAudioFile (fm, f48);
    ASSERT_NE (reader, nullptr);
    juce::AudioBuffer<float> out;
    ASSERT_TRUE (engine::readAndResampleBuffer (*reader, out, 44100.0));
    // One second at either rate, so 48000 samples must come out as 44100.
    EXPECT_EQ (out.getNumSamples(), 44100);
    EXPECT_EQ (out.getNumChannels(), 2);
    // Still a 1 kHz sine of the same level (the interpolator lags two samples).
    EXPECT_NEAR (out.getMagnitude (0, 1000, 40000), 0.5f, 0.01f);
    int crossings = 0;
    for (int i = 1001; i < 43100; ++i)
        crossings += (out.getSample (0, i - 1) < 0.0f && out.getSample (0, i) >= 0.0f) ? 1 : 0;
    // Counts upward zero crossings, one per cycle: 42099 samples at 44100 Hz hold about 954 cycles
    // of 1 kHz. Samples copied without resampling would keep 48 to a cycle and give only about
    // 877, so a wrong ratio is noticed.
    EXPECT_NEAR (crossings, 1000 * (43100 - 1001) / 44100, 1);

    // A 48000 Hz file for a 48000.5 Hz device: read as it is.
    juce::AudioBuffer<float> same;
    ASSERT_TRUE (engine::readAndResampleBuffer (*reader, same, 48000.5));
    EXPECT_EQ (same.getNumSamples(), 48000);
    // The same file read straight from the reader. The comparison is exact, since even a gentle
    // interpolation would alter the values.
    juce::AudioBuffer<float> direct (2, 48000);
    reader->read (&direct, 0, 48000, 0, true, true);
    for (int i = 0; i < 48000; i += 997)
        EXPECT_EQ (same.getSample (1, i), direct.getSample (1, i));
}

//==============================================================================
TEST (HostStateBlock, LayoutAndRoundTrip)
{
    // Quotes, angle brackets, an ampersand, both kinds of line end and a tab all have to be
    // escaped inside an XML attribute; unescaped line ends and tabs would come back as spaces.
    const juce::String snapshot = "{\"a\": \"say \\\"hi\\\" & <bye>\",\n \"b\": 1}\r\nline 3\ttab";
    juce::MemoryBlock block;
    engine::HostStateBlock::write (snapshot, block);

    const auto* bytes = static_cast<const unsigned char*> (block.getData());
    ASSERT_GT (block.getSize(), 9u);
    EXPECT_EQ (juce::String::fromUTF8 ((const char*)bytes, 4), "VC2!");
    // The length is stored with its lowest byte first. The bytes are read as unsigned, since a
    // negative char would spoil the shifted sum.
    const auto length = (juce::uint32)bytes[4] | ((juce::uint32)bytes[5] << 8) | ((juce::uint32)bytes[6] << 16) | ((juce::uint32)bytes[7] << 24);
    // The 9 extra bytes are 4 of marker, 4 of length and the zero that closes the text.
    EXPECT_EQ (length + 9, block.getSize());
    EXPECT_EQ (bytes[block.getSize() - 1], 0);
    const auto xml = juce::String::fromUTF8 ((const char*)bytes + 8, (int)length);
    EXPECT_TRUE (xml.startsWith ("<?xml version=\"1.0\" encoding=\"UTF-8\"?> <TAMRIL_STATE version=\"1\" session_json=\""));
    EXPECT_FALSE (xml.containsChar ('\n'));

    EXPECT_EQ (engine::HostStateBlock::read (block.getData(), (int)block.getSize()), snapshot);
}

TEST (HostStateBlock, MalformedBlocksAreIgnored)
{
    // Builds a block by hand in the layout checked above, so that the length field can disagree
    // with the text. Without a second argument the true length is written.
    auto blockFor = [] (const juce::String& xml, std::optional<int> lengthField = {})
    {
        juce::MemoryOutputStream out;
        out.write ("VC2!", 4);
        const auto utf8 = xml.toRawUTF8();
        // The field counts UTF-8 bytes, not characters.
        const int len = (int)std::strlen (utf8);
        out.writeInt (lengthField.value_or (len));
        out.write (utf8, (size_t)len);
        out.writeByte (0);
        return out.getMemoryBlock();
    };

    juce::MemoryBlock good;
    engine::HostStateBlock::write ("{\"x\":1}", good);
    // The size is passed apart from the block, so a truncated block can be imitated without
    // copying it.
    auto read = [] (const juce::MemoryBlock& b, size_t size)
    { return engine::HostStateBlock::read (b.getData(), (int)size); };

    EXPECT_EQ (read (good, good.getSize()), "{\"x\":1}");
    // Eight bytes hold the marker and the length but no text at all.
    EXPECT_EQ (read (good, 8), "");                  // too short
    EXPECT_EQ (read (good, good.getSize() / 2), ""); // truncated: the XML no longer parses
    const auto lower = blockFor ("<tamril_state session_json=\"s\"/>");
    EXPECT_EQ (read (lower, lower.getSize()), "s"); // tag matched ignoring case
    const auto attrCase = blockFor ("<TAMRIL_STATE SESSION_JSON=\"s\"/>");
    EXPECT_EQ (read (attrCase, attrCase.getSize()), ""); // attribute name must match exactly
    const auto other = blockFor ("<OTHER session_json=\"s\"/>");
    EXPECT_EQ (read (other, other.getSize()), "");
    const auto zeroLength = blockFor ("<TAMRIL_STATE session_json=\"s\"/>", 0);
    EXPECT_EQ (read (zeroLength, zeroLength.getSize()), "");
    const auto negative = blockFor ("<TAMRIL_STATE session_json=\"s\"/>", -5);
    EXPECT_EQ (read (negative, negative.getSize()), "");
    const auto longField = blockFor ("<TAMRIL_STATE session_json=\"s\"/>", 100000);
    EXPECT_EQ (read (longField, longField.getSize()), "s"); // a length beyond the data is cut to it
    // A copy with one byte changed, so the marker is the only thing that can cause the refusal.
    juce::MemoryBlock wrongMagic (good);
    wrongMagic[0] = 'X';
    EXPECT_EQ (read (wrongMagic, wrongMagic.getSize()), "");
    juce::MemoryBlock versionOnly;
    // An empty snapshot reads back as empty text, the same answer a malformed block gives, so a
    // caller cannot tell the two apart.
    engine::HostStateBlock::write ({}, versionOnly);
    EXPECT_EQ (read (versionOnly, versionOnly.getSize()), "");
}

//==============================================================================
// JUCE's read-ahead buffer stays where it is on a block it has nothing of;
// ours plays that block as silence and moves on, so every transport keeps
// time with the others.
namespace
{
// A constant source whose reads past the first second wait for a gate, as a
// slow disk would.
struct GatedSource : juce::PositionableAudioSource
{
    // True makes the event manual-reset: one signal leaves it open for all later reads instead of
    // letting a single one through.
    juce::WaitableEvent gate{true};
    juce::int64 position = 0;

    void prepareToPlay (int, double) override {}
    void releaseResources() override {}
    void getNextAudioBlock (const juce::AudioSourceChannelInfo& info) override
    {
        // A read that would end past sample 44100 waits without a time limit, so the test has to
        // signal the gate before it stops the reading thread.
        if (position + info.numSamples > 44100)
            gate.wait (-1);
        for (int c = 0; c < info.buffer->getNumChannels(); ++c)
            juce::FloatVectorOperations::fill (info.buffer->getWritePointer (c, info.startSample), 0.5f, info.numSamples);
        position += info.numSamples;
    }
    void setNextReadPosition (juce::int64 p) override { position = p; }
    juce::int64 getNextReadPosition() const override { return position; }
    juce::int64 getTotalLength() const override { return 10 * 44100; }
    bool isLooping() const override { return false; }
    void setLooping (bool) override {}
};
} // namespace

TEST (ReadAheadSource, KeepsTimeThroughABlockItHasNotRead)
{
    // Declared before the thread and the read-ahead source, because both use it and must be gone
    // before it is.
    GatedSource slow;
    juce::TimeSliceThread thread ("read-ahead test");
    thread.startThread();
    {
        // The inner scope ends the source while the thread it registered with is still running.
        // Its buffer of 16384 samples stays within the first second, so filling it does not meet
        // the gate.
        engine::ReadAheadSource source (slow, thread, 16384, 2);
        source.prepareToPlay (512, 44100.0); // reads the first quarter second

        juce::AudioBuffer<float> block (2, 512);
        source.getNextAudioBlock (juce::AudioSourceChannelInfo (block));
        EXPECT_EQ (block.getSample (0, 100), 0.5f);
        EXPECT_EQ (source.getNextReadPosition(), 512);

        // Far ahead, where the reader is stuck: silence, and time moves on.
        source.setNextReadPosition (100000);
        // This call has to return although the reader is stuck at the gate; a source that waited
        // for its data would hang here.
        source.getNextAudioBlock (juce::AudioSourceChannelInfo (block));
        EXPECT_EQ (block.getMagnitude (0, 512), 0.0f);
        // Moved on from 100000 by the full 512 samples, even though none of them had been read.
        EXPECT_EQ (source.getNextReadPosition(), 100512);

        slow.gate.signal();
        // Reading resumes once the gate opens, on the other thread, so the test waits up to 5
        // seconds for the next 512 samples to be buffered.
        ASSERT_TRUE (source.waitUntilReady (512, 5000));
        source.getNextAudioBlock (juce::AudioSourceChannelInfo (block));
        EXPECT_EQ (block.getSample (0, 100), 0.5f);
        // The silent block is not played again: the sound comes back at 100512 and ends at 101024.
        EXPECT_EQ (source.getNextReadPosition(), 101024);
        source.releaseResources();
    }
    thread.stopThread (2000);
}
