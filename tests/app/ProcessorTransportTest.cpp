// Play, stop, seek, fades and the loop, driven through processBlock.
#include "ProcessorRig.h"

#include <gtest/gtest.h>

#include <random>

using namespace tamril::test;

namespace
{
struct Playing
{
    TempDir dir;
    ProcessorRig rig;
    VexlorAudioProcessor& p = rig.processor;

    explicit Playing (double fileSeconds = 13.0)
    {
        EXPECT_TRUE (p.loadAudioFile (writeConstantFile (dir, "song.wav", fileSeconds, {0.5f, 0.5f}).getFullPathName()));
    }
};
} // namespace

TEST (ProcessorTransport, SeekWhilePlayingIsPendingWhileStoppedIsImmediate)
{
    Playing t;
    auto& p = t.p;

    p.setPlaybackPosition (10.0);
    EXPECT_FALSE (p.seekPending);
    EXPECT_DOUBLE_EQ (t.rig.position(), 10.0);

    p.setPlaybackState (true);
    t.rig.render (512);
    p.setPlaybackPosition (5.0);
    EXPECT_TRUE (p.seekPending);
    EXPECT_DOUBLE_EQ (p.pendingSeekSeconds, 5.0);
    EXPECT_GT (t.rig.position(), 10.0); // nothing moved yet

    // Stop cancels it: no reposition happens later. (The helper's blocks wait
    // for the cancel: one rendered before it would rightly carry out the seek.)
    t.rig.whileAudioRuns ([&]
                          { p.setPlaybackState (false); },
                          [&]
                          { return !p.seekPending; });
    EXPECT_FALSE (p.seekPending);
    EXPECT_DOUBLE_EQ (p.pendingSeekSeconds, -1.0);
    const double stoppedAt = t.rig.position();
    t.rig.render (4096);
    EXPECT_DOUBLE_EQ (t.rig.position(), stoppedAt);
    EXPECT_GT (stoppedAt, 10.0);
}

TEST (ProcessorTransport, SeekFadeIs265SamplesAndStartFade177)
{
    Playing t;
    auto& p = t.p;

    p.setPlaybackState (true);
    auto start = t.rig.render (512);
    // Start fade: 1/176.4 per sample, full after 177 samples.
    EXPECT_NEAR (start.getSample (0, 0), 0.5f / 176.4f, 1.0e-6f);
    EXPECT_LT (start.getSample (0, 175), 0.5f);
    EXPECT_FLOAT_EQ (start.getSample (0, 176), 0.5f);
    EXPECT_FLOAT_EQ (start.getSample (1, 400), 0.5f);

    t.rig.render (4096);
    p.setPlaybackPosition (2.0);
    const auto fade = t.rig.render (512);
    // Seek fade: down by 1/264.6 per sample, silent from the 265th sample.
    EXPECT_NEAR (fade.getSample (0, 0), 0.5f * (1.0f - 1.0f / 264.6f), 1.0e-5f);
    EXPECT_GT (fade.getSample (0, 263), 0.0f);
    EXPECT_EQ (fade.getSample (0, 264), 0.0f);
    EXPECT_FALSE (p.seekPending);
    EXPECT_NEAR (t.rig.position(), 2.0, 5.0 / 44100.0);

    // Then back up over 6 ms.
    const auto back = t.rig.render (512);
    EXPECT_NEAR (back.getSample (0, 0), 0.5f / 264.6f, 1.0e-5f);
    EXPECT_FLOAT_EQ (back.getSample (0, 300), 0.5f);
}

TEST (ProcessorTransport, RestartAfterTheEndWithPlayStillRequested)
{
    Playing t (0.5);
    auto& p = t.p;
    p.setPlaybackState (true);
    t.rig.renderSeconds (0.7);
    EXPECT_FALSE (p.stemTransports[0].isPlaying()); // ran out
    EXPECT_TRUE (p.isPlaying);

    p.setPlaybackPosition (0.0);
    EXPECT_TRUE (p.stemTransports[0].isPlaying());
    const auto out = t.rig.render (512);
    EXPECT_LT (out.getSample (0, 10), 0.1f); // the 4 ms fade-in
    EXPECT_FLOAT_EQ (out.getSample (0, 300), 0.5f);
}

TEST (ProcessorTransport, ShortLoopNeverJumpsLongLoopDoes)
{
    Playing t;
    auto& p = t.p;

    p.loopStartSeconds = 10.0;
    p.loopEndSeconds = 10.04; // not more than 0.05 s apart: ignored
    p.loopEnabled = true;
    p.setPlaybackPosition (9.95);
    p.setPlaybackState (true);
    t.rig.renderSeconds (0.3);
    EXPECT_GT (t.rig.position(), 10.2);

    t.rig.whileAudioRuns ([&]
                          { p.setPlaybackState (false); });
    p.loopEndSeconds = 12.0;
    p.setPlaybackPosition (11.95);
    p.setPlaybackState (true);
    t.rig.renderSeconds (0.04);
    EXPECT_GT (t.rig.position(), 11.98);
    // Play past the loop end: the block that reaches 12 s ends on a jump to
    // 10 s (so the read-ahead can fetch it), and the next block plays from
    // 10 s, fading in over 4 ms.
    bool jumped = false;
    for (int i = 0; i < 20 && !jumped; ++i)
    {
        t.rig.render (512);
        if (t.rig.position() < 11.0)
        {
            jumped = true;
            EXPECT_NEAR (t.rig.position(), 10.0, 1.0e-6);
            const auto out = t.rig.render (512);
            EXPECT_NEAR (t.rig.position(), 10.0 + 512.0 / 44100.0, 1.0e-3);
            EXPECT_LT (out.getSample (0, 5), 0.05f);
            EXPECT_FLOAT_EQ (out.getSample (0, 200), 0.5f);
        }
    }
    EXPECT_TRUE (jumped);
}

TEST (ProcessorTransport, LoopWithoutStemZeroFollowsTheLoadedLanes)
{
    // Before: with no stem 0 every block counted as "ran out", jumped back to
    // the loop start, and playback stuck there.
    TempDir dir;
    ProcessorRig rig;
    auto& p = rig.processor;
    juce::StringArray lanes;
    for (int i = 0; i < 9; ++i)
        lanes.add (i == 0 ? writeConstantFile (dir, "kick.wav", 5.0, {0.5f, 0.5f}).getFullPathName() : juce::String());
    ASSERT_TRUE (p.loadDrumStems (lanes));
    p.drumLaneMode = true;
    p.loopStartSeconds = 1.0;
    p.loopEndSeconds = 3.0;
    p.loopEnabled = true;
    p.setPlaybackPosition (1.5);
    p.setPlaybackState (true);
    rig.renderSeconds (0.5);
    EXPECT_NEAR (p.laneTransports[laneNo (0)].getCurrentPosition(), 2.0, 0.02);
    rig.renderSeconds (1.1);
    EXPECT_LT (p.laneTransports[laneNo (0)].getCurrentPosition(), 1.2); // and it does loop
}

TEST (ProcessorTransport, NoLoopJumpWhileASeekIsPending)
{
    Playing t;
    auto& p = t.p;
    p.setPlaybackPosition (3.0);
    p.setPlaybackState (true);
    t.rig.render (512);
    p.loopStartSeconds = 1.0;
    p.loopEndSeconds = 2.0; // already past the end
    p.loopEnabled = true;
    p.setPlaybackPosition (5.0);
    t.rig.render (512); // fades out, then seeks to 5.0 rather than looping
    EXPECT_NEAR (t.rig.position(), 5.0, 0.001);
}

TEST (ProcessorTransport, SeekTargetsWrittenDuringTheHandOverAreNeverLost)
{
    // Before: a target written between the audio thread's read of the target
    // and its clearing of the pending flag was dropped, and playback stayed at
    // the older target.
    Playing t;
    auto& p = t.p;
    p.setPlaybackState (true);
    t.rig.render (512);

    for (int round = 0; round < 400; ++round)
    {
        // Rising targets: a lost final target leaves playback at least 0.05 s
        // short of it, however long the audio side runs on afterwards.
        std::atomic<bool> writerDone{false};
        double finalTarget = 0.0;
        std::thread writer ([&]
                            {
            std::mt19937 wrng ((unsigned) round);
            std::uniform_int_distribution<int> count (1, 40), pause (1, 60);
            std::uniform_real_distribution<double> step (0.05, 0.2);
            double target = 1.0;
            const int n = count (wrng);
            for (int i = 0; i < n; ++i)
            {
                if (i > 0)
                    for (volatile int spin = 0; spin < pause (wrng) * 50; ++spin) {}
                target += step (wrng);
                p.setPlaybackPosition (target);
            }
            finalTarget = target;
            writerDone = true; });

        juce::AudioBuffer<float> b (2, 16);
        juce::MidiBuffer midi;
        // The audio side runs for as long as the writer does (on a busy
        // machine the writer may not be scheduled for a while), then until
        // the last target has been taken.
        while (!writerDone)
            p.processBlock (b, midi);
        for (int guard = 0; guard < 200000 && p.seekPending; ++guard)
            p.processBlock (b, midi);
        writer.join();
        ASSERT_FALSE (p.seekPending);
        ASSERT_GE (t.rig.position(), finalTarget - 1.0e-4) << "round " << round;
        ASSERT_LT (t.rig.position(), finalTarget + 1.0) << "round " << round;
    }
}
