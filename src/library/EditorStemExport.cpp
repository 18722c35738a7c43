// The File menu's stem exports: the loaded song's four stems or its nine
// drum stems written as WAV files into a new folder inside a folder the user
// picks. The writing is plain code (WavExport); this is the glue.

#include "editor/PluginEditor.h"
#include "library/SongTitles.h"
#include "library/WavExport.h"
#include "platform/PlatformServices.h"

using Services = tamril::platform::PlatformServices;

// The sources, names and folder name are gathered before the chooser opens, so the export is of
// the song loaded at the click, even if another is loaded before a folder is picked. The bit
// depth, by contrast, is read when the writing starts.
void VexlorAudioProcessorEditor::exportStemsToFolder (bool drums)
{
    // Paths go in unfiltered, blank ones too, so their positions stay those of the editor's array;
    // exportStemFiles gets the names as a second list beside them.
    juce::StringArray sources;
    if (drums)
        for (const auto& path : drumPaths)
            sources.add (path);
    else
        for (const auto& path : stemPaths)
            sources.add (path);
    const auto names = tamril::library::stemExportNames (drums);
    const auto folderName = tamril::library::stemExportFolderName (cleanSongTitle (activeSongName), drums);

    Services::ChooserRequest request;
    request.mode = Services::ChooserRequest::Mode::chooseFolder;
    request.title = "Select Destination Folder for Stems Export...";
    request.initialLocation = juce::File::getSpecialLocation (juce::File::userDesktopDirectory);

    juce::Component::SafePointer<VexlorAudioProcessorEditor> safe (this);
    fileChooser.reset();
    fileChooser = Services::get().chooseFiles (request, [safe, sources, names, folderName] (const juce::Array<juce::File>& results)
                                               {
        if (safe == nullptr || results.isEmpty())
            return;
        const auto chosen = results.getFirst();
        if (chosen.getFullPathName().isEmpty() || ! chosen.isDirectory())
            return;

        const auto folder = chosen.getChildFile (folderName);
        // createDirectory also succeeds when the folder is already there, so exporting the same
        // song again to the same place goes into the same folder. It fails when, for instance, a
        // file has that name.
        if (! folder.createDirectory())
        {
            Services::get().showNotice (Services::Icon::warning, "Export Failed",
                                        "Could not create the export folder:\n" + folder.getFullPathName());
            return;
        }
        juce::StringArray notCopied;
        const int written = tamril::library::exportStemFiles (safe->formatManager, sources, names, folder,
                                                              safe->exportBitDepthId, &notCopied);
        // One written stem is enough to get past this: with three of four written, the notice at
        // the end reports 3. With none, notCopied separates a song that has no stems from stems
        // that could not be copied.
        if (written == 0)
        {
            // Nothing to show for the export: never announced as complete.
            Services::get().showNotice (Services::Icon::warning, "Export Failed",
                                        "No stem WAV files could be exported to:\n" + folder.getFullPathName()
                                            + (notCopied.isEmpty() ? juce::String ("\n\nThis song has no stem files.")
                                                                   : "\n\nThese stem files could not be copied:\n" + notCopied.joinIntoString ("\n")));
            return;
        }
        Services::get().showNotice (Services::Icon::info, "Export Complete",
                                    juce::String (written) + " stem WAV files exported to:\n" + folder.getFullPathName()); });
}
