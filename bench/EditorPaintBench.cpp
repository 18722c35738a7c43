// What the editor's painting costs at 1000 x 650: each background layer on
// its own, a whole repaint of the start page with its child views, and the
// repaints the timer asks for while the screen is left alone; and a whole
// repaint of the results view with a 10-minute song loaded, at the smallest
// and the largest window.

#include "app/PluginProcessor.h"
#include "editor/BackgroundPainter.h"
#include "editor/PluginEditor.h"
#include "lookandfeel/DropAnimationFrames.h"
#include "platform/Workers.h"

#include <benchmark/benchmark.h>

#include <cstdlib>

namespace
{
// The fixed seed gives the same 750 stars on every run, so timings from different runs compare
// like with like. The angle is the first draw of each round and the braces evaluate left to right,
// so reordering the draws changes the whole field.
std::vector<Star> makeStars()
{
    juce::Random random (7);
    std::vector<Star> stars;
    for (int i = 0; i < 750; ++i)
    {
        const float angle = juce::MathConstants<float>::twoPi * random.nextFloat();
        // With nextFloat in 0 to 1, the third value lies between 0.5 and 2.1, the fourth between
        // 0.15 and 0.75 and the fifth between 0.5 and 1. The last two are the cosine and sine of
        // one angle, a unit vector.
        stars.push_back ({random.nextFloat(), random.nextFloat(), 0.5f + 1.6f * random.nextFloat(), 0.15f + 0.6f * random.nextFloat(),
                          0.5f + 0.5f * random.nextFloat(), std::cos (angle), std::sin (angle)});
    }
    return stars;
}

BackgroundPainter::Scene sceneOf (const std::vector<Star>& stars)
{
    BackgroundPainter::Scene scene;
    scene.width = 1000.0f;
    scene.height = 650.0f;
    scene.clock = 3.0f;
    // Only the address is kept, so the caller's vector must outlive the scene. Passing makeStars()
    // straight in would compile and leave a dangling pointer, which is why the callers hold the
    // stars in a local first.
    scene.stars = &stars;
    return scene;
}

void BackgroundOrbs (benchmark::State& state)
{
    const auto stars = makeStars();
    auto scene = sceneOf (stars);
    BackgroundPainter painter;
    juce::Image image (juce::Image::RGB, 1000, 650, true);
    for (auto _ : state)
    {
        juce::Graphics g (image);
        painter.paintOrbs (g, scene);
        // Moving the clock on makes each iteration paint a different moment instead of repeating
        // one frame.
        scene.clock += 0.008f;
    }
}
BENCHMARK (BackgroundOrbs)->Unit (benchmark::kMillisecond);

void BackgroundVignette (benchmark::State& state)
{
    BackgroundPainter painter;
    juce::Image image (juce::Image::RGB, 1000, 650, true);
    for (auto _ : state)
    {
        juce::Graphics g (image);
        painter.paintVignette (g, 1000.0f, 650.0f);
    }
}
BENCHMARK (BackgroundVignette)->Unit (benchmark::kMillisecond);

void BackgroundStars (benchmark::State& state)
{
    const auto stars = makeStars();
    auto scene = sceneOf (stars);
    juce::Image image (juce::Image::RGB, 1000, 650, true);
    for (auto _ : state)
    {
        juce::Graphics g (image);
        BackgroundPainter::paintStars (g, scene);
        scene.clock += 0.008f;
    }
}
BENCHMARK (BackgroundStars)->Unit (benchmark::kMillisecond);

void BackgroundLayerBlit (benchmark::State& state)
{
    // Both images have the same size and the layer is opaque RGB, so this times a plain unscaled
    // copy into an ARGB target.
    juce::Image layer (juce::Image::RGB, 1000, 650, true);
    juce::Image screen (juce::Image::ARGB, 1000, 650, true);
    for (auto _ : state)
    {
        juce::Graphics g (screen);
        g.drawImageAt (layer, 0, 0);
    }
}
BENCHMARK (BackgroundLayerBlit)->Unit (benchmark::kMillisecond);

// The editor painted whole, with its children, in a state; arg 0 keeps the
// background where it is, arg 1 moves it on before every paint.
void EditorRepaint (benchmark::State& state, int appState)
{
    VexlorAudioProcessor processor;
    // Declared after the processor so that it is destroyed first; a JUCE editor must not outlive
    // its processor.
    std::unique_ptr<VexlorAudioProcessorEditor> editor (dynamic_cast<VexlorAudioProcessorEditor*> (processor.createEditor()));
    editor->appState = appState;
    editor->analysisProgress = editor->shownProgress = 0.3f;
    editor->updateUIState();
    juce::Image screen (juce::Image::ARGB, editor->getWidth(), editor->getHeight(), true);
    const bool moving = state.range (0) != 0;
    for (auto _ : state)
    {
        // No message loop runs between iterations, so no timer callback moves the background on.
        // With arg 0 every paint therefore meets the same state, and with arg 1 the time includes
        // advancing the frame as well as painting it.
        if (moving)
        {
            editor->ambientClock += 0.04f;
            editor->advanceBackgroundFrame (true);
        }
        juce::Graphics g (screen);
        editor->paintEntireComponent (g, true);
    }
}
BENCHMARK_CAPTURE (EditorRepaint, startPage, 0)->Arg (0)->Arg (1)->Unit (benchmark::kMillisecond);

// Same set-up as EditorRepaint, but paint() is called directly, so the child components are not
// drawn. For the same state and arg, the difference between the two benchmarks is roughly what the
// children cost.
void EditorOwnPaint (benchmark::State& state, int appState)
{
    VexlorAudioProcessor processor;
    std::unique_ptr<VexlorAudioProcessorEditor> editor (dynamic_cast<VexlorAudioProcessorEditor*> (processor.createEditor()));
    editor->appState = appState;
    editor->analysisProgress = editor->shownProgress = 0.3f;
    editor->updateUIState();
    juce::Image screen (juce::Image::ARGB, editor->getWidth(), editor->getHeight(), true);
    const bool moving = state.range (0) != 0;
    for (auto _ : state)
    {
        if (moving)
        {
            editor->ambientClock += 0.04f;
            editor->advanceBackgroundFrame (true);
        }
        juce::Graphics g (screen);
        editor->paint (g);
    }
}
BENCHMARK_CAPTURE (EditorOwnPaint, startPage, 0)->Arg (0)->Arg (1)->Unit (benchmark::kMillisecond);
BENCHMARK_CAPTURE (EditorOwnPaint, progress, 3)->Arg (0)->Arg (1)->Unit (benchmark::kMillisecond);
BENCHMARK_CAPTURE (EditorRepaint, progress, 3)->Arg (0)->Arg (1)->Unit (benchmark::kMillisecond);
// A 10-minute stereo song (a bass tone with a kick every half second),
// written once per run.
juce::File tenMinuteSong()
{
    // The static's initialiser runs on the first call only; later benchmark runs get the same file
    // back without writing it again.
    static const juce::File file = []
    {
        const double rate = 44100.0;
        // 44100 x 600 is 26,460,000 samples per channel, about 212 MB of floats for the two, freed
        // when the lambda returns.
        juce::AudioBuffer<float> buffer (2, (int)(rate * 600.0));
        for (int i = 0; i < buffer.getNumSamples(); ++i)
        {
            const double t = i / rate;
            // The kick sounds while t modulo 0.5 is below 0.05: at t = 1.02 the remainder is 0.02
            // and it is added, at t = 1.2 it is 0.2 and only the bass is left. The peaks sum to at
            // most 0.7, so nothing clips in 16 bits.
            const float v = (float)(0.3 * std::sin (juce::MathConstants<double>::twoPi * 110.0 * t) + (std::fmod (t, 0.5) < 0.05 ? 0.4 * std::sin (juce::MathConstants<double>::twoPi * 60.0 * t) : 0.0));
            buffer.setSample (0, i, v);
            buffer.setSample (1, i, v);
        }
        // main has pointed HOME at the temporary folder by now, so where JUCE takes the home
        // directory from HOME the song is deleted along with it.
        auto f = juce::File::getSpecialLocation (juce::File::userHomeDirectory).getChildFile ("ten_minutes.wav");
        juce::WavAudioFormat wav;
        if (auto out = std::unique_ptr<juce::FileOutputStream> (f.createOutputStream()))
            if (auto writer = std::unique_ptr<juce::AudioFormatWriter> (wav.createWriterFor (out.get(), rate, 2, 16, {}, 0)))
            {
                // A writer that was created owns the stream, so the unique_ptr must let go or it
                // would be deleted twice. If no writer comes back, the stream still belongs to
                // out.
                out.release();
                writer->writeFromAudioSampleBuffer (buffer, 0, buffer.getNumSamples());
            }
        return f;
    }();
    return file;
}

// The results view on tab arg 1 at a window of arg 0 (0: 1000 x 650, 1:
// 2500 x 1500), painted whole with its children: what a repaint of every
// pixel costs once the song is imported and its waveform analysed.
void ResultsRepaint (benchmark::State& state)
{
    VexlorAudioProcessor processor;
    std::unique_ptr<VexlorAudioProcessorEditor> editor (dynamic_cast<VexlorAudioProcessorEditor*> (processor.createEditor()));
    editor->filesDropped (juce::StringArray (tenMinuteSong().getFullPathName()), 0, 0);
    const auto deadline = juce::Time::getMillisecondCounterHiRes() + 60000.0;
    // The wait pumps messages in 20 ms slices, since this is the message thread and work posted to
    // it could not run otherwise. It gives up after 60 seconds.
    while (!editor->threeBandReady.load() && juce::Time::getMillisecondCounterHiRes() < deadline)
        juce::MessageManager::getInstance()->runDispatchLoopUntil (20);
    if (!editor->threeBandReady.load())
    {
        state.SkipWithError ("the song's waveform was not analysed in time");
        return;
    }
    editor->statusPollingActive = false;
    editor->appState = AppState::results;
    editor->updateUIState();
    editor->selectResultTab ((VexlorAudioProcessorEditor::ActiveTab)state.range (1));
    if (state.range (0) != 0)
        editor->setSize (2500, 1500);
    // Created after setSize, so the image matches the final window: 3,750,000 pixels at the large
    // size against 650,000 at the small one.
    juce::Image screen (juce::Image::ARGB, editor->getWidth(), editor->getHeight(), true);
    {
        // The first paint at a size builds the caches; the timed ones repaint.
        juce::Graphics g (screen);
        editor->paintEntireComponent (g, true);
    }
    for (auto _ : state)
    {
        juce::Graphics g (screen);
        editor->paintEntireComponent (g, true);
    }
    // The label reads the size back from the editor, so it reports what was really painted and not
    // what was asked for.
    state.SetLabel ((juce::String (editor->getWidth()) + " x " + juce::String (editor->getHeight())).toStdString());
}
// Two sizes by three tabs, six runs in all, each with its own processor and editor but sharing the
// one song file.
BENCHMARK (ResultsRepaint)->ArgsProduct ({{0, 1}, {0, 1, 2}})->Unit (benchmark::kMillisecond);
} // namespace

int main (int argc, char** argv)
{
    const auto home = juce::File::getSpecialLocation (juce::File::tempDirectory).getNonexistentChildFile ("tamril_bench_home", {}, false);
    home.getChildFile (".config").createDirectory();
    ::setenv ("HOME", home.getFullPathName().toRawUTF8(), 1);
    ::unsetenv ("XDG_CONFIG_HOME");

    // Declared outside the block so that it survives JUCE's shutdown at the closing brace, after
    // which the folder is deleted.
    int result = 0;
    {
        juce::JUCEApplicationBase::createInstance = []() -> juce::JUCEApplicationBase*
        { return nullptr; };
        juce::ScopedJuceInitialiser_GUI juce;
        // Set before any benchmark creates an editor, so it holds for all of them.
        DropAnimationFrames::setBackgroundDecoding (false);
        benchmark::Initialize (&argc, argv);
        // Initialize removes the flags it knows from argv. Anything left over makes the exit code
        // 1 and no benchmark runs, but the clean-up below still happens.
        if (benchmark::ReportUnrecognizedArguments (argc, argv))
            result = 1;
        else
            benchmark::RunSpecifiedBenchmarks();
        benchmark::Shutdown();
        DropAnimationFrames::releaseShared();
        // Waits while JUCE is still initialised and the temporary home still exists, as both go
        // away right after this block.
        tamril::platform::waitForWorkers (30000);
    }
    home.deleteRecursively();
    return result;
}
