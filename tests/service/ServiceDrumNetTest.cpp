// The drum network's surroundings, on small fixtures: what it hears (the
// spectrogram), how its activations become hits, beats and envelopes, and
// its model file.

#include "dsp/ActivationPeaks.h"
#include "dsp/DrumClasses.h"
#include "dsp/DrumFeatures.h"
#include "dsp/DrumModelFile.h"
#include "dsp/DrumNet.h"
#include "dsp/DrumTranscriber.h"
#include "dsp/TempoEstimator.h"
#include "service/ServiceProcess.h"
#include "service/TestDrumNet.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <random>

using namespace tamril::service;
using tamril::test::TempDir;

namespace
{
std::vector<float> sine (double hz, double seconds, double sampleRate, float amplitude)
{
    std::vector<float> x ((size_t)std::lround (seconds * sampleRate));
    for (size_t i = 0; i < x.size(); ++i)
        x[i] = amplitude * (float)std::sin (2.0 * juce::MathConstants<double>::pi * hz * (double)i / sampleRate);
    return x;
}

int loudestBand (const std::vector<float>& features, int frame)
{
    const int bands = DrumFeatures::numBands();
    const float* row = features.data() + (size_t)frame * (size_t)bands;
    return (int)(std::max_element (row, row + bands) - row);
}

int nearestBand (double hz)
{
    const auto& c = DrumFeatures::bandCentres();
    int best = 0;
    for (int b = 1; b < (int)c.size(); ++b)
        if (std::abs (std::log (c[(size_t)b] / hz)) < std::abs (std::log (c[(size_t)best] / hz)))
            best = b;
    return best;
}
} // namespace

// The network was taught at one rate but hears songs at any: a tone must land
// in the same band with the same value whatever the rate, and the frames
// must keep their times.
TEST (ServiceDrumFeatures, TheSameBandsAtEveryRate)
{
    for (const double hz : {60.0, 440.0, 3000.0})
    {
        SCOPED_TRACE (hz);
        std::vector<float> values;
        for (const double rate : {8000.0, 22050.0, 44100.0, 48000.0, 96000.0})
        {
            SCOPED_TRACE (rate);
            const auto x = sine (hz, 2.0, rate, 1.0f);
            const auto f = DrumFeatures::compute (x.data(), (juce::int64)x.size(), rate);
            ASSERT_EQ (DrumFeatures::numFramesFor ((juce::int64)x.size(), rate), 201);
            ASSERT_EQ (f.size(), (size_t)201 * (size_t)DrumFeatures::numBands());
            EXPECT_EQ (loudestBand (f, 100), nearestBand (hz));
            values.push_back (f[(size_t)100 * (size_t)DrumFeatures::numBands() + (size_t)nearestBand (hz)]);
        }
        for (const float v : values)
            EXPECT_NEAR (v, values.front(), 0.35f) << "a full-scale tone reads about the same in its band";
    }

    // Above a low rate's Nyquist frequency the bands stay silent.
    const auto x = sine (440.0, 1.0, 8000.0, 0.5f);
    const auto f = DrumFeatures::compute (x.data(), (juce::int64)x.size(), 8000.0);
    const int bands = DrumFeatures::numBands();
    for (int b = 0; b < bands; ++b)
        if (DrumFeatures::bandCentres()[(size_t)b] > 4500.0)
        {
            EXPECT_EQ (f[(size_t)50 * (size_t)bands + (size_t)b], 0.0f) << b;
        }
}

// Level: the signal is brought to full scale, but near-silence is not blown
// up into a song, and silence stays all zeros.
TEST (ServiceDrumFeatures, LevelIsNormalisedWithinLimits)
{
    const double rate = 44100.0;
    const int band = nearestBand (1000.0);
    auto at = [&] (float amplitude)
    {
        const auto x = sine (1000.0, 1.0, rate, amplitude);
        const auto f = DrumFeatures::compute (x.data(), (juce::int64)x.size(), rate);
        return f[(size_t)50 * (size_t)DrumFeatures::numBands() + (size_t)band];
    };
    EXPECT_NEAR (at (0.01f), at (1.0f), 0.05f) << "-40 dB is brought up to full scale";
    EXPECT_LT (at (1.0e-4f), at (1.0f) - 2.0f) << "-80 dB is raised by 40 dB only";
    EXPECT_EQ (at (0.0f), 0.0f);

    std::vector<float> broken (44100, 0.5f);
    broken[100] = std::numeric_limits<float>::quiet_NaN();
    broken[200] = std::numeric_limits<float>::infinity();
    for (const float v : DrumFeatures::compute (broken.data(), (juce::int64)broken.size(), rate))
        ASSERT_TRUE (std::isfinite (v));
    EXPECT_TRUE (DrumFeatures::compute (nullptr, 0, rate).empty());
}

// Frame k is centred on k / 100 s: a click's rise shows in its own frame,
// not in one before or after.
TEST (ServiceDrumFeatures, FramesAreCentredOnTheirTimes)
{
    const double rate = 48000.0;
    std::vector<float> x (96000, 0.0f);
    const int click = 48000 + 240; // 1.005 s
    for (int i = 0; i < 200; ++i)
        x[(size_t)(click + i)] = (i % 2 == 0 ? 1.0f : -1.0f) * std::exp (-i / 40.0f);
    const auto f = DrumFeatures::compute (x.data(), (juce::int64)x.size(), rate);
    const int bands = DrumFeatures::numBands();
    auto energy = [&] (int frame)
    {
        double s = 0;
        for (int b = 0; b < bands; ++b)
            s += f[(size_t)frame * (size_t)bands + (size_t)b];
        return s;
    };
    EXPECT_GT (energy (100), 0.0);
    EXPECT_EQ (energy (96), 0.0) << "nothing before the window reaches the click";
    EXPECT_GT (energy (100) - energy (99), energy (99) - energy (98)) << "the steepest rise is at the click's frame";
}

TEST (ServiceActivationPeaks, PeaksThresholdsAndTimesBetweenFrames)
{
    struct Case
    {
        std::vector<float> a;
        float threshold;
        std::vector<double> frames; // expected peak positions in frames
    };
    const Case cases[] = {
        {{0, 0.2f, 0.9f, 0.2f, 0}, 0.5f, {2.0}},                                       // one symmetric peak
        {{0, 0.2f, 0.4f, 0.2f, 0}, 0.5f, {}},                                          // below the threshold
        {{0, 0.5f, 0.9f, 0.9f, 0.5f, 0}, 0.5f, {2.5}},                                 // a plateau of two: the earlier, refined to between
        {{0, 0.3f, 0.9f, 0.6f, 0, 0, 0, 0.8f, 0}, 0.5f, {2.0 + 0.5 * 0.3 / 0.9, 7.0}}, // leaning to its larger neighbour
        {{0.9f, 0.1f, 0, 0, 0.1f, 0.7f}, 0.5f, {0.0, 5.0}},                            // at both ends, unrefined
        {{0, 0.9f, 0.2f, 0.8f, 0}, 0.5f, {1.0 + 0.5 * (0 - 0.2) / (0 - 1.8 + 0.2)}},   // two within the radius: the larger
    };
    for (const auto& c : cases)
    {
        const auto peaks = ActivationPeaks::pick (c.a.data(), (int)c.a.size(), 100.0, c.threshold);
        ASSERT_EQ (peaks.size(), c.frames.size());
        for (size_t i = 0; i < peaks.size(); ++i)
            EXPECT_NEAR (peaks[i].time, c.frames[i] / 100.0, 1.0e-6) << i;
    }
    EXPECT_TRUE (ActivationPeaks::pick (nullptr, 0, 100.0, 0.5f).empty());
}

namespace
{
// Beat and downbeat activations of a song at a tempo that may drift: a
// pulse at every beat (and the downbeat's on every fourth, from the first
// downbeat), with a little noise.
struct Pulses
{
    std::vector<float> beat, downbeat;
    std::vector<double> beats, downbeats;
};

Pulses pulses (double bpm, double drift, double firstDownbeat, double seconds, unsigned int seed)
{
    const int frames = (int)(seconds * 100.0) + 1;
    Pulses p;
    p.beat.assign ((size_t)frames, 0.0f);
    p.downbeat.assign ((size_t)frames, 0.0f);
    std::mt19937 rng (seed);
    std::uniform_real_distribution<float> noise (0.0f, 0.08f);
    for (int i = 0; i < frames; ++i)
    {
        p.beat[(size_t)i] = noise (rng);
        p.downbeat[(size_t)i] = noise (rng);
    }
    double t = firstDownbeat;
    for (int n = 0; t < seconds - 0.05; ++n)
    {
        const int k = (int)std::lround (t * 100.0);
        p.beats.push_back (t);
        p.beat[(size_t)k] = 0.9f;
        p.beat[(size_t)k - 1] = p.beat[(size_t)k + 1] = 0.4f;
        if (n % 4 == 0)
        {
            p.downbeats.push_back (t);
            p.downbeat[(size_t)k] = 0.8f;
        }
        t += 60.0 / (bpm * (1.0 + drift * t / seconds));
    }
    return p;
}
} // namespace

TEST (ServiceTempo, BeatsTempoAndFirstDownbeatFromTheActivations)
{
    struct Case
    {
        double bpm, drift, first;
    };
    for (const Case c : {Case{120.0, 0.0, 0.31}, Case{87.0, 0.0, 1.2}, Case{174.0, 0.0, 0.05}, Case{64.0, 0.0, 0.5},
                         Case{100.0, 0.06, 0.8}, Case{140.0, -0.05, 0.4}})
    {
        SCOPED_TRACE (c.bpm);
        SCOPED_TRACE (c.drift);
        const double seconds = 30.0;
        const auto p = pulses (c.bpm, c.drift, c.first, seconds, 3);
        const auto r = TempoEstimator::estimate (p.beat, p.downbeat, 100.0, seconds);
        EXPECT_TRUE (r.found);
        const double mean = c.bpm * (1.0 + c.drift / 2.0);
        EXPECT_NEAR (r.bpm, mean, mean * 0.03);
        // Every played beat is on the grid, and the grid covers the song.
        for (const double b : p.beats)
            EXPECT_TRUE (std::any_of (r.grid.begin(), r.grid.end(), [b] (double g)
                                      { return std::abs (g - b) < 0.012; }))
                << b;
        ASSERT_FALSE (r.grid.empty());
        EXPECT_LT (r.grid.front(), 60.0 / c.bpm + 0.02);
        EXPECT_GT (r.grid.back(), seconds - 60.0 / (c.bpm * 0.9) - 0.02);
        EXPECT_TRUE (std::is_sorted (r.grid.begin(), r.grid.end()));
        EXPECT_NEAR (r.anchorTime, p.downbeats.front(), 0.012) << "the first downbeat";
        EXPECT_TRUE (std::find (r.grid.begin(), r.grid.end(), r.anchorTime) != r.grid.end());
    }

    // Nothing heard: a steady default grid from the start, and no claim of a beat.
    const std::vector<float> quiet (3001, 0.01f);
    const auto r = TempoEstimator::estimate (quiet, quiet, 100.0, 30.0);
    EXPECT_FALSE (r.found);
    EXPECT_DOUBLE_EQ (r.bpm, 120.0);
    EXPECT_EQ (r.grid.size(), 60u);
    EXPECT_DOUBLE_EQ (r.anchorTime, 0.0);
}

// What the analysis file carries of the hits: peaks per instrument, the hits
// of the mix merged where instruments are struck together, and envelopes
// whose pulses are as strong as each hit against its instrument's strongest.
TEST (ServiceDrumTranscriber, HitsAndEnvelopesFromActivations)
{
    const auto& net = tamril::test::testDrumNet();
    DrumNet::Activations a;
    a.numFrames = 1001;
    for (auto& o : a.outputs)
        o.assign ((size_t)a.numFrames, 0.0f);
    auto strike = [&] (int output, int frame, float height)
    {
        a.outputs[(size_t)output][(size_t)frame] = height;
        a.outputs[(size_t)output][(size_t)frame - 1] = a.outputs[(size_t)output][(size_t)frame + 1] = height * 0.3f;
    };
    strike (analysisKick, 100, 0.99f);
    strike (analysisHiHats, 100, 0.99f); // with the kick: one moment of the mix
    strike (analysisKick, 500, 0.99f);
    strike (analysisSnare, 300, 0.99f);
    strike (analysisSnare, 700, net.threshold (analysisSnare) * 0.5f); // too doubtful to be a hit
    const auto r = DrumTranscriber::fromActivations (net, a, 10.0);

    EXPECT_EQ (r.numFrames, 1875);
    ASSERT_EQ (r.peaks[(size_t)analysisKick].size(), 2u);
    EXPECT_NEAR (r.peaks[(size_t)analysisKick][0], 1.0, 1.0e-6);
    EXPECT_NEAR (r.peaks[(size_t)analysisKick][1], 5.0, 1.0e-6);
    EXPECT_EQ (r.peaks[(size_t)analysisSnare].size(), 1u);
    EXPECT_EQ (r.peaks[(size_t)analysisHiHats].size(), 1u);
    EXPECT_TRUE (r.peaks[(size_t)analysisToms].empty());
    EXPECT_EQ (r.hits.size(), 4u);
    EXPECT_TRUE (std::is_sorted (r.hits.begin(), r.hits.end(), [] (const auto& x, const auto& y)
                                 { return x.time < y.time; }));
    EXPECT_EQ (r.rawPeaks, (std::vector<double>{1.0, 3.0, 5.0}));

    const auto& kickEnv = r.onsets[(size_t)analysisKick];
    ASSERT_EQ (kickEnv.size(), 1875u);
    EXPECT_FLOAT_EQ (kickEnv[(size_t)std::lround (1.0 * DrumTranscriber::frameRate)], 1.0f);
    EXPECT_GT (kickEnv[(size_t)std::lround (1.0 * DrumTranscriber::frameRate) + 3], 0.0f);
    EXPECT_EQ (kickEnv[(size_t)std::lround (3.0 * DrumTranscriber::frameRate)], 0.0f);
    for (const float v : r.onsets[(size_t)analysisToms])
        ASSERT_EQ (v, 0.0f);
    EXPECT_FLOAT_EQ (*std::max_element (r.onsetEnv.begin(), r.onsetEnv.end()), 1.0f);
}

namespace
{
DrumModelFile::Header someHeader()
{
    DrumModelFile::Header h;
    h.config.numBands = 84;
    for (size_t i = 0; i < h.thresholds.size(); ++i)
        h.thresholds[i] = 0.3f + 0.01f * (float)i;
    h.description = "a test model";
    return h;
}
} // namespace

TEST (ServiceDrumModelFile, WritesReadsAndRefusesDamage)
{
    TempDir dir;
    const auto file = dir["model.tdm"];
    const std::string weights = "not really weights, but bytes all the same";
    juce::String error;
    ASSERT_TRUE (DrumModelFile::write (file, someHeader(), weights, error)) << error;

    DrumModelFile::Header h;
    std::string back;
    ASSERT_TRUE (DrumModelFile::read (file, h, back, error)) << error;
    EXPECT_EQ (back, weights);
    EXPECT_EQ (h.config.numBands, 84);
    EXPECT_EQ (h.config.width, DrumNetConfig{}.width);
    EXPECT_FLOAT_EQ (h.thresholds[10], 0.4f);
    EXPECT_EQ (h.description, "a test model");

    juce::MemoryBlock good;
    ASSERT_TRUE (file.loadFileAsData (good));
    struct Damage
    {
        const char* what;
        std::function<void (juce::MemoryBlock&)> apply;
        const char* says;
    };
    const Damage damages[] = {
        {"a flipped bit in the weights", [] (juce::MemoryBlock& b)
         { static_cast<char*> (b.getData())[b.getSize() - 3] ^= 4; },
         "checksum"},
        {"a flipped bit in the header", [] (juce::MemoryBlock& b)
         { static_cast<char*> (b.getData())[40] ^= 1; },
         "checksum"},
        {"cut short", [] (juce::MemoryBlock& b)
         { b.setSize (b.getSize() - 10); },
         "truncated"},
        {"another file", [] (juce::MemoryBlock& b)
         { b.copyFrom ("PK\x03\x04", 0, 4); },
         "not a drum model"},
        {"next to nothing", [] (juce::MemoryBlock& b)
         { b.setSize (5); },
         "too short"},
    };
    for (const auto& d : damages)
    {
        SCOPED_TRACE (d.what);
        auto bytes = good;
        d.apply (bytes);
        ASSERT_TRUE (file.replaceWithData (bytes.getData(), bytes.getSize()));
        error.clear();
        EXPECT_FALSE (DrumModelFile::read (file, h, back, error));
        EXPECT_TRUE (error.contains (file.getFullPathName())) << error;
        EXPECT_TRUE (error.contains (d.says)) << error;
    }

    // A header that does not describe a network the service can run.
    auto wrong = someHeader();
    wrong.thresholds[3] = 1.5f;
    ASSERT_TRUE (DrumModelFile::write (file, wrong, weights, error));
    EXPECT_FALSE (DrumModelFile::read (file, h, back, error));
    EXPECT_TRUE (error.contains ("thresholds")) << error;
    wrong = someHeader();
    wrong.config.kernel = 4;
    ASSERT_TRUE (DrumModelFile::write (file, wrong, weights, error));
    EXPECT_FALSE (DrumModelFile::read (file, h, back, error));

    EXPECT_FALSE (DrumModelFile::read (dir["absent.tdm"], h, back, error));
    EXPECT_TRUE (error.contains ("missing")) << error;
}

// The committed model loads; one whose weights are not the network's (the
// header is intact, so only the weights' reader can tell) is refused by name.
TEST (ServiceDrumModelFile, TheCommittedModelLoadsAndBadWeightsAreRefused)
{
    juce::String error;
    const auto net = DrumNet::load (tamril::test::committedDrumModelFile(), error);
    ASSERT_NE (net, nullptr) << error;
    EXPECT_EQ (net->numBands(), DrumFeatures::numBands());
    for (int o = 0; o < DrumNet::numOutputs; ++o)
    {
        EXPECT_GT (net->threshold (o), 0.0f);
        EXPECT_LT (net->threshold (o), 1.0f);
    }

    TempDir dir;
    const auto file = dir["model.tdm"];
    auto header = someHeader();
    header.config.numBands = DrumFeatures::numBands();
    ASSERT_TRUE (DrumModelFile::write (file, header, "garbage where the weights belong", error));
    EXPECT_EQ (DrumNet::load (file, error), nullptr);
    EXPECT_TRUE (error.contains (file.getFullPathName())) << error;
    EXPECT_TRUE (error.contains ("damaged")) << error;
}

// Without its model the service would answer every job with an error; it
// refuses to start instead, and says which file is at fault.
TEST (ServiceDrumModelFile, TheServiceDoesNotStartWithoutItsModel)
{
    TempDir dir;
    const auto damaged = dir["damaged.tdm"];
    ASSERT_TRUE (damaged.replaceWithText ("TAMRILDM and then nothing useful"));
    for (const auto& model : {damaged, dir["absent.tdm"]})
    {
        SCOPED_TRACE (model.getFileName());
        juce::ChildProcess p;
        ASSERT_TRUE (p.start (juce::StringArray{tamril::test::ServiceProcess::executable().getFullPathName(), "--port", "0",
                                                "--data-dir", dir["data"].getFullPathName(), "--model", model.getFullPathName()}));
        const auto text = p.readAllProcessOutput();
        ASSERT_TRUE (p.waitForProcessToFinish (20000));
        EXPECT_EQ (p.getExitCode(), 1u);
        EXPECT_TRUE (text.contains (model.getFullPathName())) << text;
        EXPECT_FALSE (text.contains ("listening")) << text;
    }
}
