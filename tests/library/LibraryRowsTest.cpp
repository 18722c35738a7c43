// The library rows in the editor: previewing a song from the icon at the
// right end of its name, opening it with a double-click, and removing it
// through the trash icon beside its table's heading.

#include "editor/EditorRig.h"
#include "editor/MainWindowLooks.h"
#include "library/LibraryProject.h"
#include "library/LibraryTableModel.h"
#include "support/MouseEvents.h"
#include "platform/Workers.h"
#include "support/ProjectFixture.h"
#include "support/TestTime.h"

#include <gtest/gtest.h>

using namespace tamril::test;
using Kind = FakePlatformServices::Kind;
using Editor = VexlorAudioProcessorEditor;

namespace
{
// Sets (or, with nullptr, unsets) an environment variable for the lifetime
// of this object.
struct ScopedEnvVar
{
    ScopedEnvVar (const char* n, const char* value)
        : name (n)
    {
        if (const char* old = std::getenv (n))
            previous = old, hadPrevious = true;
        if (value != nullptr)
            ::setenv (n, value, 1);
        else
            ::unsetenv (n);
    }
    ~ScopedEnvVar()
    {
        if (hadPrevious)
            ::setenv (name, previous.toRawUTF8(), 1);
        else
            ::unsetenv (name);
    }
    ScopedEnvVar (const ScopedEnvVar&) = delete;
    ScopedEnvVar& operator= (const ScopedEnvVar&) = delete;
    const char* name;
    juce::String previous;
    bool hadPrevious = false;
};

class LibraryRows : public ::testing::Test
{
protected:
    Editor& ed() { return rig.ed(); }
    VexlorAudioProcessor& processor() { return rig.processor(); }

    // A project folder in the library with an analysis file and the given
    // audio files: a name with "!" is a 2 s sine, others 1 s of silence.
    juce::File addProject (const char* category, const juce::String& song, const juce::StringArray& files)
    {
        const auto project = ed().libraryFolder.getChildFile (category).getChildFile (song).getChildFile ("Whole_Song");
        project.createDirectory();
        project.getChildFile ("analysis_data.json").replaceWithText ("{}");
        project.getChildFile ("no_cover.flag").create();
        for (auto name : files)
        {
            const bool loud = name.endsWithChar ('!');
            name = name.trimCharactersAtEnd ("!");
            const auto audio = loud ? makeSine (440.0, 2.0, 44100.0, 2, 0.5f) : makeConstant (0.0f, 44100, 2);
            if (name.endsWithIgnoreCase (".mp3"))
            {
                const auto wav = rig.dir.get().getNonexistentChildFile ("source", ".wav");
                EXPECT_TRUE (writeAudioFile (wav, audio, 44100.0, 16));
                EXPECT_TRUE (runCommand ({"ffmpeg", "-nostdin", "-y", "-loglevel", "error", "-i", wav.getFullPathName(),
                                          "-c:a", "libmp3lame", "-b:a", "128k", project.getChildFile (name).getFullPathName()}));
            }
            else
            {
                EXPECT_TRUE (writeAudioFile (project.getChildFile (name), audio, 44100.0, 16));
            }
        }
        return project;
    }

    void scan (size_t fullMixes, size_t drums)
    {
        ed().scanLibrary (true);
        ASSERT_TRUE (pumpUntil ([&]
                                { return ed().fullMixesModel->entries.size() == fullMixes && ed().isolatedDrumsModel->entries.size() == drums; }));
        ASSERT_GT (ed().fullMixesTable.getWidth(), 0);
    }

    // The right edge of the "Song Name" column, in the table's coordinates.
    static int titleRightEdge (juce::TableListBox& table)
    {
        auto& header = table.getHeader();
        const auto column = header.getColumnPosition (header.getIndexOfColumnId (LibraryTableModel::titleColumn, true));
        return table.getLocalArea (&header, column).getRight();
    }

    // A press on a row at x (table coordinates), delivered as the table's
    // row would: the row selects itself, then the editor hears it.
    void pressRow (juce::TableListBox& table, int row, int x)
    {
        auto* rowComponent = table.getComponentForRowNumber (row);
        ASSERT_NE (rowComponent, nullptr);
        const auto y = table.getRowPosition (row, true).getCentreY();
        const auto local = rowComponent->getLocalPoint (&table, juce::Point<int> (x, y)).toFloat();
        const auto event = press (*rowComponent, local.x, local.y);
        rowComponent->mouseDown (event);
        ed().mouseDown (event);
    }

    void pressIcon (juce::TableListBox& table, int row, int fromRight = 5)
    {
        pressRow (table, row, titleRightEdge (table) - fromRight);
    }

    // Runs fn with an audio callback standing by, as a device would: a
    // transport stop waits for one. It renders only while no file preview
    // plays, so a started preview stays at its start for the test to hear.
    void withAudio (const std::function<void()>& fn)
    {
        rig.audio.whileAudioRuns (fn, [this]
                                  { return !processor().previewTransport.isPlaying(); });
    }

    // Waits until the processor's file preview plays or has stopped.
    bool waitForPreview (bool playing)
    {
        bool reached = false;
        withAudio ([&]
                   { reached = pumpUntil ([&]
                                          { return processor().previewTransport.isPlaying() == playing; }); });
        return reached;
    }

    float previewPeak()
    {
        return rig.audio.render (8192).getMagnitude (0, 8192);
    }

    // The trash icon beside a table's heading, as the editor paints it.
    void pressTrash (int side)
    {
        snapshot (ed());
        const auto centre = ed().libraryTrashAreas[(size_t)side].getCentre();
        ed().mouseDown (press (ed(), centre.x, centre.y));
    }

    EditorRig rig;
};
} // namespace

TEST_F (LibraryRows, BothTablesShowTheSameSevenColumnsInRowsOf30)
{
    for (auto* table : {&ed().fullMixesTable, &ed().isolatedDrumsTable})
    {
        auto& header = table->getHeader();
        juce::StringArray columns;
        for (int i = 0; i < header.getNumColumns (true); ++i)
        {
            const int id = header.getColumnIdOfIndex (i, true);
            columns.add (juce::String (id) + " " + header.getColumnName (id) + " " + juce::String (header.getColumnWidth (id)));
        }
        EXPECT_EQ (columns.joinIntoString (", "), "1 # 30, 2 Song Name 150, 3 Preview 120, 4 BPM 80, 5 Time 60, 6 Artist 100, 7 Album 100");
        EXPECT_EQ (table->getRowHeight(), 30);
        EXPECT_EQ (table->getViewport()->getScrollBarThickness(), 10);
        EXPECT_EQ (&table->getVerticalScrollBar().getLookAndFeel(), &ed().looks->libraryScrollbarLF);
        EXPECT_EQ (&table->getHorizontalScrollBar().getLookAndFeel(), &ed().looks->libraryScrollbarLF);
        EXPECT_EQ (header.findColour (juce::TableHeaderComponent::textColourId), juce::Colour (0xff66fcf1));
        EXPECT_EQ (header.findColour (juce::TableHeaderComponent::backgroundColourId), juce::Colour (0xe005070a));
        EXPECT_EQ (table->findColour (juce::ListBox::backgroundColourId), juce::Colours::transparentBlack);
        EXPECT_TRUE (table->isVisible());
    }
    EXPECT_EQ (ed().fullMixesModel->table, &ed().fullMixesTable);
    EXPECT_EQ (ed().isolatedDrumsModel->table, &ed().isolatedDrumsTable);

    // The results view hides both.
    rig.setState (AppState::results);
    ed().resized();
    EXPECT_FALSE (ed().fullMixesTable.isVisible() || ed().isolatedDrumsTable.isVisible());
}

TEST_F (LibraryRows, OnlyTheIconsStripStartsAPreviewOfTheSongNotAStem)
{
    addProject ("Full_Mixes", "Other Title", {"drums.flac", "bass.flac", "My Song.mp3!"});
    scan (1, 0);
    auto& model = *ed().fullMixesModel;
    auto& table = ed().fullMixesTable;

    // 29 pixels left of the column's edge is the title, not the icon.
    pressIcon (table, 0, 29);
    EXPECT_FALSE (model.previewPlaying);
    EXPECT_FALSE (ed().libraryPreviewBusy.load());
    EXPECT_EQ (table.getSelectedRow(), 0);

    pressIcon (table, 0, 28);
    EXPECT_TRUE (model.previewPlaying);
    EXPECT_TRUE (ed().isolatedDrumsModel->previewPlaying);
    EXPECT_EQ (model.previewRow, 0);
    ASSERT_TRUE (waitForPreview (true));
    EXPECT_FALSE (ed().libraryPreviewBusy.load());
    // The stems are silent: only the song itself sounds.
    EXPECT_GT (previewPeak(), 0.3f);

    // The icon again stops it and keeps the row selected.
    pressIcon (table, 0, 0);
    EXPECT_FALSE (model.previewPlaying);
    EXPECT_EQ (model.previewRow, -1);
    EXPECT_EQ (table.getSelectedRow(), 0);
    EXPECT_TRUE (waitForPreview (false));
}

TEST_F (LibraryRows, AnyOtherClickStopsAndThePauseIconMovesBetweenTables)
{
    addProject ("Full_Mixes", "Mix", {"mix.wav!"});
    addProject ("Isolated_Drums", "Loop", {"Loop.wav!"});
    scan (1, 1);
    auto& mixes = *ed().fullMixesModel;
    auto& drums = *ed().isolatedDrumsModel;

    pressIcon (ed().fullMixesTable, 0);
    ASSERT_TRUE (waitForPreview (true));

    // The drum table's icon: its own mark, none left in the other table.
    withAudio ([&]
               {
                                  pressIcon (ed().isolatedDrumsTable, 0);
                                  EXPECT_EQ (mixes.previewRow, -1);
                                  EXPECT_EQ (drums.previewRow, 0);
                                  EXPECT_TRUE (mixes.previewPlaying && drums.previewPlaying);
                                  EXPECT_TRUE (pumpUntil ([&]
                                                          { return ! ed().libraryPreviewBusy && processor().previewTransport.isPlaying(); })); });
    EXPECT_EQ (drums.previewRow, 0);

    // A click elsewhere in a row ends it: marks gone, rows deselected.
    pressRow (ed().isolatedDrumsTable, 0, 10);
    EXPECT_FALSE (mixes.previewPlaying || drums.previewPlaying);
    EXPECT_EQ (drums.previewRow, -1);
    EXPECT_EQ (ed().isolatedDrumsTable.getNumSelectedRows(), 0);
    EXPECT_EQ (ed().fullMixesTable.getNumSelectedRows(), 0);
    EXPECT_TRUE (waitForPreview (false));

    // So does a click on the editor's own surface.
    pressIcon (ed().fullMixesTable, 0);
    ASSERT_TRUE (waitForPreview (true));
    ed().mouseDown (press (ed(), 500.0f, 100.0f));
    EXPECT_FALSE (mixes.previewPlaying);
    EXPECT_TRUE (waitForPreview (false));
}

TEST_F (LibraryRows, APreviewWithoutAudioOrFolderEndsQuietly)
{
    const auto empty = addProject ("Full_Mixes", "Empty", {});
    const auto gone = addProject ("Full_Mixes", "Gone", {"gone.wav!"});
    scan (2, 0);
    auto& model = *ed().fullMixesModel;
    const int emptyRow = model.findRowOfFolder (empty.getFullPathName());
    const int goneRow = model.findRowOfFolder (gone.getFullPathName());

    // No audio in the folder: the marks go once the worker has looked.
    pressIcon (ed().fullMixesTable, emptyRow);
    EXPECT_TRUE (model.previewPlaying);
    ASSERT_TRUE (pumpUntil ([&]
                            { return !ed().libraryPreviewBusy; }));
    EXPECT_FALSE (model.previewPlaying);
    EXPECT_EQ (model.previewRow, -1);
    EXPECT_FALSE (processor().previewTransport.isPlaying());

    // A folder removed behind the table's back: the start is a stop.
    gone.deleteRecursively();
    pressIcon (ed().fullMixesTable, goneRow);
    EXPECT_FALSE (model.previewPlaying);
    EXPECT_FALSE (ed().libraryPreviewBusy.load());
    EXPECT_EQ (model.previewRow, -1);
}

// A quick second click used to let the first row's late worker result start
// the first row's file under the second row's marks.
TEST_F (LibraryRows, OnlyTheNewestPreviewsFileCanPlay)
{
    addProject ("Full_Mixes", "First", {"first.wav!"});
    addProject ("Isolated_Drums", "Second", {});
    scan (1, 1);
    // Already selected, so its icon starts a preview without first posting
    // a stop that would hide a wrongly started file.
    ed().isolatedDrumsTable.selectRow (0);

    pressIcon (ed().fullMixesTable, 0);
    // The message loop must not run here: the first worker's result has to
    // be still waiting when the second preview starts.
    ASSERT_TRUE (tamril::platform::waitForWorkers (scaledTimeout (10000)));
    pressIcon (ed().isolatedDrumsTable, 0);
    EXPECT_TRUE (ed().libraryPreviewBusy.load());
    EXPECT_EQ (ed().isolatedDrumsModel->previewRow, 0);

    // The second song has no audio: once its own result is in, nothing plays.
    ASSERT_TRUE (pumpUntil ([&]
                            { return !ed().libraryPreviewBusy && !ed().isolatedDrumsModel->previewPlaying; }));
    EXPECT_FALSE (processor().previewTransport.isPlaying());
    EXPECT_FALSE (ed().fullMixesModel->previewPlaying);
}

TEST_F (LibraryRows, DoubleClickOpensUnlessAnalysingAndAsksWhileResultsShow)
{
    const auto fixture = writeProjectFixture (ed().libraryFolder);
    scan (1, 0);
    auto& model = *ed().fullMixesModel;
    auto& table = ed().fullMixesTable;
    const auto doubleClick = [&]
    { model.cellDoubleClicked (0, LibraryTableModel::bpmColumn, press (table, 1.0f, 1.0f)); };

    rig.setState (AppState::analysing);
    doubleClick();
    pumpFor (50);
    EXPECT_EQ (ed().appState, AppState::analysing);
    EXPECT_EQ (rig.fake().count (Kind::question), 0);

    rig.setState (AppState::empty);
    rig.audio.whileAudioRuns ([&]
                              { doubleClick(); });
    EXPECT_EQ (ed().appState, AppState::results);
    EXPECT_EQ (ed().projectFolder, fixture.projectFolder);

    // With results shown it first asks to leave the session.
    doubleClick();
    ASSERT_TRUE (pumpUntil ([&]
                            { return rig.fake().count (Kind::question) == 1; }));
    EXPECT_EQ (rig.fake().lastOf (Kind::question)->title, "Leave Current Session?");
}

//==============================================================================
TEST_F (LibraryRows, RemovalAsksThenMovesTheProjectFolderToTheTrash)
{
    const auto keep = addProject ("Full_Mixes", "Keep Me", {});
    const auto remove = addProject ("Full_Mixes", "Remove Me", {});
    scan (2, 0);
    auto& model = *ed().fullMixesModel;
    auto& table = ed().fullMixesTable;
    auto& fake = rig.fake();

    // Nothing selected: the trash asks nothing.
    pressTrash (0);
    pumpFor (20);
    EXPECT_EQ (fake.count (Kind::question), 0);

    table.selectRow (model.findRowOfFolder (remove.getFullPathName()));
    pressTrash (1); // the other table's trash: nothing selected there
    pressTrash (0);
    ASSERT_EQ (fake.count (Kind::question), 1);
    const auto* question = fake.lastOf (Kind::question);
    EXPECT_EQ (question->icon, tamril::platform::PlatformServices::Icon::warning);
    EXPECT_EQ (question->title, "Delete Remove Me?");
    EXPECT_EQ (question->message, "Are you sure you want to completely delete 'Remove Me' and its stems from your computer? This cannot be undone.");
    EXPECT_EQ (question->buttons, juce::StringArray ({"Yes, Delete", "Cancel"}));

    // Cancel changes nothing.
    ASSERT_TRUE (fake.answerQuestion (1));
    pumpFor (50);
    EXPECT_TRUE (remove.isDirectory());
    EXPECT_EQ (fake.count (Kind::trash), 0);
    EXPECT_EQ (model.entries.size(), 2u);

    // Yes: the project folder goes to the Trash and the library is read again.
    ScopedEnvVar defaultTrash ("XDG_DATA_HOME", nullptr);
    fake.useRealTrash = true;
    pressTrash (0);
    ASSERT_TRUE (fake.answerQuestion (0));
    EXPECT_FALSE (remove.exists());
    const auto trashed = rig.home.home().getChildFile (".local/share/Trash/files/Whole_Song");
    EXPECT_TRUE (trashed.getChildFile ("analysis_data.json").existsAsFile());
    EXPECT_TRUE (rig.home.home().getChildFile (".local/share/Trash/info/Whole_Song.trashinfo").existsAsFile());
    EXPECT_EQ (table.getNumSelectedRows(), 0);
    ASSERT_TRUE (pumpUntil ([&]
                            { return model.entries.size() == 1; }));
    EXPECT_EQ (model.entries[0].folderPath, keep.getFullPathName());
    // The song folder stays: only its project was asked for.
    EXPECT_TRUE (remove.getParentDirectory().isDirectory());
}

TEST_F (LibraryRows, WithoutATrashFolderTheRemovalFailsAndKeepsEverything)
{
    const auto project = addProject ("Isolated_Drums", "Loop", {});
    scan (0, 1);
    auto& fake = rig.fake();
    fake.useRealTrash = true;

    // Where the Trash belongs there is a file: no Trash folder can exist.
    const auto dataHome = rig.home.home().getChildFile ("data");
    ASSERT_TRUE (dataHome.createDirectory());
    ASSERT_TRUE (dataHome.getChildFile ("Trash").replaceWithText ("not a folder"));
    ScopedEnvVar xdg ("XDG_DATA_HOME", dataHome.getFullPathName().toRawUTF8());

    ed().isolatedDrumsTable.selectRow (0);
    pressTrash (1);
    ASSERT_TRUE (fake.answerQuestion (0));
    const auto* notice = fake.lastOf (Kind::notice);
    ASSERT_NE (notice, nullptr);
    EXPECT_EQ (notice->icon, tamril::platform::PlatformServices::Icon::warning);
    EXPECT_EQ (notice->title, "Delete Failed");
    EXPECT_EQ (notice->message, "Could not move 'Loop' to Trash. Please close any files open inside the folder and try again.");
    EXPECT_TRUE (project.getChildFile ("analysis_data.json").existsAsFile());
    EXPECT_EQ (ed().isolatedDrumsModel->entries.size(), 1u);
    EXPECT_EQ (ed().isolatedDrumsTable.getSelectedRow(), 0);
}

TEST_F (LibraryRows, RemovingThePreviewedSongStopsItFirstAndTrashIsOffInResultsOrUnderAnOverlay)
{
    const auto project = addProject ("Full_Mixes", "Playing", {"Playing.wav!"});
    scan (1, 0);
    auto& fake = rig.fake();

    pressIcon (ed().fullMixesTable, 0);
    ASSERT_TRUE (waitForPreview (true));
    bool stoppedBeforeTrash = false;
    fake.deleteOnTrash = false;
    pressTrash (0);
    withAudio ([&]
               {
                                  ASSERT_TRUE (fake.answerQuestion (0));
                                  stoppedBeforeTrash = ! processor().previewTransport.isPlaying(); });
    EXPECT_TRUE (stoppedBeforeTrash);
    EXPECT_FALSE (ed().fullMixesModel->previewPlaying);
    EXPECT_EQ (fake.count (Kind::trash), 1);

    // An open overlay or the results view keep the trash icons inactive.
    ASSERT_TRUE (pumpUntil ([&]
                            { return ed().fullMixesModel->entries.size() == 1; }));
    ed().fullMixesTable.selectRow (0);
    ed().settingsOverlay.setVisible (true);
    pressTrash (0);
    ed().settingsOverlay.setVisible (false);
    const auto trashArea = ed().libraryTrashAreas[0];
    rig.setState (AppState::results);
    ed().libraryTrashAreas[0] = trashArea; // as a stale paint would leave it
    ed().mouseDown (press (ed(), trashArea.getCentreX(), trashArea.getCentreY()));
    pumpFor (20);
    EXPECT_EQ (fake.count (Kind::question), 1);
    EXPECT_TRUE (project.isDirectory());
}
