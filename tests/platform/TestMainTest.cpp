// The test main's own promise: in a Debug build a JUCE assertion is a test
// failure, not a line in the log that a green run hides.

#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>

#include <juce_core/juce_core.h>

TEST (TestMain, JuceAssertionFailsTheTestThatRaisedIt)
{
#if JUCE_DEBUG
    EXPECT_NONFATAL_FAILURE (jassertfalse, "JUCE Assertion failure");
    EXPECT_NONFATAL_FAILURE (jassert (1 + 1 == 3), "JUCE Assertion failure");
#else
    GTEST_SKIP() << "assertions are compiled out of this build";
#endif
}
