// The editor's construction and destruction alone, on one processor, the way
// a host opens and closes its window. Runs in a private HOME so the library
// folder it prepares is a temporary one.

#include "app/PluginProcessor.h"
#include "editor/PluginEditor.h"
#include "lookandfeel/DropAnimationFrames.h"
#include "platform/Workers.h"

#include <benchmark/benchmark.h>
#include <cstdlib>

namespace
{
void drainMessages()
{
    juce::MessageManager::getInstance()->runDispatchLoopUntil (5);
}

void EditorConstruction (benchmark::State& state)
{
    VexlorAudioProcessor processor;
    for (auto _ : state)
    {
        std::unique_ptr<juce::AudioProcessorEditor> editor (processor.createEditor());
        benchmark::DoNotOptimize (editor.get());

        state.PauseTiming();
        editor.reset();
        drainMessages(); // the editor's own posted work, not part of its construction
        state.ResumeTiming();
    }
}
BENCHMARK (EditorConstruction)->Unit (benchmark::kMillisecond);

void EditorConstructionAndDestruction (benchmark::State& state)
{
    VexlorAudioProcessor processor;
    for (auto _ : state)
    {
        std::unique_ptr<juce::AudioProcessorEditor> editor (processor.createEditor());
        benchmark::DoNotOptimize (editor.get());
        editor.reset();

        state.PauseTiming();
        drainMessages();
        state.ResumeTiming();
    }
}
BENCHMARK (EditorConstructionAndDestruction)->Unit (benchmark::kMillisecond);
} // namespace

int main (int argc, char** argv)
{
    const auto home = juce::File::getSpecialLocation (juce::File::tempDirectory).getNonexistentChildFile ("tamril_bench_home", {}, false);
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
        // The first editor started the drop animation's decoder.
        DropAnimationFrames::releaseShared();
        tamril::platform::waitForWorkers (30000);
    }
    home.deleteRecursively();
    return result;
}
