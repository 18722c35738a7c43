#include "app/TamrilStandaloneFilterApp.h"
#include "editor/PluginEditor.h"
#include "lookandfeel/DropAnimationFrames.h"
#include "platform/PlatformServices.h"
#include "platform/Workers.h"

#include <cstdlib>

namespace
{
// The host keeps a processor state under this key; a restored one would
// bypass the session snapshot, so it never survives into a launch.
constexpr const char* kHostStateKey = "filterState";

juce::PropertiesFile::Options hostPropertyOptions()
{
    juce::PropertiesFile::Options options;
    options.applicationName = "TAMRIL";
    options.filenameSuffix = ".settings";
    options.osxLibrarySubFolder = "Application Support";
    options.folderName = "";
    options.commonToAllUsers = false;
    options.ignoreCaseOfKeyNames = false;
    options.doNotSave = false;
    options.millisecondsBeforeSaving = 3000;
    options.storageFormat = juce::PropertiesFile::storeAsXML;
    return options;
}

// The free name beside an unreadable file that it is kept under:
// "TAMRIL (unreadable).settings", then "TAMRIL (unreadable 2).settings"...
juce::File unreadableFileName (const juce::File& file)
{
    for (int n = 1; n < 1000; ++n)
    {
        const auto mark = n == 1 ? juce::String (" (unreadable)") : " (unreadable " + juce::String (n) + ")";
        const auto name = file.getSiblingFile (file.getFileNameWithoutExtension() + mark + file.getFileExtension());
        if (!name.exists())
            return name;
    }
    return file.getSiblingFile (file.getFileNameWithoutExtension() + " (unreadable)" + file.getFileExtension()).getNonexistentSibling();
}
} // namespace

void TamrilStandaloneFilterWindow::closeButtonPressed()
{
    // Only asks; in particular no processor state is written to the property file.
    if (auto* app = juce::JUCEApplicationBase::getInstance())
        app->systemRequestedQuit();
}

void TamrilStandaloneFilterWindow::placeOnScreen()
{
    const auto& displays = juce::Desktop::getInstance().getDisplays();
    if (displays.displays.isEmpty())
        return;

    auto bounds = getBounds();
    constexpr int unset = -100; // the host's own marker for "never stored"
    auto* settings = pluginHolder != nullptr ? pluginHolder->settings.get() : nullptr;
    const int x = settings != nullptr ? settings->getIntValue ("windowX", unset) : unset;
    const int y = settings != nullptr ? settings->getIntValue ("windowY", unset) : unset;

    if (x != unset && y != unset)
    {
        const auto* display = displays.getDisplayForRect (bounds.withPosition (x, y));
        const auto area = display != nullptr ? display->userArea : displays.getPrimaryDisplay()->userArea;
        bounds.setPosition (juce::jlimit (area.getX(), juce::jmax (area.getX(), area.getRight() - bounds.getWidth()), x),
                            juce::jlimit (area.getY(), juce::jmax (area.getY(), area.getBottom() - bounds.getHeight()), y));
    }
    else
    {
        bounds.setCentre (displays.getPrimaryDisplay()->userArea.getCentre());
    }
    setBounds (bounds);
}

TamrilStandaloneFilterApp::TamrilStandaloneFilterApp()
{
    auto options = hostPropertyOptions();
    appProperties.setStorageParameters (options);

    // A property file that exists but cannot be read (broken XML, no read
    // permission) is kept beside it under another name, and the host starts
    // on defaults with a fresh file that it saves as usual. Only when the
    // file cannot be moved aside is nothing written over it, and then nothing
    // is saved at all.
    if (auto* settings = appProperties.getUserSettings(); settings != nullptr && !settings->isValidFile())
    {
        const auto file = settings->getFile();
        appProperties.closeFiles();
        unreadableHostSettings = file;
        const auto keep = unreadableFileName (file);
        const bool keptAside = file.moveFileTo (keep);
        if (keptAside)
            unreadableHostSettingsKeptAs = keep;
        else
            options.doNotSave = true;
        appProperties.setStorageParameters (options);
        // The fresh file is there at once, so the next start reads it even
        // if this one never gets to save.
        if (auto* fresh = appProperties.getUserSettings(); fresh != nullptr && keptAside)
            fresh->save();
    }
}

void TamrilStandaloneFilterApp::tellAboutUnreadableHostSettings()
{
    if (unreadableHostSettings == juce::File())
        return;
    using Services = tamril::platform::PlatformServices;
    const juce::String start = "TAMRIL's audio and window settings could not be read, so it starts with their defaults.";
    if (unreadableHostSettingsKeptAs != juce::File())
        Services::get().showNotice (Services::Icon::warning, "Settings Unreadable",
                                    start + " The unreadable file was kept as:\n" + unreadableHostSettingsKeptAs.getFullPathName());
    else
        Services::get().showNotice (Services::Icon::warning, "Settings Unreadable",
                                    start + " The file could not be moved aside, so it is left as it is and changes to these "
                                            "settings will not be saved:\n" +
                                        unreadableHostSettings.getFullPathName());
}

TamrilStandaloneFilterApp* TamrilStandaloneFilterApp::getCurrent() noexcept
{
    return dynamic_cast<TamrilStandaloneFilterApp*> (juce::JUCEApplicationBase::getInstance());
}

const juce::String TamrilStandaloneFilterApp::getApplicationName()
{
    return "TAMRIL";
}
const juce::String TamrilStandaloneFilterApp::getApplicationVersion()
{
    return "1.0.0";
}
bool TamrilStandaloneFilterApp::moreThanOneInstanceAllowed()
{
    return true;
}
void TamrilStandaloneFilterApp::anotherInstanceStarted (const juce::String&) {}

void TamrilStandaloneFilterApp::removeHostState()
{
    if (auto* settings = appProperties.getUserSettings())
        settings->removeValue (kHostStateKey);
}

std::unique_ptr<juce::StandalonePluginHolder> TamrilStandaloneFilterApp::createPluginHolder()
{
    // The holder reloads the stored processor state while it is being built,
    // so the key has to go first.
    removeHostState();
    return std::make_unique<juce::StandalonePluginHolder> (appProperties.getUserSettings(), false, juce::String(),
                                                           nullptr, juce::Array<juce::StandalonePluginHolder::PluginInOuts>(),
                                                           false);
}

void TamrilStandaloneFilterApp::initialise (const juce::String&)
{
    if (!juce::Desktop::getInstance().getDisplays().displays.isEmpty())
    {
        // The host (processor, audio device) is complete before the window exists.
        auto holder = createPluginHolder();
        mainWindow = std::make_unique<TamrilStandaloneFilterWindow> (
            "TAMRIL",
            juce::LookAndFeel::getDefaultLookAndFeel().findColour (juce::ResizableWindow::backgroundColourId),
            std::move (holder));
        mainWindow->placeOnScreen();
        mainWindow->setVisible (true);
        tellAboutUnreadableHostSettings();
    }
    else
    {
        pluginHolder = createPluginHolder();
    }
}

void TamrilStandaloneFilterApp::shutdown()
{
    removeHostState();
    // Deleting the window stores its position, stops the audio and deletes
    // the editor, then the holder with the processor.
    pluginHolder = nullptr;
    mainWindow = nullptr;
    appProperties.saveIfNeeded();

    // Background jobs drop their results once the editor is gone; let them
    // end before the framework is torn down. A job that cannot end soon (an
    // upload in flight) would crash the process's clean-up, so the process
    // then ends here, with everything that matters already saved.
    DropAnimationFrames::releaseShared();
    if (!tamril::platform::waitForWorkers (3000) && juce::JUCEApplicationBase::isStandaloneApp())
        std::_Exit (0);
}

void TamrilStandaloneFilterApp::systemRequestedQuit()
{
    if (quitRequestPending)
        return;

    juce::AudioProcessor* processor = nullptr;
    if (mainWindow != nullptr)
        processor = mainWindow->getAudioProcessor();
    else if (pluginHolder != nullptr)
        processor = pluginHolder->processor.get();

    quitRequestPending = true;

    // Both actions find the application afresh: the question may be answered
    // after this object is gone.
    std::function<void()> quitAction = []
    {
        if (auto* app = getCurrent())
            app->carryOutQuit();
    };
    std::function<void()> cancelAction = []
    {
        if (auto* app = getCurrent())
            app->quitRequestPending = false;
    };

    auto* editor = processor != nullptr ? dynamic_cast<VexlorAudioProcessorEditor*> (processor->getActiveEditor()) : nullptr;

    if (editor != nullptr && editor->appState == 4 && editor->hasUnsavedEdits)
    {
        editor->confirmQuitSession (quitAction, cancelAction);
        return;
    }

    quitAction();
}

void TamrilStandaloneFilterApp::carryOutQuit()
{
    quitRequestPending = false;
    removeHostState();

    auto* modalManager = juce::ModalComponentManager::getInstance();
    const int numModal = modalManager->getNumModalComponents();
    if (numModal == 0)
    {
        stopMessageLoop();
        return;
    }

    // Index 0 is the newest modal component; dismiss them all, newest first,
    // and give their dismissal a moment to run before the loop ends.
    juce::Array<juce::Component::SafePointer<juce::Component>> modals;
    for (int i = 0; i < numModal; ++i)
        modals.add (modalManager->getModalComponent (i));
    for (auto& m : modals)
        if (m != nullptr)
            m->exitModalState (0);

    juce::Timer::callAfterDelay (100, []
                                 {
                                     if (auto* app = getCurrent())
                                         app->stopMessageLoop(); });
}

void TamrilStandaloneFilterApp::stopMessageLoop()
{
    juce::MessageManager::getInstance()->stopDispatchLoop();
}
