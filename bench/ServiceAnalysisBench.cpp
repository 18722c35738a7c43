// Speed of the local analysis service's analysis: a synthetic full mix
// (drums, bass, pad) of the given length, stereo at 44.1 kHz, analysed as
// FULL_MIX from the uploaded file to the results ZIP. Reports the seconds per
// analysis and the real-time factor (analysis time / audio length).

#include "AnalysisPipeline.h"
#include "service/DrumLoopSynth.h"
#include "service/TestDrumNet.h"

#include <benchmark/benchmark.h>
#include <juce_audio_formats/juce_audio_formats.h>

namespace
{
juce::File writeMix (double seconds, const juce::File& folder)
{
    tamril::test::DrumLoopOptions o;
    o.seconds = seconds;
    const auto loop = tamril::test::synthesiseDrumLoop (o);
    const auto file = folder.getChildFile ("mix.flac");
    juce::FlacAudioFormat flac;
    std::unique_ptr<juce::AudioFormatWriter> writer (flac.createWriterFor (new juce::FileOutputStream (file), o.sampleRate,
                                                                           (unsigned int)loop.mix.getNumChannels(), 16, {}, 5));
    writer->writeFromAudioSampleBuffer (loop.mix, 0, loop.mix.getNumSamples());
    return file;
}

void fullMixAnalysis (benchmark::State& state)
{
    const double seconds = (double)state.range (0);
    const auto folder = juce::File::createTempFile ("tamril_service_bench");
    folder.createDirectory();
    const auto input = writeMix (seconds, folder);

    double total = 0;
    for (auto _ : state)
    {
        tamril::service::AnalysisPipeline::Request r;
        r.audioFile = input;
        r.mode = "FULL_MIX";
        r.wholeSong = true;
        r.songFolder = "Bench";
        r.workFolder = folder.getChildFile ("work");
        r.workFolder.createDirectory();
        r.drumNet = &tamril::test::testDrumNet();
        const auto start = juce::Time::getMillisecondCounterHiRes();
        const auto outcome = tamril::service::AnalysisPipeline::run (r);
        const double elapsed = (juce::Time::getMillisecondCounterHiRes() - start) / 1000.0;
        if (!outcome.ok)
            state.SkipWithError (outcome.error.toRawUTF8());
        total += elapsed;
        state.SetIterationTime (elapsed);
        r.workFolder.deleteRecursively();
    }
    const double perRun = total / (double)state.iterations();
    state.counters["seconds"] = perRun;
    state.counters["realtime_factor"] = perRun / seconds;
    folder.deleteRecursively();
}
} // namespace

BENCHMARK (fullMixAnalysis)->Arg (180)->Arg (600)->Iterations (1)->UseManualTime()->Unit (benchmark::kSecond);
BENCHMARK_MAIN();
