#include "library/LibraryTableModel.h"

LibraryTableModel::LibraryTableModel (std::function<void (const juce::File&)> openEntry)
    : onOpenEntry (std::move (openEntry))
{
}

int LibraryTableModel::getNumRows()
{
    return entries.size();
}

void LibraryTableModel::paintRowBackground (juce::Graphics& g, int row, int, int, bool selected)
{
    g.fillAll (selected ? juce::Colour (0xff131d26) : (row % 2 == 0 ? juce::Colour (0xff07090d) : juce::Colour (0xff0a0d12)));
}

void LibraryTableModel::paintCell (juce::Graphics& g, int row, int columnId, int width, int height, bool)
{
    if (! juce::isPositiveAndBelow (row, entries.size()))
        return;
    const auto& e = entries.getReference (row);
    juce::String text;
    switch (columnId)
    {
        case previewColumn: text = (previewPlaying && previewRow == row) ? "||" : e.number; break;
        case titleColumn:   text = e.title; break;
        case artistColumn:  text = e.artist; break;
        case bpmColumn:     text = e.bpm; break;
        case keyColumn:     text = e.key; break;
        case timeColumn:    text = e.time; break;
        default: break;
    }
    g.setColour (juce::Colour (0xffe0e6ee));
    g.setFont (juce::FontOptions (13.0f));
    g.drawText (text, 4, 0, width - 8, height, juce::Justification::centredLeft, true);
}

void LibraryTableModel::cellClicked (int row, int columnId, const juce::MouseEvent&)
{
    if (columnId != previewColumn || ! juce::isPositiveAndBelow (row, entries.size()) || ! onPreview)
        return;
    const auto& e = entries.getReference (row);
    const bool start = ! (previewPlaying && previewRow == row);
    onPreview (juce::File (e.folderPath), e.title, start);
}

void LibraryTableModel::cellDoubleClicked (int row, int, const juce::MouseEvent&)
{
    if (juce::isPositiveAndBelow (row, entries.size()) && onOpenEntry)
        onOpenEntry (juce::File (entries.getReference (row).folderPath));
}
