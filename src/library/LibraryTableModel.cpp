/*
 * Feeds one table from the entries vector, where a row number is simply an index into that vector.
 * Painting reads the entry at the row, while a rescan or a click on a header reorders the vector
 * itself. The preview mark and the table's selection are row numbers too, so a header sort has to
 * look both up again by folder path. The table pointer and the callbacks may be unset, and are
 * tested before use.
 */
#include "library/LibraryTableModel.h"
#include "library/LibrarySortKeys.h"
#include "lookandfeel/EmbeddedAssets.h"

#include <algorithm>

namespace
{
constexpr const char* kPlayIconSvg =
    R"(<svg xmlns="http://www.w3.org/2000/svg" viewBox="0 0 24 24" fill="none" stroke="#FFFFFF" stroke-width="2" stroke-linecap="round" stroke-linejoin="round">)"
    R"(<circle cx="12" cy="12" r="10"/>)"
    R"(<path d="M9 9.003a1 1 0 0 1 1.517-.859l4.997 2.997a1 1 0 0 1 0 1.718l-4.997 2.997A1 1 0 0 1 9 14.996z"/></svg>)";

constexpr const char* kPauseIconSvg =
    R"(<svg xmlns="http://www.w3.org/2000/svg" viewBox="0 0 24 24" fill="none" stroke="#FFFFFF" stroke-width="2" stroke-linecap="round" stroke-linejoin="round">)"
    R"(<circle cx="12" cy="12" r="10"/><line x1="10" y1="9" x2="10" y2="15"/><line x1="14" y1="9" x2="14" y2="15"/></svg>)";

const juce::Colour kTextColour{0xccffffff};
const juce::Colour kSelectedTextColour{0xffffffff};
const juce::Colour kPlaceholderFill{0x33808080};

// A column without a comparison gives 0, which the stable sort takes as equal and so leaves the
// rows in place.
int compareByColumn (const LibraryEntry& a, const LibraryEntry& b, int columnId)
{
    using namespace tamril::library;
    switch (columnId)
    {
        case LibraryTableModel::numberColumn:
            return compareRowNumbers (a.number, b.number);
        case LibraryTableModel::titleColumn:
            return compareNaturalText (a.title, b.title);
        case LibraryTableModel::bpmColumn:
            return compareBpmTexts (a.bpm, b.bpm);
        case LibraryTableModel::timeColumn:
            return compareDurationTexts (a.time, b.time);
        case LibraryTableModel::artistColumn:
            return compareNaturalText (a.artist, b.artist);
        case LibraryTableModel::albumColumn:
            return compareNaturalText (a.album, b.album);
        default:
            break;
    }
    return 0;
}

bool isSortableColumn (int columnId)
{
    // The range test relies on the ids running without a gap from numberColumn to albumColumn.
    return columnId >= LibraryTableModel::numberColumn && columnId <= LibraryTableModel::albumColumn && columnId != LibraryTableModel::previewColumn;
}

// The shape a selected or previewed row shows when an icon drawable is
// missing, in a 13 x 13 box.
void paintFallbackIcon (juce::Graphics& g, juce::Rectangle<float> box, bool pause)
{
    g.setColour (juce::Colours::white);
    if (pause)
    {
        g.fillRect (box.getX() + 1.5f, box.getY() + 1.5f, 4.0f, 10.0f);
        g.fillRect (box.getX() + 7.5f, box.getY() + 1.5f, 4.0f, 10.0f);
        return;
    }
    juce::Path triangle;
    triangle.addTriangle (box.getX() + 2.0f, box.getY() + 1.0f, box.getX() + 12.0f, box.getY() + 6.5f,
                          box.getX() + 2.0f, box.getY() + 12.0f);
    g.fillPath (triangle);
}
} // namespace

const std::vector<LibraryTableModel::Column>& LibraryTableModel::columns()
{
    // Built on the first call and shared by all models, so the returned reference stays valid.
    static const std::vector<Column> kColumns{
        {numberColumn, "#", 30, 30, 40, true},
        {titleColumn, "Song Name", 150, 100, 300, true},
        {previewColumn, "Preview", 120, 80, 200, false},
        {bpmColumn, "BPM", 80, 60, 120, true},
        {timeColumn, "Time", 60, 40, 100, true},
        {artistColumn, "Artist", 100, 60, 200, true},
        {albumColumn, "Album", 100, 60, 200, true},
    };
    return kColumns;
}

LibraryTableModel::LibraryTableModel (std::function<void (juce::File)> openEntry)
    : onOpenEntry (std::move (openEntry))
{
    previewRow = -1;
    previewPlaying = false;
    // The painting code tests both icons for null before it draws them.
    playIcon = EmbeddedAssets::createDrawableFromSvgString (kPlayIconSvg);
    pauseIcon = EmbeddedAssets::createDrawableFromSvgString (kPauseIconSvg);
}

LibraryTableModel::~LibraryTableModel() = default;

int LibraryTableModel::getNumRows()
{
    return (int)entries.size();
}

void LibraryTableModel::paintRowBackground (juce::Graphics& g, int row, int, int, bool selected)
{
    if (selected)
        g.fillAll (juce::Colour (0x4045a29e));
    else
        g.fillAll (row % 2 != 0 ? juce::Colour (0x33000000) : juce::Colour (0x09ffffff));
}

void LibraryTableModel::paintCell (juce::Graphics& g, int row, int columnId, int width, int height, bool selected)
{
    // JUCE may ask for a row past the last one. The two cell painters called below index entries
    // without a test of their own, so this one has to come first.
    if (!juce::isPositiveAndBelow (row, (int)entries.size()))
        return;

    if (columnId == titleColumn)
    {
        paintSongNameCell (g, row, width, height, selected);
        return;
    }
    if (columnId == previewColumn)
    {
        paintWaveformCell (g, row, width, height);
        return;
    }

    const auto& e = entries[(size_t)row];
    juce::String text;
    switch (columnId)
    {
        case numberColumn:
            text = e.number;
            break;
        case bpmColumn:
            text = e.bpm;
            break;
        case timeColumn:
            text = e.time;
            break;
        case artistColumn:
            text = e.artist;
            break;
        case albumColumn:
            text = e.album;
            break;
        default:
            return;
    }
    g.setColour (selected ? kSelectedTextColour : kTextColour);
    g.setFont (juce::FontOptions (13.0f));
    // Six pixels stay free on each side, and a text too long for the rest ends in an ellipsis.
    g.drawText (text, 6, 0, width - 12, height, juce::Justification::centredLeft, true);
}

void LibraryTableModel::paintSongNameCell (juce::Graphics& g, int row, int w, int h, bool selected)
{
    const auto& e = entries[(size_t)row];

    // From the left: margin, square cover, gap, title, then the icon slot
    // ending 6 pixels before the right edge.
    const int t = juce::jmax (0, juce::jmin (w - 12, h));
    const int r = juce::jmax (0, w - 12 - t);
    const int gap = juce::jmin (r, 6);
    const int i = juce::jmin (r - gap, 18);
    const juce::Rectangle<int> coverArea (6, 0, t, h);
    const juce::Rectangle<int> titleArea (6 + t + gap, 0, r - gap - i, h);
    const juce::Rectangle<int> iconArea (w - 6 - i, 0, i, h);

    auto textColour = selected ? kSelectedTextColour : kTextColour;
    auto font = juce::Font (juce::FontOptions (13.0f));
    if (e.cover.isValid())
    {
        // The cover is scaled until it fills the area, so a picture that is not square hangs over
        // and must be clipped. The saved state lifts the clip at the end of the block, before the
        // icon and title are drawn.
        const juce::Graphics::ScopedSaveState saved (g);
        g.reduceClipRegion (coverArea);
        g.drawImageWithin (e.cover, coverArea.getX(), coverArea.getY(), coverArea.getWidth(), coverArea.getHeight(),
                           juce::RectanglePlacement::fillDestination | juce::RectanglePlacement::centred);
    }
    else
    {
        g.setColour (kPlaceholderFill);
        g.fillRect (coverArea);
        g.setColour (juce::Colour (0x99808080));
        g.drawRect (coverArea, 1);
        // The title at the end of the method takes this font and colour as well, so a row without
        // a cover has a bold, dimmer title, selected or not.
        font = juce::Font (juce::FontOptions (13.0f, juce::Font::bold));
        textColour = juce::Colour (0xa6ffffff);
        g.setColour (textColour);
        g.setFont (font);
        g.drawText ("?", coverArea, juce::Justification::centred, false);
    }

    // previewRow counts only while a preview runs; the index alone does not make a row previewed.
    const bool previewed = previewPlaying && row == previewRow;
    if (!iconArea.isEmpty())
    {
        // A previewed row shows the pause icon even when another row is selected; a row that is
        // only selected shows the play icon.
        if (selected || previewed)
        {
            const auto box = iconArea.toFloat().withSizeKeepingCentre (13.0f, 13.0f);
            if (auto* icon = previewed ? pauseIcon.get() : playIcon.get())
                icon->drawWithin (g, box, juce::RectanglePlacement::centred, 1.0f);
            else
                paintFallbackIcon (g, box, previewed);
        }
        else if (playIcon != nullptr)
        {
            // Other rows carry a smaller, faint play icon. It has no fallback shape, so without
            // the drawable the slot stays blank.
            playIcon->drawWithin (g, iconArea.toFloat().withSizeKeepingCentre (11.0f, 11.0f),
                                  juce::RectanglePlacement::centred, 0.45f);
        }
    }

    g.setColour (textColour);
    g.setFont (font);
    g.drawText (e.title, titleArea, juce::Justification::centredLeft, true);
}

void LibraryTableModel::paintWaveformCell (juce::Graphics& g, int row, int w, int h)
{
    const auto& e = entries[(size_t)row];
    // Two pixels stay free on each side, so a cell 4 pixels wide or high, or less, leaves nothing
    // to paint.
    const juce::Rectangle<int> box (2, 2, w - 4, h - 4);
    if (box.isEmpty())
        return;
    g.setColour (juce::Colours::black);
    g.fillRect (box);
    if (e.waveform.isValid())
    {
        // The whole waveform image is stretched to the box, whatever its proportions.
        g.drawImage (e.waveform, box.getX(), box.getY(), box.getWidth(), box.getHeight(), 0, 0, e.waveform.getWidth(),
                     e.waveform.getHeight());
        return;
    }
    g.setColour (kPlaceholderFill);
    g.fillRect (box);
    g.setColour (juce::Colour (0x80808080));
    g.setFont (juce::FontOptions (10.0f));
    g.drawText ("WAVEFORM", box, juce::Justification::centred, false);
}

void LibraryTableModel::cellClicked (int, int, const juce::MouseEvent&)
{
    // Clicks on the preview icon reach the editor as a mouse listener of the
    // table; a plain click only selects, which the table does itself.
}

void LibraryTableModel::cellDoubleClicked (int row, int, const juce::MouseEvent&)
{
    if (juce::isPositiveAndBelow (row, (int)entries.size()) && onOpenEntry)
        onOpenEntry (juce::File (entries[(size_t)row].folderPath));
}

void LibraryTableModel::sortEntries (std::vector<LibraryEntry>& rows, int columnId, bool forwards)
{
    if (!isSortableColumn (columnId))
        return;
    // Both directions use a strict test, so equal rows never come before each other, as
    // std::stable_sort demands. Negating the forward result for a backward sort would break that
    // for ties. Equal rows therefore keep their order in both directions.
    std::stable_sort (rows.begin(), rows.end(), [columnId, forwards] (const LibraryEntry& a, const LibraryEntry& b)
                      {
                          const int c = compareByColumn (a, b, columnId);
                          return forwards ? c < 0 : c > 0; });
}

int LibraryTableModel::findRowOfFolder (const juce::String& folderPath) const
{
    // Should two entries hold the same path, the first one wins.
    for (size_t i = 0; i < entries.size(); ++i)
        if (entries[i].folderPath.equalsIgnoreCase (folderPath))
            return (int)i;
    return -1;
}

void LibraryTableModel::replaceEntries (std::vector<LibraryEntry> rows)
{
    // Only the rows and their order change in this method; previewRow and the table's own content
    // and selection are not touched.
    entries = std::move (rows);
    // The header keeps showing the user's sort across a rescan, so the rows
    // must keep following it.
    if (table != nullptr)
    {
        const auto& header = table->getHeader();
        // A header without a sort reports column 0, which sortEntries ignores, so the rows then
        // stay in scan order.
        sortEntries (entries, header.getSortColumnId(), header.isSortedForwards());
    }
}

void LibraryTableModel::sortOrderChanged (int newSortColumnId, bool isForwards)
{
    // With fewer than two rows there is nothing to reorder, so marks and selection can stay as
    // they are.
    if (!isSortableColumn (newSortColumnId) || entries.size() < 2)
        return;

    // The marks follow their songs, found again by folder after the sort. A
    // song whose folder has gone from disk is found the same way: keeping
    // its old index instead would put the mark on whichever song moved there.
    juce::String previewedFolder, selectedFolder;
    // Both folders have to be read before the sort, while the old row numbers still match the
    // vector.
    const bool hadPreview = juce::isPositiveAndBelow (previewRow, (int)entries.size());
    if (hadPreview)
        previewedFolder = entries[(size_t)previewRow].folderPath;
    bool hadSelection = false;
    if (table != nullptr)
    {
        const int selected = table->getSelectedRow (0);
        hadSelection = juce::isPositiveAndBelow (selected, (int)entries.size());
        if (hadSelection)
            selectedFolder = entries[(size_t)selected].folderPath;
    }

    sortEntries (entries, newSortColumnId, isForwards);

    if (hadPreview)
        previewRow = findRowOfFolder (previewedFolder);

    if (table == nullptr)
        return;
    table->updateContent();
    if (hadSelection)
    {
        // Selecting a row reports back through selectedRowsChanged. When the selected song is not
        // the previewed one, that would stop the preview, so the flag holds it off until this
        // block ends.
        const juce::ScopedValueSetter<bool> restoring (restoringSelection, true);
        const int row = findRowOfFolder (selectedFolder);
        if (row >= 0)
        {
            table->selectRow (row);
            table->scrollToEnsureRowIsOnscreen (row);
        }
        else
        {
            table->deselectAllRows();
        }
    }
    // The number of rows is the same as before, but they now show other songs, so the whole table
    // is drawn again.
    table->repaint();
}

void LibraryTableModel::selectedRowsChanged (int lastRowSelected)
{
    // Moving the selection away from the previewed row stops the preview; selecting the previewed
    // row itself lets it run on.
    if (restoringSelection || !previewPlaying || lastRowSelected == previewRow)
        return;
    // Cleared before the callback, so that code run by onPreview already finds no previewed row.
    // previewPlaying is not changed here.
    previewRow = -1;
    if (onPreview)
        onPreview (juce::File(), juce::String(), false);
}
