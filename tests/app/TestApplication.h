#pragma once

// The application object as a test builds it.

#include "app/TamrilStandaloneFilterApp.h"

namespace tamril::test
{
// JUCE allows an application object only in a program that its own main
// started: the object's base asserts that an application factory is set.
// A test stands in for that main while the object is being built, and no
// longer: afterwards the process is the test program again, so nothing that
// asks whether it runs as an application (the shut-down's last-resort exit
// among them) treats it as one.
class ApplicationFactoryStandIn
{
protected:
    ApplicationFactoryStandIn()
    {
        previous = juce::JUCEApplicationBase::createInstance;
        juce::JUCEApplicationBase::createInstance = []() -> juce::JUCEApplicationBase*
        { return nullptr; };
    }

    // Ends the stand-in once the application object is complete.
    struct End
    {
        explicit End (ApplicationFactoryStandIn& s) { juce::JUCEApplicationBase::createInstance = s.previous; }
    };

private:
    juce::JUCEApplicationBase::CreateInstanceFunction previous = nullptr;
};

// The application with its last quit step recorded instead of ending the
// test's own message loop.
class TestApp : private ApplicationFactoryStandIn, public TamrilStandaloneFilterApp
{
public:
    int stops = 0;

    void stopMessageLoop() override { ++stops; }

private:
    End standInEnded{*this};
};
} // namespace tamril::test
