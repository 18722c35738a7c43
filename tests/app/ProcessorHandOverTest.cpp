// What the editor hands to the audio thread goes over whole: the audio side,
// try-locking as it renders, never sees half of one hand-over and half of the
// next. And the file sources read ahead: a seek in a raw AAC stream while
// playing lands where it should.
#include "ProcessorRig.h"
#include "drums/DrumInstruments.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cmath>
#include <thread>

using namespace tamril::test;

namespace
{
// Runs `check` under the lock on a second thread, the way the audio thread
// tries its locks, while `handOver` runs on this one for k = 2, 3, ... (at
// least to 2000, and until the second thread has looked 200 times); returns
// how often the check failed and the last k handed over.
template <typename Check, typename HandOver>
std::pair<int, int> raceHandOvers (juce::SpinLock& lock, Check check, HandOver handOver)
{
    std::atomic<bool> run{true};
    std::atomic<int> torn{0}, seen{0};
    std::thread audio ([&]
                       {
        while (run)
            if (lock.tryEnter())
            {
                torn += check() ? 0 : 1;
                ++seen;
                lock.exit();
            } });
    int k = 2;
    for (; k <= 2000 || (seen < 200 && k < 1000000); ++k)
        handOver (k);
    run = false;
    audio.join();
    return {torn.load(), k - 1};
}
} // namespace

TEST (ProcessorHandOver, EachHandOverArrivesWhole)
{
    ScopedTestHome home;
    VexlorAudioProcessor p;
    const auto lane = tamril::drums::analysisToms;

    // Hand-over k: k values of k, with a peak (offset, flag) that says k;
    // each race starts from hand-over 1.
    auto uniform = [] (const juce::Array<double>& a, double k)
    {
        for (auto v : a)
            if (v != k)
                return false;
        return true;
    };

    p.setLaneEnvelope (lane, {1.0}, 1.0f); // hand-over 1, before the race
    auto envelopes = raceHandOvers (
        p.laneEnvelopeLock,
        [&]
        { const double k = p.laneEnvelopePeak[lane]; return p.laneEnvelope[lane].size() == (int) k && uniform (p.laneEnvelope[lane], k); },
        [&] (int k)
        { juce::Array<double> e; e.insertMultiple (0, (double) k, k); p.setLaneEnvelope (lane, e, (float) k); });
    EXPECT_EQ (envelopes.first, 0);

    p.setMetronomeGrid (true, {1.0}, 1.0);
    auto grids = raceHandOvers (
        p.beatTimesLock,
        [&]
        { const double k = p.beatTimesOffset; return p.metronomeBeatTimes.size() == (int) k && uniform (p.metronomeBeatTimes, k)
                                                         && p.metronomeOn.load() == ((int) k % 2 == 1); },
        [&] (int k)
        { juce::Array<double> g; g.insertMultiple (0, (double) k, k); p.setMetronomeGrid (k % 2 == 1, g, (double) k); });
    EXPECT_EQ (grids.first, 0);

    p.playPreviewBuffer (makeConstant (1.0f, 1, 1), true);
    auto previews = raceHandOvers (
        p.previewLock,
        [&]
        { const int n = p.previewBuffer.getNumSamples(); return n > 0 && p.previewBuffer.getSample (0, n - 1) == (float) n && p.previewPosition.load() >= 0; },
        [&] (int k)
        { p.playPreviewBuffer (makeConstant ((float)k, k, 1), true); });
    EXPECT_EQ (previews.first, 0);

    // What arrived last is what was handed over last, whole.
    EXPECT_EQ (p.laneEnvelope[lane].size(), envelopes.second);
    EXPECT_EQ (p.laneEnvelopePeak[lane], (float)envelopes.second);
    EXPECT_EQ (p.metronomeBeatTimes.size(), grids.second);
    EXPECT_EQ (p.metronomeOn.load(), grids.second % 2 == 1);
    EXPECT_EQ (p.previewBuffer.getNumSamples(), previews.second);
    EXPECT_EQ (p.previewPosition.load(), 0);
}

TEST (ProcessorHandOver, LaneSettingsLoopSequencerLengthAndSnapshot)
{
    ScopedTestHome home;
    VexlorAudioProcessor p;
    using namespace tamril::drums;

    VexlorAudioProcessor::LaneSettings s;
    s.gain = 0.5f;
    s.pan = -0.25f;
    s.threshold = 0.3f;
    s.attackMs = 7.0f;
    s.releaseMs = 80.0f;
    s.mute = true;
    p.setLaneSettings (analysisRide, s);
    const auto back = p.getLaneSettings (analysisRide);
    EXPECT_EQ (back.gain, 0.5f);
    EXPECT_EQ (back.pan, -0.25f);
    EXPECT_EQ (back.threshold, 0.3f);
    EXPECT_EQ (back.attackMs, 7.0f);
    EXPECT_EQ (back.releaseMs, 80.0f);
    EXPECT_TRUE (back.mute);
    EXPECT_FALSE (back.solo);
    EXPECT_EQ (p.getLaneSettings (analysisRide).gain, p.laneGain[analysisRide].load());
    EXPECT_EQ (p.getLaneSettings (analysisToms).threshold, 0.05f); // the others untouched

    p.setLoopRegion (true, 2.0, 4.0);
    EXPECT_TRUE (p.loopEnabled.load());
    EXPECT_EQ (p.loopStartSeconds.load(), 2.0);
    EXPECT_EQ (p.loopEndSeconds.load(), 4.0);
    p.setLoopRegion (false, 2.0, 4.0);
    EXPECT_FALSE (p.loopEnabled.load());

    // A shorter pattern wraps the position into it.
    p.setSequencerLength (32);
    p.sequencerPosition = 20.5;
    p.setSequencerLength (16);
    EXPECT_EQ (p.sequencerLength.load(), 16);
    EXPECT_DOUBLE_EQ (p.sequencerPosition.load(), 4.5);

    p.setSessionSnapshot ("{\"app_state\": 4}");
    EXPECT_EQ (p.getSessionSnapshot(), "{\"app_state\": 4}");
}

//==============================================================================
// Before, raw AAC was decoded again from its start on every seek, on the audio
// thread: a seek at three minutes stalled the output for 200 ms. Now the
// read-ahead thread reads it, and by the packet index.
TEST (ProcessorReadAhead, SeekWhilePlayingAnAdtsStreamLandsOnTheTarget)
{
    ScopedTestHome home;
    TempDir dir;
    const double rate = 44100.0;
    // A rising tone: every place in the file sounds different.
    const int n = (int)(20.0 * rate);
    juce::AudioBuffer<float> source (2, n);
    double phase = 0.0;
    for (int i = 0; i < n; ++i)
    {
        phase += juce::MathConstants<double>::twoPi * (200.0 + 100.0 * i / rate) / rate;
        source.setSample (0, i, (float)(0.5 * std::sin (phase)));
        source.setSample (1, i, (float)(0.5 * std::sin (phase)));
    }
    const auto wav = dir["tone.wav"];
    ASSERT_TRUE (writeAudioFile (wav, source, rate, 24));
    const auto aac = dir["tone.aac"];
    ASSERT_TRUE (runCommand ({"ffmpeg", "-nostdin", "-y", "-loglevel", "error", "-i", wav.getFullPathName(), "-c:a", "aac",
                              "-b:a", "160k", aac.getFullPathName()}));

    ProcessorRig rig (rate);
    auto& p = rig.processor;
    ASSERT_TRUE (p.loadAudioFile (aac.getFullPathName()));
    const auto& decoded = p.memoryBuffers[0]; // the same file, decoded whole at load

    p.setPlaybackState (true);
    rig.render (4096);
    p.setPlaybackPosition (15.0);
    rig.render (512); // fades out and repositions at its end
    EXPECT_NEAR (rig.position(), 15.0, 1.0e-6);
    rig.render (1024); // the 6 ms fade-in
    const auto out = rig.render (2048);

    // The output after the fade is the file from 15 s + 1024 samples on.
    const int from = (int)std::lround (15.0 * rate) + 1024;
    float worst = 0.0f;
    for (int i = 0; i < 2048; ++i)
        worst = juce::jmax (worst, std::abs (out.getSample (0, i) - decoded.getSample (0, from + i)));
    EXPECT_LT (worst, 1.0e-3f);
    EXPECT_GT (out.getMagnitude (0, 0, 2048), 0.3f);
}
