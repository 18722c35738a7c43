#include "app/PluginProcessor.h"
#include "app/TamrilStandaloneFilterApp.h"
#include "editor/PluginEditor.h"
#include "support/FakePlatformServices.h"
#include "app/TestApplication.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

using tamril::test::pumpUntil;
using tamril::test::TestApp;

namespace
{
juce::TextButton* findOptionsButton (juce::Component& window)
{
    for (auto* child : window.getChildren())
        if (auto* b = dynamic_cast<juce::TextButton*> (child))
            if (b->getButtonText() == "Options")
                return b;
    return nullptr;
}
} // namespace

// The application as it starts: a window titled "TAMRIL" around a 1000 x 650
// editor, restyled, and a quit through the close button.
TEST (AppShellGui, StartsRestylesAndQuitsThroughTheCloseButton)
{
    tamril::test::ScopedTestHome home;
    tamril::test::ScopedFakePlatformServices fake;
    TestApp app;
    app.initialise ({});
    ASSERT_NE (app.mainWindow, nullptr);
    EXPECT_EQ (app.pluginHolder, nullptr);

    auto& window = *app.mainWindow;
    auto* editor = dynamic_cast<VexlorAudioProcessorEditor*> (window.getAudioProcessor()->getActiveEditor());
    ASSERT_NE (editor, nullptr);
    ASSERT_TRUE (pumpUntil ([&]
                            { return window.isShowing() && editor->isShowing(); }));
    tamril::test::pumpFor (100);

    EXPECT_EQ (window.getName(), "TAMRIL");
    EXPECT_EQ (editor->getWidth(), 1000);
    EXPECT_EQ (editor->getHeight(), 650);
    EXPECT_TRUE (window.isUsingNativeTitleBar());
    EXPECT_EQ (window.findColour (juce::ResizableWindow::backgroundColourId), juce::Colour (0xff030406));
    EXPECT_TRUE (window.isOpaque());

    // The host's options button is gone for good, the input never muted.
    auto* options = findOptionsButton (window);
    ASSERT_NE (options, nullptr);
    EXPECT_FALSE (options->isVisible());
    EXPECT_FALSE (options->isEnabled());
    EXPECT_TRUE (options->getBounds().isEmpty());
    bool clicksSelf = true, clicksChildren = true;
    options->getInterceptsMouseClicks (clicksSelf, clicksChildren);
    EXPECT_FALSE (clicksSelf);
    EXPECT_FALSE (clicksChildren);
    EXPECT_FALSE ((bool)window.getPluginHolder()->getMuteInputValue().getValue());

    // A second restyle (a new parent, a new peer) leaves the same state.
    editor->parentHierarchyChanged();
    EXPECT_EQ (window.getName(), "TAMRIL");
    EXPECT_FALSE (options->isVisible());

    const auto shot = tamril::test::saveScreenshot (*editor, "app_start_page");
    EXPECT_TRUE (shot.existsAsFile());

    window.closeButtonPressed();
    EXPECT_EQ (app.stops, 1);
    EXPECT_EQ (fake->count (tamril::test::FakePlatformServices::Kind::question), 0);

    app.shutdown();
    EXPECT_EQ (app.mainWindow, nullptr);
    const auto props = home.home().getChildFile (".TAMRIL/TAMRIL.settings");
    ASSERT_TRUE (props.existsAsFile());
    EXPECT_TRUE (props.loadFileAsString().contains ("windowX"));
    EXPECT_FALSE (props.loadFileAsString().contains ("filterState"));
}

// The first window opens centred on the main display; a stored position far
// off the screen is pulled back so the whole window shows.
TEST (AppShellGui, WindowOpensOnTheScreen)
{
    const auto area = juce::Desktop::getInstance().getDisplays().getPrimaryDisplay()->userArea;
    for (const bool stored : {false, true})
    {
        SCOPED_TRACE (stored ? "stored far away" : "first launch");
        tamril::test::ScopedTestHome home;
        TestApp app;
        if (stored)
        {
            app.appProperties.getUserSettings()->setValue ("windowX", area.getRight() + 5000);
            app.appProperties.getUserSettings()->setValue ("windowY", area.getBottom() + 5000);
        }
        app.initialise ({});
        ASSERT_NE (app.mainWindow, nullptr);
        const auto bounds = app.mainWindow->getBounds();
        EXPECT_EQ (bounds.getWidth(), 1000);
        if (area.getWidth() >= bounds.getWidth() && area.getHeight() >= bounds.getHeight())
        {
            EXPECT_TRUE (area.contains (bounds)) << bounds.toString() << " in " << area.toString();
        }
        if (!stored)
        {
            EXPECT_LE (std::abs (bounds.getCentreX() - area.getCentreX()), 1);
            EXPECT_LE (std::abs (bounds.getCentreY() - area.getCentreY()), 1);
        }
        app.mainWindow->closeButtonPressed();
        app.shutdown();
    }
}

// A property file that cannot be read used to switch the program to never
// saving its settings, without a word. Now it is kept beside a fresh file
// under another name, and the user is told where.
TEST (AppShellGui, UnreadableHostSettingsAreKeptAsideAndAFreshFileIsSaved)
{
    const char* const broken[] = {
        "not xml at all {{{",
        "<?xml version=\"1.0\"?>\n<SETTINGS><VALUE name=\"filterState\" val=\"AAAA\"/></SETTINGS>",
    };
    for (auto* text : broken)
    {
        SCOPED_TRACE (text);
        tamril::test::ScopedTestHome home;
        tamril::test::ScopedFakePlatformServices fake;
        const auto props = home.home().getChildFile (".TAMRIL/TAMRIL.settings");
        props.getParentDirectory().createDirectory();
        // An earlier unreadable file kept aside is not replaced either.
        const auto earlier = props.getSiblingFile ("TAMRIL (unreadable).settings");
        ASSERT_TRUE (earlier.replaceWithText ("from last time"));
        ASSERT_TRUE (props.replaceWithText (text));
        const auto before = props.loadFileAsString();
        const auto kept = props.getSiblingFile ("TAMRIL (unreadable 2).settings");
        {
            TestApp app;
            EXPECT_EQ (kept.loadFileAsString(), before);
            ASSERT_NE (juce::XmlDocument::parse (props), nullptr); // fresh at once
            app.initialise ({});
            ASSERT_NE (app.mainWindow, nullptr);
            EXPECT_NE (app.mainWindow->getAudioProcessor()->getActiveEditor(), nullptr);

            ASSERT_EQ (fake->count (tamril::test::FakePlatformServices::Kind::notice), 1);
            const auto* notice = fake->lastOf (tamril::test::FakePlatformServices::Kind::notice);
            EXPECT_EQ (notice->title, "Settings Unreadable");
            EXPECT_EQ (notice->icon, tamril::test::FakePlatformServices::Icon::warning);
            EXPECT_TRUE (notice->message.endsWith ("The unreadable file was kept as:\n" + kept.getFullPathName()));

            app.mainWindow->closeButtonPressed();
            EXPECT_EQ (app.stops, 1);
            app.shutdown();
        }
        // The fresh file holds this run's settings; the old ones are untouched.
        EXPECT_TRUE (props.loadFileAsString().contains ("windowX"));
        EXPECT_EQ (kept.loadFileAsString(), before);
        EXPECT_EQ (earlier.loadFileAsString(), "from last time");

        // The next start reads the fresh file and tells nothing.
        TestApp next;
        EXPECT_TRUE (next.appProperties.getUserSettings()->containsKey ("windowX"));
        next.initialise ({});
        EXPECT_EQ (fake->count (tamril::test::FakePlatformServices::Kind::notice), 1);
        next.mainWindow->closeButtonPressed();
        next.shutdown();
    }
}

// Configuration folders that cannot be written: the application starts.
TEST (AppShellGui, UnwritableConfigurationFoldersStillStart)
{
    tamril::test::ScopedTestHome home;
    // Plain files where the host's folder and the data folder belong.
    ASSERT_TRUE (home.home().getChildFile (".TAMRIL").replaceWithText ("blocked"));
    home.config().deleteRecursively();
    ASSERT_TRUE (home.config().replaceWithText ("blocked"));

    TestApp app;
    app.initialise ({});
    ASSERT_NE (app.mainWindow, nullptr);
    auto* editor = dynamic_cast<VexlorAudioProcessorEditor*> (app.mainWindow->getAudioProcessor()->getActiveEditor());
    ASSERT_NE (editor, nullptr);
    EXPECT_EQ (editor->getWidth(), 1000);
    app.mainWindow->closeButtonPressed();
    app.shutdown();
    EXPECT_EQ (home.home().getChildFile (".TAMRIL").loadFileAsString(), "blocked");
    EXPECT_EQ (home.config().loadFileAsString(), "blocked");
}
