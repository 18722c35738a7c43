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
#include "dsp/FamilyOnsets.h"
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

namespace
{
// A drum transcription of straight 4/4 bars: kicks on 1, 3 and the "and" of
// 3, snares on 2 and 4, hats on every eighth; the onset envelope is the hats'
// alone (as loud as in a bright mix), so it beats as strongly at double tempo;
// with offBeatHats the off-beat hats are the envelope's louder ones (open hats on the "and");
// with loudClaps a clap of that strength lands on every other bar's downbeat, with its kick.
DrumTranscriber::Result bars (double bpm, int numBars, float snareStrength, float accent, bool offBeatHats = false,
                              float loudClaps = 0.0f)
{
    DrumTranscriber::Result r;
    const double beat = 60.0 / bpm, start = 0.25;
    const double seconds = start + numBars * 4 * beat + 1.0;
    r.numFrames = DrumTranscriber::numFramesFor (seconds);
    r.onsetEnv.assign ((size_t)r.numFrames, 0.0f);
    auto add = [&r] (double t, int instrument, float strength)
    {
        r.hits.push_back ({t, strength, instrument});
        if (instrument == analysisHiHats || instrument == analysisOpenHats)
            r.onsetEnv[(size_t)std::lround (t * DrumTranscriber::frameRate)] = instrument == analysisOpenHats ? 1.0f : 0.8f;
        if (r.rawPeaks.empty() || t - r.rawPeaks.back() > 0.015)
            r.rawPeaks.push_back (t);
    };
    for (int b = 0; b < numBars * 4; ++b)
    {
        const double t = start + b * beat;
        add (t, analysisHiHats, 0.8f);
        if (b % 2 == 0)
            add (t, analysisKick, 1.0f);
        if (b % 8 == 0 && loudClaps > 0.0f)
            add (t, analysisClaps, loudClaps);
        else
            add (t, analysisSnare, b == 5 ? accent : snareStrength);
        add (t + beat / 2, offBeatHats ? analysisOpenHats : analysisHiHats, 0.8f);
        if (b % 4 == 2)
            add (t + beat / 2, analysisKick, 1.0f);
    }
    std::stable_sort (r.hits.begin(), r.hits.end(), [] (const auto& a, const auto& b)
                      { return a.time < b.time; });
    return r;
}
} // namespace

// The tempo octave is chosen by the bar the kicks and backbeats make.
TEST (ServiceTempo, BarStructureChoosesTheTempoOctave)
{
    struct Case
    {
        double bpm;
        float snare, accent;
        bool offBeatHats = false;
        float loudClaps = 0.0f;
    };
    // With one accent far louder than the other backbeats, every ordinary
    // backbeat used to be ignored and a double tempo (backbeats on only one
    // beat of each bar) was taken.
    // With the envelope loudest on the off-beats, the beats were placed
    // there, the backbeats fell between them and double tempo was taken.
    // With loud claps on some downbeats (a crash and kick accent taken for a
    // clap), the soft snares were all judged against the claps and ignored.
    for (const Case c : {Case{103.0, 0.6f, 0.6f}, Case{103.0, 0.3f, 3.0f}, Case{120.0, 0.3f, 3.0f}, Case{86.0, 0.3f, 3.0f},
                         Case{103.0, 0.6f, 0.6f, true}, Case{80.0, 0.6f, 0.6f, true}, Case{120.0, 0.3f, 0.3f, false, 3.0f},
                         Case{86.0, 0.3f, 0.3f, false, 3.0f}, Case{103.0, 0.3f, 0.3f, true, 3.0f}})
    {
        SCOPED_TRACE (c.bpm);
        SCOPED_TRACE (c.accent);
        SCOPED_TRACE (c.offBeatHats);
        SCOPED_TRACE (c.loudClaps);
        const auto r = TempoEstimator::estimate (bars (c.bpm, 16, c.snare, c.accent, c.offBeatHats, c.loudClaps), 40.0);
        EXPECT_NEAR (r.bpm, c.bpm, c.bpm * 0.02);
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

namespace
{
// Noise high-passed steeply at 8 kHz (four one-pole stages): a hi-hat's or a
// cymbal's band alone, `count` samples of it.
std::vector<float> highNoise (std::mt19937& rng, size_t count, double sr)
{
    std::uniform_real_distribution<float> noise (-1.0f, 1.0f);
    const double a = std::exp (-2.0 * juce::MathConstants<double>::pi * 8000.0 / sr);
    std::array<float, 4> y{}, in{};
    std::vector<float> out (count);
    for (auto& v : out)
    {
        float x = noise (rng);
        for (size_t stage = 0; stage < y.size(); ++stage)
        {
            y[stage] = (float)a * (y[stage] + x - in[stage]);
            in[stage] = x;
            x = y[stage];
        }
        v = x;
    }
    return out;
}
} // namespace

// In a full mix the hits are found on its percussive part, which cuts the
// ring of an open hat; measured there its decay was a closed hat's and every
// open hat was called closed. The mix itself still carries the ring.
TEST (ServiceFamilyOnsets, OpenHatsRingInTheMixWhereThePercussivePartCutsThem)
{
    constexpr double sr = 44100.0, beat = 0.5;
    constexpr int bars = 6;
    const auto n = (size_t)((bars * 4 * beat + 1.0) * sr);
    std::vector<float> percussive (n, 0.0f), mix (n, 0.0f);
    std::mt19937 rng (7);
    // High noise with an exponential decay; the percussive part keeps only
    // its first `kept` seconds.
    auto hat = [&] (double at, double tau, double seconds, double kept)
    {
        const auto start = (size_t)(at * sr);
        const auto x = highNoise (rng, std::min ((size_t)(seconds * sr), n - start), sr);
        for (size_t i = 0; i < x.size(); ++i)
        {
            const float v = 0.5f * x[i] * (float)std::exp (-(double)i / sr / tau);
            mix[start + i] += v;
            if ((double)i / sr < kept)
                percussive[start + i] += v * (float)std::clamp ((kept - (double)i / sr) / 0.01, 0.0, 1.0);
        }
    };
    std::vector<double> open, closed;
    for (int b = 0; b < bars; ++b)
        for (int k = 0; k < 8; ++k)
        {
            const double t = 0.3 + (b * 8 + k) * beat / 2;
            if (k == 3)
            {
                hat (t, 0.2, 0.45, 0.04);
                open.push_back (t);
            }
            else if (k != 4)
            {
                hat (t, 0.012, 0.08, 0.08);
                closed.push_back (t);
            }
        }

    auto countAs = [] (const std::vector<FamilyOnsets::Hit>& hits, const std::vector<double>& times, int instrument)
    {
        int found = 0;
        for (const double t : times)
            found += std::any_of (hits.begin(), hits.end(), [&] (const FamilyOnsets::Hit& h)
                                  { return h.instrument == instrument && std::abs (h.time - t) < 0.03; })
                         ? 1
                         : 0;
        return found;
    };
    const auto alone = FamilyOnsets::detect (percussive.data(), (juce::int64)n, sr);
    const auto withRing = FamilyOnsets::detect (percussive.data(), (juce::int64)n, sr, mix.data());
    EXPECT_EQ (countAs (alone, open, analysisOpenHats), 0) << "the cut ring no longer makes the fixture's point";
    EXPECT_GE (countAs (withRing, open, analysisOpenHats), (int)open.size() * 2 / 3);
    EXPECT_GE (countAs (withRing, closed, analysisHiHats), (int)closed.size() * 9 / 10);
}

// A high-band hit whose band is gone soon after (a closed hat) is marked as
// falling away, so that the transcription takes it for no crash; a hit that
// rings on (an open hat, a crash) is not, loud or soft.
TEST (ServiceFamilyOnsets, HitsWhoseBandIsGoneSoonAfterFallAway)
{
    constexpr double sr = 44100.0, gap = 0.5;
    struct Stroke
    {
        double tau; // decay time constant of the noise burst
        float gain;
        bool fallsAway;
    };
    const Stroke strokes[] = {
        {0.012, 0.5f, true},  // closed hat
        {1.0, 0.15f, false},  // soft crash
        {0.2, 0.5f, false},   // open hat
        {0.012, 0.15f, true}, // soft closed hat
        {1.0, 0.5f, false},   // crash
    };
    constexpr int rounds = 3;
    const auto n = (size_t)((rounds * std::size (strokes) * gap + 1.0) * sr);
    std::vector<float> x (n, 0.0f);
    std::mt19937 rng (11);
    std::vector<std::pair<double, bool>> expected;
    // High noise fading out just before the next stroke.
    const auto length = (size_t)((gap - 0.02) * sr), fade = (size_t)(0.01 * sr);
    for (int r = 0; r < rounds; ++r)
        for (size_t s = 0; s < std::size (strokes); ++s)
        {
            const auto& stroke = strokes[s];
            const double at = 0.3 + (double)(r * std::size (strokes) + s) * gap;
            expected.push_back ({at, stroke.fallsAway});
            const auto start = (size_t)(at * sr);
            const auto v = highNoise (rng, std::min (length, n - start), sr);
            for (size_t i = 0; i < v.size(); ++i)
            {
                const float end = (float)std::min (1.0, (double)(length - i) / (double)fade);
                x[start + i] += stroke.gain * end * v[i] * (float)std::exp (-(double)i / sr / stroke.tau);
            }
        }

    const auto hits = FamilyOnsets::detect (x.data(), (juce::int64)n, sr);
    auto isHigh = [] (int c)
    { return c == analysisHiHats || c == analysisOpenHats || c == analysisRide || c == analysisCrash || c == analysisShaker; };
    for (const auto& [at, fallsAway] : expected)
    {
        SCOPED_TRACE (juce::String (at, 2) + " s");
        const auto hit = std::find_if (hits.begin(), hits.end(), [&isHigh, at = at] (const FamilyOnsets::Hit& h)
                                       { return isHigh (h.instrument) && std::abs (h.time - at) < 0.03; });
        ASSERT_NE (hit, hits.end());
        EXPECT_EQ (hit->fallsAway, fallsAway);
    }
}

// Ride strokes, each a short ping over a long wash, keep the band ringing at
// a steady level from stroke to stroke: they are marked as struck over that
// steady ring. A crash struck after them lifts the band far above it, and
// is not.
TEST (ServiceFamilyOnsets, RideStrokesOverTheirSteadyRingAreMarked)
{
    constexpr double sr = 44100.0, gap = 0.4;
    constexpr int rides = 12;
    const auto n = (size_t)(((rides + 1) * gap + 3.0) * sr);
    std::vector<float> x (n, 0.0f);
    std::mt19937 rng (5);
    // High noise with an exponential decay.
    auto burst = [&] (double at, float gain, double tau, double seconds)
    {
        const auto start = (size_t)(at * sr);
        const auto v = highNoise (rng, std::min ((size_t)(seconds * sr), n - start), sr);
        for (size_t i = 0; i < v.size(); ++i)
            x[start + i] += gain * v[i] * (float)std::exp (-(double)i / sr / tau);
    };
    for (int s = 0; s < rides; ++s)
    {
        burst (0.3 + s * gap, 0.3f, 0.02, 0.15);
        burst (0.3 + s * gap, 0.12f, 1.5, 4.0);
    }
    const double crash = 0.3 + rides * gap;
    burst (crash, 0.8f, 1.5, 3.0);

    const auto hits = FamilyOnsets::detect (x.data(), (juce::int64)n, sr);
    auto highHitAt = [&hits] (double t)
    {
        return std::find_if (hits.begin(), hits.end(), [t] (const FamilyOnsets::Hit& h)
                             { return (h.instrument == analysisHiHats || h.instrument == analysisOpenHats || h.instrument == analysisRide || h.instrument == analysisCrash) && std::abs (h.time - t) < 0.03; });
    };
    // The first strokes build the ring up; every later stroke taken for the
    // ride is marked.
    int found = 0;
    for (int s = 3; s < rides; ++s)
    {
        const auto hit = highHitAt (0.3 + s * gap);
        ASSERT_NE (hit, hits.end()) << "stroke " << s;
        if (hit->instrument == analysisRide)
        {
            ++found;
            EXPECT_TRUE (hit->steadyRide) << "stroke " << s;
        }
    }
    EXPECT_GE (found, (rides - 3) / 2) << "too few strokes taken for the ride to make the fixture's point";
    const auto hit = highHitAt (crash);
    ASSERT_NE (hit, hits.end());
    EXPECT_FALSE (hit->steadyRide);
}
