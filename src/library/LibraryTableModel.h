#pragma once

#include "library/LibraryEntry.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>
#include <memory>
#include <vector>

// The rows of one library table (full mixes or isolated drums): it paints
// every cell, sorts by a clicked column header, opens a song on a
// double-click and carries the preview mark, the row being auditioned. The
// editor owns the table and this model and routes the clicks on a row's
// preview icon (a mouse listener sees them before any cell would).
class LibraryTableModel : public juce::TableListBoxModel
{
public:
    enum ColumnIds
    {
        numberColumn = 1,
        titleColumn,
        previewColumn,
        bpmColumn,
        timeColumn,
        artistColumn,
        albumColumn
    };

    // One column of both tables, in display order.
    struct Column
    {
        int id;
        const char* title;
        int width, minimum, maximum;
        bool sortable;
    };
    static const std::vector<Column>& columns();

    // The preview icon's hit strip: the rightmost pixels of the "Song Name"
    // column.
    static constexpr int previewIconHitWidth = 28;
    static constexpr int rowHeight = 30;

    explicit LibraryTableModel (std::function<void (juce::File)> openEntry);
    ~LibraryTableModel() override;

    int getNumRows() override;
    void paintRowBackground (juce::Graphics&, int row, int width, int height, bool selected) override;
    void paintCell (juce::Graphics&, int row, int columnId, int width, int height, bool selected) override;
    void cellClicked (int row, int columnId, const juce::MouseEvent&) override;
    void cellDoubleClicked (int row, int columnId, const juce::MouseEvent&) override;
    void sortOrderChanged (int newSortColumnId, bool isForwards) override;
    void selectedRowsChanged (int lastRowSelected) override;

    // Orders rows by a column (stable: equal rows keep their order); the
    // whole order, including where texts without a value go, is reversed
    // for backwards. Column 3 (the waveform) and unknown ids change nothing.
    static void sortEntries (std::vector<LibraryEntry>& rows, int columnId, bool forwards);

    // The row whose project folder is this path (ignoring case), or -1.
    int findRowOfFolder (const juce::String& folderPath) const;

    // Replaces every row with a scan's delivery, which comes in scan order,
    // put in the order the table's header shows (if it shows a sort).
    void replaceEntries (std::vector<LibraryEntry> rows);

    std::vector<LibraryEntry> entries;
    std::function<void (juce::File)> onOpenEntry;
    // Starts (play true) or stops (play false, empty folder and title) the
    // preview of a row's song.
    std::function<void (juce::File folder, juce::String title, bool play)> onPreview;
    std::unique_ptr<juce::Drawable> playIcon;
    std::unique_ptr<juce::Drawable> pauseIcon;
    int previewRow = -1;         // index into entries of the previewed row; -1 none
    bool previewPlaying = false; // a library preview runs (set in both models together)
    juce::TableListBox* table = nullptr;

private:
    void paintSongNameCell (juce::Graphics&, int row, int width, int height, bool selected);
    void paintWaveformCell (juce::Graphics&, int row, int width, int height);

    // Set while a sort puts the selection back on its song, so that moving
    // the selection to the song's new index is not taken for the user
    // choosing another row.
    bool restoringSelection = false;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (LibraryTableModel)
};
