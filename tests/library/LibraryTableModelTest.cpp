// The library tables' model: the order of each sortable column, the marks
// that follow their songs across a sort, selection and double-click, and
// what a cell paints.

#include "library/LibrarySortKeys.h"
#include "library/LibraryTableModel.h"
#include "support/MouseEvents.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

using tamril::test::isNear;

namespace
{
// Fields that a test does not set hold the texts of an unanalysed song. "1" is the number of each
// row, so a sort by number finds only ties, and "-" and "-:--" carry no value to sort by. Without
// a folder argument the path is built from the title, so rows with different titles get different
// folders.
LibraryEntry row (const juce::String& title, const juce::String& folder = {})
{
    LibraryEntry e;
    e.number = "1";
    e.title = title;
    e.bpm = "-";
    e.time = "-:--";
    e.artist = "Unknown Artist";
    e.album = "Unknown Album";
    e.folderPath = folder.isNotEmpty() ? folder : "/library/Full_Mixes/" + title + "/Whole_Song";
    return e;
}

// Rows whose field `set` receives each value in turn, titled "r0", "r1", ...
std::vector<LibraryEntry> rowsWith (void (*set) (LibraryEntry&, const juce::String&), const juce::StringArray& values)
{
    std::vector<LibraryEntry> rows;
    for (int i = 0; i < values.size(); ++i)
    {
        rows.push_back (row ("r" + juce::String (i)));
        // The setter must work on the stored element, since push_back took its own copy. No setter
        // in this test touches the title, which therefore keeps the row's original position.
        set (rows.back(), values[i]);
    }
    return rows;
}

// The titles of the rows after the sort, i.e. the original positions.
juce::String orderOf (const std::vector<LibraryEntry>& rows)
{
    juce::StringArray out;
    // Dropping the leading "r" leaves the position alone: titles "r2", "r0", "r1" give "2 0 1".
    for (const auto& r : rows)
        out.add (r.title.substring (1));
    return out.joinIntoString (" ");
}
} // namespace

TEST (LibrarySort, EachColumnOrdersItsTexts)
{
    using Set = void (*) (LibraryEntry&, const juce::String&);
    // The setters capture nothing, so each converts to the plain function pointer that a table
    // case can hold.
    const Set number = [] (LibraryEntry& e, const juce::String& v)
    { e.number = v; };
    const Set bpm = [] (LibraryEntry& e, const juce::String& v)
    { e.bpm = v; };
    const Set time = [] (LibraryEntry& e, const juce::String& v)
    { e.time = v; };
    const Set artist = [] (LibraryEntry& e, const juce::String& v)
    { e.artist = v; };
    const Set album = [] (LibraryEntry& e, const juce::String& v)
    { e.album = v; };

    // Reading a case: the numbers "10", "9", "x", "2" sort to "2 3 1 0", so "x" at position 2
    // comes first, then 2, 9 and 10. A number column thus puts text without a value first, while
    // tempo and time put it last.
    struct Case
    {
        const char* what;
        int column;
        bool forwards;
        Set set;
        juce::StringArray values;
        const char* expected; // original positions in sorted order
    };
    // Ties keep their original order in both directions. Forwards, the tempos 95 and 95.0 stay as
    // 2 5 and the two texts without digits as 1 3. Backwards, the groups change places but each
    // pair still reads 2 5 and 1 3, which a plain reversal of the finished list would break.
    const Case cases[] = {
        {"numbers by value", 1, true, number, {"10", "9", "x", "2"}, "2 3 1 0"},
        {"tempo: texts without digits last, in their order", 4, true, bpm, {"120.5", "-", "95", "", "88.0", "95.0"}, "4 2 5 0 1 3"},
        {"tempo backwards reverses everything", 4, false, bpm, {"120.5", "-", "95", "", "88.0", "95.0"}, "1 3 0 2 5 4"},
        {"time: invalid ones last, a lone colon is 0", 5, true, time, {"10:00", "-:--", "2:05", "3", "0:4x", ":", "1: 05 "}, "5 6 2 0 1 3 4"},
        {"time backwards", 5, false, time, {"10:00", "-:--", "2:05"}, "1 0 2"},
        {"artist: natural order ignoring case", 6, true, artist, {"track 2", "Track 10", "alpha", "Track 1"}, "2 3 0 1"},
        {"album backwards", 7, false, album, {"b", "A", "c"}, "2 0 1"},
        {"the waveform column does not sort", 3, true, bpm, {"9", "1"}, "0 1"},
        {"no column", 0, true, bpm, {"9", "1"}, "0 1"},
    };
    for (const auto& c : cases)
    {
        // Each case needs fresh rows, because sortEntries reorders the vector it is given.
        auto rows = rowsWith (c.set, c.values);
        LibraryTableModel::sortEntries (rows, c.column, c.forwards);
        EXPECT_EQ (orderOf (rows), c.expected) << c.what;
    }

    // Song names: track 2 before Track 10, whatever the case.
    std::vector<LibraryEntry> songs{row ("Track 10"), row ("track 2"), row ("Intro")};
    // Titles carry the original positions in the cases above, so a sort by title cannot go through
    // that table and is checked on the songs themselves.
    LibraryTableModel::sortEntries (songs, LibraryTableModel::titleColumn, true);
    EXPECT_EQ (songs[0].title, "Intro");
    EXPECT_EQ (songs[1].title, "track 2");
    EXPECT_EQ (songs[2].title, "Track 10");
}

TEST (LibrarySort, DurationTexts)
{
    using tamril::library::durationSeconds;
    struct Case
    {
        const char* text;
        juce::int64 seconds;
    };
    // Minutes times 60 plus seconds: "2:05" is 2 * 60 + 5 = 125. Blanks around either part are
    // ignored and an empty part counts as 0, so "3:" is 180. Anything without exactly one colon,
    // or with other characters in a part, gives -1. That differs from the valid 0 of ":", which is
    // why a lone colon sorts first and "-:--" last.
    const Case cases[] = {{"2:05", 125}, {"10:00", 600}, {" 1 : 07 ", 67}, {":", 0}, {"3:", 180}, {"-:--", -1}, {"305", -1}, {"0:4x", -1}, {"1:2:3", -1}, {"", -1}};
    for (const auto& c : cases)
        EXPECT_EQ (durationSeconds (c.text), c.seconds) << c.text;
}

// Five songs, E D C B A at rows 0 to 4, in a real table joined to a real model. The table keeps a
// bare pointer to the model, so it is declared after it and destroyed before it.
class LibraryTableMarks : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The link has to run both ways: the table asks the model for its rows, and the model
        // needs the table to move the selection after a sort.
        model.table = &table;
        table.setModel (&model);
        table.setBounds (0, 0, 600, 200);
        table.setRowHeight (LibraryTableModel::rowHeight);
        for (const auto& c : LibraryTableModel::columns())
            table.getHeader().addColumn (c.title, c.id, c.width, c.minimum, c.maximum, juce::TableHeaderComponent::defaultFlags);

        // Stands in for the player. Only calls with play false are counted, and each call must
        // come with an empty file and title, so a request to start a song would fail the test.
        model.onPreview = [this] (juce::File folder, juce::String title, bool play)
        {
            stops += play ? 0 : 1;
            EXPECT_EQ (folder, juce::File());
            EXPECT_TRUE (title.isEmpty());
        };
        // Titles in reverse order, so a sort by name reverses the rows.
        for (auto* t : {"E", "D", "C", "B", "A"})
            model.entries.push_back (row (t, dir.get().getChildFile (t).getFullPathName()));
        // The folders exist on disk so that the test which deletes one differs from the others in
        // that point alone.
        for (const auto& e : model.entries)
            juce::File (e.folderPath).createDirectory();
        // The model was attached while it was still empty. Until the table reads the row count
        // again it knows of no rows, and selectRow would select nothing.
        table.updateContent();
    }

    juce::String folderAt (int index) const
    {
        // Songs are named by the last part of their folder, here a single letter. An index of -1,
        // meaning no preview or no selection, reads as "none" instead of reaching outside the
        // vector.
        return juce::isPositiveAndBelow (index, (int)model.entries.size()) ? juce::File (model.entries[(size_t)index].folderPath).getFileName() : "none";
    }

    tamril::test::TempDir dir;
    LibraryTableModel model{[] (juce::File) {}};
    juce::TableListBox table;
    int stops = 0;
};

TEST_F (LibraryTableMarks, PreviewAndSelectionFollowTheirSongsThroughASort)
{
    model.previewPlaying = true;
    model.previewRow = 1; // D
    // The preview mark is set before this selection on purpose: choosing any row but the previewed
    // one would count as a stop.
    table.selectRow (1);
    EXPECT_EQ (stops, 0);

    // E D C B A becomes A B C D E, so D moves from row 1 to row 3 and both marks have to move with
    // it.
    model.sortOrderChanged (LibraryTableModel::titleColumn, true);
    EXPECT_EQ (folderAt (0), "A");
    EXPECT_EQ (folderAt (model.previewRow), "D");
    EXPECT_EQ (folderAt (table.getSelectedRow()), "D");
    EXPECT_EQ (table.getNumSelectedRows(), 1);
    EXPECT_TRUE (model.previewPlaying);
    EXPECT_EQ (stops, 0); // putting the selection back is no choice of another row

    // A selected song apart from the previewed one (the other table's
    // preview, say) is found again just the same.
    model.previewRow = -1;
    table.selectRow (4); // E
    // Counting starts anew here, so that only calls caused by the two sorts below are judged.
    stops = 0;
    model.sortOrderChanged (LibraryTableModel::numberColumn, true); // all equal: no change
    // Backwards by name turns A B C D E into E D C B A, which takes the selected E from row 4 to
    // row 0.
    model.sortOrderChanged (LibraryTableModel::titleColumn, false);
    EXPECT_EQ (folderAt (table.getSelectedRow()), "E");
    EXPECT_EQ (table.getSelectedRow(), 0);
    EXPECT_EQ (stops, 0);
}

// A song whose folder had gone from disk kept its old index through a sort,
// so the pause icon and the selection landed on whichever song moved there.
TEST_F (LibraryTableMarks, MarksOfAVanishedFolderStayWithTheirRow)
{
    juce::File (model.entries[1].folderPath).deleteRecursively(); // D
    model.previewPlaying = true;
    model.previewRow = 1;
    table.selectRow (1);

    model.sortOrderChanged (LibraryTableModel::titleColumn, true);
    // D goes from row 1 to row 3. A mark left at its old index would now point at B.
    EXPECT_EQ (model.previewRow, 3);
    // folderAt reads the stored path and not the disk, so it can still name D after the folder is
    // gone.
    EXPECT_EQ (folderAt (model.previewRow), "D");
    EXPECT_EQ (folderAt (table.getSelectedRow()), "D");
}

TEST_F (LibraryTableMarks, OneRowAndTheWaveformHeaderDoNotSort)
{
    // A sort by name would have brought A to the top; E staying there shows that the order was
    // left alone.
    model.sortOrderChanged (LibraryTableModel::previewColumn, true);
    EXPECT_EQ (model.entries[0].title, "E");

    model.entries.resize (1);
    model.entries[0].title = "Only";
    model.previewRow = 0;
    model.sortOrderChanged (LibraryTableModel::titleColumn, true);
    EXPECT_EQ (model.entries[0].title, "Only");
    EXPECT_EQ (model.previewRow, 0);
}

TEST_F (LibraryTableMarks, SelectingAnotherRowStopsThePreview)
{
    model.previewPlaying = true;
    model.previewRow = 2;
    table.selectRow (2); // the previewed row itself
    EXPECT_EQ (stops, 0);
    table.selectRow (3);
    EXPECT_EQ (stops, 1);
    // Stopping also clears the mark, so no row is left showing the pause icon.
    EXPECT_EQ (model.previewRow, -1);

    // Without a preview, selecting is only selecting.
    model.previewPlaying = false;
    // previewPlaying was set to false by hand just above, so this step does not depend on what the
    // earlier stop did to the flag.
    table.selectRow (0);
    EXPECT_EQ (stops, 1);
}

TEST_F (LibraryTableMarks, DoubleClickOpensTheRowsFolder)
{
    juce::Array<juce::File> opened;
    model.onOpenEntry = [&] (juce::File f)
    { opened.add (f); };
    juce::Component c;
    const auto me = tamril::test::press (c, 1.0f, 1.0f);
    // Row 2 is C, and a click in the tempo column opens it as well as one on the name. The next
    // two calls lie just outside the valid rows 0 to 4 and must open nothing, which leaves one
    // folder in the list.
    model.cellDoubleClicked (2, LibraryTableModel::bpmColumn, me);
    model.cellDoubleClicked (5, LibraryTableModel::titleColumn, me);
    model.cellDoubleClicked (-1, LibraryTableModel::titleColumn, me);
    ASSERT_EQ (opened.size(), 1);
    EXPECT_EQ (opened[0].getFileName(), "C");
}

//==============================================================================
namespace
{
// One cell painted over the table's dark surroundings.
juce::Image paintCell (LibraryTableModel& model, int rowIndex, int column, int w, bool selected)
{
    const int h = LibraryTableModel::rowHeight;
    juce::Image image (juce::Image::ARGB, w, h, true);
    juce::Graphics g (image);
    g.fillAll (juce::Colour (0xff030406));
    model.paintRowBackground (g, rowIndex, w, h, selected);
    model.paintCell (g, rowIndex, column, w, h, selected);
    return image;
}

int brightPixels (const juce::Image& image, juce::Rectangle<int> area, int minLevel)
{
    // All three channels must reach the level, so only light greys and white count. Pure red has
    // no green or blue and is never bright here.
    return tamril::test::countPixels (image, area, [minLevel] (juce::Colour c)
                                      { return c.getRed() >= minLevel && c.getGreen() >= minLevel && c.getBlue() >= minLevel; });
}

juce::Image solid (juce::Colour colour, int w, int h)
{
    juce::Image image (juce::Image::RGB, w, h, false);
    image.clear (image.getBounds(), colour);
    return image;
}
} // namespace

TEST (LibraryCells, RowBackgrounds)
{
    LibraryTableModel model{[] (juce::File) {}};
    model.entries = {row ("A"), row ("B")};
    const auto base = juce::Colour (0xff030406);
    struct Case
    {
        int row;
        bool selected;
        juce::Colour expected;
    };
    // Rows alternate between a lighter and a darker tint. White at 9/255 lifts the ground's red
    // from 3 to about 12, while black at 51/255 lowers it to about 2, far enough apart for the
    // tolerance of 2. The selection colour replaces the row's tint and is not laid over it.
    const Case cases[] = {{0, false, base.overlaidWith (juce::Colour (0x09ffffff))},
                          {1, false, base.overlaidWith (juce::Colour (0x33000000))},
                          {1, true, base.overlaidWith (juce::Colour (0x4045a29e))}};
    for (const auto& c : cases)
    {
        // The sample is taken in the top right corner, to keep the artist's name from deciding the
        // colour.
        const auto image = paintCell (model, c.row, LibraryTableModel::artistColumn, 100, c.selected);
        EXPECT_TRUE (isNear (image.getPixelAt (98, 2), c.expected, 2)) << c.row << " " << c.selected;
    }
}

TEST (LibraryCells, SongNameShowsCoverOrPlaceholderTitleAndIcon)
{
    LibraryTableModel model{[] (juce::File) {}};
    model.entries = {row ("Placeholder Song"), row ("Covered Song")};
    model.entries[1].cover = solid (juce::Colours::red, 40, 20); // wider than tall: cropped to the square
    const int w = 150;
    // At a width of 150 the cover spans x 6 to 36, the title 42 to 126 and the icon 126 to 144,
    // with 6 pixels left free at the right.
    const juce::Rectangle<int> cover (6, 0, 30, 30), title (42, 0, w - 42 - 24, 30), icon (w - 24, 0, 18, 30);

    // No cover: the grey square with a "?" and a bold title.
    const auto plain = paintCell (model, 0, LibraryTableModel::titleColumn, w, false);
    EXPECT_TRUE (isNear (plain.getPixelAt (10, 4), juce::Colour (0xff030406).overlaidWith (juce::Colour (0x09ffffff)).overlaidWith (juce::Colour (0x33808080)), 12));
    EXPECT_GT (brightPixels (plain, cover.reduced (4), 120), 3);
    EXPECT_GT (brightPixels (plain, title, 120), 20);

    // Cover art fills its square and nothing beyond it.
    const auto covered = paintCell (model, 1, LibraryTableModel::titleColumn, w, false);
    // All 30 * 30 = 900 pixels must be red. Fitted whole into the square, the 40 x 20 picture
    // would be 30 x 15 and fill only half of it.
    EXPECT_EQ (tamril::test::countPixels (covered, cover, [] (juce::Colour c)
                                          { return isNear (c, juce::Colours::red, 8); }),
               cover.getWidth() * cover.getHeight());
    EXPECT_EQ (tamril::test::countPixels (covered, {36, 0, 6, 30}, [] (juce::Colour c)
                                          { return c.getRed() > 128; }),
               0);

    // The play icon: faint on a plain row, full on the selected one, and a
    // pause icon on the row being previewed.
    const auto faint = brightPixels (plain, icon, 200);
    const auto selected = paintCell (model, 0, LibraryTableModel::titleColumn, w, true);
    // Two levels tell faint from full: a plain row's icon has pixels above 60 but none above 200,
    // while the selected row's icon passes 200.
    EXPECT_EQ (faint, 0);
    EXPECT_GT (brightPixels (selected, icon, 200), 10);
    EXPECT_GT (brightPixels (plain, icon, 60), 5);

    model.previewPlaying = true;
    model.previewRow = 0;
    // The row is not selected here, so the full brightness can come only from the preview.
    const auto previewed = paintCell (model, 0, LibraryTableModel::titleColumn, w, false);
    EXPECT_GT (brightPixels (previewed, icon, 200), 10);
    EXPECT_TRUE (tamril::test::regionDiffers (previewed, selected, icon));

    // Without icon drawables a selected row still shows a shape.
    model.playIcon.reset();
    model.pauseIcon.reset();
    model.previewPlaying = false;
    EXPECT_GT (brightPixels (paintCell (model, 0, LibraryTableModel::titleColumn, w, true), icon, 250), 20);
    EXPECT_EQ (brightPixels (paintCell (model, 0, LibraryTableModel::titleColumn, w, false), icon, 60), 0);
}

TEST (LibraryCells, WaveformOrPlaceholder)
{
    LibraryTableModel model{[] (juce::File) {}};
    model.entries = {row ("No Image"), row ("Image")};
    model.entries[1].waveform = solid (juce::Colours::green, 400, 120);

    const auto none = paintCell (model, 0, LibraryTableModel::previewColumn, 120, false);
    // The placeholder's ground is grey at 51/255 over black, about 25, so a red above 50 can only
    // be lettering.
    EXPECT_GT (tamril::test::countPixels (none, {30, 8, 60, 14}, [] (juce::Colour c)
                                          { return c.getRed() > 50; }),
               5); // "WAVEFORM"
    // The expected colour starts from black and not from the row's tint, so the placeholder has to
    // cover the row background first.
    EXPECT_TRUE (isNear (none.getPixelAt (4, 4), juce::Colours::black.overlaidWith (juce::Colour (0x33808080)), 4));

    const auto image = paintCell (model, 1, LibraryTableModel::previewColumn, 120, false);
    // The picture fills the cell up to a border of 2 pixels, 116 x 26 in all. Kept in its
    // proportions, 400 x 120 would be only about 87 wide at that height and leave gaps.
    EXPECT_EQ (tamril::test::countPixels (image, {2, 2, 116, 26}, [] (juce::Colour c)
                                          { return isNear (c, juce::Colours::green, 8); }),
               116 * 26);
    EXPECT_FALSE (isNear (image.getPixelAt (1, 1), juce::Colours::green, 8));
}

TEST (LibraryCells, TextColumnsAndRowsOutsideTheModel)
{
    LibraryTableModel model{[] (juce::File) {}};
    model.entries = {row ("A")};
    model.entries[0].bpm = "120.0";
    const auto text = paintCell (model, 0, LibraryTableModel::bpmColumn, 80, false);
    // The text area is inset by 6 pixels on each side: 6 + 68 + 6 = 80. The next check wants the
    // left margin free of text.
    EXPECT_GT (brightPixels (text, {6, 0, 68, 30}, 150), 10);
    EXPECT_EQ (brightPixels (text, {0, 0, 5, 30}, 150), 0);

    // Row 3 does not exist in a model with one entry. A table can ask for such rows, so painting
    // one must neither read past the entries nor draw any text.
    const auto outside = paintCell (model, 3, LibraryTableModel::bpmColumn, 80, false);
    EXPECT_EQ (brightPixels (outside, outside.getBounds(), 150), 0);
}
