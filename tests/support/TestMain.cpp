#include "support/TestSupport.h"
#include "lookandfeel/DropAnimationFrames.h"
#include "platform/Workers.h"

#include <csignal>
#include <cstdlib>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <juce_events/juce_events.h>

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
    const int result = [&]
    {
        juce::ScopedJuceInitialiser_GUI juce;
        tamril::test::ignoreXErrors();
        const int r = RUN_ALL_TESTS();
        DropAnimationFrames::releaseShared();
        // Workers must end before JUCE and the process's statics go away.
        if (! tamril::platform::waitForWorkers (30000))
            std::_Exit (r == 0 ? 3 : r);
        return r;
    }();
    return result;
}
