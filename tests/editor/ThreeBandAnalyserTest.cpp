#include "editor/ThreeBandAnalyser.h"
#include "editor/ThreeBandWorker.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <cmath>

using tamril::test::pumpFor;
using tamril::test::TempDir;
using tamril::test::writeAudioFile;

namespace
{
// A busy test signal: two sines and some noise, below full scale.
juce::AudioBuffer<float> makeMixture (int numSamples, int numChannels, double sampleRate)
{
    juce::AudioBuffer<float> b (numChannels, numSamples);
    juce::Random random (1234);
    for (int i = 0; i < numSamples; ++i)
    {
        const double t = i / sampleRate;
        const auto v = (float)(0.4 * std::sin (juce::MathConstants<double>::twoPi * 80.0 * t) + 0.2 * std::sin (juce::MathConstants<double>::twoPi * 1500.0 * t)) + 0.2f * (random.nextFloat() - 0.5f);
        for (int ch = 0; ch < numChannels; ++ch)
            b.setSample (ch, i, v);
    }
    return b;
}

std::vector<ThreeBandPoint> analyse (const juce::AudioBuffer<float>& b, double sampleRate)
{
    ThreeBandAnalyser a (sampleRate);
    a.process (b.getReadPointer (0), b.getReadPointer (b.getNumChannels() > 1 ? 1 : 0), b.getNumSamples());
    return a.finish();
}

float largest (const std::vector<ThreeBandPoint>& points, float ThreeBandPoint::*field, size_t from = 0)
{
    float m = 0.0f;
    for (size_t i = from; i < points.size(); ++i)
        m = std::max (m, points[i].*field);
    return m;
}
} // namespace

TEST (ThreeBandAnalyser, MonoFileEqualsStereoFileWithIdenticalChannels)
{
    TempDir dir;
    const auto mono = dir["mono.wav"], stereo = dir["stereo.wav"];
    ASSERT_TRUE (writeAudioFile (mono, makeMixture (40000, 1, 44100.0), 44100.0, 32));
    ASSERT_TRUE (writeAudioFile (stereo, makeMixture (40000, 2, 44100.0), 44100.0, 32));

    const auto a = ThreeBandAnalyser::analyseFile (mono);
    const auto b = ThreeBandAnalyser::analyseFile (stereo);
    ASSERT_EQ (a.status, ThreeBandAnalyser::Status::done);
    ASSERT_EQ (b.status, ThreeBandAnalyser::Status::done);
    EXPECT_EQ (a.sampleRate, 44100.0);
    EXPECT_EQ (a.samplesPerPoint, 256);
    ASSERT_EQ (a.points.size(), b.points.size());
    for (size_t i = 0; i < a.points.size(); ++i)
    {
        ASSERT_EQ (a.points[i].low, b.points[i].low) << i;
        ASSERT_EQ (a.points[i].mid, b.points[i].mid) << i;
        ASSERT_EQ (a.points[i].high, b.points[i].high) << i;
        ASSERT_EQ (a.points[i].full, b.points[i].full) << i;
    }
    EXPECT_GT (largest (a.points, &ThreeBandPoint::full), 0.3f);
}

// Lengths around the 256-sample points and the 16384-sample read blocks; the
// last sample of each file is the only non-zero one, so the last point must
// come from it alone.
TEST (ThreeBandAnalyser, OnePointPerStartedBlockOf256Samples)
{
    struct Case
    {
        int numSamples;
        size_t points;
    };
    const Case cases[] = {{256 * 100, 100}, {256 * 100 + 1, 101}, {1, 1}, {255, 1}, {16384, 64}, {16385, 65}};

    TempDir dir;
    for (auto c : cases)
    {
        juce::AudioBuffer<float> b (2, c.numSamples);
        b.clear();
        b.setSample (0, c.numSamples - 1, 0.5f);
        b.setSample (1, c.numSamples - 1, 0.5f);
        const auto file = dir["len" + juce::String (c.numSamples) + ".wav"];
        ASSERT_TRUE (writeAudioFile (file, b, 44100.0, 32));

        const auto r = ThreeBandAnalyser::analyseFile (file);
        ASSERT_EQ (r.status, ThreeBandAnalyser::Status::done);
        ASSERT_EQ (r.points.size(), c.points) << c.numSamples;
        EXPECT_FLOAT_EQ (r.points.back().full, 0.5f) << c.numSamples;
        EXPECT_FLOAT_EQ (largest (r.points, &ThreeBandPoint::full), 0.5f);
        if (r.points.size() > 1)
        {
            EXPECT_EQ (r.points[r.points.size() - 2].full, 0.0f) << c.numSamples;
        }
    }
}

TEST (ThreeBandAnalyser, FullScaleSquareWaveReadsFullEverywhereAndBandsStayAtMostOne)
{
    // 100 Hz, +-1.0, 2 s at 44.1 kHz (a whole number of periods per point
    // is not needed: every 256-sample block holds a full-scale sample).
    const int n = 88200;
    juce::AudioBuffer<float> b (2, n);
    for (int i = 0; i < n; ++i)
        for (int ch = 0; ch < 2; ++ch)
            b.setSample (ch, i, (i / 220) % 2 == 0 ? 1.0f : -1.0f);

    TempDir dir;
    const auto file = dir["square.wav"];
    ASSERT_TRUE (writeAudioFile (file, b, 44100.0, 32));
    const auto r = ThreeBandAnalyser::analyseFile (file);
    ASSERT_EQ (r.points.size(), (size_t)(n + 255) / 256);
    for (const auto& p : r.points)
    {
        ASSERT_EQ (p.full, 1.0f);
        ASSERT_LE (p.low, 1.0f);
        ASSERT_LE (p.mid, 1.0f);
        ASSERT_LE (p.high, 1.0f);
    }
    // The low band's Butterworth overshoot on every edge passes 1.0 and is
    // stored as 1.0.
    EXPECT_EQ (largest (r.points, &ThreeBandPoint::low, 4), 1.0f);
}

// A sine lands in its band: its peak is (nearly) the sine's in that band and
// small in the others, once the filters have settled.
TEST (ThreeBandAnalyser, SinesLandInTheirBands)
{
    struct Case
    {
        double hz;
        float low, mid, high; // expected peaks of a 0.5 sine
        float tolerance;
    };
    const Case cases[] = {
        {40.0, 0.5f, 0.02f, 0.0f, 0.03f},    // far below 250 Hz
        {1000.0, 0.03f, 0.5f, 0.03f, 0.03f}, // between the crossovers
        {12000.0, 0.0f, 0.06f, 0.5f, 0.04f}, // far above 4 kHz
    };
    for (auto c : cases)
    {
        const auto points = analyse (tamril::test::makeSine (c.hz, 1.0, 44100.0, 2, 0.5f), 44100.0);
        const size_t settle = 40; // about 0.23 s
        EXPECT_NEAR (largest (points, &ThreeBandPoint::low, settle), c.low, c.tolerance) << c.hz;
        EXPECT_NEAR (largest (points, &ThreeBandPoint::mid, settle), c.mid, c.tolerance) << c.hz;
        EXPECT_NEAR (largest (points, &ThreeBandPoint::high, settle), c.high, c.tolerance) << c.hz;
        EXPECT_NEAR (largest (points, &ThreeBandPoint::full, settle), 0.5f, 0.001f) << c.hz;
    }
}

TEST (ThreeBandAnalyser, CrossoversStayBelowNyquist)
{
    struct Case
    {
        double fs, low, high;
    };
    const Case cases[] = {
        {44100.0, 250.0, 4000.0},
        {8000.0, 250.0, 3920.0},
        {400.0, 196.0, 196.0},
        {20.0, 9.8, 9.8},
        {10.0, 4.9, 4.9},
        {1.0, 0.49, 0.49},
    };
    for (auto c : cases)
    {
        EXPECT_DOUBLE_EQ (ThreeBandAnalyser::crossoverFor (ThreeBandAnalyser::lowCrossoverHz, c.fs), c.low) << c.fs;
        EXPECT_DOUBLE_EQ (ThreeBandAnalyser::crossoverFor (ThreeBandAnalyser::highCrossoverHz, c.fs), c.high) << c.fs;
    }

    // Before, a 10 Hz file put both crossovers at 10 Hz, the sample rate
    // itself, where the filters have poles on the unit circle and the bands
    // grow without bound; now they stay bounded like the input.
    juce::AudioBuffer<float> noise (1, 20000);
    juce::Random random (99);
    for (int i = 0; i < noise.getNumSamples(); ++i)
        noise.setSample (0, i, 0.1f * (random.nextFloat() * 2.0f - 1.0f));
    const auto points = analyse (noise, 10.0);
    ASSERT_EQ (points.size(), (size_t)(20000 + 255) / 256);
    for (const auto& p : points)
    {
        ASSERT_TRUE (std::isfinite (p.low) && std::isfinite (p.mid) && std::isfinite (p.high));
        ASSERT_LT (std::max ({p.low, p.mid, p.high}), 0.4f);
    }
}

TEST (ThreeBandAnalyser, UnreadableFilesGiveNoPoints)
{
    TempDir dir;
    const auto text = dir["notes.wav"];
    ASSERT_TRUE (text.replaceWithText ("not audio at all"));
    const auto empty = dir["empty.wav"];
    ASSERT_TRUE (writeAudioFile (empty, juce::AudioBuffer<float> (2, 0), 44100.0));

    for (const auto& f : {text, empty, dir["missing.wav"], dir.get()})
    {
        const auto r = ThreeBandAnalyser::analyseFile (f);
        EXPECT_EQ (r.status, ThreeBandAnalyser::Status::unreadable) << f.getFileName();
        EXPECT_TRUE (r.points.empty());
    }
}

TEST (ThreeBandAnalyser, StopsBeforeTheNextBlockWhenAsked)
{
    TempDir dir;
    const auto file = dir["long.wav"];
    ASSERT_TRUE (writeAudioFile (file, makeMixture (5 * 16384 + 10, 2, 44100.0), 44100.0));

    std::vector<juce::int64> positions;
    const auto r = ThreeBandAnalyser::analyseFile (file, [&] (juce::int64 pos)
                                                   {
                                                       positions.push_back (pos);
                                                       return positions.size() < 3; });
    EXPECT_EQ (r.status, ThreeBandAnalyser::Status::stopped);
    EXPECT_TRUE (r.points.empty());
    EXPECT_EQ (positions, (std::vector<juce::int64>{0, 16384, 32768}));
}

// Before, a refused thread was not looked at; now start() reports it and
// nothing is ever delivered.
TEST (ThreeBandWorker, ThreadThatCannotStartIsReported)
{
    TempDir dir;
    const auto file = dir["a.wav"];
    ASSERT_TRUE (writeAudioFile (file, makeMixture (1000, 2, 44100.0), 44100.0));

    auto cell = std::make_shared<std::atomic<int>> (1);
    bool delivered = false;
    const bool started = ThreeBandWorker::start (
        file, cell, 1, [&] (ThreeBandWorkerResult&&)
        { delivered = true; },
        [] (std::function<void()>)
        { return false; });
    EXPECT_FALSE (started);
    pumpFor (50);
    EXPECT_FALSE (delivered);
}
