// What the start page's drop animation costs: decoding its 400 frames of
// 600 x 360 (each editor does this in its constructor) and the memory the
// decoded frames hold, alone and as part of a whole editor's start-up.
// Resident memory is read from the operating system before and after; run
// each benchmark in its own process (--benchmark_filter) for clean figures.

#include "app/PluginProcessor.h"
#include "editor/PluginEditor.h"
#include "lookandfeel/DropItAnimData.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <unistd.h>

namespace
{
double residentMegabytes()
{
    long pages = 0, resident = 0;
    if (auto* f = std::fopen ("/proc/self/statm", "r"))
    {
        if (std::fscanf (f, "%ld %ld", &pages, &resident) != 2)
            resident = 0;
        std::fclose (f);
    }
    return (double)resident * (double)sysconf (_SC_PAGESIZE) / (1024.0 * 1024.0);
}

std::vector<juce::Image> decodeAllFrames()
{
    const auto& blob = DropItAnimData::getContiguousBlob();
    std::vector<juce::Image> frames (DropItAnimData::offsets.size());
    for (size_t i = 0; i < frames.size(); ++i)
        frames[i] = juce::ImageFileFormat::loadFrom (
            static_cast<const char*> (blob.getData()) + DropItAnimData::offsets[i], DropItAnimData::sizes[i]);
    return frames;
}

void DropAnimationDecode (benchmark::State& state)
{
    DropItAnimData::getContiguousBlob(); // joined once per process, not per editor
    double grownMB = -1.0;
    for (auto _ : state)
    {
        const auto before = residentMegabytes();
        auto frames = decodeAllFrames();
        // Freed frames stay in the allocator's pool and are reused by later
        // iterations, so only the first one shows what a fresh process pays.
        if (grownMB < 0.0)
            grownMB = residentMegabytes() - before;
        benchmark::DoNotOptimize (frames.data());
        state.PauseTiming();
        frames.clear();
        state.ResumeTiming();
    }
    state.counters["frames"] = (double)DropItAnimData::offsets.size();
    state.counters["embedded_MB"] = (double)DropItAnimData::getContiguousBlob().getSize() / (1024.0 * 1024.0);
    state.counters["decoded_MB"] = (double)DropItAnimData::offsets.size() * 600.0 * 360.0 * 4.0 / (1024.0 * 1024.0);
    state.counters["rss_growth_MB"] = grownMB;
}
BENCHMARK (DropAnimationDecode)->Unit (benchmark::kMillisecond)->Iterations (5);

void EditorStartUpWithFrames (benchmark::State& state)
{
    VexlorAudioProcessor processor;
    double withEditorMB = -1.0, baseMB = 0.0;
    for (auto _ : state)
    {
        state.PauseTiming();
        juce::MessageManager::getInstance()->runDispatchLoopUntil (5);
        const auto before = residentMegabytes();
        state.ResumeTiming();

        std::unique_ptr<juce::AudioProcessorEditor> editor (processor.createEditor());
        benchmark::DoNotOptimize (editor.get());

        state.PauseTiming();
        if (withEditorMB < 0.0) // the first editor, as in a fresh process
        {
            baseMB = before;
            withEditorMB = residentMegabytes();
        }
        editor.reset();
        juce::MessageManager::getInstance()->runDispatchLoopUntil (5);
        state.ResumeTiming();
    }
    state.counters["rss_with_editor_MB"] = withEditorMB;
    state.counters["editor_rss_growth_MB"] = withEditorMB - baseMB;
}
BENCHMARK (EditorStartUpWithFrames)->Unit (benchmark::kMillisecond)->Iterations (5);
} // namespace

int main (int argc, char** argv)
{
    const auto home = juce::File::getSpecialLocation (juce::File::tempDirectory)
                          .getNonexistentChildFile ("tamril_bench_home", {}, false);
    home.getChildFile (".config").createDirectory();
    ::setenv ("HOME", home.getFullPathName().toRawUTF8(), 1);
    ::unsetenv ("XDG_CONFIG_HOME");

    int result = 0;
    {
        juce::JUCEApplicationBase::createInstance = []() -> juce::JUCEApplicationBase* { return nullptr; };
        juce::ScopedJuceInitialiser_GUI juce;
        benchmark::Initialize (&argc, argv);
        if (benchmark::ReportUnrecognizedArguments (argc, argv))
            result = 1;
        else
            benchmark::RunSpecifiedBenchmarks();
        benchmark::Shutdown();
    }
    home.deleteRecursively();
    return result;
}
