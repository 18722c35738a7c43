// What a main window left alone costs: the editor sits in a real window in
// one application state after another (start page, a loaded song with the
// mode cards, the START card, the analysis progress, then the results view on
// each of its three tabs), and the process's CPU
// time (every thread, from the operating system) is read over 10 seconds of
// each. Nothing moves the mouse or touches a control; the animations run.
// bench/idle_cpu.sh runs it under a virtual display.
//
//   tamril_idle_cpu [seconds per state] [state ...]    states: 0 1 2 3 4 5 6
// (4 to 6: the results view on the AI SUMMARY, EDITOR & EXPORT and SAMPLE
// EXTRACTOR tabs, with the imported song and no analysis)

#include "app/PluginProcessor.h"
#include "editor/PluginEditor.h"
#include "lookandfeel/DropAnimationFrames.h"
#include "platform/Workers.h"

#include <sys/resource.h>

#include <cstdio>
#include <cstdlib>

// The framework's own blocking step of its message loop (one message or
// event, sleeping until one is due), as its Linux plug-in glue uses it.
namespace juce::detail
{
bool dispatchNextMessageOnSystemQueue (bool returnIfNoPendingMessages);
}

namespace
{
double processCpuSeconds()
{
    rusage usage{};
    getrusage (RUSAGE_SELF, &usage);
    auto seconds = [] (const timeval& t)
    { return (double)t.tv_sec + (double)t.tv_usec / 1.0e6; };
    return seconds (usage.ru_utime) + seconds (usage.ru_stime);
}

// Runs the message loop for a while the way the application's own loop runs
// it: blocked until a message, a timer or a window event is due. (The
// framework's runDispatchLoopUntil instead polls every millisecond, which
// alone keeps several per cent of a core busy and is not what a user's
// window costs.)
void runFor (double seconds)
{
    const auto end = juce::Time::getMillisecondCounterHiRes() + seconds * 1000.0;
    bool due = false;
    juce::Timer::callAfterDelay (juce::jmax (1, (int)(seconds * 1000.0)), [&due]
                                 { due = true; });
    while (!due || juce::Time::getMillisecondCounterHiRes() < end)
        juce::detail::dispatchNextMessageOnSystemQueue (false);
}

// A 3-minute stereo song of a few tones, for the states with a loaded file.
juce::File writeSong (const juce::File& folder)
{
    const double rate = 44100.0;
    juce::AudioBuffer<float> buffer (2, (int)(rate * 180.0));
    for (int i = 0; i < buffer.getNumSamples(); ++i)
    {
        const double t = i / rate;
        const float v = (float)(0.3 * std::sin (juce::MathConstants<double>::twoPi * 110.0 * t) + (std::fmod (t, 0.5) < 0.05 ? 0.4 * std::sin (juce::MathConstants<double>::twoPi * 60.0 * t) : 0.0));
        buffer.setSample (0, i, v);
        buffer.setSample (1, i, v);
    }
    auto file = folder.getChildFile ("idle_song.wav");
    juce::WavAudioFormat wav;
    if (auto out = std::unique_ptr<juce::FileOutputStream> (file.createOutputStream()))
        if (auto writer = std::unique_ptr<juce::AudioFormatWriter> (wav.createWriterFor (out.get(), rate, 2, 16, {}, 0)))
        {
            out.release();
            writer->writeFromAudioSampleBuffer (buffer, 0, buffer.getNumSamples());
        }
    return file;
}

struct Window : public juce::DocumentWindow
{
    Window()
        : juce::DocumentWindow ("TAMRIL", juce::Colours::black, 0) {}
    void closeButtonPressed() override {}
};
} // namespace

int main (int argc, char** argv)
{
    const double seconds = argc > 1 ? std::atof (argv[1]) : 10.0;
    std::vector<int> states;
    for (int i = 2; i < argc; ++i)
        states.push_back (std::atoi (argv[i]));
    if (states.empty())
        states = {0, 1, 2, 3, 4, 5, 6};

    const auto home = juce::File::getSpecialLocation (juce::File::tempDirectory).getNonexistentChildFile ("tamril_idle_home", {}, false);
    home.getChildFile (".config").createDirectory();
    home.getChildFile ("Music").createDirectory();
    ::setenv ("HOME", home.getFullPathName().toRawUTF8(), 1);
    ::unsetenv ("XDG_CONFIG_HOME");

    {
        juce::JUCEApplicationBase::createInstance = []() -> juce::JUCEApplicationBase*
        { return nullptr; };
        juce::ScopedJuceInitialiser_GUI juce;
        {
            VexlorAudioProcessor processor;
            auto* editor = dynamic_cast<VexlorAudioProcessorEditor*> (processor.createEditor());
            Window window;
            window.setContentOwned (editor, true);
            window.setTopLeftPosition (0, 0);
            window.setVisible (true);

            // The drop animation's frames decode once per process at start;
            // that is start-up work, not idle cost.
            const auto frames = DropAnimationFrames::shared();
            while (frames->readyCount() < frames->numFrames())
                runFor (0.1);

            const auto song = writeSong (home.getChildFile ("Music"));
            for (int state : states)
            {
                if (state >= AppState::fileLoaded && editor->loadedFilePath.isEmpty())
                {
                    editor->filesDropped (juce::StringArray (song.getFullPathName()), 0, 0);
                    runFor (3.0); // the thumbnail and the three-band analysis finish
                }
                if (state == AppState::modeChosen && editor->appState != AppState::modeChosen)
                    editor->chooseAnalysisMode ("DRUMS_ONLY");
                if (state == AppState::analysing)
                {
                    // A job the service reported 30 % of, with no polling.
                    editor->appState = AppState::analysing;
                    editor->analysisMode = "FULL_MIX";
                    editor->analysisProgress = 0.3f;
                    editor->shownProgress = 0.3f;
                    editor->analysisStartMs = juce::Time::currentTimeMillis();
                    editor->statusPollingActive = false;
                    editor->updateUIState();
                }
                if (state >= AppState::results)
                {
                    editor->appState = AppState::results;
                    editor->statusPollingActive = false;
                    editor->updateUIState();
                    using Tab = VexlorAudioProcessorEditor::ActiveTab;
                    editor->selectResultTab (state == 4 ? Tab::aiSummaryTab : state == 5 ? Tab::editorExportTab
                                                                                         : Tab::sampleExtractorTab);
                }
                runFor (1.0);
                const int renders0 = editor->backgroundPainter.layerRenders, images0 = editor->paintImagesMade();
                const int pictures0 = editor->backgroundPainter.pictureRenders, overlays0 = editor->backgroundPainter.overlayRenders;
                const auto cpu0 = processCpuSeconds();
                const auto wall0 = juce::Time::getMillisecondCounterHiRes();
                runFor (seconds);
                const auto cpu = processCpuSeconds() - cpu0;
                const auto wall = (juce::Time::getMillisecondCounterHiRes() - wall0) / 1000.0;
                std::printf ("state_%d_cpu_percent %.1f (%.2f s CPU over %.1f s; %d background renders, %d pictures, %d overlays, %d images "
                             "made)\n",
                             state, 100.0 * cpu / wall, cpu, wall, editor->backgroundPainter.layerRenders - renders0,
                             editor->backgroundPainter.pictureRenders - pictures0, editor->backgroundPainter.overlayRenders - overlays0,
                             editor->paintImagesMade() - images0);
                std::fflush (stdout);
            }
            window.clearContentComponent();
        }
        DropAnimationFrames::releaseShared();
        tamril::platform::waitForWorkers (30000);
    }
    home.deleteRecursively();
    return 0;
}
