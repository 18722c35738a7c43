#include "analysis/AnalysisEngine.h"

#include <gtest/gtest.h>

#include <cmath>

namespace
{
constexpr double kRate = 44100.0;
constexpr double kPreMs = 10.0, kPostMs = 200.0;
constexpr int kPre = 441, kLength = 441 + 8820;
constexpr int kFade = 220; // 5 ms

// A decaying noise burst of 2000 samples peaking at exactly 1: no two
// shifts of it look alike.
std::vector<float> burst()
{
    juce::Random random (11);
    std::vector<float> s (2000);
    float peak = 0.0f;
    for (size_t k = 0; k < s.size(); ++k)
    {
        s[k] = (float)std::exp (-(double)k / 400.0) * (random.nextFloat() * 2.0f - 1.0f);
        peak = std::max (peak, std::abs (s[k]));
    }
    for (auto& v : s)
        v /= peak;
    return s;
}

struct Stem
{
    juce::AudioBuffer<float> buffer;
    std::vector<HitFeatures> hits;

    explicit Stem (double seconds, int channels = 1)
        : buffer (channels, (int)(seconds * kRate)) { buffer.clear(); }

    // A hit at `seconds` whose sound starts `delay` samples after it.
    void add (double seconds, const std::vector<float>& sound, float weight = 1.0f, int delay = 0, float gain = 1.0f)
    {
        const int at = (int)(seconds * kRate) + delay;
        for (int ch = 0; ch < buffer.getNumChannels(); ++ch)
            for (size_t k = 0; k < sound.size(); ++k)
                if (juce::isPositiveAndBelow (at + (int)k, buffer.getNumSamples()))
                    buffer.setSample (ch, at + (int)k, gain * sound[k]);
        HitFeatures h;
        h.time = seconds;
        h.weight = weight;
        hits.push_back (h);
    }

    std::vector<int> all() const
    {
        std::vector<int> m;
        for (size_t i = 0; i < hits.size(); ++i)
            m.push_back ((int)i);
        return m;
    }

    juce::AudioBuffer<float> average() const
    {
        return AnalysisEngine::buildAveragedSample (buffer, all(), hits, kRate, kPreMs, kPostMs);
    }
};

double correlation (const float* a, const float* b, int n)
{
    double ab = 0, aa = 0, bb = 0;
    for (int i = 0; i < n; ++i)
    {
        ab += (double)a[i] * b[i];
        aa += (double)a[i] * a[i];
        bb += (double)b[i] * b[i];
    }
    return ab / std::sqrt (aa * bb);
}
} // namespace

// One member is its own reference: the hit, peak-normalised, with a 5 ms
// fade at its end.
TEST (AveragedSample, SingleMemberIsTheNormalisedHit)
{
    Stem stem (1.0);
    stem.add (0.5, burst(), 0.3f, 0, 0.5f);
    const auto result = stem.average();
    ASSERT_EQ (result.getNumChannels(), 1);
    ASSERT_EQ (result.getNumSamples(), kLength);

    const float* stemData = stem.buffer.getReadPointer (0) + 22050 - kPre;
    for (int j = 0; j < kLength; ++j)
    {
        const double fade = j > kLength - kFade ? 1.0 - (double)(j - (kLength - kFade)) / kFade : 1.0;
        ASSERT_NEAR (result.getSample (0, j), stemData[j] * 2.0 * fade, 1e-6) << j;
    }
}

// A copy that sounds 88 samples (2 ms) late is moved back into line before
// mixing; mixed as it lies it would smear the burst.
TEST (AveragedSample, DelayedCopyIsRealigned)
{
    juce::Random random (5);
    auto late = burst();
    for (auto& v : late)
        v += 0.02f * (random.nextFloat() - 0.5f); // a little less typical than the original
    Stem stem (2.0);
    stem.add (0.5, burst());
    stem.add (1.0, late, 1.0f, 88);

    const auto result = stem.average();
    ASSERT_EQ (result.getNumSamples(), kLength);
    const float* original = stem.buffer.getReadPointer (0) + 22050 - kPre;
    EXPECT_GT (correlation (result.getReadPointer (0), original, kLength - kFade), 0.99);
}

// Three quarters of the members, the best-matching ones, enter the mix, and
// never fewer than two. Each member carries a small tag of its own after the
// burst, larger tags matching worse; a tag shows in the mix only if its
// member was kept.
TEST (AveragedSample, KeepsTheBestThreeQuarters)
{
    const struct
    {
        int members, kept;
    } cases[] = {{1, 1}, {2, 2}, {4, 3}, {8, 6}};

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.members);
        Stem stem (10.0);
        for (int i = 0; i < c.members; ++i)
        {
            auto sound = burst();
            sound.resize (4000 + 500 * (size_t)i, 0.0f);
            sound.back() = 0.05f + 0.02f * (float)i;
            stem.add (0.5 + i, sound);
        }
        const auto result = stem.average();
        for (int i = 0; i < c.members; ++i)
            EXPECT_EQ (std::abs (result.getSample (0, kPre + 3999 + 500 * i)) > 1e-4f, i < c.kept) << "member " << i;
    }
}

// Members mix in proportion to their weights; with all weights 0, equally.
TEST (AveragedSample, WeightedMix)
{
    const struct
    {
        float w0, w1;
        double ratio; // tag height of member 1 over member 0
    } cases[] = {{0.0f, 0.0f, 1.0}, {1.0f, 3.0f, 3.0}, {0.2f, 0.1f, 0.5}};

    for (const auto& c : cases)
    {
        Stem stem (3.0);
        auto a = burst(), b = burst();
        a.resize (4000, 0.0f);
        a.back() = 0.05f;
        b.resize (4500, 0.0f);
        b.back() = 0.05f;
        stem.add (0.5, a, c.w0);
        stem.add (1.5, b, c.w1);
        const auto result = stem.average();
        EXPECT_NEAR (result.getSample (0, kPre + 4499) / result.getSample (0, kPre + 3999), c.ratio, 1e-3);
    }
}

// Hits at the stem's very edges, beyond it, bad member indices, a silent
// member, an empty group or window: zeros are read in place of the missing
// audio, and nothing outside the stem or the records is touched.
TEST (AveragedSample, EdgesAndUnusableInput)
{
    Stem stem (1.0);
    stem.add (0.001, burst());
    stem.add (0.999, burst());
    stem.add (1.5, burst());
    stem.add (-0.2, burst());
    HitFeatures silent;
    silent.time = 0.5;
    stem.hits.push_back (silent);

    std::vector<int> members = stem.all();
    members.push_back (-1);
    members.push_back (99);
    const auto result = AnalysisEngine::buildAveragedSample (stem.buffer, members, stem.hits, kRate, kPreMs, kPostMs);
    ASSERT_EQ (result.getNumSamples(), kLength);
    for (int j = 0; j < kLength; ++j)
        ASSERT_TRUE (std::isfinite (result.getSample (0, j)));
    EXPECT_NEAR (result.getMagnitude (0, 0, kLength), 1.0f, 1e-6);

    EXPECT_EQ (AnalysisEngine::buildAveragedSample (stem.buffer, {}, stem.hits, kRate, kPreMs, kPostMs).getNumChannels(), 0);
    EXPECT_EQ (AnalysisEngine::buildAveragedSample (stem.buffer, {0}, stem.hits, kRate, 0.0, 0.0).getNumSamples(), 0);
    EXPECT_EQ (AnalysisEngine::buildAveragedSample (stem.buffer, {4}, stem.hits, kRate, kPreMs, kPostMs).getMagnitude (0, 0, kLength), 0.0f);
}

// The raw V1 hit: the member closest to the group's mean shape, cut from
// every channel without normalising, with a 5 ms fade-out.
TEST (AveragedSample, RawMedoid)
{
    Stem stem (4.0, 2);
    auto odd = burst();
    std::reverse (odd.begin(), odd.end());
    stem.add (0.5, burst(), 1.0f, 0, 0.4f);
    stem.add (1.5, odd, 1.0f, 0, 0.4f);
    stem.add (2.5, burst(), 1.0f, 0, 0.5f);
    stem.add (3.5, burst(), 1.0f, 0, 0.5f);

    double time = -1.0;
    const auto raw = AnalysisEngine::extractRawMedoid (stem.buffer, {1, 2, 3}, stem.hits, kRate, time, kPreMs, kPostMs);
    ASSERT_EQ (raw.getNumChannels(), 2);
    ASSERT_EQ (raw.getNumSamples(), kLength);
    EXPECT_EQ (time, 2.5) << "the first of two equally typical members";
    for (int ch = 0; ch < 2; ++ch)
        for (int j = 0; j < kLength; ++j)
        {
            const double fade = j > kLength - kFade ? 1.0 - (double)(j - (kLength - kFade)) / kFade : 1.0;
            ASSERT_FLOAT_EQ (raw.getSample (ch, j), (float)(stem.buffer.getSample (ch, 110250 - kPre + j) * fade));
        }

    double untouched = 7.0;
    EXPECT_EQ (AnalysisEngine::extractRawMedoid (stem.buffer, {}, stem.hits, kRate, untouched, kPreMs, kPostMs).getNumSamples(), 0);
    EXPECT_EQ (untouched, 7.0);
}
