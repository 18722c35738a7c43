#include "platform/Workers.h"

#include <gtest/gtest.h>
#include <juce_core/juce_core.h>

#include <atomic>

using namespace tamril;

// Before: workers were detached JUCE threads nobody waited for, and one still
// ending while the process tore down its statics crashed the exit.
TEST (Workers, ShutdownWaitsForRunningWorkers)
{
    juce::WaitableEvent release (true);
    std::atomic<int> ran{0};
    for (int i = 0; i < 3; ++i)
        ASSERT_TRUE (platform::launchWorker ([&]
                                             { release.wait (5000); ++ran; }));

    EXPECT_EQ (platform::runningWorkers(), 3);
    EXPECT_FALSE (platform::waitForWorkers (20)) << "still running: the wait gives up at its time-out";

    release.signal();
    EXPECT_TRUE (platform::waitForWorkers (5000));
    EXPECT_EQ (ran.load(), 3);
    EXPECT_EQ (platform::runningWorkers(), 0);
    EXPECT_FALSE (platform::launchWorker ({}));
}
