#include "support/TestSupport.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <juce_events/juce_events.h>

// Like the program, the test process counts as a standalone JUCE
// application: JUCE then installs its X error handlers and thread support, so
// windows and dialogs behave as they do in the application (without them an
// X error from a window on a bare display ends the process).
static juce::JUCEApplicationBase* noApplication()
{
    return nullptr;
}

int main (int argc, char** argv)
{
    testing::InitGoogleMock (&argc, argv);
    tamril::test::isolateProcessHome();
    juce::JUCEApplicationBase::createInstance = &noApplication;
    juce::ScopedJuceInitialiser_GUI juce;
    return RUN_ALL_TESTS();
}
