#include "session/AnalysisFile.h"
#include "session/LaneAnalysis.h"
#include "support/ProjectFixture.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace tamril::session;
using namespace tamril::drums;

namespace
{
constexpr double kRate = 44100.0;

// A stem that is silent but for one sample of the given peak at each time.
juce::AudioBuffer<float> spikes (double seconds, std::initializer_list<double> times, float peak)
{
    juce::AudioBuffer<float> b (1, (int)(seconds * kRate));
    b.clear();
    for (double t : times)
        b.setSample (0, (int)(t * kRate), peak);
    return b;
}

// An envelope of n frames with the given values at the given frames.
juce::Array<double> envelope (int n, std::initializer_list<std::pair<int, double>> points)
{
    juce::Array<double> e;
    e.insertMultiple (0, 0.0, n);
    for (auto [k, v] : points)
        e.set (k, v);
    return e;
}

double maxOf (const juce::Array<double>& a)
{
    double m = 0.0;
    for (auto v : a)
        m = juce::jmax (m, v);
    return m;
}

struct Lanes
{
    ByAnalysis<InstrumentAnalysis> instruments;
    ByAnalysis<juce::AudioBuffer<float>> buffers;
    juce::Array<double> rawPeaks, mixEnvelope;

    LaneStems stems()
    {
        LaneStems s;
        for (auto i : allOf<AnalysisInstrument>)
            s.samples[i] = &buffers[i];
        return s;
    }
    void complete() { completeLaneAnalysis (rawPeaks, mixEnvelope, instruments, stems()); }
};
} // namespace

TEST (LaneAnalysis, QuietStemsEmptyTheirLanes)
{
    // Toms need a peak of 0.0316; the kick only 0.015.
    Lanes l;
    l.buffers[analysisToms] = spikes (1.0, {0.5}, 0.03f);
    l.buffers[analysisKick] = spikes (1.0, {0.5}, 0.02f);
    l.instruments[analysisToms].peaks = {0.5};
    l.instruments[analysisKick].peaks = {0.5};
    l.instruments[analysisKick].onset = {0.0, 1.0, 0.0};
    l.mixEnvelope.insertMultiple (0, 0.0, 300);

    l.complete();

    EXPECT_TRUE (l.instruments[analysisToms].peaks.isEmpty());
    EXPECT_EQ (l.instruments[analysisToms].onset.size(), 300); // zeros of the mix envelope's length
    EXPECT_EQ (maxOf (l.instruments[analysisToms].onset), 0.0);
    EXPECT_EQ (l.instruments[analysisKick].peaks, (juce::Array<double>{0.5}));
    EXPECT_EQ (l.instruments[analysisKick].onset.size(), 3);
}

TEST (LaneAnalysis, FrameCountComesFromTheMixEnvelopeElseTheLength)
{
    struct Case
    {
        int mixFrames;
        double laneSeconds, trackSeconds;
        int expected;
    };
    // A 10 s stem at 44.1 kHz: 10 x 187.5 = 1875 frames.
    const Case cases[] = {{0, 0.0, 0.0, 1875}, {400, 0.0, 0.0, 400}, {0, 2.0, 9.0, 375}, {0, 0.0, 4.0, 750}};
    for (auto& c : cases)
    {
        SCOPED_TRACE (c.expected);
        Lanes l;
        l.buffers[analysisSnare] = tamril::test::makeBurstStem ({1.0, 5.0}, 10.0, kRate, 200.0);
        l.mixEnvelope.insertMultiple (0, 0.0, c.mixFrames);
        auto stems = l.stems();
        stems.laneThumbnailSeconds[analysisSnare] = c.laneSeconds;
        stems.trackThumbnailSeconds = c.trackSeconds;
        completeLaneAnalysis (l.rawPeaks, l.mixEnvelope, l.instruments, stems);
        EXPECT_EQ (l.instruments[analysisSnare].onset.size(), c.expected);
    }
}

TEST (LaneAnalysis, BuiltEnvelopeScalesWithTheStemPeak)
{
    for (auto [peak, expectedMax] : {std::pair<float, double>{0.025f, 0.5}, {0.05f, 1.0}, {0.4f, 1.0}})
    {
        SCOPED_TRACE (peak);
        Lanes l;
        l.buffers[analysisKick] = spikes (2.0, {0.5, 1.5}, peak);
        l.complete();
        EXPECT_NEAR (maxOf (l.instruments[analysisKick].onset), expectedMax, 0.02);
    }
}

TEST (LaneAnalysis, BurstsBecomeHitsAtTheirTimes)
{
    // Drum stems with bursts at known times; the analysis gave nothing.
    const std::vector<double> kick{0.5, 1.0, 1.5, 2.5}, ride{0.3, 1.3, 2.3}, crash{0.4, 2.4};
    Lanes l;
    l.buffers[analysisKick] = tamril::test::makeBurstStem (kick, 3.0, kRate, 60.0);
    l.buffers[analysisRide] = tamril::test::makeBurstStem (ride, 3.0, kRate, 4000.0);
    l.buffers[analysisCrash] = tamril::test::makeBurstStem (crash, 3.0, kRate, 5000.0);
    l.complete();

    auto expectNear = [] (const juce::Array<double>& got, const std::vector<double>& want)
    {
        ASSERT_EQ ((size_t)got.size(), want.size());
        for (size_t i = 0; i < want.size(); ++i)
            EXPECT_NEAR (got[(int)i], want[i], 0.03);
    };
    expectNear (l.instruments[analysisKick].peaks, kick);
    expectNear (l.instruments[analysisRide].peaks, ride);
    expectNear (l.instruments[analysisCrash].peaks, crash);

    // Every hit of the mix, in order.
    EXPECT_EQ (l.rawPeaks.size(), (int)(kick.size() + ride.size() + crash.size()));
}

TEST (LaneAnalysis, HitDistanceDependsOnTheInstrument)
{
    // Two equal peaks ten frames apart: the kick keeps one (16 frames apart at
    // least), the hi-hats both (6).
    for (auto [instrument, expected] : {std::pair<AnalysisInstrument, int>{analysisKick, 1}, {analysisHiHats, 2}})
    {
        SCOPED_TRACE (indexOf (instrument));
        Lanes l;
        l.buffers[instrument] = spikes (1.0, {0.2}, 0.5f);
        l.instruments[instrument].onset = envelope (100, {{40, 1.0}, {50, 1.0}});
        l.complete();
        EXPECT_EQ (l.instruments[instrument].peaks.size(), expected);
    }
}

TEST (LaneAnalysis, WeakEnvelopeGivesNoHits)
{
    Lanes l;
    l.buffers[analysisSnare] = spikes (1.0, {0.2}, 0.5f);
    l.instruments[analysisSnare].onset = envelope (100, {{40, 0.14}, {80, 0.1}});
    l.complete();
    EXPECT_TRUE (l.instruments[analysisSnare].peaks.isEmpty());
}

TEST (LaneAnalysis, CymbalNeedsADipWithinSixTenthsOfASecond)
{
    // Ride: two candidates 0.5 s (94 frames) apart. Between them the envelope
    // falls to `floor`; the second is taken only when the dip reaches 0.3 of
    // the maximum.
    for (auto [floor, expected] : {std::pair<double, int>{0.0, 2}, {0.8, 1}})
    {
        SCOPED_TRACE (floor);
        Lanes l;
        // Loud enough everywhere for the level gate.
        juce::AudioBuffer<float> loud (1, (int)(2.0 * kRate));
        for (int i = 0; i < loud.getNumSamples(); ++i)
            loud.setSample (0, i, (i % 2 == 0) ? 0.2f : -0.2f);
        l.buffers[analysisRide] = loud;
        auto e = envelope (375, {});
        for (int k = 0; k < 375; ++k)
            e.set (k, floor);
        e.set (100, 1.0);
        e.set (194, 1.0);
        l.mixEnvelope = e; // the frame count
        l.instruments[analysisRide].onset = e;
        l.complete();
        EXPECT_EQ (l.instruments[analysisRide].peaks.size(), expected);
    }
}

TEST (LaneAnalysis, UnionMergesHitsWithin15ms)
{
    for (auto [second, expected] : {std::pair<double, int>{1.010, 1}, {1.016, 2}})
    {
        SCOPED_TRACE (second);
        Lanes l;
        l.instruments[analysisKick].peaks = {1.0};
        l.instruments[analysisClaps].peaks = {second};
        l.complete();
        EXPECT_EQ (l.rawPeaks.size(), expected);
        EXPECT_DOUBLE_EQ (l.rawPeaks[0], 1.0);
    }

    // Each hit is measured against the last one kept; a given list is kept.
    Lanes chain;
    chain.instruments[analysisSnare].peaks = {2.0, 2.01, 2.02, 2.03};
    chain.complete();
    EXPECT_EQ (chain.rawPeaks, (juce::Array<double>{2.0, 2.02}));

    Lanes given;
    given.rawPeaks = {5.0};
    given.instruments[analysisSnare].peaks = {2.0};
    given.complete();
    EXPECT_EQ (given.rawPeaks, (juce::Array<double>{5.0}));
}

TEST (LaneAnalysis, LanesWithoutAStemKeepTheirDataAndTheFirstFourFallBack)
{
    Lanes l;
    l.rawPeaks = {0.5, 1.5};
    l.mixEnvelope = {0.1, 0.9, 0.1};
    l.instruments[analysisSnare].peaks = {7.0};
    l.complete();

    // Kick, hi-hats and toms take the mix; the snare keeps its own hits.
    for (auto i : {analysisKick, analysisHiHats, analysisToms})
    {
        EXPECT_EQ (l.instruments[i].peaks, l.rawPeaks);
        EXPECT_EQ (l.instruments[i].onset, l.mixEnvelope);
    }
    EXPECT_EQ (l.instruments[analysisSnare].peaks, (juce::Array<double>{7.0}));
    EXPECT_EQ (l.instruments[analysisSnare].onset, l.mixEnvelope);
    // The five rarer instruments have no fallback.
    for (auto i : {analysisOpenHats, analysisRide, analysisClaps, analysisCrash, analysisShaker})
    {
        EXPECT_TRUE (l.instruments[i].peaks.isEmpty());
        EXPECT_TRUE (l.instruments[i].onset.isEmpty());
    }
}
