// Building blocks of the service that need no running program.

#include "AnalysisPipeline.h"
#include "FaultInjector.h"
#include "Naming.h"
#include "ServiceOptions.h"
#include "dsp/Fft.h"
#include "dsp/OverlapAdd.h"
#include "dsp/Stft.h"
#include "dsp/TempoEstimator.h"
#include "dsp/DrumClasses.h"
#include "dsp/GatedDrumFactorisation.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <random>

using namespace tamril::service;

TEST (ServiceStft, AnalysisAndSynthesisGiveTheSignalBack)
{
    for (const int order : {9, 11})
    {
        const Stft stft (order);
        std::mt19937 rng (7);
        std::uniform_real_distribution<float> d (-1.0f, 1.0f);
        std::vector<float> x (5000);
        for (auto& v : x)
            v = d (rng);

        std::vector<float> y (x.size(), 0.0f);
        OverlapAdd ola (1, stft.getSize(), stft.getHop(), (juce::int64)x.size(),
                        [&] (const float* const* ch, juce::int64 start, int count)
                        { std::copy (ch[0], ch[0] + count, y.begin() + start); });
        std::vector<Stft::Complex> bins ((size_t)stft.getNumBins());
        std::vector<float> frame ((size_t)stft.getSize());
        const auto frames = stft.numFramesFor ((juce::int64)x.size());
        for (juce::int64 k = 0; k < frames; ++k)
        {
            stft.analyse (x.data(), (juce::int64)x.size(), k, bins.data());
            stft.synthesise (bins.data(), frame.data());
            ola.addFrame (0, k, frame.data());
            ola.endFrame (k);
        }
        ola.finish();
        float worst = 0.0f;
        for (size_t i = 0; i < x.size(); ++i)
            worst = std::max (worst, std::abs (x[i] - y[i]));
        EXPECT_LT (worst, 1.0e-4f) << "order " << order;
    }
}

// The transforms against the definition, summed in double precision: every
// order up to 9 covers sizes 1 and 2, the radix-4 steps and the radix-2 step
// of odd orders; Stft's real transform is checked bin by bin the same way.
TEST (ServiceFft, MatchesTheDefinition)
{
    std::mt19937 rng (11);
    std::uniform_real_distribution<float> d (-1.0f, 1.0f);
    const double twoPi = 2.0 * juce::MathConstants<double>::pi;
    for (int order = 0; order <= 9; ++order)
    {
        const Fft fft (order);
        const int n = fft.getSize();
        ASSERT_EQ (n, 1 << order);
        std::vector<Fft::Complex> x ((size_t)n);
        for (auto& v : x)
            v = {d (rng), d (rng)};
        for (const bool inverse : {false, true})
        {
            auto in = x;
            std::vector<Fft::Complex> out ((size_t)n), work ((size_t)n);
            if (inverse)
                fft.inverse (in.data(), out.data(), work.data());
            else
                fft.forward (in.data(), out.data(), work.data());
            double worst = 0.0;
            for (int k = 0; k < n; ++k)
            {
                std::complex<double> sum;
                for (int j = 0; j < n; ++j)
                    sum += std::complex<double> (x[(size_t)j]) * std::polar (1.0, (inverse ? 1.0 : -1.0) * twoPi * (double)((juce::int64)j * k % n) / n);
                worst = std::max (worst, std::abs (sum - std::complex<double> (out[(size_t)k])));
            }
            EXPECT_LT (worst, 1.0e-5 * std::sqrt ((double)n) * (order + 1)) << "order " << order << (inverse ? " inverse" : " forward");
        }
    }

    for (const int order : {2, 9, 10})
    {
        const Stft stft (order);
        const int n = stft.getSize();
        std::vector<float> x ((size_t)n), back ((size_t)n);
        for (auto& v : x)
            v = d (rng);
        std::vector<Stft::Complex> bins ((size_t)stft.getNumBins());
        stft.forward (x.data(), bins.data());
        double worst = 0.0;
        for (int k = 0; k < stft.getNumBins(); ++k)
        {
            std::complex<double> sum;
            for (int j = 0; j < n; ++j)
                sum += (double)x[(size_t)j] * std::polar (1.0, -twoPi * (double)((juce::int64)j * k % n) / n);
            worst = std::max (worst, std::abs (sum - std::complex<double> (bins[(size_t)k])));
        }
        EXPECT_LT (worst, 1.0e-4) << "order " << order;
        stft.inverse (bins.data(), back.data());
        float worstBack = 0.0f;
        for (int j = 0; j < n; ++j)
            worstBack = std::max (worstBack, std::abs (back[(size_t)j] - x[(size_t)j]));
        EXPECT_LT (worstBack, 1.0e-5f) << "order " << order;
    }
}

TEST (ServiceNaming, KeysSongNamesAndFolders)
{
    // The song name is what the client derives from the key.
    struct Case
    {
        const char* fileName;
        const char* key;
        const char* song;
        const char* folder;
    };
    const Case cases[] = {
        {"My Song.mp3", "uploads/1a2b3c4d_My Song.mp3", "1a2b3c4d_My Song", "My Song"},
        {"my.song.v2.flac", "uploads/1a2b3c4d_my.song.v2.flac", "1a2b3c4d_my.song.v2", "my.song.v2"},
        {"../../etc/passwd", "uploads/1a2b3c4d_._._etc_passwd", "1a2b3c4d_._", "passwd"},
        {"a..b.mp3", "uploads/1a2b3c4d_a.b.mp3", "1a2b3c4d_a.b", "a..b"},
        {"", "uploads/1a2b3c4d_audio", "1a2b3c4d_audio", "Untitled"},
        {"...", "uploads/1a2b3c4d_.", "1a2b3c4d_", "Untitled"},
        {"A:B?*.wav", "uploads/1a2b3c4d_A:B?*.wav", "1a2b3c4d_A:B?*", "A_B__"},
    };
    for (const auto& c : cases)
    {
        const auto key = naming::objectKey ("1a2b3c4d", c.fileName);
        EXPECT_EQ (key, c.key) << c.fileName;
        EXPECT_EQ (naming::songNameFromKey (key), c.song) << c.fileName;
        EXPECT_EQ (naming::songFolderName (c.fileName), c.folder) << c.fileName;
        // Every name the service hands out can be asked about again.
        EXPECT_TRUE (naming::isValidSongName (naming::songNameFromKey (key))) << c.fileName;
    }

    // Before: a long name in a wide script gave a song name of over 255 bytes, which /status refused.
    const auto wide = juce::String::repeatedString (juce::String::fromUTF8 ("\xe9\x9f\xb3"), 83) + ".wav";
    const auto wideKey = naming::objectKey ("1a2b3c4d", wide);
    EXPECT_LE (wideKey.fromFirstOccurrenceOf ("_", false, false).getNumBytesAsUTF8(), 200u);
    EXPECT_TRUE (naming::isValidSongName (naming::songNameFromKey (wideKey))) << wideKey;

    EXPECT_TRUE (naming::isValidSongName ("1a2b3c4d_My Song"));
    for (const char* bad : {"", "..", "a/b", "a\\b", "x/../y", "tab\there"})
        EXPECT_FALSE (naming::isValidSongName (bad)) << bad;

    EXPECT_EQ (naming::percentEncode (juce::String::fromUTF8 ("1a_My Song~\xc3\xa9")), "1a_My%20Song~%C3%A9");
    EXPECT_EQ (AnalysisPipeline::formatTime (185.9), "3:05");
    EXPECT_EQ (AnalysisPipeline::formatTime (4500.0), "75:00");
    EXPECT_EQ (AnalysisPipeline::projectFolderName (true, 0, 30), "Whole_Song");
    EXPECT_EQ (AnalysisPipeline::projectFolderName (false, 12.5, 42), "Range_12.50s-42.00s");
}

TEST (ServiceFaultRules, NumbersBeyondTheRangeAreHeldToIt)
{
    // Before: 1e300 was cast to int, which is undefined (x86 made it negative, so the rule was refused).
    FaultInjector faults;
    int id = 0;
    const auto rule = juce::JSON::parse (R"({"route": "/status", "skip": 1e300, "status": 503})");
    ASSERT_TRUE (faults.addRule (rule, id).wasOk());
    EXPECT_FALSE (faults.match ("POST", "/status").has_value()); // far more requests to let through first
}

TEST (ServiceCommandLineOptions, ParsesAndRefuses)
{
    ServiceOptions o;
    ASSERT_TRUE (ServiceOptions::parse ({"--port", "0", "--data-dir", "/tmp/x", "--port-file", "/tmp/p", "--fault-injection", "--max-jobs", "2"}, o).wasOk());
    EXPECT_EQ (o.port, 0);
    EXPECT_EQ (o.maxJobs, 2);
    EXPECT_EQ (o.host, "127.0.0.1");
    EXPECT_EQ (o.dataFolder.getFullPathName(), "/tmp/x");
    EXPECT_EQ (o.portFile.getFullPathName(), "/tmp/p");
    EXPECT_TRUE (o.faultInjection);

    ServiceOptions d;
    ASSERT_TRUE (ServiceOptions::parse ({}, d).wasOk());
    EXPECT_EQ (d.port, 47710);
    EXPECT_FALSE (d.faultInjection);
    EXPECT_EQ (d.maxJobs, 0); // the service's own limit
    EXPECT_TRUE (d.dataFolder.getFullPathName().endsWith ("tamril-analysis-service"));

    for (const auto& args : {juce::StringArray{"--port", "70000"}, juce::StringArray{"--port"},
                             juce::StringArray{"--data-dir"}, juce::StringArray{"--verbose"},
                             juce::StringArray{"--max-jobs", "0"}, juce::StringArray{"--max-jobs", "many"}})
    {
        ServiceOptions x;
        EXPECT_TRUE (ServiceOptions::parse (args, x).failed()) << args.joinIntoString (" ");
    }
}

// A kick and a bass note struck together share the low bins: the kick's
// broad thump must go to the drums, the note's partials (held past the kick)
// to the accompaniment, already while the kick still rings (in the very frame
// of the strike the two are not told apart).
TEST (ServiceSeparation, GatedFactorisationTellsKickFromBassStruckWithIt)
{
    constexpr int frames = 400, bins = 24, every = 20;
    constexpr double step = 0.02;
    std::vector<float> mag ((size_t)frames * bins, 0.0f), kick (mag.size(), 0.0f);
    std::vector<double> hits;
    for (int hit = 10, n = 0; hit + every <= frames; hit += every, ++n)
    {
        hits.push_back (hit * step);
        const int root = n % 2 == 0 ? 3 : 4;
        for (int j = 0; j < every; ++j)
            for (int f = 0; f < bins; ++f)
            {
                const size_t i = (size_t)(hit + j) * bins + (size_t)f;
                kick[i] = 2.0f * std::exp (-j / 1.5f) * std::exp (-f / 4.0f);
                const float note = j < 14 && f % root == 0 && f > 0 && f <= 4 * root ? 1.0f : 0.0f;
                mag[i] = kick[i] + note;
            }
    }
    const auto share = GatedDrumFactorisation::drumShare (mag, frames, bins, 0.0, step, {hits});
    ASSERT_EQ (share.size(), mag.size());

    struct Probe
    {
        int frameAfterHit, bin;
        bool drums;
        const char* what;
    };
    const Probe probes[] = {
        {0, 1, true, "the thump below the note as the kick strikes"},
        {2, 2, true, "the thump between the partials while the kick rings"},
        {2, 3, false, "the note's root while the kick rings"},
        {2, 6, false, "a partial of the note while the kick rings"},
        {6, 3, false, "the held note after the kick"},
    };
    for (const auto& p : probes)
    {
        // The lower note (root bin 3) is struck on every other hit, from the first.
        const int frame = 10 + p.frameAfterHit + 4 * every;
        const float s = share[(size_t)frame * bins + (size_t)p.bin];
        if (p.drums)
            EXPECT_GT (s, 0.9f) << p.what;
        else
            EXPECT_LT (s, 0.3f) << p.what;
    }

    // Nothing struck: nothing is drums.
    const auto none = GatedDrumFactorisation::drumShare (mag, frames, bins, 0.0, step, {{}});
    EXPECT_TRUE (std::all_of (none.begin(), none.end(), [] (float v)
                              { return v == 0.0f; }));
}

// Two drums that ring into each other's strikes: each bin's drum energy goes
// to the class whose sound it is, also while both gates are open, so the
// nine drum stems can be cut from the same factorisation.
TEST (ServiceSeparation, GatedFactorisationSharesTheDrumsOutByClass)
{
    constexpr int frames = 400, bins = 24, every = 20;
    constexpr double step = 0.02;
    std::vector<float> mag ((size_t)frames * bins, 0.01f);
    std::vector<std::vector<double>> hits (3); // the third class is never struck
    for (int hit = 10, n = 0; hit + every <= frames; hit += every, ++n)
    {
        // Low and long on every beat; high and short 3 frames after it
        // (while the first still rings) or, every third beat, alone later.
        const int high = n % 3 == 2 ? 12 : 3;
        hits[0].push_back (hit * step);
        hits[1].push_back ((hit + high) * step);
        for (int j = 0; j < every; ++j)
            for (int f = 0; f < bins; ++f)
            {
                const size_t i = (size_t)(hit + j) * bins + (size_t)f;
                mag[i] += (f < 10 ? 2.0f : 0.0f) * std::exp (-j / 3.0f);
                if (j >= high)
                    mag[i] += (f >= 14 ? 2.0f : 0.0f) * std::exp (-(j - high) / 2.0f);
            }
    }
    std::vector<std::vector<float>> classes;
    GatedDrumFactorisation::Options options;
    options.rings = {0.3, 0.1, 0.1};
    const auto share = GatedDrumFactorisation::drumShare (mag, frames, bins, 0.0, step, hits, options, &classes);
    ASSERT_EQ (classes.size(), 3u);
    ASSERT_EQ (classes[0].size(), mag.size());
    ASSERT_EQ (classes[1].size(), mag.size());
    EXPECT_TRUE (classes[2].empty()) << "a class without hits has no share";

    const int frame = 10 + 4 * every + 4; // both ring (the fifth beat)
    EXPECT_GT (classes[0][(size_t)frame * bins + 4], 0.9f) << "the low drum's bins while the high one rings";
    EXPECT_GT (classes[1][(size_t)frame * bins + 18], 0.9f) << "the high drum's bins while the low one rings";
    for (int f = 0; f < bins; ++f)
    {
        const size_t i = (size_t)frame * bins + (size_t)f;
        EXPECT_NEAR (classes[0][i] + classes[1][i], 1.0f, 1.0e-4f) << "bin " << f;
    }
    EXPECT_GT (share[(size_t)frame * bins + 4], 0.5f);
}
