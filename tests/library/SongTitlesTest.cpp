#include "library/SongTitles.h"
#include "support/TagFixtures.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

using tamril::library::cleanSongTitle;
using tamril::library::readTrackTitleAndArtist;
using namespace tamril::test::tags;

TEST (SongTitles, CleanSongTitle)
{
    const std::pair<const char*, const char*> cases[] = {
        {"", ""},
        // Identifier prefixes: 8 hexadecimal characters, or only digits.
        {"1a2b3c4d_My_Song", "My Song"},
        {"20240105_Beat", "Beat"},
        {"42_Beat", "Beat"},
        {"abc_Beat", "abc Beat"},
        {"1a2b3c4g_Beat", "1a2b3c4g Beat"},
        {"_Leading", "Leading"},                      // index 0 is no prefix; "_" becomes a blank, trimmed
        {"1234567890123_Long", "1234567890123 Long"}, // "_" beyond index 12
        // Range markers in round brackets go, other brackets stay.
        {"Groove (0:30-1:45).wav", "Groove"},
        {"Groove (Live).wav", "Groove (Live)"},
        {"Groove (Live).m4a", "Groove (Live).m4a"}, // only four extensions are stripped
        {"/music/Groove.FLAC", "Groove"},
        // Whole-song markers, only when the spaced form occurs.
        {"Song (Whole Song)", "Song"},
        {"Song_(Whole_Song)", "Song (Whole Song)"},
        {"Song Whole song Whole_Song", "Song"},
        // Square brackets cut the rest.
        {"Mix [Master]", "Mix"},
        {"My__SPACE__Track", "My Track"},
    };
    for (const auto& [in, out] : cases)
        EXPECT_EQ (cleanSongTitle (in), juce::String (out)) << in;
}

TEST (SongTitles, LoadedTrackTitleAndArtist)
{
    tamril::test::TempDir dir;
    const auto silence = tamril::test::makeConstant (0.0f, 100, 1);

    struct Case
    {
        const char* name;
        const char* title;
        const char* artist;
    };
    const Case untagged[] = {
        {"Artist - Title.wav", "Title", "Artist"},
        {"AB_Song.wav", "Song", "Unknown Artist"},
        {"x__SPACE__y.wav", "x y", "Unknown Artist"},
        {" - Dash first.wav", " - Dash first", "Unknown Artist"}, // " - " at index 0 names no artist
    };
    for (const auto& c : untagged)
    {
        const auto file = dir[c.name];
        ASSERT_TRUE (tamril::test::writeAudioFile (file, silence, 8000.0, 16));
        const auto t = readTrackTitleAndArtist (file);
        EXPECT_EQ (t.title, juce::String (c.title)) << c.name;
        EXPECT_EQ (t.artist, juce::String (c.artist)) << c.name;
    }

    // The reader's INFO keys win over the file name.
    const auto info = dir["Other - Name.wav"];
    ASSERT_TRUE (write (info, wavWithInfo ("Info Artist", "Info Title")));
    auto t = readTrackTitleAndArtist (info);
    EXPECT_EQ (t.artist, "Info Artist");
    EXPECT_EQ (t.title, "Info Title");

    // Tags when the reader names no artist.
    const auto tagged = dir["Other - Name.mp3"];
    ASSERT_TRUE (write (tagged, id3Tag (3, 0, join ({id3Frame ("TPE1", latin1 ("Tag Artist")), id3Frame ("TIT2", latin1 ("Tag Title"))}))));
    t = readTrackTitleAndArtist (tagged);
    EXPECT_EQ (t.artist, "Tag Artist");
    EXPECT_EQ (t.title, "Tag Title");

    // Unreadable: the file-name title.
    t = readTrackTitleAndArtist (dir["12_missing.wav"]);
    EXPECT_EQ (t.title, "missing");
    EXPECT_EQ (t.artist, "Unknown Artist");
}
