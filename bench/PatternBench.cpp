// Pattern extraction on a 10-minute song at 120 BPM with dense hi-hats
// (about 4000 hits) and the cross-lane bleed check on: the lanes' quantised
// events, the extraction alone, and the whole refresh that follows one hit
// edit (gather the nine lanes, extract, hand the patterns over).

#include "drums/DrumEditorComponent.h"
#include "drums/DrumInstruments.h"
#include "drums/PatternExtraction.h"

#include <benchmark/benchmark.h>

#include <random>

namespace
{
using namespace tamril::drums;

constexpr double kBpm = 120.0;
constexpr double kLength = 600.0;

struct Song
{
    Song()
    {
        std::mt19937 rng (120);
        std::normal_distribution<double> jitter (0.0, 0.004);
        std::uniform_real_distribution<double> chance (0.0, 1.0);
        juce::Array<double> kick, snare, hats, open, crash;
        const double step = 60.0 / kBpm / 4.0;
        for (int s = 0; s * step < kLength; ++s)
        {
            const double t = juce::jmax (0.0, s * step + jitter (rng));
            const int inBar = s % 16;
            if (inBar == 0 || inBar == 8 || (inBar == 10 && chance (rng) < 0.5))
                kick.add (t);
            if (inBar == 4 || inBar == 12)
                snare.add (t);
            // Eighths always, most sixteenths too: about 4000 hits.
            if (inBar % 2 == 0 || chance (rng) < 0.7)
                hats.add (t);
            if (inBar == 14 && chance (rng) < 0.3)
                open.add (t);
            if (s % 128 == 0)
                crash.add (t);
        }
        hatCount = hats.size();
        editor.setGridInfo (kBpm, kLength, 0.0, nullptr);
        editor.lanes[indexOf (laneKick)]->setPeaks (kick);
        editor.lanes[indexOf (laneSnare)]->setPeaks (snare);
        editor.lanes[indexOf (laneHiHats)]->setPeaks (hats);
        editor.lanes[indexOf (laneOpenHat)]->setPeaks (open);
        editor.lanes[indexOf (laneCrash)]->setPeaks (crash);
        editor.onPatternsExtracted = [this] (const std::vector<ArchetypePattern>& ps)
        { delivered = ps.size(); };
    }

    juce::Array<MidiEventRecord> gather() const { return editor.gatherPatternEvents(); }

    juce::ScopedJuceInitialiser_GUI gui;
    DrumEditorComponent editor;
    int hatCount = 0;
    size_t delivered = 0;
};

Song& song()
{
    static Song s;
    return s;
}

void BM_QuantizedEventsAllLanes (benchmark::State& state)
{
    auto& s = song();
    for (auto _ : state)
        benchmark::DoNotOptimize (s.gather());
    state.counters["hats"] = s.hatCount;
    state.counters["events"] = s.gather().size();
}
BENCHMARK (BM_QuantizedEventsAllLanes)->Unit (benchmark::kMillisecond);

// One lane at a time (InstrumentLane index): kick to shaker.
void BM_QuantizedEventsOneLane (benchmark::State& state)
{
    auto& lane = *song().editor.lanes[(int)state.range (0)];
    for (auto _ : state)
        benchmark::DoNotOptimize (lane.getQuantizedEvents (true));
    state.counters["hits"] = (double)lane.notes.size();
}
BENCHMARK (BM_QuantizedEventsOneLane)->DenseRange (0, 8)->Unit (benchmark::kMillisecond);

void BM_ExtractArchetypes (benchmark::State& state)
{
    auto& s = song();
    const auto events = s.gather();
    const int bars = (int)state.range (0);
    for (auto _ : state)
        benchmark::DoNotOptimize (s.editor.extractArchetypes (events, bars));
}
BENCHMARK (BM_ExtractArchetypes)->Arg (1)->Arg (2)->Unit (benchmark::kMillisecond);

// One hit moved, then everything the patterns need recomputed.
void BM_FullRefreshAfterOneHitEdit (benchmark::State& state)
{
    auto& s = song();
    auto& notes = s.editor.lanes[indexOf (laneSnare)]->notes;
    bool flip = false;
    for (auto _ : state)
    {
        notes[100].time += (flip = !flip) ? 0.01 : -0.01;
        s.editor.updateArchetypes ((int)state.range (0));
    }
    state.counters["patterns"] = (double)s.delivered;
}
BENCHMARK (BM_FullRefreshAfterOneHitEdit)->Arg (1)->Arg (2)->Unit (benchmark::kMillisecond);
} // namespace

BENCHMARK_MAIN();
