#pragma once

#include "app/StandaloneHost.h"

// The main window: JUCE's standalone host window whose close button asks the
// application to quit (so unsaved edits are offered for saving first).
class TamrilStandaloneFilterWindow : public juce::StandaloneFilterWindow
{
public:
    using juce::StandaloneFilterWindow::StandaloneFilterWindow;
    void closeButtonPressed() override;

    // Places the window by the host's rule (the stored position kept on its
    // display, else centred on the main display) with the window's final
    // size. The host applies that rule while its content is still being
    // sized, which left a first window hanging off the bottom-right corner.
    void placeOnScreen();
};

// The application object. It owns the host's property file, the main window
// (which owns JUCE's standalone host and with it the processor) and the quit
// request with its unsaved-changes question.
class TamrilStandaloneFilterApp : public juce::JUCEApplication
{
public:
    TamrilStandaloneFilterApp();

    const juce::String getApplicationName() override;
    const juce::String getApplicationVersion() override;
    bool moreThanOneInstanceAllowed() override;
    void initialise (const juce::String& commandLine) override;
    void shutdown() override;
    void anotherInstanceStarted (const juce::String& commandLine) override;
    void systemRequestedQuit() override;

    std::unique_ptr<juce::StandalonePluginHolder> createPluginHolder();

    // The running application object, or nullptr.
    static TamrilStandaloneFilterApp* getCurrent() noexcept;

    juce::ApplicationProperties appProperties;
    std::unique_ptr<TamrilStandaloneFilterWindow> mainWindow;
    std::unique_ptr<juce::StandalonePluginHolder> pluginHolder; // only when no display exists
    bool quitRequestPending = false;

    // A host property file found unreadable at start, and the name it was
    // kept under beside it (none when it could not be moved aside).
    juce::File unreadableHostSettings, unreadableHostSettingsKeptAs;

protected:
    // The last step of a quit: ends the message loop, after which JUCE calls
    // shutdown. Tests override it so a whole quit can run inside a test
    // process without ending the test's own message loop.
    virtual void stopMessageLoop();

private:
    void removeHostState();
    void carryOutQuit();
    // The warning for an unreadable host property file, once the window shows.
    void tellAboutUnreadableHostSettings();

    JUCE_DECLARE_NON_COPYABLE (TamrilStandaloneFilterApp)
};
