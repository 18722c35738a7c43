// The drum editor's refresh after one hit edit on a 10-minute song with
// about 4000 hits (hi-hats in sixteenths) and the cross-lane bleed check on:
// the recorded edit with its notification, the nine lanes' whole-track
// quantised events that the pattern extraction reads, and the repaint of the
// nine lanes whose drawings the edit invalidated. Run under a display
// (xvfb-run -a).

#include "drums/DrumEditorComponent.h"
#include "drums/DrumInstruments.h"

#include <benchmark/benchmark.h>

#include <cmath>

namespace
{
using namespace tamril::drums;

constexpr double kSongSeconds = 600.0;
constexpr double kFrame = 512.0 / 96000.0;

juce::Array<double> hitsEvery (double step, double first)
{
    juce::Array<double> t;
    for (double x = first; x < kSongSeconds; x += step)
        t.add (x);
    return t;
}

juce::Array<double> envelopeFor (const juce::Array<double>& hits)
{
    juce::Array<double> env;
    env.insertMultiple (0, 0.0, (int)(kSongSeconds / kFrame));
    for (auto t : hits)
        for (int k = 0; k < 30; ++k)
        {
            const int i = (int)std::lround (t / kFrame) + k;
            if (i < env.size())
                env.set (i, std::max (env[i], 0.8 * std::exp (-k / 6.0)));
        }
    return env;
}

struct Song
{
    DrumEditorComponent editor;
    juce::Array<double> beats = hitsEvery (0.5, 0.0);
    int hitCount = 0;

    Song()
    {
        const std::pair<InstrumentLane, juce::Array<double>> lanes[] = {
            {laneKick, hitsEvery (1.0, 0.0)}, {laneSnare, hitsEvery (1.0, 0.5)}, {laneHiHats, hitsEvery (0.25, 0.0)}, {laneOpenHat, hitsEvery (4.0, 1.75)}, {laneRide, hitsEvery (8.0, 0.25)}, {laneToms, hitsEvery (16.0, 3.5)}, {laneClap, hitsEvery (4.0, 1.5)}, {laneCrash, hitsEvery (16.0, 0.0)}};
        for (const auto& [l, hits] : lanes)
        {
            auto* lane = editor.lanes[indexOf (l)];
            lane->setOnsetEnvelope (envelopeFor (hits));
            lane->setPeaks (hits);
            hitCount += hits.size();
        }
        editor.setSize (1400, 78 + 9 * 208);
        editor.setGridInfo (120.0, kSongSeconds, 0.0, &beats);
    }
};

// One recorded hit edit in the hi-hat lane (a hit added and taken away
// again, so every round starts from the same song) and its notification.
void editOneHit (Song& s, bool add)
{
    auto& hats = *s.editor.lanes[indexOf (laneHiHats)];
    s.editor.pushUndoState();
    if (add)
        hats.notes.insert (hats.notes.begin() + 10, DrumNote{1.3, 1, 0.25});
    else
        hats.notes.erase (hats.notes.begin() + 10);
    s.editor.notifyPeaksEdited();
}

size_t quantiseAllLanes (Song& s)
{
    size_t n = 0;
    for (auto* lane : s.editor.lanes)
        n += (size_t)lane->getQuantizedEvents (true).size();
    return n;
}

void paintAllLanes (Song& s, juce::Image& canvas)
{
    for (auto* lane : s.editor.lanes)
    {
        juce::Graphics g (canvas);
        lane->paintEntireComponent (g, false);
    }
}

void HitEditNotifyAndQuantise (benchmark::State& state)
{
    Song s;
    bool add = true;
    for (auto _ : state)
    {
        editOneHit (s, add);
        benchmark::DoNotOptimize (quantiseAllLanes (s));
        add = !add;
    }
    state.counters["hits"] = s.hitCount;
    state.counters["undo states"] = (double)s.editor.undoStack.size();
}
BENCHMARK (HitEditNotifyAndQuantise)->Unit (benchmark::kMillisecond);

void HitEditFullRefresh (benchmark::State& state)
{
    Song s;
    juce::Image canvas (juce::Image::ARGB, 1400, 200, true);
    paintAllLanes (s, canvas);
    bool add = true;
    for (auto _ : state)
    {
        editOneHit (s, add);
        benchmark::DoNotOptimize (quantiseAllLanes (s));
        paintAllLanes (s, canvas);
        add = !add;
    }
    state.counters["hits"] = s.hitCount;
}
BENCHMARK (HitEditFullRefresh)->Unit (benchmark::kMillisecond);

void RangeStep (benchmark::State& state)
{
    Song s;
    for (auto _ : state)
    {
        s.editor.nextButton.onClick();
        if (!s.editor.nextButton.isEnabled())
            s.editor.rangeBeatIndex = 0;
    }
}
BENCHMARK (RangeStep)->Unit (benchmark::kMicrosecond);
} // namespace

int main (int argc, char** argv)
{
    juce::JUCEApplicationBase::createInstance = []() -> juce::JUCEApplicationBase*
    { return nullptr; };
    juce::ScopedJuceInitialiser_GUI juce;
    benchmark::Initialize (&argc, argv);
    if (benchmark::ReportUnrecognizedArguments (argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
