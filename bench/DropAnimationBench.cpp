// What the start page's drop animation costs: decoding its 400 frames of
// 600 x 360 into the shared frame set (done once per process, on a worker),
// the memory the set holds against plain images, what one paint pays to show
// a frame, and an editor's start-up now that it decodes nothing itself.
// Resident memory is read from the operating system before and after; run
// each benchmark in its own process (--benchmark_filter) for clean figures.

#include "app/PluginProcessor.h"
#include "editor/PluginEditor.h"
#include "lookandfeel/DropAnimationFrames.h"
#include "lookandfeel/DropItAnimData.h"
#include "platform/Workers.h"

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

std::shared_ptr<DropAnimationFrames> embeddedSet()
{
    std::shared_ptr<const juce::MemoryBlock> data (&DropItAnimData::getContiguousBlob(), [] (const juce::MemoryBlock*) {});
    return std::make_shared<DropAnimationFrames> (data, DropItAnimData::offsets, DropItAnimData::sizes);
}

constexpr double plainMegabytes = 400.0 * 600.0 * 360.0 * 4.0 / (1024.0 * 1024.0);

// The whole set decoded on the calling thread: the CPU the worker spends once
// per process, and what the set then holds.
void DropAnimationDecodeSet (benchmark::State& state)
{
    DropItAnimData::getContiguousBlob(); // joined once per process
    double grownMB = -1.0, setMB = 0.0;
    for (auto _ : state)
    {
        const auto before = residentMegabytes();
        auto set = embeddedSet();
        set->decodeAll();
        // Freed memory stays in the allocator's pool and is reused by later
        // iterations, so only the first one shows what a fresh process pays.
        if (grownMB < 0.0)
            grownMB = residentMegabytes() - before;
        setMB = (double)set->getMemoryBytes() / (1024.0 * 1024.0);
        benchmark::DoNotOptimize (set.get());
        state.PauseTiming();
        set.reset();
        state.ResumeTiming();
    }
    state.counters["frames"] = (double)DropItAnimData::offsets.size();
    state.counters["embedded_MB"] = (double)DropItAnimData::getContiguousBlob().getSize() / (1024.0 * 1024.0);
    state.counters["plain_images_MB"] = plainMegabytes;
    state.counters["frame_set_MB"] = setMB;
    state.counters["rss_growth_MB"] = grownMB;
}
BENCHMARK (DropAnimationDecodeSet)->Unit (benchmark::kMillisecond)->Iterations (3);

// One paint's share: expand the next frame into the editor's image and draw
// its content box over an opaque start page.
void DropAnimationShowFrame (benchmark::State& state)
{
    auto set = embeddedSet();
    set->decodeAll();
    juce::Image scratch (juce::Image::ARGB, 600, 360, true);
    juce::Image screen (juce::Image::RGB, 1000, 650, true);
    int frame = 0;
    for (auto _ : state)
    {
        set->expandInto (frame, scratch);
        juce::Graphics g (screen);
        const auto c = set->getContentBounds (frame);
        g.reduceClipRegion (c.translated (200, 0));
        g.drawImageAt (scratch, 200, 0);
        frame = (frame + 1) % set->numFrames();
    }
    benchmark::DoNotOptimize (screen.getPixelAt (300, 200));
}
BENCHMARK (DropAnimationShowFrame)->Unit (benchmark::kMicrosecond);

// An editor's construction and the memory it adds, with the real program's
// background decoding: the constructor only takes the shared set.
void EditorStartUp (benchmark::State& state)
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
BENCHMARK (EditorStartUp)->Unit (benchmark::kMillisecond)->Iterations (5);

// Resident memory once the shared set is complete, as in a program that has
// shown its start page for a few seconds.
void EditorWithCompleteFrameSet (benchmark::State& state)
{
    VexlorAudioProcessor processor;
    const auto before = residentMegabytes();
    std::unique_ptr<juce::AudioProcessorEditor> editor (processor.createEditor());
    auto set = DropAnimationFrames::shared();
    for (auto _ : state)
    {
        while (set->readyCount() < set->numFrames())
            juce::MessageManager::getInstance()->runDispatchLoopUntil (10);
    }
    state.counters["rss_growth_MB"] = residentMegabytes() - before;
    state.counters["frame_set_MB"] = (double)set->getMemoryBytes() / (1024.0 * 1024.0);
}
BENCHMARK (EditorWithCompleteFrameSet)->Unit (benchmark::kMillisecond)->Iterations (1);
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
        juce::JUCEApplicationBase::createInstance = []() -> juce::JUCEApplicationBase*
        { return nullptr; };
        juce::ScopedJuceInitialiser_GUI juce;
        benchmark::Initialize (&argc, argv);
        if (benchmark::ReportUnrecognizedArguments (argc, argv))
            result = 1;
        else
            benchmark::RunSpecifiedBenchmarks();
        benchmark::Shutdown();
        DropAnimationFrames::releaseShared();
        tamril::platform::waitForWorkers (30000);
    }
    home.deleteRecursively();
    return result;
}
