/*
 * Checks the real JUCE question box and the fake services that stand in for it. The box is driven
 * through its actual alert window: the test asks, pumps messages until the window is up, presses a
 * button or ends the modal state, then pumps again until the callback has stored a result. The
 * fake installs itself behind PlatformServices::get() for as long as its scoped object lives, and
 * the test reads back what it answered and recorded.
 */
#include "platform/PlatformServices.h"
#include "support/FakePlatformServices.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

using tamril::platform::PlatformServices;
using tamril::test::pumpUntil;

namespace
{
// Searches the modal stack from index 0 and returns the first alert window, or null when none is
// up, so the tests can poll it while messages are pumped.
juce::AlertWindow* openAlert()
{
    auto* mcm = juce::ModalComponentManager::getInstance();
    for (int i = 0; i < mcm->getNumModalComponents(); ++i)
        if (auto* alert = dynamic_cast<juce::AlertWindow*> (mcm->getModalComponent (i)))
            return alert;
    return nullptr;
}

juce::Button* buttonNamed (juce::Component& parent, const juce::String& text)
{
    for (auto* c : parent.getChildren())
        if (auto* b = dynamic_cast<juce::Button*> (c); b != nullptr && b->getButtonText() == text)
            return b;
    return nullptr;
}
} // namespace

// The real question box reports the chosen button's index in the order the
// buttons were given, and a dismissal as the last (safe) button.
TEST (PlatformServicesGui, QuestionReportsButtonIndexInOrder)
{
    tamril::platform::JucePlatformServices services;
    const juce::StringArray buttons{"Save", "Don't Save", "Cancel"};

    for (int chosen = 0; chosen < 3; ++chosen)
    {
        // -1 is no button index, so result >= 0 tells that the callback has run, even for button
        // 0.
        int result = -1;
        services.askQuestion (PlatformServices::Icon::warning, "Unsaved Changes", "Question?", buttons,
                              [&] (int r)
                              { result = r; });
        ASSERT_TRUE (pumpUntil ([]
                                { return openAlert() != nullptr; }));
        auto* button = buttonNamed (*openAlert(), buttons[chosen]);
        ASSERT_NE (button, nullptr);
        button->triggerClick();
        ASSERT_TRUE (pumpUntil ([&]
                                { return result >= 0; }));
        EXPECT_EQ (result, chosen);
        // Without this wait the next round's openAlert() could find the box that is still closing
        // and press its button.
        pumpUntil ([]
                   { return openAlert() == nullptr; });
    }

    int result = -1;
    services.askQuestion (PlatformServices::Icon::warning, "T", "M", buttons, [&] (int r)
                          { result = r; });
    ASSERT_TRUE (pumpUntil ([]
                            { return openAlert() != nullptr; }));
    // Ends the box with no button pressed; of three buttons the last has index 2.
    openAlert()->exitModalState (0);
    ASSERT_TRUE (pumpUntil ([&]
                            { return result >= 0; }));
    EXPECT_EQ (result, 2);
}

TEST (PlatformServices, FakeAnswersFromItsScriptAndRecords)
{
    tamril::test::ScopedFakePlatformServices fake;
    auto& services = PlatformServices::get();
    EXPECT_EQ (&services, &fake.get());

    fake->scriptAnswer (1);
    int answer = -1;
    services.askQuestion (PlatformServices::Icon::question, "Q", "M", {"A", "B"}, [&] (int r)
                          { answer = r; });
    EXPECT_EQ (answer, -1); // like the real box, never from inside the call
    ASSERT_TRUE (pumpUntil ([&]
                            { return answer == 1; }));

    // Without a script the question stays open until answered.
    services.askQuestion (PlatformServices::Icon::question, "Q2", "M", {"A", "B"}, [&] (int r)
                          { answer = r; });
    EXPECT_EQ (fake->numOpenQuestions(), 1);
    // Calls back before it returns, so the answer is checked without pumping.
    EXPECT_TRUE (fake->answerQuestion (0));
    EXPECT_EQ (answer, 0);

    // A chooser closed by its owner never calls back.
    bool called = false;
    auto pending = services.chooseFiles ({}, [&] (const juce::Array<juce::File>&)
                                         { called = true; });
    // Dropping the handle closes the chooser, so completeChooser() below finds none to complete.
    pending.reset();
    EXPECT_FALSE (fake->completeChooser ({}));
    EXPECT_FALSE (called);

    services.copyToClipboard ("text");
    services.openUrl (juce::URL ("http://127.0.0.1/x"));
    EXPECT_EQ (fake->clipboard, "text");
    EXPECT_EQ (fake->count (tamril::test::FakePlatformServices::Kind::openUrl), 1);
    EXPECT_EQ (fake->count (tamril::test::FakePlatformServices::Kind::question), 2);
}
