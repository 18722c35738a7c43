// The editor's library operations: the library folder, its tables and scan.

#include "platform/Workers.h"
#include "editor/PluginEditor.h"
#include "app/PluginProcessor.h"
#include "editor/EditorLooks.h"
#include "library/LibraryTableModel.h"

namespace
{
// The rows of one category folder: project folders two levels below it
// that hold an analysis file.
juce::Array<LibraryEntry> collectEntries (const juce::File& categoryFolder, const std::shared_ptr<std::atomic<int>>& generation, int myGeneration)
{
    juce::Array<LibraryEntry> rows;
    for (const auto& song : juce::RangedDirectoryIterator (categoryFolder, false, "*", juce::File::findDirectories))
    {
        if (generation->load() != myGeneration)
            return {};
        for (const auto& project : juce::RangedDirectoryIterator (song.getFile(), false, "*", juce::File::findDirectories))
        {
            const auto analysis = project.getFile().getChildFile ("analysis_data.json");
            if (! analysis.existsAsFile())
                continue;
            const auto json = juce::JSON::parse (analysis.loadFileAsString());
            LibraryEntry e;
            e.number = rows.size() + 1;
            e.title = song.getFile().getFileName();
            e.folderPath = project.getFile().getFullPathName();
            if (auto* obj = json.getDynamicObject())
            {
                const auto bpm = obj->hasProperty ("library_bpm") ? obj->getProperty ("library_bpm") : obj->getProperty ("bpm");
                if (! bpm.isVoid())
                    e.bpm = juce::String ((double) bpm, 1);
                e.key = obj->getProperty ("key").toString();
                e.time = obj->getProperty ("time").toString();
                e.artist = obj->getProperty ("artist").toString();
                e.album = obj->getProperty ("album").toString();
            }
            rows.add (e);
        }
    }
    return rows;
}
} // namespace

void VexlorAudioProcessorEditor::setupLibraryFolder()
{
    libraryFolder = VexlorAudioProcessor::resolveLibraryFolder();
    // A folder that cannot be created (read-only music folder) leaves the
    // library empty; the program still starts.
    libraryFolder.createDirectory();
    for (auto* sub : { "Full_Mixes", "Isolated_Drums", "Metronome" })
        libraryFolder.getChildFile (sub).createDirectory();
}

void VexlorAudioProcessorEditor::setupLibraryTable (juce::TableListBox& table, LibraryTableModel& model)
{
    table.setModel (&model);
    auto& header = table.getHeader();
    header.addColumn ("#", LibraryTableModel::previewColumn, 36, 30, 50, juce::TableHeaderComponent::notSortable);
    header.addColumn ("TITLE", LibraryTableModel::titleColumn, 180, 80, 600);
    header.addColumn ("ARTIST", LibraryTableModel::artistColumn, 110, 60, 400);
    header.addColumn ("BPM", LibraryTableModel::bpmColumn, 60, 40, 90);
    header.addColumn ("KEY", LibraryTableModel::keyColumn, 50, 40, 90);
    header.addColumn ("TIME", LibraryTableModel::timeColumn, 60, 40, 90);
    table.setRowHeight (24);
    table.setColour (juce::ListBox::backgroundColourId, juce::Colour (0xff07090d));
    table.getVerticalScrollBar().setLookAndFeel (&looks->libraryScrollbarLF);
    table.getHorizontalScrollBar().setLookAndFeel (&looks->libraryScrollbarLF);
}

void VexlorAudioProcessorEditor::scanLibrary (bool)
{
    // Rows already shown stay while the worker looks again; a newer scan or
    // the editor's end drops this one's result.
    fullMixesTable.updateContent();
    isolatedDrumsTable.updateContent();

    const int generation = libraryScanGeneration->fetch_add (1) + 1;
    auto generationCell = libraryScanGeneration;
    const auto folder = libraryFolder;
    juce::Component::SafePointer<VexlorAudioProcessorEditor> safe (this);

    tamril::platform::launchWorker ([safe, generationCell, generation, folder]
    {
        auto fullMixes = collectEntries (folder.getChildFile ("Full_Mixes"), generationCell, generation);
        auto isolated = collectEntries (folder.getChildFile ("Isolated_Drums"), generationCell, generation);
        if (generationCell->load() != generation)
            return;

        juce::MessageManager::callAsync ([safe, generationCell, generation, fullMixes, isolated]
        {
            if (safe == nullptr || generationCell->load() != generation)
                return;
            safe->fullMixesModel->entries = fullMixes;
            safe->isolatedDrumsModel->entries = isolated;
            safe->fullMixesTable.updateContent();
            safe->isolatedDrumsTable.updateContent();
            safe->fullMixesTable.repaint();
            safe->isolatedDrumsTable.repaint();
        });
    });
}

void VexlorAudioProcessorEditor::showLibraryMenu()
{
    // The Library menu's entries arrive with the library code.
}

juce::String VexlorAudioProcessorEditor::cleanSongTitle (const juce::String& name)
{
    // An audio extension goes; a dot elsewhere in a name stays.
    auto title = name.trim();
    const auto ext = title.fromLastOccurrenceOf (".", false, false).toLowerCase();
    if (juce::StringArray { "wav", "mp3", "aiff", "aif", "flac", "m4a", "ogg", "aac", "wma" }.contains (ext))
        title = title.upToLastOccurrenceOf (".", false, false);

    // Bracketed parts ("(Official Video)", "[Remaster]", "{id}").
    for (auto brackets : { std::make_pair ('(', ')'), std::make_pair ('[', ']'), std::make_pair ('{', '}') })
    {
        for (;;)
        {
            const int open = title.indexOfChar (brackets.first);
            const int close = open < 0 ? -1 : title.indexOfChar (open, brackets.second);
            if (close < 0)
                break;
            title = title.substring (0, open) + " " + title.substring (close + 1);
        }
    }

    title = title.replaceCharacter ('_', ' ');

    // Whole-song markers and id tokens (hexadecimal runs of 8 or more with a
    // digit, as the service puts in front of a song name).
    juce::StringArray words;
    words.addTokens (title, " ", {});
    juce::StringArray kept;
    for (int i = 0; i < words.size(); ++i)
    {
        const auto w = words[i];
        if (w.isEmpty())
            continue;
        if (w.equalsIgnoreCase ("whole") && words[i + 1].equalsIgnoreCase ("song"))
        {
            ++i;
            continue;
        }
        if (w.equalsIgnoreCase ("wholesong") || w.equalsIgnoreCase ("whole-song"))
            continue;
        if (w.length() >= 8 && w.containsOnly ("0123456789abcdefABCDEF-") && w.containsAnyOf ("0123456789"))
            continue;
        kept.add (w);
    }
    title = kept.joinIntoString (" ").trimCharactersAtEnd (" -").trimCharactersAtStart (" -");
    return title.isNotEmpty() ? title : name.trim();
}
