#include "analysis/AnalysisEngine.h"

#include <gtest/gtest.h>

#include <cmath>

namespace
{
constexpr double kRate = 44100.0;
constexpr int kAttack = 882, kBody = 4410, kTail = 13230;

juce::AudioBuffer<float> silence (int n)
{
    juce::AudioBuffer<float> b (1, n);
    b.clear();
    return b;
}

// Fills [from, from + n) with a constant level whose sign alternates every
// `period` samples.
void fill (juce::AudioBuffer<float>& b, int from, int n, float level, int period = 0)
{
    for (int i = 0; i < n; ++i)
        b.setSample (0, from + i, period > 0 && (i / period) % 2 == 1 ? -level : level);
}

void fillSine (juce::AudioBuffer<float>& b, int from, int n, double cyclesPer2048)
{
    for (int i = 0; i < n; ++i)
        b.setSample (0, from + i, (float)std::sin (2.0 * juce::MathConstants<double>::pi * cyclesPer2048 * i / 2048.0));
}
} // namespace

// The attack, body and tail are exactly 882, 4410 and 13230 samples at
// 44.1 kHz, counted from the hit minus its pre-roll: each segment is filled
// with its own level, so one sample too many or too few changes its RMS.
TEST (HitFeatures, SegmentsAtTheirExactLengths)
{
    auto b = silence (80000);
    const int s = 44100 - 1323;    // hit at 1 s, 30 ms pre-roll
    fill (b, s, kAttack, 0.1f, 1); // alternating every sample: 881 crossings
    fill (b, s + kAttack, kBody, 0.2f);
    fill (b, s + kAttack + kBody, kTail, 0.3f);
    fill (b, s + kAttack + kBody + kTail, 1000, 0.9f);
    fill (b, s - 1000, 1000, 0.9f);

    const auto hits = AnalysisEngine::extractBaseFeatures (b, {1.0}, kRate, 30.0);
    ASSERT_EQ (hits.size(), 1u);
    const auto& f = hits[0].features;
    ASSERT_EQ (f.size(), (size_t)HitFeatures::numFeatures);
    EXPECT_EQ (hits[0].time, 1.0);
    EXPECT_NEAR (f[0], 881.0 / 882.0 * 5.0, 1e-5);
    EXPECT_NEAR (f[1], 0.2, 1e-6);
    EXPECT_NEAR (hits[0].weight, 0.2, 1e-6);
    EXPECT_NEAR (f[16], 1.2, 1e-5);
    EXPECT_EQ (hits[0].group, 0);
    EXPECT_EQ (hits[0].subGroup, 0);
}

// A pre-roll reaching before the buffer starts at sample 0; hits too close
// to the end drop out (body under 64 samples) or lose their tail measures
// (tail of 128 samples or fewer); records keep the input order.
TEST (HitFeatures, BufferEdges)
{
    const int n = 30000, pre = 1323; // 30 ms
    auto b = silence (n);
    fill (b, 0, kAttack, 0.5f);
    fill (b, kAttack, n - kAttack, 0.25f);

    // The time whose analysis starts at sample s (half a sample in, so the
    // truncation cannot fall short).
    auto startingAt = [] (int s)
    { return (s + pre + 0.5) / kRate; };
    const int tailOf128 = n - 128 - kBody - kAttack;
    const int bodyOf63 = n - 63 - kAttack;
    const juce::Array<double> times{0.01, startingAt (tailOf128), startingAt (bodyOf63), startingAt (tailOf128 - 1)};
    const auto hits = AnalysisEngine::extractBaseFeatures (b, times, kRate, 30.0);

    ASSERT_EQ (hits.size(), 3u);
    EXPECT_EQ (hits[0].time, 0.01);
    EXPECT_NEAR (hits[0].features[1], 1.0, 1e-6) << "the attack starts at sample 0";
    EXPECT_EQ (hits[1].time, times[1]);
    EXPECT_EQ (hits[1].features[16], 0.0f);
    EXPECT_EQ (hits[1].features[17], 0.0f);
    EXPECT_EQ (hits[2].time, times[3]);
    EXPECT_NEAR (hits[2].features[16], 1.0, 1e-6) << "a tail of 129 samples is measured";
}

// A silent body: no centroid, every band at ln(1e-10), so c0 = 40 ln(1e-10)
// and the cosine sums of c1..c12 cancel.
TEST (HitFeatures, SilentBody)
{
    const auto hits = AnalysisEngine::extractBaseFeatures (silence (44100), {0.2}, kRate, 40.0);
    ASSERT_EQ (hits.size(), 1u);
    const auto& f = hits[0].features;
    EXPECT_NEAR (f[2], -921.034, 1e-3);
    for (int c = 1; c <= 12; ++c)
        EXPECT_NEAR (f[(size_t)(2 + c)], 0.0, 1e-3) << "c" << c;
    EXPECT_EQ (f[15], 0.0f);
    EXPECT_EQ (hits[0].weight, 0.0f);
}

// A sine on bin 100 of the 2048-point transform: the centroid sits on that
// bin (its window leakage is symmetric) and the roll-off one bin above it.
TEST (HitFeatures, BinAlignedSineCentroidAndRollOff)
{
    auto b = silence (44100);
    const int s = 4410;
    fillSine (b, s + kAttack, kBody + kTail, 100.0);
    const auto hits = AnalysisEngine::extractBaseFeatures (b, {s / kRate}, kRate, 0.0);
    ASSERT_EQ (hits.size(), 1u);
    const double binKHz = kRate / 2048.0 * 0.001;
    EXPECT_NEAR (hits[0].features[15], 100.0 * binKHz, 1e-4);
    EXPECT_NEAR (hits[0].features[17], 101.0 * binKHz, 1e-6);
}

// The spectrum: 1024 bins of a 2048-point transform with a window summing
// to 2048, reading at most 2048 samples.
TEST (HitFeatures, MagnitudeSpectrum)
{
    std::vector<float> ones (4096, 1.0f);
    const auto full = AnalysisEngine::computeMagnitudeSpectrum (ones.data(), 4096);
    const auto frame = AnalysisEngine::computeMagnitudeSpectrum (ones.data(), 2048);
    ASSERT_EQ (full.size(), 1024u);
    EXPECT_NEAR (full[0], 2048.0, 0.05);
    EXPECT_EQ (full, frame);

    const auto half = AnalysisEngine::computeMagnitudeSpectrum (ones.data(), 1024);
    EXPECT_NEAR (half[0], 1024.0, 0.05) << "zero-padded beyond the samples given";
    EXPECT_EQ (AnalysisEngine::computeMagnitudeSpectrum (nullptr, 0), std::vector<float> (1024, 0.0f));
}
