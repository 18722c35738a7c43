// The decisions behind the main window's keys, timeline mouse and File menu,
// apart from any editor.

#include "editor/AppState.h"
#include "editor/FileMenuModel.h"
#include "editor/MainWindowKeys.h"
#include "editor/TimelineMouse.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

using namespace tamril::editor;
using TM = TimelineMouse;

//==============================================================================
TEST (MainWindowKeys, KeyTable)
{
    struct Case
    {
        NamedKey named;
        juce::juce_wchar character;
        bool command, shift;
        KeyCommand expected;
    };
    const Case cases[] = {
        {NamedKey::escape, 0, false, false, KeyCommand::hideFlyout},
        {NamedKey::f1, 0, false, false, KeyCommand::openHowToUse},
        {NamedKey::space, ' ', false, false, KeyCommand::space},
        {NamedKey::space, ' ', true, true, KeyCommand::space},
        {NamedKey::other, 'l', true, false, KeyCommand::revealLibrary},
        {NamedKey::other, 'N', true, false, KeyCommand::newSession},
        {NamedKey::other, 'o', true, false, KeyCommand::openFile},
        {NamedKey::other, 'R', true, false, KeyCommand::rescanLibrary},
        {NamedKey::other, 's', true, false, KeyCommand::save},
        {NamedKey::other, 'z', true, false, KeyCommand::undo},
        {NamedKey::other, 'Z', true, false, KeyCommand::undo},
        {NamedKey::other, 'Z', true, true, KeyCommand::redo},
        {NamedKey::other, 'z', false, false, KeyCommand::none}, // letters need Command
        {NamedKey::other, 's', false, true, KeyCommand::none},
        {NamedKey::other, 'y', true, false, KeyCommand::none}, // not the window's key
        {NamedKey::other, 'q', true, false, KeyCommand::none},
    };
    for (const auto& c : cases)
        EXPECT_EQ (keyCommandFor (c.named, c.character, c.command, c.shift), c.expected)
            << (int)c.named << " '" << juce::String::charToString (c.character) << "' cmd " << c.command << " shift "
            << c.shift;
}

TEST (MainWindowKeys, SpaceUndoAndSessionConditions)
{
    // songPlaying, pattern playing, summary tab, an active button -> target
    EXPECT_EQ (spaceTargetFor (true, true, true, true), SpaceTarget::playButton);
    EXPECT_EQ (spaceTargetFor (false, true, false, true), SpaceTarget::sequencerPlayButton);
    EXPECT_EQ (spaceTargetFor (false, false, true, true), SpaceTarget::activePlayButton);
    EXPECT_EQ (spaceTargetFor (false, false, false, true), SpaceTarget::playButton);
    EXPECT_EQ (spaceTargetFor (false, false, true, false), SpaceTarget::playButton);

    // Hit edits are undone only where the drum editor is shown.
    EXPECT_EQ (undoTargetFor (AppState::results, 1), UndoTarget::drumHits);
    EXPECT_EQ (undoTargetFor (AppState::results, 0), UndoTarget::patterns);
    EXPECT_EQ (undoTargetFor (AppState::results, 2), UndoTarget::patterns);
    EXPECT_EQ (undoTargetFor (AppState::fileLoaded, 1), UndoTarget::patterns);

    for (int state = AppState::empty; state <= AppState::results; ++state)
    {
        EXPECT_EQ (canStartNewSession (state, true), state != AppState::analysing) << state;
        EXPECT_EQ (canStartNewSession (state, false), state == AppState::results) << state;
        EXPECT_EQ (canImport (state), state != AppState::analysing) << state;
        EXPECT_EQ (canSave (state, true), state == AppState::results) << state;
        EXPECT_FALSE (canSave (state, false)) << state;
    }
}

//==============================================================================
TEST (TimelineMouse, MappingAndReach)
{
    const TM::View view{100.0, 800.0, 10.0, 18.0}; // 100 px a second
    EXPECT_DOUBLE_EQ (TM::timeAtX (100.0, view), 10.0);
    EXPECT_DOUBLE_EQ (TM::timeAtX (500.0, view), 14.0);
    EXPECT_DOUBLE_EQ (TM::xAtTime (17.5, view), 850.0);

    // Handles: reach, the nearer wins, the start on a tie.
    EXPECT_EQ (TM::handleNear (110.0, 100.0, 300.0, 14.0), 0);
    EXPECT_EQ (TM::handleNear (286.0, 100.0, 300.0, 14.0), 1);
    EXPECT_EQ (TM::handleNear (150.0, 100.0, 300.0, 14.0), -1);
    EXPECT_EQ (TM::handleNear (108.0, 100.0, 110.0, 14.0), 1);
    EXPECT_EQ (TM::handleNear (105.0, 100.0, 110.0, 14.0), 0);

    // Bar lines are every 4th beat, inside the visible range, within 12 px.
    juce::Array<double> beats;
    for (int i = 0; i < 40; ++i)
        beats.add (i * 0.5); // bars at 0, 2, 4, ...
    EXPECT_EQ (TM::barLineNear (500.0 + 11.0, beats, view), std::optional<double> (14.0));
    EXPECT_EQ (TM::barLineNear (500.0 + 13.0, beats, view), std::nullopt);
    EXPECT_EQ (TM::barLineNear (550.0, beats, view), std::nullopt); // a beat, not a bar
    EXPECT_EQ (TM::barLineNear (95.0, beats, view), std::optional<double> (10.0));
    EXPECT_EQ (TM::barLineNear (100.0 - 2.0, beats, {100.0, 800.0, 10.01, 18.0}), std::nullopt); // 10 s not shown

    EXPECT_TRUE (TM::inBarLineBand (true, 500.0, 100.0));
    EXPECT_TRUE (TM::inBarLineBand (false, 129.0, 100.0));
    EXPECT_FALSE (TM::inBarLineBand (false, 130.0, 100.0));
}

TEST (TimelineMouse, HandleDragsKeepATenthOfASecond)
{
    struct Case
    {
        double t, other, expected;
        bool start;
    };
    const Case cases[] = {
        {3.0, 10.0, 3.0, true},
        {9.95, 10.0, 9.9, true},
        {12.0, 10.0, 9.9, true},
        {12.0, 10.0, 12.0, false},
        {10.05, 10.0, 10.1, false},
        {2.0, 10.0, 10.1, false},
    };
    for (const auto& c : cases)
    {
        const double moved = c.start ? TM::dragStartHandle (c.t, c.other) : TM::dragEndHandle (c.t, c.other);
        EXPECT_NEAR (moved, c.expected, 1e-12) << c.t << (c.start ? " start" : " end");
        EXPECT_GE (std::abs (moved - c.other), TM::minimumSelection - 1e-12);
    }
}

TEST (TimelineMouse, GridDropOffset)
{
    struct Case
    {
        double drop, anchorTime;
        std::optional<double> firstAnalysed;
        double baseBpm, boxBpm, expected;
    };
    const Case cases[] = {
        {2.3, 0.0, {}, 120.0, 90.0, 0.3},     // bar 2 s: 0.3 past bar 1
        {3.5, 0.0, {}, 120.0, 90.0, -0.5},    // nearer the next bar
        {3.0, 0.0, {}, 120.0, 90.0, -1.0},    // half a bar rounds away from zero
        {1.0, 2.0, {}, 120.0, 90.0, 1.0},     // half a bar before the anchor: -1 bar
        {5.25, -1.0, 1.0, 120.0, 90.0, 0.25}, // no anchor: the first analysed grid time
        {0.4, -1.0, {}, 120.0, 90.0, 0.4},    // neither: 0
        {2.9, 0.5, {}, 0.0, 100.0, 0.0},      // no base tempo: the box's, bar 2.4 s
        {3.0, 0.5, {}, -5.0, 100.0, 0.1},
    };
    for (const auto& c : cases)
        EXPECT_NEAR (TM::gridDropOffset (c.drop, c.anchorTime, c.firstAnalysed, c.baseBpm, c.boxBpm), c.expected, 1e-9)
            << c.drop << " anchor " << c.anchorTime << " bpm " << c.baseBpm;
}

TEST (TimelineMouse, WheelZoom)
{
    struct Case
    {
        double start, end, mouse;
        bool up;
        double length;
        bool extractor;
        double expectedStart, expectedEnd;
    };
    const Case cases[] = {
        {0.0, 100.0, 50.0, true, 200.0, false, 7.5, 92.5},       // 0.85 around the mouse
        {0.0, 100.0, 0.0, false, 200.0, false, 0.0, 115.0},      // 1.15, the mouse's time stays
        {100.0, 200.0, 200.0, false, 200.0, false, 85.0, 200.0}, // past the end: pinned to it
        {10.0, 190.0, 20.0, false, 200.0, false, 0.0, 200.0},    // capped at the song
        {0.0, 4.5, 2.0, false, 60.0, true, 0.0, 5.0},            // 5 s at most on the extractor tab
        {0.0, 4.5, 2.0, false, 3.0, true, 0.0, 3.0},             // a song shorter than that
        {1.0, 1.1, 1.05, true, 60.0, false, 1.0, 1.1},           // never below 0.1 s
        {5.0, 5.0, 5.0, false, 60.0, false, 5.0, 5.115},         // an empty range counts as 0.1 s
    };
    for (const auto& c : cases)
    {
        const auto r = TM::zoom (c.start, c.end, c.mouse, c.up, c.length, c.extractor);
        EXPECT_NEAR (r.start, c.expectedStart, 1e-9) << c.start << ".." << c.end << (c.up ? " up" : " down");
        EXPECT_NEAR (r.end, c.expectedEnd, 1e-9) << c.start << ".." << c.end << (c.up ? " up" : " down");
    }
}

//==============================================================================
namespace
{
// The enabled ids of a menu model, submenus' items included, and the
// enabled submenus by name.
juce::StringArray enabledEntries (const std::vector<FileMenuModel::Item>& items)
{
    juce::StringArray out;
    for (const auto& item : items)
    {
        if (item.isSubMenu())
        {
            // A disabled submenu's items cannot be reached.
            if (item.enabled)
            {
                out.add (item.text);
                out.addArray (enabledEntries (item.children));
            }
        }
        else if (!item.isSeparator() && item.enabled)
        {
            out.add (juce::String (item.id));
        }
    }
    return out;
}

juce::File makeProject (const juce::File& root, const juce::String& song, const juce::String& folder = "Whole_Song")
{
    const auto f = root.getChildFile (song).getChildFile (folder);
    f.createDirectory();
    f.getChildFile ("analysis_data.json").replaceWithText ("{}");
    return f;
}
} // namespace

TEST (FileMenuModel, EnabledEntriesByState)
{
    struct Case
    {
        int state;
        bool fileLoaded, folderExists;
        const char* enabled;
    };
    const Case cases[] = {
        {AppState::empty, false, false, "2 Recent Tracks 100 99"},
        {AppState::fileLoaded, true, false, "1 2 Recent Tracks 100 99"},
        {AppState::modeChosen, true, true, "1 2 Recent Tracks 100 4 99"},
        {AppState::analysing, true, true, "4 99"},
        {AppState::analysing, true, false, "99"},
        {AppState::results, true, true, "1 2 Recent Tracks 100 3 5 4 Export 10 11 12 13 14 99"},
        {AppState::results, false, false, "1 2 Recent Tracks 100 Export 10 11 12 13 14 99"},
    };
    const juce::Array<juce::File> recent{juce::File ("/library/Song/Whole_Song")};
    for (const auto& c : cases)
    {
        FileMenuModel::Facts facts;
        facts.appState = c.state;
        facts.fileLoaded = c.fileLoaded;
        facts.projectFolderExists = c.folderExists;
        facts.hasStemPaths = facts.hasDrumPaths = true;
        facts.standalone = true;
        EXPECT_EQ (enabledEntries (FileMenuModel::build (facts, recent)).joinIntoString (" "), c.enabled) << c.state;
    }

    // The stem exports need their files; Quit exists only in the standalone
    // application; no recent track leaves one disabled placeholder.
    FileMenuModel::Facts facts;
    facts.appState = AppState::results;
    EXPECT_EQ (enabledEntries (FileMenuModel::build (facts, {})).joinIntoString (" "),
               "1 2 Recent Tracks Export 12 13 14");
    const auto items = FileMenuModel::build (facts, {});
    EXPECT_EQ (items[2].children.size(), 1u);
    EXPECT_EQ (items[2].children[0].id, FileMenuModel::noRecentTracks);
    EXPECT_EQ (items[2].children[0].text, "No recent tracks");
    EXPECT_TRUE (items.back().isSubMenu()); // Export, and no Quit
}

TEST (FileMenuModel, RecentListAndItsFallback)
{
    tamril::test::TempDir dir;
    const auto a = makeProject (dir.get(), "A"), b = makeProject (dir.get(), "B", "Drums");
    const auto deleted = dir["Gone/Whole_Song"];
    const auto noAnalysis = dir["Bare/Whole_Song"];
    noAnalysis.createDirectory();

    juce::Array<juce::File> mixes, drums;
    for (int i = 0; i < 7; ++i)
        mixes.add (makeProject (dir.get(), "Mix" + juce::String (i)));
    for (int i = 0; i < 3; ++i)
        drums.add (makeProject (dir.get(), "Drums" + juce::String (i), "Drums_Only"));

    // Deleted songs and duplicates are dropped; the rows top a short list up
    // from the isolated drums only.
    EXPECT_EQ (FileMenuModel::recentFolders ({deleted, a, noAnalysis, a, b}, mixes, drums),
               (juce::Array<juce::File>{a, b, drums[0], drums[1], drums[2]}));
    // A list of five or more is left as it is.
    EXPECT_EQ (FileMenuModel::recentFolders ({mixes[6], mixes[5], mixes[4], mixes[3], mixes[2], mixes[1]}, {}, drums).size(), 6);
    // Nothing usable listed: five library songs, Full_Mixes first.
    EXPECT_EQ (FileMenuModel::recentFolders ({deleted}, mixes, drums),
               (juce::Array<juce::File>{mixes[0], mixes[1], mixes[2], mixes[3], mixes[4]}));
    EXPECT_EQ (FileMenuModel::recentFolders ({}, {mixes[0], noAnalysis}, {mixes[0], drums[2]}),
               (juce::Array<juce::File>{mixes[0], drums[2]}));
    EXPECT_TRUE (FileMenuModel::recentFolders ({deleted}, {noAnalysis}, {}).isEmpty());
}

TEST (FileMenuModel, RecentLabels)
{
    const std::pair<const char*, const char*> cases[] = {
        {"/lib/Full_Mixes/My_Song/Whole_Song", "My Song"},
        {"/lib/Isolated_Drums/My_Song/Drums_Only", "My Song (Drums_Only)"},
        {"/lib/Full_Mixes/12345_Tune/Part_2", "Tune (Part_2)"},
        {"/lib/Whole Song/Loop", "Loop"}, // the song folder's title is empty
    };
    for (auto [path, label] : cases)
        EXPECT_EQ (FileMenuModel::recentLabel (juce::File (path)), label) << path;
}
