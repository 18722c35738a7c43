// The two library tables on the start page, filled by a real scan of
// analysed songs (stems, analysis files, waveform thumbnails, a cover), as
// the window paints them before and after a sort.

#include "library/LibraryTableModel.h"
#include "editor/EditorRig.h"
#include "support/ProjectFixture.h"

#include <gtest/gtest.h>

using namespace tamril::test;

namespace
{
struct Song
{
    const char* category;
    const char* name;
    double bpm;
    const char* time;
    const char* artist;
    bool fullMix;
};

// A cover with a clear colour in its middle.
void writeCover (const juce::File& projectFolder)
{
    juce::Image cover (juce::Image::RGB, 120, 120, true);
    {
        juce::Graphics g (cover);
        g.setGradientFill (juce::ColourGradient (juce::Colour (0xffff7a00), 0, 0, juce::Colour (0xffffa040), 120, 120, false));
        g.fillAll();
    }
    juce::FileOutputStream out (projectFolder.getChildFile ("cover.jpg"));
    ASSERT_TRUE (out.openedOk());
    ASSERT_TRUE (juce::JPEGImageFormat().writeImageToStream (cover, out));
    projectFolder.getChildFile ("no_cover.flag").deleteFile();
}

// The rectangle of a cell in the editor's coordinates.
juce::Rectangle<int> cellInEditor (juce::Component& editor, juce::TableListBox& table, int column, int row)
{
    return editor.getLocalArea (&table, table.getCellPosition (column, row, true));
}
} // namespace

TEST (LibraryTablesGui, AnalysedSongsFillBothTablesAndKeepTheirMarksThroughASort)
{
    EditorRig rig;
    auto& ed = rig.ed();
    const Song songs[] = {
        {"Full_Mixes", "Track 10", 120.5, "10:00", "Nightline", true},
        {"Full_Mixes", "Midnight Drive", 128.0, "3:41", "Aurora Fields", true},
        {"Full_Mixes", "track 2", 95.0, "2:05", "Nightline", true},
        {"Isolated_Drums", "Funk Break 01", 102.0, "0:16", "Unknown Artist", false},
        {"Isolated_Drums", "Trap Loop", 140.0, "0:08", "Unknown Artist", false},
    };
    juce::File coveredProject;
    for (const auto& s : songs)
    {
        ProjectFixtureOptions o;
        o.category = s.category;
        o.song = s.name;
        o.fullMix = s.fullMix;
        o.bpm = s.bpm;
        const auto fixture = writeProjectFixture (ed.libraryFolder, o);
        auto analysis = readAnalysis (fixture);
        analysis.getDynamicObject()->setProperty ("library_bpm", s.bpm);
        analysis.getDynamicObject()->setProperty ("time", s.time);
        analysis.getDynamicObject()->setProperty ("artist", s.artist);
        analysis.getDynamicObject()->setProperty ("album", s.fullMix ? "Late Hours" : "Breaks Vol. 1");
        ASSERT_TRUE (writeAnalysis (fixture, analysis));
        if (juce::String (s.name) == "Midnight Drive")
        {
            writeCover (fixture.projectFolder);
            coveredProject = fixture.projectFolder;
        }
    }

    ed.scanLibrary (true);
    auto& mixes = *ed.fullMixesModel;
    auto& drums = *ed.isolatedDrumsModel;
    ASSERT_TRUE (pumpUntil ([&]
                            { return mixes.entries.size() == 3 && drums.entries.size() == 2; },
                            20000));
    for (const auto* m : {&mixes, &drums})
        for (const auto& e : m->entries)
            ASSERT_TRUE (e.waveform.isValid()) << e.title;

    // Selected first: selecting another row than the previewed one ends a
    // preview.
    ed.isolatedDrumsTable.selectRow (1);

    // The previewed song is "Track 10", in whatever row the scan put it.
    const int previewed = mixes.findRowOfFolder (ed.libraryFolder.getChildFile ("Full_Mixes/Track 10/Whole_Song").getFullPathName());
    ASSERT_GE (previewed, 0);
    mixes.previewRow = previewed;
    mixes.previewPlaying = drums.previewPlaying = true;

    const auto checkTables = [&] (const juce::String& name)
    {
        saveScreenshot (ed, name);
        const auto image = snapshot (ed);

        // Every row's thumbnail shows the drum layer's cyan in its cell.
        for (auto* table : {&ed.fullMixesTable, &ed.isolatedDrumsTable})
            for (int row = 0; row < table->getNumRows(); ++row)
            {
                const auto cell = cellInEditor (ed, *table, LibraryTableModel::previewColumn, row).reduced (3);
                EXPECT_GT (countPixels (image, cell, [] (juce::Colour c)
                                        { return c.getRed() < 90 && c.getGreen() > 110 && c.getBlue() > 130; }),
                           20)
                    << name << " row " << row;
            }

        // The cover in its square at the left of the song's name.
        const int coveredRow = mixes.findRowOfFolder (coveredProject.getFullPathName());
        const auto nameCell = cellInEditor (ed, ed.fullMixesTable, LibraryTableModel::titleColumn, coveredRow);
        EXPECT_TRUE (isNear (image.getPixelAt (nameCell.getX() + 21, nameCell.getCentreY()), juce::Colour (0xffff8d20), 40))
            << name;

        // The pause icon sits on the previewed song: its two bars are bright
        // where a play icon's triangle leaves the middle dark.
        const auto icon = cellInEditor (ed, ed.fullMixesTable, LibraryTableModel::titleColumn, mixes.previewRow);
        const auto iconBox = juce::Rectangle<int> (icon.getRight() - 6 - 18, icon.getY(), 18, icon.getHeight())
                                 .withSizeKeepingCentre (13, 13);
        EXPECT_GT (countPixels (image, iconBox, [] (juce::Colour c)
                                { return c.getBrightness() > 0.8f; }),
                   12)
            << name;
        return image;
    };

    const auto before = checkTables ("library_tables");
    juce::StringArray scanOrder;
    for (const auto& e : mixes.entries)
        scanOrder.add (e.title);

    // Sorted by tempo: 95 < 120.5 < 128, and the marks follow their songs.
    ed.fullMixesTable.getHeader().setSortColumnId (LibraryTableModel::bpmColumn, true);
    ed.isolatedDrumsTable.getHeader().setSortColumnId (LibraryTableModel::bpmColumn, false);
    ASSERT_TRUE (pumpUntil ([&]
                            { return mixes.entries[0].title == "track 2" && drums.entries[0].title == "Trap Loop"; }));
    ASSERT_EQ (mixes.entries.size(), 3u);
    EXPECT_EQ (mixes.entries[0].title, "track 2");
    EXPECT_EQ (mixes.entries[1].title, "Track 10");
    EXPECT_EQ (mixes.entries[2].title, "Midnight Drive");
    EXPECT_EQ (mixes.entries[(size_t)mixes.previewRow].title, "Track 10");
    EXPECT_EQ (drums.entries[0].title, "Trap Loop");
    EXPECT_EQ (drums.entries[(size_t)ed.isolatedDrumsTable.getSelectedRow()].title, "Trap Loop");

    const auto after = checkTables ("library_tables_sorted");
    if (scanOrder != juce::StringArray ({"track 2", "Track 10", "Midnight Drive"}))
    {
        EXPECT_TRUE (regionDiffers (before, after, ed.fullMixesTable.getBounds()));
    }
}
