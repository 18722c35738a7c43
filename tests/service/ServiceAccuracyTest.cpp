// The analysis on a drum loop whose hits we know: tempo, first downbeat, the
// kick, snare and hi-hat hits, and how cleanly the drum stem separates the
// drums from the pad.

#include "dsp/DrumClasses.h"
#include "AnalysisPipeline.h"
#include "service/DrumLoopSynth.h"
#include "service/DrumPerformance.h"
#include "service/TestDrumNet.h"
#include "service/TrainingSong.h"
#include "drums/DrumInstruments.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <iterator>
#include <limits>
#include <string>

namespace
{
using tamril::service::AnalysisPipeline;
using namespace tamril::test;

std::vector<double> toTimes (const juce::var& array)
{
    std::vector<double> out;
    if (auto* a = array.getArray())
        for (const auto& v : *a)
            out.push_back ((double)v);
    return out;
}

// F-measure of detected against reference onsets, each matched at most once within the tolerance.
double fMeasure (const std::vector<double>& detected, const std::vector<double>& reference, double tolerance = 0.03)
{
    std::vector<bool> used (reference.size(), false);
    int hits = 0;
    for (const double d : detected)
        for (size_t i = 0; i < reference.size(); ++i)
            if (!used[i] && std::abs (reference[i] - d) <= tolerance)
            {
                used[i] = true;
                ++hits;
                break;
            }
    if (detected.empty() || reference.empty())
        return 0.0;
    const double precision = hits / (double)detected.size(), recall = hits / (double)reference.size();
    return precision + recall > 0 ? 2 * precision * recall / (precision + recall) : 0.0;
}

double dot (const juce::AudioBuffer<float>& a, const juce::AudioBuffer<float>& b)
{
    double s = 0;
    for (int c = 0; c < std::min (a.getNumChannels(), b.getNumChannels()); ++c)
        for (int i = 0; i < std::min (a.getNumSamples(), b.getNumSamples()); ++i)
            s += (double)a.getSample (c, i) * b.getSample (c, i);
    return s;
}

struct Analysed
{
    AnalysisPipeline::Outcome outcome;
    juce::File project;
};

Analysed analyse (const TempDir& dir, const juce::AudioBuffer<float>& audio, double sampleRate, const juce::String& mode)
{
    const auto input = dir["loop.wav"];
    EXPECT_TRUE (writeAudioFile (input, audio, sampleRate, 24));
    AnalysisPipeline::Request r;
    r.audioFile = input;
    r.mode = mode;
    r.preTrimmed = true;
    r.wholeSong = true;
    r.songFolder = "Loop";
    r.workFolder = dir["work"];
    r.workFolder.createDirectory();
    r.drumNet = &testDrumNet();
    Analysed a;
    a.outcome = AnalysisPipeline::run (r);
    a.project = r.workFolder.getChildFile ("library").getChildFile (a.outcome.projectPath);
    return a;
}

// The share of `reference` found in `detected` within the tolerance.
double recall (const std::vector<double>& detected, const std::vector<double>& reference, double tolerance = 0.03)
{
    int found = 0;
    for (const double r : reference)
        found += std::any_of (detected.begin(), detected.end(), [&] (double d)
                              { return std::abs (d - r) <= tolerance; })
                     ? 1
                     : 0;
    return reference.empty() ? 1.0 : found / (double)reference.size();
}

void expectDrumAccuracy (const juce::var& analysis, const DrumLoop& loop, bool fullMix)
{

    EXPECT_NEAR ((double)analysis["bpm"], loop.bpm, 1.0);
    EXPECT_NEAR ((double)analysis["anchor_time"], loop.kicks.front(), 0.03);

    const auto kicks = toTimes (analysis["kick_peaks"]);
    const auto snares = toTimes (analysis["snare_peaks"]);
    const auto hats = toTimes (analysis["hihats_peaks"]);
    // The loop's bass is a low sine plucked on every beat, which sounds much
    // like its electronic kick (a sine gliding down): under it every kick
    // must be found, and a bass note may be taken for one.
    if (fullMix)
        EXPECT_GE (recall (kicks, loop.kicks), 0.9) << kicks.size() << " kicks found, " << loop.kicks.size() << " played";
    else
        EXPECT_GE (fMeasure (kicks, loop.kicks), 0.9) << kicks.size() << " kicks found, " << loop.kicks.size() << " played";
    EXPECT_GE (fMeasure (snares, loop.snares), 0.9) << snares.size() << " snares found, " << loop.snares.size() << " played";
    EXPECT_GE (fMeasure (hats, loop.hats), 0.9) << hats.size() << " hats found, " << loop.hats.size() << " played";
}
} // namespace

TEST (ServiceAccuracy, FullMixDrumLoop)
{
    TempDir dir;
    const auto loop = synthesiseDrumLoop ({});
    const auto a = analyse (dir, loop.mix, loop.sampleRate, "FULL_MIX");
    ASSERT_TRUE (a.outcome.ok) << a.outcome.error;
    expectDrumAccuracy (a.outcome.analysis, loop, true);

    // The drum stem holds most of the drums and little of the pad.
    double rate = 0;
    const auto drumStem = readAudioFile (a.project.getChildFile ("drums.flac"), &rate);
    ASSERT_EQ (drumStem.getNumSamples(), loop.mix.getNumSamples());
    EXPECT_EQ (rate, loop.sampleRate);
    const double drumEnergy = dot (loop.drums, loop.drums), padEnergy = dot (loop.pad, loop.pad);
    const double drumsCaptured = dot (drumStem, loop.drums) / drumEnergy;
    const double padLeaked = dot (drumStem, loop.pad) / padEnergy;
    EXPECT_GT (drumsCaptured, 0.5);
    EXPECT_LT (padLeaked, 0.12);

    // The nine drum stems are cut from the drum stem: together they carry
    // most of it, and an instrument not played stays silent.
    juce::AudioBuffer<float> nine (drumStem.getNumChannels(), drumStem.getNumSamples());
    nine.clear();
    for (const char* name : {"kick", "snare", "hihat", "tom", "openhat", "ride", "clap", "crash", "shaker"})
    {
        const auto stem = readAudioFile (a.project.getChildFile (juce::String ("separated_drums/") + name + ".flac"));
        ASSERT_EQ (stem.getNumSamples(), drumStem.getNumSamples()) << name;
        ASSERT_EQ (stem.getNumChannels(), drumStem.getNumChannels()) << name;
        for (int c = 0; c < stem.getNumChannels(); ++c)
            nine.addFrom (c, 0, stem, c, 0, stem.getNumSamples());
    }
    EXPECT_GT (dot (nine, drumStem) / dot (drumStem, drumStem), 0.6);
    EXPECT_LT (dot (nine, loop.pad) / padEnergy, 0.12);
    const auto crash = readAudioFile (a.project.getChildFile ("separated_drums/crash.flac"));
    EXPECT_EQ (crash.getMagnitude (0, crash.getNumSamples()), 0.0f);
}

TEST (ServiceAccuracy, DrumsOnlyLoop)
{
    TempDir dir;
    DrumLoopOptions o;
    o.withBassAndPad = false;
    o.seconds = 12.0;
    o.sampleRate = 48000.0;
    o.firstBeat = 0.05;
    const auto loop = synthesiseDrumLoop (o);
    const auto a = analyse (dir, loop.drums, loop.sampleRate, "DRUMS_ONLY");
    ASSERT_TRUE (a.outcome.ok) << a.outcome.error;
    expectDrumAccuracy (a.outcome.analysis, loop, false);

    // Instruments that were not played stay empty and their stems silent.
    // (The loop's hats are bursts of high noise, as close to a shaker as to a
    // hat, so the shaker lane is not held to that.)
    for (const char* key : {"toms_peaks", "openhats_peaks", "ride_peaks", "claps_peaks", "crash_peaks"})
        EXPECT_EQ (toTimes (a.outcome.analysis[key]).size(), 0u) << key;
    const auto crash = readAudioFile (a.project.getChildFile ("separated_drums/crash.flac"));
    EXPECT_EQ (crash.getNumSamples(), loop.drums.getNumSamples());
    EXPECT_EQ (crash.getMagnitude (0, crash.getNumSamples()), 0.0f);
}

// Songs played on kits of the packages the bootstrap installs (so the same
// on every machine), with grooves, tempi and recording of their own: the
// three classes every song plays are found, and the tempo is right.
TEST (ServiceAccuracy, RenderedSongs)
{
    struct Case
    {
        unsigned int seed;
        const char* kit;
    };
    for (const auto& c : {Case{6001u, "TimGM6mb Standard"}, Case{6002u, "AVL Red Zeppelin"}, Case{6003u, "TimGM6mb TR 808"},
                          Case{6004u, "AVL Black Pearl"}})
    {
        SongSpec spec;
        spec.seed = c.seed;
        spec.kit = c.kit;
        spec.seconds = 20.0;
        RenderedSong song;
        juce::String error;
        ASSERT_TRUE (renderSong (spec, song, &error)) << error;
        TempDir dir;
        const auto a = analyse (dir, song.audio, song.sampleRate, "DRUMS_ONLY");
        ASSERT_TRUE (a.outcome.ok) << a.outcome.error;
        const auto& analysis = a.outcome.analysis;
        const auto what = song.description.toStdString();
        // The tempo, or half or twice it (a double-time groove is often
        // felt at half its tempo); the benchmark counts only the tempo itself.
        const double ratio = (double)analysis["bpm"] / song.bpm;
        EXPECT_TRUE (std::abs (ratio - 1.0) <= 0.04 || std::abs (ratio - 0.5) <= 0.02 || std::abs (ratio - 2.0) <= 0.08) << ratio << ", " << what;
        struct Lane
        {
            const char* key;
            int drumClass;
            double least;
        };
        for (const auto& lane : {Lane{"kick_peaks", 0, 0.8}, Lane{"snare_peaks", 1, 0.6}, Lane{"hihats_peaks", 2, 0.7}})
        {
            const auto& played = song.hits[(size_t)lane.drumClass];
            if (played.size() < 4)
                continue;
            std::vector<double> strokes;
            const auto& ghosts = song.ghosts[(size_t)lane.drumClass];
            std::set_difference (played.begin(), played.end(), ghosts.begin(), ghosts.end(), std::back_inserter (strokes));
            EXPECT_GE (fMeasure (toTimes (analysis[lane.key]), strokes), lane.least) << lane.key << ": " << what;
        }
    }
}
