#include "support/TestSupport.h"
#include "lookandfeel/DropAnimationFrames.h"
#include "support/TestTime.h"
#include "platform/Workers.h"

#include <atomic>
#include <csignal>
#include <cstdlib>
#include <iostream>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <juce_events/juce_events.h>

namespace
{
// Debug builds log every JUCE assertion through the current logger. A test
// that trips one has done something the library considers a programming
// error, so the assertion fails that test; one raised outside the tests (while
// JUCE shuts down, or by the leak detector at exit) fails the whole process.
class AssertionsFailTests : public juce::Logger
{
public:
    std::atomic<bool> testsRunning{false};

private:
    void logMessage (const juce::String& message) override
    {
        std::cerr << message << std::endl;
        if (!message.startsWith ("JUCE Assertion failure"))
            return;
        if (testsRunning)
        {
            ADD_FAILURE() << message << "\n"
                          << juce::SystemStats::getStackBacktrace();
            return;
        }
        std::cerr << juce::SystemStats::getStackBacktrace() << std::endl;
        std::_Exit (4);
    }
};
} // namespace

int main (int argc, char** argv)
{
    testing::InitGoogleMock (&argc, argv);
    // A peer that hangs up while the process writes to it (a local server a
    // test started and stopped) must give a failed write, not end the whole
    // test process.
    std::signal (SIGPIPE, SIG_IGN);
    tamril::test::isolateProcessHome();
    // Editors get the shared drop-animation set, but its frames are decoded
    // only where a test asks for them.
    DropAnimationFrames::setBackgroundDecoding (false);

    // Lives until the process ends, so that it also hears the assertions of
    // JUCE's static objects going away.
    auto* assertions = new AssertionsFailTests();
    juce::Logger::setCurrentLogger (assertions);

    const int result = [&]
    {
        juce::ScopedJuceInitialiser_GUI juce;
        tamril::test::ignoreXErrors();
        assertions->testsRunning = true;
        const int r = RUN_ALL_TESTS();
        DropAnimationFrames::releaseShared();
        assertions->testsRunning = false;
        // Workers must end before JUCE and the process's statics go away.
        if (!tamril::platform::waitForWorkers (tamril::test::scaledTimeout (30000)))
            std::_Exit (r == 0 ? 3 : r);
        return r;
    }();
    return result;
}
