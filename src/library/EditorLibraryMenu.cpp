// The Library menu: rescanning, revealing the library and its folders,
// moving it or restoring its default place, the custom metronome clicks and
// the storage count. The conversion and the count are plain code
// (MetronomeClickImport, LibraryStorage); this is the glue to the editor.

#include "app/PluginProcessor.h"
#include "editor/MainWindowLooks.h"
#include "editor/PluginEditor.h"
#include "library/LibraryFolder.h"
#include "library/LibraryStorage.h"
#include "library/MetronomeClickImport.h"
#include "platform/PlatformServices.h"
#include "platform/Workers.h"

using Services = tamril::platform::PlatformServices;

namespace
{
using Editor = VexlorAudioProcessorEditor;
using SafeEditor = juce::Component::SafePointer<Editor>;

// The menu hands these ids back and handleLibraryMenuResult switches on them. An id must be unique
// across the submenus too, since their choices come back through the same callback. None may be 0:
// JUCE reports that when the menu is dismissed without a choice.
enum LibraryMenuIds
{
    rescanLibraryId = 1,
    openLibraryId = 2,
    changeLibraryFolderId = 3,
    resetLibraryFolderId = 4,
    storageSizeId = 5,
    openFullMixesId = 10,
    openIsolatedDrumsId = 11,
    openMetronomeId = 12,
    highClickId = 20,
    lowClickId = 21
};

// Creating the folder first means that one deleted in the meantime can still be shown; if it
// exists, createDirectory changes nothing.
void revealSubfolder (Editor& e, const char* name)
{
    const auto folder = e.libraryFolder.getChildFile (name);
    folder.createDirectory();
    Services::get().revealToUser (folder);
}

// Goes back to the default place by removing the recorded path files, then setting up the library
// again. The menu handler has already run setupLibraryFolder, but with those files still there, so
// the call here is needed as well. It must come before the scan and the notice, which reads the
// new libraryFolder.
void restoreDefaultLibraryFolder (Editor& e)
{
    const auto dataFolder = VexlorAudioProcessor::getCustomLibraryConfigFile().getParentDirectory();
    for (auto* name : {"TAMRIL_LibraryPath.txt", "Vexlor_LibraryPath.txt"})
    {
        const auto f = dataFolder.getChildFile (name);
        if (f.existsAsFile())
            f.deleteFile();
    }
    e.setupLibraryFolder();
    e.scanLibrary (false);
    e.audioProcessor.loadMetronomeFiles (0.0);
    Services::get().showNotice (Services::Icon::info, "Default Folder Restored",
                                "TAMRIL Library reset to default path:\n" + e.libraryFolder.getFullPathName());
}

// Puts the chosen file in the high or the low slot. The target names are fixed, so a successful
// import takes the place of the earlier click, and the user's own file name appears in the notice
// alone.
void installMetronomeClick (Editor& e, const juce::File& chosen, bool high)
{
    using tamril::library::ClickImportResult;
    if (!tamril::library::isSupportedClickFile (chosen))
    {
        Services::get().showNotice (Services::Icon::warning, "Unsupported Audio File",
                                    "Please choose a WAV, AIFF, MP3, or FLAC file for the metronome click.");
        return;
    }

    // The file chooser may have stood open for a long time and the library folder could have been
    // removed meanwhile, so it is set up again before the target path is built from it.
    e.setupLibraryFolder();
    const auto folder = e.libraryFolder.getChildFile (tamril::library::kMetronomeFolder);
    folder.createDirectory();
    const auto target = folder.getChildFile (high ? tamril::library::kHighClickFile : tamril::library::kLowClickFile);

    switch (tamril::library::importMetronomeClick (e.formatManager, chosen, target, e.exportBitDepthId))
    {
        case ClickImportResult::updated:
            e.audioProcessor.loadMetronomeFiles (0.0);
            Services::get().showNotice (Services::Icon::info, "Metronome Updated",
                                        juce::String (high ? "High Click (Beat 1)" : "Low Click (Beats 2-4)") + " updated successfully from:\n" + chosen.getFileName());
            break;
        case ClickImportResult::unsupportedType:
            Services::get().showNotice (Services::Icon::warning, "Unsupported Audio File",
                                        "Please choose a WAV, AIFF, MP3, or FLAC file for the metronome click.");
            break;
        case ClickImportResult::unreadable:
            Services::get().showNotice (Services::Icon::warning, "Read Error", "Could not read the selected audio file.");
            break;
        case ClickImportResult::notWritten:
            // The old click stays and plays on.
            break;
    }
}
} // namespace

// Built afresh for each opening, so the state of the items is current. addSubMenu takes a copy, so
// a submenu must be filled and given its look before it is added.
juce::PopupMenu VexlorAudioProcessorEditor::buildLibraryMenu()
{
    juce::PopupMenu subfolders;
    subfolders.setLookAndFeel (&looks->menuLF);
    subfolders.addItem (openFullMixesId, "Full Mixes");
    subfolders.addItem (openIsolatedDrumsId, "Isolated Drums");
    subfolders.addItem (openMetronomeId, "Metronome Sounds");

    juce::PopupMenu clicks;
    clicks.setLookAndFeel (&looks->menuLF);
    clicks.addItem (highClickId, "High Click (Beat 1)...");
    clicks.addItem (lowClickId, "Low Click (Beats 2-4)...");

    juce::PopupMenu menu;
    menu.setLookAndFeel (&looks->menuLF);
    menu.addItem (rescanLibraryId, "Rescan Local Library");
    menu.addItem (openLibraryId, "Open Library in Finder");
    menu.addSubMenu ("Open Subfolders", subfolders);
    menu.addSeparator();
    menu.addItem (changeLibraryFolderId, "Change Library Folder...");
    // Greyed out while no custom path file exists, as there is then nothing to reset.
    menu.addItem (resetLibraryFolderId, "Reset to Default Folder", VexlorAudioProcessor::getCustomLibraryConfigFile().existsAsFile());
    menu.addSeparator();
    menu.addSubMenu ("Load Custom Metronome Click", clicks);
    menu.addItem (storageSizeId, "Show Library Storage Size");
    return menu;
}

void VexlorAudioProcessorEditor::showLibraryMenu()
{
    if (appState == AppState::analysing)
        return;
    if (notificationsFlyout.isVisible())
        notificationsFlyout.setVisible (false);

    // The menu is asynchronous: this method returns while it is still open, and the editor may be
    // closed before a choice is made. The safe pointer turns null then, where a captured this
    // would dangle.
    SafeEditor safe (this);
    buildLibraryMenu().showMenuAsync (juce::PopupMenu::Options().withTargetComponent (&libraryMenuButton),
                                      [safe] (int itemId)
                                      {
                                          if (safe != nullptr)
                                              safe->handleLibraryMenuResult (itemId);
                                      });
}

// A dismissed menu arrives here too, as id 0: the folder setup still runs and the switch falls to
// its default.
void VexlorAudioProcessorEditor::handleLibraryMenuResult (int itemId)
{
    // Whatever was chosen, the library and its category folders exist after.
    setupLibraryFolder();

    switch (itemId)
    {
        case rescanLibraryId:
            scanLibrary (true);
            break;
        case openLibraryId:
            Services::get().revealToUser (libraryFolder);
            break;
        case openFullMixesId:
            revealSubfolder (*this, tamril::library::kFullMixesFolder);
            break;
        case openIsolatedDrumsId:
            revealSubfolder (*this, tamril::library::kIsolatedDrumsFolder);
            break;
        case openMetronomeId:
            revealSubfolder (*this, tamril::library::kMetronomeFolder);
            break;
        case changeLibraryFolderId:
            changeLibraryFolder();
            break;
        case resetLibraryFolderId:
            restoreDefaultLibraryFolder (*this);
            break;
        case highClickId:
            loadCustomMetronomeClick (true);
            break;
        case lowClickId:
            loadCustomMetronomeClick (false);
            break;
        case storageSizeId:
            setupLibraryFolder();
            showLibraryStorageSize();
            break;
        default:
            break;
    }
}

// Opens the chooser and returns; the work goes on in the callback. The flag is captured by value,
// so the callback still knows which click was asked for.
void VexlorAudioProcessorEditor::loadCustomMetronomeClick (bool high)
{
    Services::ChooserRequest request;
    request.mode = Services::ChooserRequest::Mode::openFile;
    request.title = high ? "Select Custom Metronome High Click (Beat 1) WAV..."
                         : "Select Custom Metronome Low Click (Beats 2-4) WAV...";

    SafeEditor safe (this);
    // Destroys the old chooser before the next is made; assignment alone would create the new one
    // while the old still lived. The stem export uses the same member, so opening either drops the
    // other.
    fileChooser.reset();
    fileChooser = Services::get().chooseFiles (request, [safe, high] (const juce::Array<juce::File>& results)
                                               {
        if (safe == nullptr || results.isEmpty())
            return;
        const auto chosen = results.getFirst();
        if (chosen.getFullPathName().isEmpty() || ! chosen.existsAsFile())
            return;
        installMetronomeClick (*safe, chosen, high); });
}

// Counts on a worker so that a large library does not hold up the window, then posts the finished
// text to the message thread, where the notice is shown.
void VexlorAudioProcessorEditor::showLibraryStorageSize()
{
    // A copy, because the worker must not read the editor's member: the message thread may change
    // it, or delete the editor, during the count.
    const auto folder = libraryFolder;
    SafeEditor safe (this);
    tamril::platform::launchWorker ([safe, folder]
                                    {
        const auto text = tamril::library::describeLibraryStorage (folder, tamril::library::measureLibraryStorage (folder));
        // A count that finishes after the window has closed has no one to
        // tell.
        juce::MessageManager::callAsync ([safe, text]
                                         {
                                             if (safe != nullptr)
                                                 Services::get().showNotice (Services::Icon::info, "TAMRIL Library Storage", text);
                                         }); });
}
