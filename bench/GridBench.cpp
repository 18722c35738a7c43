// The beat grid computation in dynamic mode (bar tracking, downbeat check,
// beats, measure rows, average tempo) on a 10-minute song at 174 BPM.

#include "grid/BeatGrid.h"

#include <benchmark/benchmark.h>

#include <random>

namespace
{
constexpr double kBpm = 174.0;
constexpr double kLength = 600.0;

// Dense drum-and-bass style lists: kicks on eighths, snares on the backbeat
// with ghost notes, raw hits on every sixteenth, all with a few ms of jitter
// and a slow tempo drift. `snareOnOneAndThree` puts the backbeat half a bar
// off, so the downbeat correction runs the tracker a second time.
BeatGridInput makeInput (bool snareOnOneAndThree)
{
    std::mt19937 rng (174);
    std::normal_distribution<double> jitter (0.0, 0.004);
    std::uniform_real_distribution<double> chance (0.0, 1.0);

    BeatGridInput in;
    in.songLength = kLength;
    in.baseGridBpm = kBpm;
    in.anchorTime = 0.12;
    in.dynamicGridMode = true;

    const double beat = 60.0 / kBpm;
    double t = in.anchorTime;
    for (int i = 0; t < kLength; ++i)
    {
        const double drift = 1.0 + 0.01 * std::sin (t / 40.0);
        const double b = beat * drift;
        const int inBar = i % 4;
        const bool backbeat = snareOnOneAndThree ? (inBar % 2 == 0) : (inBar % 2 == 1);

        if (backbeat)
            in.hits.snare.add (t + jitter (rng));
        else
            in.hits.kick.add (t + jitter (rng));
        in.hits.kick.add (t + 0.5 * b + jitter (rng));
        if (chance (rng) < 0.4)
            in.hits.snare.add (t + 0.75 * b + jitter (rng)); // ghost note
        if (chance (rng) < 0.1)
            in.hits.clap.add (t + jitter (rng));
        for (int s = 0; s < 4; ++s)
            in.hits.raw.add (t + s * 0.25 * b + jitter (rng));
        t += b;
    }
    return in;
}

void runGrid (benchmark::State& state, bool snareOnOneAndThree)
{
    const auto in = makeInput (snareOnOneAndThree);
    std::size_t rows = 0;
    double anchor = 0.0;
    for (auto _ : state)
    {
        auto r = computeBeatGrid (in);
        rows = (std::size_t)r.rows.size();
        anchor = r.primaryAnchor;
        benchmark::DoNotOptimize (r.dynamicBeats.data());
    }
    state.counters["rows"] = (double)rows;
    state.counters["anchor"] = anchor;
    state.counters["kicks"] = in.hits.kick.size();
    state.counters["snares"] = in.hits.snare.size();
    state.counters["raw"] = in.hits.raw.size();
}

void BM_DynamicGrid_10min_174bpm (benchmark::State& state)
{
    runGrid (state, false);
}

void BM_DynamicGrid_10min_174bpm_DownbeatCorrected (benchmark::State& state)
{
    runGrid (state, true);
}
} // namespace

BENCHMARK (BM_DynamicGrid_10min_174bpm)->Unit (benchmark::kMillisecond);
BENCHMARK (BM_DynamicGrid_10min_174bpm_DownbeatCorrected)->Unit (benchmark::kMillisecond);
BENCHMARK_MAIN();
