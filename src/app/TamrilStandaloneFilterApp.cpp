#include "app/TamrilStandaloneFilterApp.h"

void TamrilStandaloneFilterWindow::closeButtonPressed()
{
    if (auto* app = juce::JUCEApplicationBase::getInstance())
        app->systemRequestedQuit();
}

TamrilStandaloneFilterApp::TamrilStandaloneFilterApp()
{
    juce::PropertiesFile::Options options;
    options.applicationName = "TAMRIL";
    options.filenameSuffix = ".settings";
    options.osxLibrarySubFolder = "Application Support";
    options.folderName = "";
    options.millisecondsBeforeSaving = 3000;
    options.storageFormat = juce::PropertiesFile::storeAsXML;
    appProperties.setStorageParameters (options);
}

const juce::String TamrilStandaloneFilterApp::getApplicationName() { return "TAMRIL"; }
const juce::String TamrilStandaloneFilterApp::getApplicationVersion() { return "1.0.0"; }
bool TamrilStandaloneFilterApp::moreThanOneInstanceAllowed() { return true; }
void TamrilStandaloneFilterApp::anotherInstanceStarted (const juce::String&) {}

std::unique_ptr<juce::StandalonePluginHolder> TamrilStandaloneFilterApp::createPluginHolder()
{
    appProperties.getUserSettings()->removeValue ("filterState");
    return std::make_unique<juce::StandalonePluginHolder> (appProperties.getUserSettings(), false, juce::String(),
                                                           nullptr, juce::Array<juce::StandalonePluginHolder::PluginInOuts>(),
                                                           false);
}

void TamrilStandaloneFilterApp::initialise (const juce::String&)
{
    if (! juce::Desktop::getInstance().getDisplays().displays.isEmpty())
    {
        auto holder = createPluginHolder();
        mainWindow = std::make_unique<TamrilStandaloneFilterWindow> (
            "TAMRIL", juce::LookAndFeel::getDefaultLookAndFeel().findColour (juce::ResizableWindow::backgroundColourId),
            std::move (holder));
        mainWindow->setVisible (true);
    }
    else
    {
        pluginHolder = createPluginHolder();
    }
}

void TamrilStandaloneFilterApp::shutdown()
{
    appProperties.getUserSettings()->removeValue ("filterState");
    pluginHolder = nullptr;
    mainWindow = nullptr;
    appProperties.saveIfNeeded();
}

void TamrilStandaloneFilterApp::systemRequestedQuit()
{
    appProperties.getUserSettings()->removeValue ("filterState");
    juce::MessageManager::getInstance()->stopDispatchLoop();
}
