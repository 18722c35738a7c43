#include "library/LibraryIndex.h"
#include "library/LibraryProject.h"
#include "library/LibraryScanner.h"
#include "support/TagFixtures.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

using namespace tamril::test::tags;

namespace
{
struct Library
{
    tamril::test::TempDir dir{"tamril_library"};
    juce::File root() const { return dir.get(); }
    juce::File index() const { return root().getChildFile ("library_index.json"); }

    juce::File project (const juce::String& path, const juce::String& analysis)
    {
        const auto folder = root().getChildFile (path);
        folder.createDirectory();
        folder.getChildFile ("analysis_data.json").replaceWithText (analysis);
        // Marker present: these projects do not look for artwork.
        folder.getChildFile ("no_cover.flag").create();
        return folder;
    }

    std::optional<LibraryScanRows> scan (bool force = false, const LibraryScanRows* cached = nullptr)
    {
        return runLibraryScan (root(), force, cached ? cached->fullMixes : std::vector<LibraryEntry>(),
                               cached ? cached->isolatedDrums : std::vector<LibraryEntry>(), []
                               { return true; });
    }
};

const LibraryEntry* rowFor (const std::vector<LibraryEntry>& rows, const juce::File& project)
{
    for (const auto& r : rows)
        if (r.folderPath == project.getFullPathName())
            return &r;
    return nullptr;
}

// Sets a whole-second modification time, which the file system keeps exactly.
void setTime (const juce::File& f, int second)
{
    ASSERT_TRUE (f.setLastModificationTime (juce::Time (2021, 0, 1, 12, 0, second, 0, false)));
}
} // namespace

TEST (LibraryScan, RowTextsFromTheAnalysisFile)
{
    Library lib;
    struct Case
    {
        const char* analysis;
        const char* bpm;
        const char* key;
        const char* artist;
        const char* album;
    };
    const Case cases[] = {
        {R"({"library_bpm": 97.456, "bpm": 120})", "97.5", "-", "Unknown Artist", "Unknown Album"},
        {R"({"bpm": 120})", "120.0", "-", "Unknown Artist", "Unknown Album"},
        {R"({"bpm": "86.04", "key": "F# minor"})", "86.0", "F# minor", "Unknown Artist", "Unknown Album"},
        {R"({"key": "C"})", "-", "C", "Unknown Artist", "Unknown Album"},
        {R"({"artist": "", "album": "LP"})", "-", "-", "", "LP"},
    };
    int i = 0;
    for (const auto& c : cases)
        lib.project ("Full_Mixes/Song " + juce::String (i++) + "/Whole_Song", c.analysis);

    const auto rows = lib.scan();
    ASSERT_TRUE (rows.has_value());
    ASSERT_EQ (rows->fullMixes.size(), std::size (cases));
    i = 0;
    for (const auto& c : cases)
    {
        const auto* row = rowFor (rows->fullMixes, lib.root().getChildFile ("Full_Mixes/Song " + juce::String (i++) + "/Whole_Song"));
        ASSERT_NE (row, nullptr) << c.analysis;
        EXPECT_EQ (row->bpm, juce::String (c.bpm)) << c.analysis;
        EXPECT_EQ (row->key, juce::String (c.key)) << c.analysis;
        EXPECT_EQ (row->time, "-:--") << c.analysis;
        EXPECT_EQ (row->artist, juce::String (c.artist)) << c.analysis;
        EXPECT_EQ (row->album, juce::String (c.album)) << c.analysis;
    }

    // Numbers run from 1 in scan order within a category.
    juce::StringArray numbers;
    for (const auto& r : rows->fullMixes)
        numbers.add (r.number);
    EXPECT_EQ (numbers.joinIntoString (","), "1,2,3,4,5");
}

TEST (LibraryScan, WhatCountsAsAProject)
{
    Library lib;
    const auto a = lib.project ("Full_Mixes/Song/Whole_Song", "{}");
    const auto b = lib.project ("Full_Mixes/Song/0-30", "{}");
    lib.project ("Full_Mixes/.Hidden/Whole_Song", "{}");
    lib.project ("Full_Mixes/Song/.hidden", "{}");
    lib.project ("Full_Mixes/Broken/Whole_Song", "{not json");
    lib.project ("Full_Mixes/Array/Whole_Song", "[1, 2]");
    lib.root().getChildFile ("Full_Mixes/Empty/Whole_Song").createDirectory();
    lib.root().getChildFile ("Full_Mixes/Folder/Whole_Song/analysis_data.json").createDirectory();
    const auto drums = lib.project ("Isolated_Drums/Loop/Whole_Song", "{}");

    const auto rows = lib.scan();
    ASSERT_TRUE (rows.has_value());
    ASSERT_EQ (rows->fullMixes.size(), 2u);
    EXPECT_NE (rowFor (rows->fullMixes, a), nullptr);
    EXPECT_NE (rowFor (rows->fullMixes, b), nullptr);
    EXPECT_EQ (rows->fullMixes[0].title, "Song");
    EXPECT_EQ (rows->fullMixes[1].title, "Song");
    ASSERT_EQ (rows->isolatedDrums.size(), 1u);
    EXPECT_EQ (rows->isolatedDrums[0].folderPath, drums.getFullPathName());
    EXPECT_EQ (rows->isolatedDrums[0].number, "1");

    // The index holds exactly the listed projects, by relative path.
    const auto index = tamril::library::readLibraryIndex (lib.root());
    juce::StringArray keys;
    for (const auto& [key, record] : index)
        keys.add (key);
    EXPECT_EQ (keys.joinIntoString (","), "Full_Mixes/Song/0-30,Full_Mixes/Song/Whole_Song,Isolated_Drums/Loop/Whole_Song");
}

TEST (LibraryScan, DurationArtistAndAlbumFromTheAudio)
{
    Library lib;
    // 3 minutes 5.9 seconds and 75 minutes, at a low rate to stay small.
    const auto shortSong = lib.project ("Full_Mixes/Short/Whole_Song", "{}");
    ASSERT_TRUE (tamril::test::writeAudioFile (shortSong.getChildFile ("Short.wav"), tamril::test::makeConstant (0.0f, 18590, 1), 100.0, 8));
    const auto longSong = lib.project ("Full_Mixes/Long/Whole_Song", "{}");
    ASSERT_TRUE (tamril::test::writeAudioFile (longSong.getChildFile ("Long.wav"), tamril::test::makeConstant (0.0f, 450000, 1), 100.0, 8));

    // Tags fill artist and album when the analysis names neither; a year
    // stands in for a missing album.
    const auto tagged = lib.project ("Full_Mixes/Tagged/Whole_Song", R"({"time": "4:00"})");
    const auto mp3 = id3Tag (3, 0, join ({id3Frame ("TPE1", latin1 ("Tag Artist")), id3Frame ("TYER", latin1 ("1987"))}));
    ASSERT_TRUE (write (tagged.getChildFile ("Tagged.mp3"), mp3));
    // An analysis naming an (empty) artist keeps it: no tags are read.
    const auto named = lib.project ("Full_Mixes/Named/Whole_Song", R"({"artist": "", "time": "1:00"})");
    ASSERT_TRUE (write (named.getChildFile ("Named.mp3"), mp3));

    const auto rows = lib.scan();
    ASSERT_TRUE (rows.has_value());
    EXPECT_EQ (rowFor (rows->fullMixes, shortSong)->time, "3:05");
    EXPECT_EQ (rowFor (rows->fullMixes, longSong)->time, "75:00");
    const auto* t = rowFor (rows->fullMixes, tagged);
    EXPECT_EQ (t->time, "4:00");
    EXPECT_EQ (t->artist, "Tag Artist");
    EXPECT_EQ (t->album, "1987");
    const auto* n = rowFor (rows->fullMixes, named);
    EXPECT_EQ (n->artist, "");
    EXPECT_EQ (n->album, "Unknown Album");
}

TEST (LibraryScan, MainAudioFileIsTheSongNotAStem)
{
    tamril::test::TempDir dir;
    const auto p = dir["Full_Mixes/My Song/Whole_Song"];
    p.createDirectory();
    for (auto* name : {"drums.flac", "bass.wav", "notes.txt", "other take.wav", "my_song.WAV"})
        p.getChildFile (name).create();
    EXPECT_EQ (tamril::library::listProjectAudioFiles (p).size(), 4); // extensions in any case

    using tamril::library::findMainAudioFile;
    const juce::Array<juce::File> files{p.getChildFile ("drums.flac"), p.getChildFile ("other take.wav"),
                                        p.getChildFile ("bass.wav"), p.getChildFile ("my_song.WAV")};
    EXPECT_EQ (findMainAudioFile (files, "My Song"), p.getChildFile ("my_song.WAV"));
    EXPECT_EQ (findMainAudioFile (files, "My Song (Live)"), p.getChildFile ("my_song.WAV")); // contained the other way round
    EXPECT_EQ (findMainAudioFile (files, "Elsewhere"), p.getChildFile ("other take.wav"));
    EXPECT_EQ (findMainAudioFile ({p.getChildFile ("kick.wav"), p.getChildFile ("my_song_master.wav")}, "My-Song"),
               p.getChildFile ("my_song_master.wav")); // keys mysong and mysongmaster
    EXPECT_EQ (findMainAudioFile ({p.getChildFile ("drums.flac"), p.getChildFile ("bass.wav")}, "x"), p.getChildFile ("drums.flac"));
    EXPECT_EQ (findMainAudioFile ({}, "x"), juce::File());
}

TEST (LibraryScan, IndexIsReusedByStampAndWrittenOnlyWhenChanged)
{
    Library lib;
    const auto project = lib.project ("Full_Mixes/Song/Whole_Song", R"({"bpm": 120, "key": "Am"})");
    const auto analysis = project.getChildFile ("analysis_data.json");
    setTime (analysis, 0);

    ASSERT_TRUE (lib.scan().has_value());
    ASSERT_TRUE (lib.index().existsAsFile());
    const auto written = juce::JSON::parse (lib.index());
    EXPECT_EQ ((int)written["version"], 1);
    const auto& record = written["songs"]["Full_Mixes/Song/Whole_Song"];
    EXPECT_EQ ((juce::int64)record["size"], analysis.getSize());
    EXPECT_EQ ((juce::int64)record["mtime"], juce::Time (2021, 0, 1, 12, 0, 0, 0, false).toMilliseconds());
    EXPECT_EQ (record["bpm"].toString(), "120.0");

    // Same size and time, content no JSON at all: listed from the index
    // without being parsed.
    const auto original = analysis.loadFileAsString();
    ASSERT_TRUE (analysis.replaceWithText (juce::String::repeatedString ("#", original.length())));
    setTime (analysis, 0);
    setTime (lib.index(), 30);
    const auto indexText = lib.index().loadFileAsString();
    auto rows = lib.scan();
    ASSERT_EQ (rows->fullMixes.size(), 1u);
    EXPECT_EQ (rows->fullMixes[0].bpm, "120.0");
    EXPECT_EQ (rows->fullMixes[0].key, "Am");
    // Nothing changed, so the index was not rewritten.
    EXPECT_EQ (lib.index().getLastModificationTime(), juce::Time (2021, 0, 1, 12, 0, 30, 0, false));

    // A forced scan reads every project: this one is no JSON, so it goes, and
    // the index follows.
    rows = lib.scan (true);
    EXPECT_TRUE (rows->fullMixes.empty());
    EXPECT_EQ (juce::JSON::parse (lib.index())["songs"].getDynamicObject()->getProperties().size(), 0);
    EXPECT_NE (lib.index().loadFileAsString(), indexText);

    // An edited analysis file (new time) is parsed again.
    ASSERT_TRUE (analysis.replaceWithText (R"({"bpm": 99})"));
    setTime (analysis, 5);
    rows = lib.scan();
    ASSERT_EQ (rows->fullMixes.size(), 1u);
    EXPECT_EQ (rows->fullMixes[0].bpm, "99.0");
}

TEST (LibraryScan, UnusableIndexIsIgnoredAndRewritten)
{
    const juce::String indexes[] = {
        R"({"version": 2, "songs": {"Full_Mixes/Song/Whole_Song": {"size": 1, "mtime": 1, "bpm": "1.0"}}})",
        R"({"version": 1, "songs": []})",
        R"([1])",
        "not json",
        // Before: the parser went one stack level deeper per "[", and this index ended the program.
        juce::String::repeatedString ("[", 200000),
    };
    for (const auto& text : indexes)
    {
        Library lib;
        const auto project = lib.project ("Full_Mixes/Song/Whole_Song", R"({"bpm": 128})");
        ASSERT_TRUE (lib.index().replaceWithText (text));
        const auto rows = lib.scan();
        ASSERT_EQ (rows->fullMixes.size(), 1u);
        EXPECT_EQ (rows->fullMixes[0].bpm, "128.0") << text.substring (0, 80);
        const auto rewritten = juce::JSON::parse (lib.index());
        EXPECT_EQ ((int)rewritten["version"], 1) << text.substring (0, 80);
        EXPECT_EQ (rewritten["songs"]["Full_Mixes/Song/Whole_Song"]["bpm"].toString(), "128.0") << text.substring (0, 80);
    }

    // A record with missing fields reads as zeros and empty texts.
    Library lib;
    ASSERT_TRUE (lib.index().replaceWithText (R"({"version": "1", "songs": {"a/b/c": {"bpm": "90.0"}}})"));
    const auto index = tamril::library::readLibraryIndex (lib.root());
    ASSERT_EQ (index.size(), 1u);
    EXPECT_EQ (index.at ("a/b/c").size, 0);
    EXPECT_EQ (index.at ("a/b/c").bpm, "90.0");
    EXPECT_EQ (index.at ("a/b/c").artist, "");

    // Before: numbers beyond the range were cast, which is undefined: a version of 2^32 + 1 was
    // taken for 1, and a size of 1e300 came out as the most negative number.
    ASSERT_TRUE (lib.index().replaceWithText (R"({"version": 4294967297, "songs": {"a/b/c": {}}})"));
    EXPECT_TRUE (tamril::library::readLibraryIndex (lib.root()).empty());
    ASSERT_TRUE (lib.index().replaceWithText (R"({"version": 1, "songs": {"a/b/c": {"size": 1e300, "mtime": -1e300}}})"));
    const auto huge = tamril::library::readLibraryIndex (lib.root());
    ASSERT_EQ (huge.size(), 1u);
    EXPECT_GT (huge.at ("a/b/c").size, (juce::int64)1 << 62);
    EXPECT_LT (huge.at ("a/b/c").mtime, -((juce::int64)1 << 62));
}

TEST (LibraryScan, EmptyLibraryWritesNoIndex)
{
    Library lib;
    for (auto* sub : {"Full_Mixes", "Isolated_Drums", "Metronome"})
        lib.root().getChildFile (sub).createDirectory();
    for (bool force : {false, true})
    {
        const auto rows = lib.scan (force);
        ASSERT_TRUE (rows.has_value());
        EXPECT_TRUE (rows->fullMixes.empty());
        EXPECT_TRUE (rows->isolatedDrums.empty());
        EXPECT_FALSE (lib.index().exists());
    }
    // No category folders at all: no rows either.
    lib.root().getChildFile ("Full_Mixes").deleteRecursively();
    EXPECT_TRUE (lib.scan()->fullMixes.empty());
}

// A superseded scan used to overwrite the index and the cache with its
// older view; now it writes neither and hands back nothing.
TEST (LibraryScan, StaleScanWritesNothing)
{
    Library lib;
    lib.project ("Full_Mixes/Song/Whole_Song", "{}");
    {
        auto& cache = libraryScanCache();
        const juce::ScopedLock locked (cache.lock);
        cache.rootPath = "/marker";
    }

    // Current while it walks, superseded before it writes.
    int asked = 0;
    const auto rows = runLibraryScan (lib.root(), false, {}, {}, [&]
                                      { return ++asked < 2; });
    EXPECT_FALSE (rows.has_value());
    EXPECT_FALSE (lib.index().exists());
    {
        auto& cache = libraryScanCache();
        const juce::ScopedLock locked (cache.lock);
        EXPECT_EQ (cache.rootPath, "/marker");
    }

    // The current scan writes both.
    ASSERT_TRUE (lib.scan().has_value());
    EXPECT_TRUE (lib.index().existsAsFile());
    auto& cache = libraryScanCache();
    const juce::ScopedLock locked (cache.lock);
    EXPECT_EQ (cache.rootPath, lib.root().getFullPathName());
    EXPECT_TRUE (cache.valid);
    EXPECT_EQ (cache.fullMixesEntries.size(), 1u);
}

TEST (LibraryScan, ArtworkAndThumbnailsAreMadeOnceAndReused)
{
    Library lib;
    // A project whose uploaded audio carries a cover, one without, and one
    // without any audio.
    const auto withCover = lib.root().getChildFile ("Full_Mixes/Cover/Whole_Song");
    withCover.createDirectory();
    withCover.getChildFile ("analysis_data.json").replaceWithText ("{}");
    ASSERT_TRUE (write (withCover.getChildFile ("Cover.mp3"), id3Tag (3, 0, id3Frame ("APIC", apic (3, pngPicture (8, 8))))));

    const auto plain = lib.root().getChildFile ("Full_Mixes/Plain/Whole_Song");
    plain.createDirectory();
    plain.getChildFile ("analysis_data.json").replaceWithText ("{}");
    ASSERT_TRUE (tamril::test::writeAudioFile (plain.getChildFile ("Plain.wav"), tamril::test::makeSine (220.0, 0.2, 8000.0, 1), 8000.0, 16));

    const auto silent = lib.root().getChildFile ("Isolated_Drums/Nothing/Whole_Song");
    silent.createDirectory();
    silent.getChildFile ("analysis_data.json").replaceWithText ("{}");

    const auto first = lib.scan();
    ASSERT_TRUE (first.has_value());
    const auto* c = rowFor (first->fullMixes, withCover);
    EXPECT_TRUE (withCover.getChildFile ("cover.jpg").existsAsFile());
    EXPECT_FALSE (withCover.getChildFile ("no_cover.flag").exists());
    ASSERT_TRUE (c->cover.isValid());
    EXPECT_EQ (c->cover.getWidth(), 8);

    const auto* p = rowFor (first->fullMixes, plain);
    EXPECT_TRUE (plain.getChildFile ("no_cover.flag").existsAsFile());
    EXPECT_FALSE (p->cover.isValid());
    ASSERT_TRUE (p->waveform.isValid());
    EXPECT_EQ (p->waveform.getWidth(), 400);
    EXPECT_EQ (p->waveform.getHeight(), 120);
    EXPECT_EQ (p->time, "0:00");

    EXPECT_TRUE (silent.getChildFile ("no_cover.flag").existsAsFile());
    EXPECT_FALSE (silent.getChildFile ("waveform.png").exists());

    // The marker stops further attempts; reused projects keep the cached
    // images even when their files are gone.
    ASSERT_TRUE (withCover.getChildFile ("cover.jpg").deleteFile());
    ASSERT_TRUE (withCover.getChildFile ("Cover.mp3").deleteFile());
    ASSERT_TRUE (plain.getChildFile ("waveform.png").deleteFile());
    const auto second = lib.scan (false, &*first);
    c = rowFor (second->fullMixes, withCover);
    p = rowFor (second->fullMixes, plain);
    EXPECT_TRUE (c->cover.isValid());
    EXPECT_TRUE (p->waveform.isValid());
    EXPECT_FALSE (plain.getChildFile ("waveform.png").exists());
    // The cover file went with its source: the marker is set for next time.
    EXPECT_TRUE (withCover.getChildFile ("no_cover.flag").existsAsFile());

    // A user's "cover.png" stands in for a missing "cover.jpg".
    const auto png = pngPicture (5, 3);
    ASSERT_TRUE (write (plain.getChildFile ("cover.png"), png));
    const auto third = lib.scan();
    ASSERT_TRUE (rowFor (third->fullMixes, plain)->cover.isValid());
    EXPECT_EQ (rowFor (third->fullMixes, plain)->cover.getWidth(), 5);
}
