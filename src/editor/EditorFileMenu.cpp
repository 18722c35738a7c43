// The File menu of the header: FileMenuModel decides its items and enabled
// states; this file builds the popup and carries out the choice.

#include "editor/PluginEditor.h"
#include "editor/AppState.h"
#include "editor/FileMenuModel.h"
#include "editor/MainWindowLooks.h"
#include "library/LibraryTableModel.h"
#include "library/RecentTracks.h"

namespace
{
using Model = tamril::editor::FileMenuModel;
using Services = tamril::platform::PlatformServices;

// Walks the model's item tree depth first, calling itself for each submenu, so the popup keeps the
// model's order at every level. The look-and-feel is held by pointer, not copied, and has to
// outlive every menu built here.
void addItems (juce::PopupMenu& menu, const std::vector<Model::Item>& items, juce::LookAndFeel& lf)
{
    for (const auto& item : items)
    {
        if (item.isSeparator())
        {
            menu.addSeparator();
        }
        else if (item.isSubMenu())
        {
            juce::PopupMenu sub;
            // A submenu is a popup of its own, so it gets the look itself. The look and the
            // children go in before addSubMenu, which takes the menu by value; later changes to
            // sub would not show.
            sub.setLookAndFeel (&lf);
            addItems (sub, item.children, lf);
            menu.addSubMenu (item.text, sub, item.enabled);
        }
        else
        {
            juce::PopupMenu::Item entry (item.text);
            // This number comes back to handleFileMenuResult when the item is chosen. It must not
            // be 0, which JUCE reports for a menu dismissed without a choice.
            entry.itemID = item.id;
            entry.isEnabled = item.enabled;
            entry.shortcutKeyDescription = {};
            menu.addItem (std::move (entry));
        }
    }
}

// A null model yields an empty list. Empty and relative paths are skipped, because juce::File
// expects an absolute one; row order and duplicates are kept.
juce::Array<juce::File> rowFolders (const LibraryTableModel* model)
{
    juce::Array<juce::File> folders;
    if (model != nullptr)
        for (const auto& entry : model->entries)
            if (juce::File::isAbsolutePath (entry.folderPath))
                folders.add (juce::File (entry.folderPath));
    return folders;
}
} // namespace

juce::Array<juce::File> VexlorAudioProcessorEditor::recentMenuFolders() const
{
    juce::Array<juce::File> listed;
    for (const auto& track : tamril::library::readRecentTracks())
        listed.add (track.projectFolder);
    return Model::recentFolders (listed, rowFolders (fullMixesModel.get()), rowFolders (isolatedDrumsModel.get()));
}

// The IDs of the recent entries are offsets into recentFolders, so the same list in the same order
// must reach handleFileMenuResult.
juce::PopupMenu VexlorAudioProcessorEditor::buildFileMenu (const juce::Array<juce::File>& recentFolders)
{
    Model::Facts facts;
    facts.appState = appState;
    facts.fileLoaded = loadedFilePath.isNotEmpty();
    facts.projectFolderExists = projectFolder.exists();
    // One non-empty path is enough; the files themselves are not checked on disk.
    facts.hasStemPaths = std::any_of (stemPaths.begin(), stemPaths.end(), [] (const auto& s)
                                      { return s.isNotEmpty(); });
    facts.hasDrumPaths = std::any_of (drumPaths.begin(), drumPaths.end(), [] (const auto& s)
                                      { return s.isNotEmpty(); });
    facts.standalone = isStandalone();

    juce::PopupMenu menu;
    menu.setLookAndFeel (&looks->menuLF);
    addItems (menu, Model::build (facts, recentFolders), looks->menuLF);
    return menu;
}

void VexlorAudioProcessorEditor::showFileMenu()
{
    if (notificationsFlyout.isVisible())
        notificationsFlyout.setVisible (false);

    // The callback keeps its own copy of this list, so a choice still maps to the folder that was
    // shown even if the recent tracks change while the menu is open.
    const auto recent = recentMenuFolders();
    // The menu returns at once and answers later, when the editor may already be gone; the safe
    // pointer is then null.
    juce::Component::SafePointer<VexlorAudioProcessorEditor> safe (this);
    buildFileMenu (recent).showMenuAsync (juce::PopupMenu::Options().withTargetComponent (&fileMenuButton),
                                          [safe, recent] (int itemId)
                                          {
                                              if (safe != nullptr)
                                                  safe->handleFileMenuResult (itemId, recent);
                                          });
}

void VexlorAudioProcessorEditor::handleFileMenuResult (int itemId, const juce::Array<juce::File>& recentFolders)
{
    juce::Component::SafePointer<VexlorAudioProcessorEditor> safe (this);
    switch (itemId)
    {
        case Model::newSession:
            confirmLeaveCurrentSession ([safe]
                                        { if (safe != nullptr) safe->clearCurrentSession(); });
            return;
        case Model::importAudio:
            confirmLeaveCurrentSession ([safe]
                                        { if (safe != nullptr) safe->openFileBrowser(); });
            return;
        case Model::save:
            saveEditsToLibrary();
            return;
        case Model::revealFolder:
            // The folder may have gone since the menu opened.
            if (projectFolder.exists())
            {
                Services::get().revealToUser (projectFolder);
            }
            else
            {
                setupLibraryFolder();
                Services::get().revealToUser (libraryFolder);
            }
            return;
        case Model::resetAll:
            // Checked again at the moment of choice, since state and folder may have changed while
            // the menu was open.
            if (appState == AppState::results && projectFolder.exists())
                resetAllSessionChanges();
            return;
        case Model::exportStems:
            exportStemsToFolder (false);
            return;
        case Model::exportDrumStems:
            exportStemsToFolder (true);
            return;
        case Model::exportDrumKit:
            // triggerClick posts a message, so the button's own click handling runs after this
            // method has returned, and a disabled button ignores it.
            samplesDownloadButton.triggerClick();
            return;
        case Model::exportDrumMidi:
            drumEditor.downloadButton.triggerClick();
            return;
        case Model::exportPatternMidi:
            patternDownloadButton.triggerClick();
            return;
        case Model::quit:
            // There is no application object when a host runs the editor as a plugin, so the
            // pointer can be null.
            if (auto* app = juce::JUCEApplicationBase::getInstance())
                app->systemRequestedQuit();
            return;
        default:
            break;
    }

    // With three recent folders, firstRecent + 2 gives index 2, the last one, while firstRecent +
    // 3 fails the range check and does nothing.
    const int index = itemId - Model::firstRecent;
    if (itemId != Model::noRecentTracks && juce::isPositiveAndBelow (index, recentFolders.size()))
    {
        // Copied because the callback may run after recentFolders, a reference, has gone.
        const auto folder = recentFolders[index];
        confirmLeaveCurrentSession ([safe, folder]
                                    { if (safe != nullptr) safe->loadProjectFromFolder (folder); });
    }
}
