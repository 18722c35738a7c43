#include "support/TestSupport.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <juce_events/juce_events.h>

int main (int argc, char** argv)
{
    testing::InitGoogleMock (&argc, argv);
    tamril::test::isolateProcessHome();
    juce::ScopedJuceInitialiser_GUI juce;
    tamril::test::ignoreXErrors();
    return RUN_ALL_TESTS();
}
