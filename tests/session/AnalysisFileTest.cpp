/*
 * Checks how the JSON text of an analysis becomes an AnalysisData, and how the stem paths and stem
 * folders of a song are turned into files. The first tests parse text in memory through readText;
 * the later ones put real files, folders and symbolic links in a TempDir and run the reading and
 * lookup functions on them. Unusable input is expected to come back as an ordinary value, such as
 * an empty array, a 0, an empty path or a status. Each test builds its own input, so they can run
 * in any order.
 */
#include "session/AnalysisFile.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

using namespace tamril::session;
using tamril::drums::analysisKick;
using tamril::drums::analysisShaker;

namespace
{
// JSON::parse gives a void var for text it cannot parse, so a typo in a test's JSON shows up as
// missing values and not as a parse error.
AnalysisData readText (const juce::String& json)
{
    return readAnalysisData (juce::JSON::parse (json));
}
} // namespace

TEST (AnalysisFile, ArraysAreReadByTheirElementsNumericValue)
{
    // 1e999 is larger than a double can hold, and "nan" and "inf" are texts that a number
    // conversion may accept, so each is a different way for a non-finite value to get in.
    const auto a = readText (R"({
        "raw_peaks": 3.5,
        "onset_env": ["1.5", "x", true, false, null, [1], {"a": 1}],
        "kick_peaks": [0.25, 1e999, "nan", "inf", "-inf"],
        "shaker_onset": "not an array"
    })");

    // A single number is not taken as a list of one: a value that is no array gives an empty list.
    EXPECT_TRUE (a.rawPeaks.isEmpty());
    // Seven elements go in and seven come out. One without a number becomes 0 but keeps its place,
    // so the indices after it do not shift; the text "1.5" counts as 1.5 and true as 1.
    EXPECT_EQ (a.onsetEnvelope, (juce::Array<double>{1.5, 0.0, 1.0, 0.0, 0.0, 0.0, 0.0}));
    // Values that are no finite number read as 0, so no sort or index sees them.
    EXPECT_EQ (a.peaks[analysisKick], (juce::Array<double>{0.25, 0.0, 0.0, 0.0, 0.0}));
    EXPECT_TRUE (a.onsets[analysisShaker].isEmpty());
}

TEST (AnalysisFile, TempoGridAnchorAndStems)
{
    struct Case
    {
        const char* json;
        bool hasBpm;
        // Compared only when hasBpm is set; the 0.0 in the other rows is a filler.
        double bpm;
        // Tells a key that is not there (absent) from one of another type: "grid": "none" gives
        // notArray.
        AnalysisData::GridKey grid;
        // -1.0 stands for no anchor. A stored -0.2 ends there too, while 0.0 is a real anchor at
        // the very start and must be kept.
        double anchor;
        // One non-empty vocals path is enough for FULL_MIX, even though no such file exists here;
        // empty paths beside the drums leave DRUMS_ONLY.
        const char* mode;
    };
    const Case cases[] = {
        {R"({"bpm": 128.5, "grid": [0.5, 1.0], "anchor_time": -0.2})", true, 128.5, AnalysisData::GridKey::array, -1.0, "DRUMS_ONLY"},
        {R"({"grid": "none", "anchor_time": 0.0})", false, 0.0, AnalysisData::GridKey::notArray, 0.0, "DRUMS_ONLY"},
        {R"({"anchor_time": 1.25, "stems": {"drums": "d.flac", "bass": "", "other": "", "vocals": ""}})", false, 0.0,
         AnalysisData::GridKey::absent, 1.25, "DRUMS_ONLY"},
        {R"({"stems": {"drums": "d.flac", "vocals": "missing/v.wav"}})", false, 0.0, AnalysisData::GridKey::absent, -1.0, "FULL_MIX"},
        // A tempo no grid could be built from is no tempo.
        {R"({"bpm": 0})", false, 0.0, AnalysisData::GridKey::absent, -1.0, "DRUMS_ONLY"},
        {R"({"bpm": -120})", false, 0.0, AnalysisData::GridKey::absent, -1.0, "DRUMS_ONLY"},
        {R"({"bpm": 1e12})", false, 0.0, AnalysisData::GridKey::absent, -1.0, "DRUMS_ONLY"},
        {R"({"bpm": "nan"})", false, 0.0, AnalysisData::GridKey::absent, -1.0, "DRUMS_ONLY"},
    };
    for (auto& c : cases)
    {
        SCOPED_TRACE (c.json);
        const auto a = readText (c.json);
        EXPECT_EQ (a.hasBpm, c.hasBpm);
        if (c.hasBpm)
        {
            EXPECT_DOUBLE_EQ (a.bpm, c.bpm);
        }
        EXPECT_EQ (a.gridKey, c.grid);
        EXPECT_DOUBLE_EQ (a.anchorTime, c.anchor);
        EXPECT_EQ (a.analysisMode(), c.mode);
    }
}

TEST (AnalysisFile, FillOnlyWhatIsEmpty)
{
    const auto json = juce::JSON::parse (R"({"ride_peaks": [1.0, 2.0]})");
    juce::Array<double> empty, full{9.0};
    fillAnalysisArrayIfEmpty (json, "ride_peaks", empty);
    // The target already holds 9.0, so the two values in the JSON must not reach it.
    fillAnalysisArrayIfEmpty (json, "ride_peaks", full);
    EXPECT_EQ (empty, (juce::Array<double>{1.0, 2.0}));
    EXPECT_EQ (full, (juce::Array<double>{9.0}));

    juce::Array<double> replaced{7.0};
    // Unlike the fill above, this read replaces the target: the key is absent, so the old 7.0 has
    // to go.
    readAnalysisArray (json, "crash_peaks", replaced);
    EXPECT_TRUE (replaced.isEmpty());
}

TEST (AnalysisFile, HugeArraysAreCut)
{
    juce::Array<juce::var> big;
    // The new elements are void vars; only their number matters here.
    big.resize (kMaxAnalysisArraySize + 5);
    // The juce::var made from this pointer below counts the reference and deletes the object.
    auto* o = new juce::DynamicObject();
    o->setProperty ("raw_peaks", big);
    juce::Array<double> target;
    readAnalysisArray (juce::var (o), "raw_peaks", target);
    EXPECT_EQ (target.size(), kMaxAnalysisArraySize);
}

TEST (AnalysisFile, FileIsMissingInvalidOrAnObject)
{
    tamril::test::TempDir dir;
    const auto file = dir["p/analysis_data.json"];
    EXPECT_EQ (readAnalysisFile (file).status, AnalysisFileRead::Status::missing);

    file.createDirectory(); // a folder of that name is no analysis file
    EXPECT_EQ (readAnalysisFile (file).status, AnalysisFileRead::Status::missing);
    // Frees the name for a real file; the parent folder "p" stays.
    file.deleteRecursively();

    // Text that parses but has no object at its root, such as [1, 2] or 42, is as invalid as text
    // that breaks off. The file exists, so the status must not be missing.
    for (auto* text : {"[1, 2]", "{\"bpm\": 120, \"grid\": [0.5, ", "", "garbage", "42", "\"text\""})
    {
        SCOPED_TRACE (text);
        ASSERT_TRUE (file.replaceWithText (text));
        EXPECT_EQ (readAnalysisFile (file).status, AnalysisFileRead::Status::invalid);
    }

    ASSERT_TRUE (file.replaceWithText ("{\"bpm\": 121}"));
    const auto ok = readAnalysisFile (file);
    ASSERT_EQ (ok.status, AnalysisFileRead::Status::ok);
    EXPECT_EQ ((int)ok.root["bpm"], 121);
}

TEST (AnalysisFile, ADeeplyNestedFileIsInvalid)
{
    // Before: the parser went one stack level deeper per "[", and such a file ended the program.
    tamril::test::TempDir dir;
    const auto file = dir["analysis_data.json"];
    // The brackets are never closed, so the text is invalid at any depth; what counts is that the
    // call returns.
    ASSERT_TRUE (file.replaceWithText ("{\"bpm\": 120, \"grid\": " + juce::String::repeatedString ("[", 200000)));
    EXPECT_EQ (readAnalysisFile (file).status, AnalysisFileRead::Status::invalid);
}

TEST (AnalysisFile, DrumStemCandidatesInTheirOrder)
{
    tamril::test::TempDir dir;
    const auto folder = dir.get();
    // The content is no audio: the lookup goes by name and kind of entry, not by what is inside.
    auto touch = [&] (const char* name)
    { folder.getChildFile (name).replaceWithText ("x"); };

    EXPECT_EQ (findDrumStemFile (folder, "kick", "kicks"), "");

    // Both FLAC names are tried before any WAV name.
    touch ("kick.wav");
    touch ("kicks.flac");
    EXPECT_EQ (findDrumStemFile (folder, "kick", "kicks"), folder.getChildFile ("kicks.flac").getFullPathName());
    // Among the FLAC names the first one wins, though kicks.flac is still there.
    touch ("kick.flac");
    EXPECT_EQ (findDrumStemFile (folder, "kick", "kicks"), folder.getChildFile ("kick.flac").getFullPathName());

    // name.mp3 comes before alternative.wav; a folder never counts.
    folder.getChildFile ("snare.flac").createDirectory();
    touch ("snares.wav");
    touch ("snare.mp3");
    EXPECT_EQ (findDrumStemFile (folder, "snare", "snares"), folder.getChildFile ("snare.mp3").getFullPathName());
}

// A stem path in an analysis file used to be taken as given, so "../.." or an
// absolute path let later writes beside a stem land outside the library.
TEST (AnalysisFile, PathsOutsideTheLibraryCountAsMissing)
{
    tamril::test::TempDir dir;
    const auto library = dir["lib"];
    const auto inside = library.getChildFile ("Full_Mixes/S/P/drums.flac");
    inside.create();
    const auto outside = dir["elsewhere/drums.flac"];
    outside.create();
    // Called on the target, with the place of the new link as argument. A path through it looks
    // inside by its text and only leads out once links are followed.
    ASSERT_TRUE (dir["elsewhere"].createSymbolicLink (library.getChildFile ("Full_Mixes/S/P/link"), true));

    EXPECT_EQ (resolveInsideLibrary (library, "Full_Mixes/S/P/drums.flac"), inside);
    EXPECT_EQ (resolveInsideLibrary (library, inside.getFullPathName()), inside);
    // A file need not exist to be resolved; its place alone decides.
    EXPECT_EQ (resolveInsideLibrary (library, "Full_Mixes/S/P/not_there_yet.flac"), library.getChildFile ("Full_Mixes/S/P/not_there_yet.flac"));
    // Two paths climb out with "..", one follows the link and one is absolute. The last two name
    // no file below the library, and "." is the library folder itself.
    for (auto* path : {"../elsewhere/drums.flac", "Full_Mixes/../../elsewhere/drums.flac", "Full_Mixes/S/P/link/drums.flac",
                       "/etc/passwd", "", "."})
    {
        SCOPED_TRACE (path);
        EXPECT_EQ (resolveInsideLibrary (library, path), juce::File());
    }
    EXPECT_EQ (resolveInsideLibrary (library, outside.getFullPathName()), juce::File());

    // readText knows no library, so the bass path is refused only when its file is asked for.
    const auto data = readText (R"({"stems": {"drums": "Full_Mixes/S/P/drums.flac", "bass": "../elsewhere/drums.flac"}})");
    EXPECT_EQ (data.stemFileInLibrary (library, AnalysisData::stemDrums), inside);
    EXPECT_EQ (data.stemFileInLibrary (library, AnalysisData::stemBass), juce::File());

    // A drum stem that is a link out of the library is no drum stem.
    const auto separated = inside.getParentDirectory().getChildFile ("separated_drums");
    separated.createDirectory();
    separated.getChildFile ("snare.wav").create();
    ASSERT_TRUE (outside.createSymbolicLink (separated.getChildFile ("kick.flac"), true));
    // Takes the folder that holds separated_drums, not that folder itself.
    const auto stems = findDrumStems (inside.getParentDirectory(), library);
    EXPECT_EQ (stems[tamril::drums::analysisKick], "");
    EXPECT_EQ (stems[tamril::drums::analysisSnare], separated.getChildFile ("snare.wav").getFullPathName());
}
