// The hit analysis at the sizes of a real song: features of 1000 hits, the
// averaged sample of 1000 ride hits (a 640 ms window), the smart split of
// 2000 hits, one pad render, and a whole 5-minute song's analysis run (eight
// analysed instruments, about 3000 hits), which blocks the message thread.

#include "analysis/AnalysisEngine.h"
#include "analysis/AnalysisRun.h"
#include "analysis/InstrumentSamples.h"
#include "analysis/PadRenderer.h"

#include <benchmark/benchmark.h>

#include <cmath>

using namespace tamril::analysis;

namespace
{
constexpr double kRate = 44100.0;
constexpr double kSongSeconds = 300.0;

// A stem holding a decaying noise burst at each hit; hits vary in level and
// come in two shades of sound, as a real drum's do.
struct Stem
{
    juce::AudioBuffer<float> buffer;
    juce::Array<double> hits;
    juce::Array<double> envelope; // 100 frames per second

    Stem (double firstHit, double spacing, int count, double decayMs, int seed)
        : buffer (2, (int)(kSongSeconds * kRate))
    {
        buffer.clear();
        envelope.insertMultiple (0, 0.0, (int)(kSongSeconds * 100));
        juce::Random random (seed);
        const int length = (int)(decayMs * 4.0 / 1000.0 * kRate);
        for (int i = 0; i < count; ++i)
        {
            const double t = firstHit + i * spacing;
            const int at = (int)(t * kRate);
            if (at >= buffer.getNumSamples())
                break;
            hits.add (t);
            const float level = 0.3f + 0.6f * random.nextFloat();
            const double tau = decayMs / 1000.0 * kRate * (i % 3 == 0 ? 0.5 : 1.0);
            for (int k = 0; k < length && at + k < buffer.getNumSamples(); ++k)
            {
                const float v = level * (float)std::exp (-k / tau) * (random.nextFloat() * 2.0f - 1.0f);
                buffer.setSample (0, at + k, v);
                buffer.setSample (1, at + k, 0.8f * v);
            }
            envelope.set ((int)(t * 100), level);
        }
    }
};

std::vector<HitFeatures> asRecords (const juce::Array<double>& times)
{
    std::vector<HitFeatures> records;
    for (double t : times)
    {
        HitFeatures h;
        h.time = t;
        h.weight = 0.1f;
        records.push_back (h);
    }
    return records;
}

void features1000 (benchmark::State& state)
{
    static const Stem kick (0.25, 0.29, 1000, 60.0, 1);
    for (auto _ : state)
        benchmark::DoNotOptimize (AnalysisEngine::extractBaseFeatures (kick.buffer, kick.hits, kRate, 40.0));
}

void averagedRide1000 (benchmark::State& state)
{
    static const Stem ride (0.25, 0.29, 1000, 300.0, 2);
    static const auto records = asRecords (ride.hits);
    std::vector<int> members;
    for (int i = 0; i < (int)records.size(); ++i)
        members.push_back (i);
    for (auto _ : state)
        benchmark::DoNotOptimize (AnalysisEngine::buildAveragedSample (ride.buffer, members, records, kRate, 40.0, 600.0));
}

void smartSplit2000 (benchmark::State& state)
{
    // Three sounds, each a cloud around its own centre, with varied loudness.
    juce::Random random (3);
    std::vector<HitFeatures> records;
    for (int i = 0; i < 2000; ++i)
    {
        HitFeatures h;
        h.time = i * 0.15;
        for (int j = 0; j < HitFeatures::numFeatures; ++j)
            h.features.push_back ((float)((i % 3) * (j % 4)) + random.nextFloat());
        h.weight = 0.02f + 0.2f * random.nextFloat();
        records.push_back (h);
    }
    for (auto _ : state)
    {
        auto copy = records;
        AnalysisEngine::performSmartSplit (copy);
        benchmark::DoNotOptimize (copy);
    }
}

void padRender (benchmark::State& state)
{
    static const Stem crash (0.04, 1.0, 1, 150.0, 4);
    juce::AudioBuffer<float> sample (2, (int)(0.64 * kRate));
    for (int ch = 0; ch < 2; ++ch)
        sample.copyFrom (ch, 0, crash.buffer, ch, 0, sample.getNumSamples());
    PadVersionMap versions;
    versions["Crash"].add (sample);
    const RawSampleMap raw{{"Crash", sample}};

    PadSettings s; // every stage of the chain at work
    s.start = 2.0;
    s.length = 95.0;
    s.pitch = 3.0;
    s.fine = 12.0;
    s.eqLowGain = 4.0f;
    s.eqMidGain = -3.0f;
    s.eqHighGain = 6.0f;
    s.tone = 20.0;
    s.punch = 40.0;
    s.drive = 30.0;
    s.width = 80.0;
    s.pan = -20.0;
    s.gain = 3.0;
    s.hold = 400.0;
    s.release = 200.0;
    for (auto _ : state)
        benchmark::DoNotOptimize (renderPadAudio (versions, raw, "Crash", 0, s, kRate));
}

// The per-instrument run as the editor drives it after a load: grading,
// features, split, the raw V1 and up to three averages per instrument.
void wholeSong (benchmark::State& state)
{
    struct Instrument
    {
        const char* name;
        Stem stem;
    };
    static const std::vector<Instrument> song = []
    {
        std::vector<Instrument> s;
        s.push_back ({"Kick", Stem (0.0, 1.0, 300, 60.0, 10)});
        s.push_back ({"Snare", Stem (0.5, 1.0, 300, 80.0, 11)});
        s.push_back ({"Hi-Hats", Stem (0.0, 0.25, 1200, 20.0, 12)});
        s.push_back ({"Toms", Stem (0.75, 3.0, 100, 120.0, 13)});
        s.push_back ({"Open Hat", Stem (1.75, 3.0, 100, 150.0, 14)});
        s.push_back ({"Ride", Stem (0.125, 1.0, 300, 300.0, 15)});
        s.push_back ({"Clap", Stem (0.52, 2.0, 150, 80.0, 16)});
        s.push_back ({"Crash", Stem (0.0, 4.0, 75, 400.0, 17)});
        return s;
    }();
    const auto& kick = song[0].stem.hits;
    const auto& snare = song[1].stem.hits;
    const auto& hats = song[2].stem.hits;
    const auto& toms = song[3].stem.hits;

    int hits = 0;
    for (const auto& i : song)
        hits += i.stem.hits.size();
    state.counters["hits"] = hits;

    for (auto _ : state)
        for (const auto& i : song)
            benchmark::DoNotOptimize (buildInstrumentSamples (i.name, i.stem.buffer, kRate, 0.015f, i.stem.hits, kick,
                                                              snare, hats, toms, i.stem.envelope));
}

// The editor's analysis run after a load, caches included: a 5-minute song,
// nine stems, about 3000 hits (the shaker's are never analysed).
void fullAnalysisRun (benchmark::State& state)
{
    static const std::array<Stem, 9> song{
        Stem (0.0, 1.0, 300, 60.0, 20),
        Stem (0.5, 1.0, 300, 80.0, 21),
        Stem (0.0, 0.2, 1500, 20.0, 22),
        Stem (0.75, 3.0, 100, 120.0, 23),
        Stem (1.75, 3.0, 100, 150.0, 24),
        Stem (0.125, 1.0, 300, 300.0, 25),
        Stem (0.52, 2.0, 150, 80.0, 26),
        Stem (0.0, 4.0, 75, 400.0, 27),
        Stem (0.3, 2.0, 150, 30.0, 28),
    };
    std::array<InstrumentRunInput, 8> inputs;
    int hits = 0;
    for (size_t i = 0; i < song.size(); ++i)
    {
        hits += song[i].hits.size();
        if (i < inputs.size())
            inputs[i] = {&song[i].buffer, &song[i].hits, &song[i].envelope};
    }
    state.counters["hits"] = hits;
    for (auto _ : state)
        benchmark::DoNotOptimize (runAnalysisForAllInstruments (inputs, kRate));
}
} // namespace

BENCHMARK (features1000)->Unit (benchmark::kMillisecond);
BENCHMARK (averagedRide1000)->Unit (benchmark::kMillisecond);
BENCHMARK (smartSplit2000)->Unit (benchmark::kMillisecond);
BENCHMARK (padRender)->Unit (benchmark::kMillisecond);
BENCHMARK (wholeSong)->Unit (benchmark::kMillisecond);
BENCHMARK (fullAnalysisRun)->Unit (benchmark::kMillisecond);
BENCHMARK_MAIN();
