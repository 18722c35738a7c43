#pragma once

#include "app/StandaloneHost.h"

// The main window: JUCE's standalone host window whose close button asks the
// application to quit (so unsaved edits are offered for saving first).
class TamrilStandaloneFilterWindow : public juce::StandaloneFilterWindow
{
public:
    using juce::StandaloneFilterWindow::StandaloneFilterWindow;
    void closeButtonPressed() override;
};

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

    juce::ApplicationProperties appProperties;
    std::unique_ptr<TamrilStandaloneFilterWindow> mainWindow;
    std::unique_ptr<juce::StandalonePluginHolder> pluginHolder;
    bool quitRequestPending = false;
};
