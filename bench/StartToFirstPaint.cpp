// Starts the application exactly as the program does (JUCE's application
// entry, the host, the window, the editor) and ends it through the normal
// quit path as soon as the editor has painted for the first time. Prints the
// times of the start-up phases; bench/start_to_first_paint.sh runs it
// repeatedly under a virtual display and reports the medians.
//
// TAMRIL_BENCH_LAUNCH_NS (nanoseconds since the epoch, set by the script just
// before it starts the process) lets the figure include the process launch.

#include "app/PluginProcessor.h"
#include "app/TamrilStandaloneFilterApp.h"
#include "editor/PluginEditor.h"

#include <chrono>
#include <cstdio>
#include <cstdlib>

namespace
{
using Clock = std::chrono::system_clock;
const auto mainEntered = Clock::now();

double msSince (Clock::time_point t)
{
    return std::chrono::duration<double, std::milli> (Clock::now() - t).count();
}

double msSinceLaunch()
{
    if (const char* launch = std::getenv ("TAMRIL_BENCH_LAUNCH_NS"))
    {
        const auto launchNs = std::strtoll (launch, nullptr, 10);
        const auto nowNs = std::chrono::duration_cast<std::chrono::nanoseconds> (Clock::now().time_since_epoch()).count();
        return (double)(nowNs - launchNs) / 1.0e6;
    }
    return -1.0;
}

// A transparent point on top of the editor: it is painted in the same pass
// as the editor beneath it.
class FirstPaintProbe : public juce::Component
{
public:
    FirstPaintProbe() { setInterceptsMouseClicks (false, false); }

    void paint (juce::Graphics&) override
    {
        if (seen)
            return;
        seen = true;
        std::printf ("start_to_first_paint_ms %.1f\nmain_to_first_paint_ms %.1f\n", msSinceLaunch(), msSince (mainEntered));
        std::fflush (stdout);
        juce::MessageManager::callAsync ([]
                                         {
                                             if (auto* app = juce::JUCEApplicationBase::getInstance())
                                                 app->systemRequestedQuit(); });
    }

private:
    bool seen = false;
};

class StartupBenchApp : public TamrilStandaloneFilterApp
{
public:
    void initialise (const juce::String& commandLine) override
    {
        std::printf ("main_to_initialise_ms %.1f\n", msSince (mainEntered));
        const auto t = Clock::now();
        TamrilStandaloneFilterApp::initialise (commandLine);
        std::printf ("initialise_ms %.1f\n", msSince (t));

        if (mainWindow == nullptr)
        {
            std::printf ("no display\n");
            systemRequestedQuit();
            return;
        }
        if (auto* editor = mainWindow->getAudioProcessor()->getActiveEditor())
        {
            editor->addAndMakeVisible (probe);
            probe.setBounds (0, 0, 1, 1);
        }
    }

    void shutdown() override
    {
        if (auto* parent = probe.getParentComponent())
            parent->removeChildComponent (&probe);
        TamrilStandaloneFilterApp::shutdown();
    }

private:
    FirstPaintProbe probe;
};

juce::JUCEApplicationBase* createStartupBenchApp()
{
    return new StartupBenchApp();
}
} // namespace

int main (int argc, char* argv[])
{
    juce::JUCEApplicationBase::createInstance = &createStartupBenchApp;
    return juce::JUCEApplicationBase::main (argc, (const char**)argv);
}
