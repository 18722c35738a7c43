#pragma once

#include "library/LibraryEntry.h"

#include <juce_gui_basics/juce_gui_basics.h>
#include <functional>

// The rows of one library table (full mixes or isolated drums) and their
// preview marks. A double-click opens the row through onOpenEntry.
class LibraryTableModel : public juce::TableListBoxModel
{
public:
    explicit LibraryTableModel (std::function<void (const juce::File& projectFolder)> openEntry);

    int getNumRows() override;
    void paintRowBackground (juce::Graphics&, int row, int width, int height, bool selected) override;
    void paintCell (juce::Graphics&, int row, int columnId, int width, int height, bool selected) override;
    void cellClicked (int row, int columnId, const juce::MouseEvent&) override;
    void cellDoubleClicked (int row, int columnId, const juce::MouseEvent&) override;

    juce::Array<LibraryEntry> entries;
    int previewRow = -1;         // the row whose preview shows as playing; -1 none
    bool previewPlaying = false;

    std::function<void (const juce::File& projectFolder)> onOpenEntry;
    // Starts (true) or stops (false) the preview of a row's track.
    std::function<void (const juce::File& projectFolder, const juce::String& title, bool start)> onPreview;

    enum ColumnIds
    {
        previewColumn = 1,
        titleColumn,
        artistColumn,
        bpmColumn,
        keyColumn,
        timeColumn
    };
};
