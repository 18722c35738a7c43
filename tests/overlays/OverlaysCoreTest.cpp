// The overlays' plain parts: the settings file, the update check's reply,
// the temporary cache, the environment texts and the diagnostics report.

#include "overlays/DiagnosticsReport.h"
#include "overlays/HostEnvironment.h"
#include "overlays/MakerPages.h"
#include "overlays/SampleRateChangeOverlay.h"
#include "overlays/SettingsFile.h"
#include "overlays/SettingsOverlay.h"
#include "overlays/TemporaryCache.h"
#include "overlays/UpdateCheckOutcome.h"
#include "overlays/WebPage.h"
#include "support/FakePlatformServices.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <limits>

using tamril::overlays::DiagnosticsReport;
using tamril::overlays::HostEnvironment;
using tamril::overlays::SettingsFile;
using tamril::overlays::TemporaryCache;
using tamril::overlays::UpdateCheckOutcome;
using tamril::test::TempDir;

//==============================================================================
TEST (SettingsFile, WritesTheEightKeysInOrderAndReadsThemBack)
{
    TempDir dir;
    const auto file = dir["TAMRIL_Settings.json"];
    // Fields not assigned here keep their defaults, and the check on diamondSparkles further down
    // counts on that default being true.
    SettingsFile::Values v;
    v.gridMode = 2;
    v.exportBitDepthId = 3;
    v.metronomeVolume = 0.45;
    v.starfieldAnim = false;
    v.uiScaleId = 4;
    ASSERT_TRUE (SettingsFile::write (file, v));

    const auto text = file.loadFileAsString();
    // One comparison checks both presence and order: indexOf gives -1 for a missing key, which
    // can't be greater than last, and starting at -1 would accept a key even at index 0.
    int last = -1;
    for (auto* key : {"\"ai_quality\"", "\"grid_mode\"", "\"export_bit_depth_id\"", "\"metronome_volume\"",
                      "\"diamond_sparkles\"", "\"starfield_anim\"", "\"show_tooltips\"", "\"ui_scale_id\""})
    {
        const int at = text.indexOf (key);
        EXPECT_GT (at, last) << key;
        last = at;
    }

    const auto stored = SettingsFile::read (file);
    ASSERT_TRUE (stored.has_value());
    // Each stored value is an optional compared with a plain value, so a key that was lost on the
    // way fails the check instead of passing as a default.
    EXPECT_EQ (stored->gridMode, 2);
    EXPECT_EQ (stored->exportBitDepthId, 3);
    EXPECT_DOUBLE_EQ (*stored->metronomeVolume, 0.45);
    EXPECT_EQ (stored->diamondSparkles, true);
    EXPECT_EQ (stored->starfieldAnim, false);
    EXPECT_EQ (stored->uiScaleId, 4);
}

TEST (SettingsFile, StoredValuesConvertLikeTheFrameworkAndAbsentKeysStayUnset)
{
    // An empty optional in a case means that read must leave the key unset, so that a caller can
    // tell "not stored" from a stored 0 or false.
    struct Case
    {
        const char* json;
        std::optional<int> gridMode;
        std::optional<double> volume;
        std::optional<bool> tooltips;
        std::optional<int> scale;
    };
    // Volumes are limited to 0.0 to 3.0, so 7.5 becomes 3.0 and -1 becomes 0.0. Numbers in quotes
    // are converted, 1.9 is cut to 1, and an id such as 9 is passed on without a range check. The
    // last case is 2^32 + 2, which would wrap to 2 in 32 bits; it must stop at the largest int
    // instead.
    const Case cases[] = {
        {R"({})", {}, {}, {}, {}},
        {R"({"grid_mode": null, "metronome_volume": null})", {}, {}, {}, {}},
        {R"({"metronome_volume": 7.5})", {}, 3.0, {}, {}},
        {R"({"metronome_volume": -1})", {}, 0.0, {}, {}},
        {R"({"metronome_volume": "0.5"})", {}, 0.5, {}, {}},
        {R"({"grid_mode": "2", "show_tooltips": 0, "ui_scale_id": 9})", 2, {}, false, 9},
        {R"({"grid_mode": 1.9, "show_tooltips": "true"})", 1, {}, true, {}},
        // Before: a number beyond the int range was cast to int, which is undefined (x86 made it the smallest int).
        {R"({"grid_mode": 1e300, "ui_scale_id": -1e300})", std::numeric_limits<int>::max(), {}, {}, std::numeric_limits<int>::min()},
        {R"({"grid_mode": 4294967298})", std::numeric_limits<int>::max(), {}, {}, {}},
    };
    TempDir dir;
    const auto file = dir["s.json"];
    for (const auto& c : cases)
    {
        // The whole text is replaced each time, so no key from an earlier case can leak into the
        // next one.
        ASSERT_TRUE (file.replaceWithText (c.json));
        const auto s = SettingsFile::read (file);
        ASSERT_TRUE (s.has_value()) << c.json;
        // Both sides are optionals here: two empty ones are equal, while an empty one never equals
        // a stored value.
        EXPECT_EQ (s->gridMode, c.gridMode) << c.json;
        EXPECT_EQ (s->metronomeVolume, c.volume) << c.json;
        EXPECT_EQ (s->showTooltips, c.tooltips) << c.json;
        EXPECT_EQ (s->uiScaleId, c.scale) << c.json;
    }
}

TEST (SettingsFile, NothingIsReadFromAMissingFolderOrNonObjectFile)
{
    TempDir dir;
    EXPECT_FALSE (SettingsFile::read (dir["missing.json"]).has_value());
    // A folder of that name exists on disk, so a test for existence alone would not be enough to
    // turn it away.
    ASSERT_TRUE (dir["folder.json"].createDirectory());
    EXPECT_FALSE (SettingsFile::read (dir["folder.json"]).has_value());
    // Being valid JSON is not sufficient: an array and a bare number are refused because the root
    // must be an object. The text that breaks off after grid_mode must give nothing at all, not
    // the one value that was complete.
    for (auto* text : {"[1, 2]", "{ \"grid_mode\": 2, ", "42", ""})
    {
        ASSERT_TRUE (dir["bad.json"].replaceWithText (text));
        EXPECT_FALSE (SettingsFile::read (dir["bad.json"]).has_value()) << text;
    }
    // Before: a file of many "[" took the parser one stack level deeper each, and ended the program.
    ASSERT_TRUE (dir["bad.json"].replaceWithText ("{\"grid_mode\": " + juce::String::repeatedString ("[", 200000)));
    // The deep nesting sits inside an object, as the value of a known key, so a look at the first
    // character can't reject it.
    EXPECT_FALSE (SettingsFile::read (dir["bad.json"]).has_value());
}

TEST (SettingsFile, TheLegacyFileMovesOnlyWhenTheNewOneIsMissing)
{
    TempDir dir;
    const auto legacy = dir["Vexlor_Settings.json"];
    // The value 2 marks this content, so that the checks below can tell which file they are
    // reading.
    ASSERT_TRUE (legacy.replaceWithText (R"({"grid_mode": 2})"));
    // locate does two jobs: it returns the path under the new name and, as a side effect, moves a
    // legacy file there first.
    const auto file = SettingsFile::locate (dir.get());
    EXPECT_EQ (file, dir["TAMRIL_Settings.json"]);
    EXPECT_FALSE (legacy.exists());
    EXPECT_EQ (SettingsFile::read (file)->gridMode, 2);

    // With both present, neither is touched.
    ASSERT_TRUE (legacy.replaceWithText (R"({"grid_mode": 1})"));
    // The returned path is not needed again; the call is made only to see that it moves nothing
    // this time.
    SettingsFile::locate (dir.get());
    EXPECT_TRUE (legacy.existsAsFile());
    // The legacy file now holds 1, so reading 2 shows that the file moved earlier was not
    // overwritten.
    EXPECT_EQ (SettingsFile::read (file)->gridMode, 2);
}

TEST (SettingsFile, ChooserIdsMapToBitsAndSizes)
{
    // Each entry is an id, its bit depth, and the width and height of its window. The same ids
    // serve both choosers, but the tables differ: 4 has a window size of its own, yet gets the
    // fallback of 24 bits. The unknown ids 7 and 0 fall back to 24 bits and 1000 x 650.
    const std::tuple<int, int, int, int> cases[] = {{1, 16, 1000, 650}, {2, 24, 1050, 750}, {3, 32, 1312, 938}, {4, 24, 1575, 1125}, {7, 24, 1000, 650}, {0, 24, 1000, 650}};
    for (auto [id, bits, w, h] : cases)
    {
        EXPECT_EQ (SettingsFile::bitDepthForId (id), bits) << id;
        EXPECT_EQ (SettingsFile::windowSizeForId (id), std::make_pair (w, h)) << id;
    }
}

TEST (SettingsOverlayMaths, WindowScaleStaysInsideTheUserArea)
{
    // Each side is limited by itself, so the proportions may change: the width 1575 is cut to
    // 1440, and the height 1125 to 872, which is 28 less than the 900 of the area.
    EXPECT_EQ (SettingsOverlay::limitToUserArea (1575, 1125, {0, 0, 1440, 900}), juce::Point<int> (1440, 872));
    EXPECT_EQ (SettingsOverlay::limitToUserArea (1050, 750, {0, 0, 1920, 1200}), juce::Point<int> (1050, 750));
    // An area without width can't limit anything, so the wanted size comes back unchanged rather
    // than shrunk to nothing.
    EXPECT_EQ (SettingsOverlay::limitToUserArea (1575, 1125, {0, 0, 0, 900}), juce::Point<int> (1575, 1125));
}

//==============================================================================
namespace
{
// Builds the outcome of a request that was answered, with 1.0.0 as the running version. The
// defaults describe a good reply to a check that was not automatic, so a test names only what it
// varies.
UpdateCheckOutcome reply (const juce::String& body, int status = 200, bool automatic = false)
{
    return UpdateCheckOutcome::fromReply ("1.0.0", automatic, true, status, body);
}
} // namespace

TEST (UpdateCheckOutcome, VersionsAreComparedAsText)
{
    struct Case
    {
        const char* body;
        int status;
        bool succeeded, update;
        const char* latest;
    };
    // The version is offered when its trimmed text differs from 1.0.0, without any ordering of
    // numbers. A JSON number is turned into text, so 2 is offered as "2". A body that is no
    // object, or lacks the key, still counts as a success and leaves 1.0.0 as the latest version.
    // With status 500 or 404 the body is ignored, even though it names 1.1.0.
    const Case cases[] = {
        {R"({"latest_version": "1.0.0"})", 200, true, false, "1.0.0"},
        {R"({"latest_version": " 1.1.0 "})", 200, true, true, "1.1.0"},
        // Kept as the service decides: a lower version is offered too.
        {R"({"latest_version": "0.9.0"})", 200, true, true, "0.9.0"},
        {R"({"latest_version": ""})", 200, true, false, ""},
        {R"({"latest_version": 2})", 200, true, true, "2"},
        {R"({"summary": "x"})", 200, true, false, "1.0.0"},
        {"<html>busy</html>", 200, true, false, "1.0.0"},
        {R"(["1.1.0"])", 200, true, false, "1.0.0"},
        {R"({"latest_version": "1.1.0"})", 500, false, false, "1.0.0"},
        {R"({"latest_version": "1.1.0"})", 404, false, false, "1.0.0"},
    };
    for (const auto& c : cases)
    {
        const auto o = reply (c.body, c.status);
        EXPECT_EQ (o.succeeded, c.succeeded) << c.body << " " << c.status;
        EXPECT_EQ (o.updateAvailable, c.update) << c.body << " " << c.status;
        EXPECT_EQ (o.latestVersion, c.latest) << c.body << " " << c.status;
        // The running version comes from the caller, and no reply may change it, whatever its body
        // or status.
        EXPECT_EQ (o.currentVersion, "1.0.0");
    }

    // Before: a reply of many "[" took the parser one stack level deeper each, and ended the program.
    const auto deep = reply ("{\"latest_version\": " + juce::String::repeatedString ("[", 200000));
    // Only the status decides success, so an unreadable body with status 200 succeeds but has no
    // update to offer.
    EXPECT_TRUE (deep.succeeded);
    EXPECT_FALSE (deep.updateAvailable);

    // The third argument is false here, unlike in reply above, and the status is 0. The outcome
    // fails but still carries the automatic flag it was given.
    const auto unanswered = UpdateCheckOutcome::fromReply ("1.0.0", true, false, 0, {});
    EXPECT_FALSE (unanswered.succeeded);
    EXPECT_TRUE (unanswered.automatic);
}

TEST (UpdateCheckOutcome, RepliedTextsAreTrimmedAndOnlyWebAddressesAreTaken)
{
    // The raw string needs its own delimiter, because the text contains a closing bracket followed
    // by a quote, after alert(1), which would end a plain raw string early.
    const auto o = reply (R"json({"latest_version": "1.1.0", "summary": "  Faster stems  ",
        "release_notes_url": " https://example.test/notes ",
        "download_url": "file:///etc/passwd",
        "offer_url": "javascript:alert(1)",
        "offer_active": "1", "offer_title": " Sale ", "offer_desc": " Half price "})json");
    EXPECT_EQ (o.summary, "Faster stems");
    EXPECT_EQ (o.releaseNotesUrl, "https://example.test/notes");
    // A server-given address that is not http(s) never replaces the maker's page.
    EXPECT_EQ (o.downloadUrl, tamril::pages::downloads);
    EXPECT_EQ (o.offerUrl, tamril::pages::offers);
    // The flag arrives as the text "1" and must still be taken as true.
    EXPECT_TRUE (o.offerActive);
    EXPECT_EQ (o.offerTitle, "Sale");
    EXPECT_EQ (o.offerDescription, "Half price");

    // An address of nothing but spaces is empty once trimmed, so the maker's page takes its place.
    // Each address has its own fallback: release notes go to the updates page, downloads to the
    // downloads page.
    const auto blanks = reply (R"({"release_notes_url": "   ", "download_url": ""})");
    EXPECT_EQ (blanks.releaseNotesUrl, tamril::pages::updates);
    EXPECT_EQ (blanks.downloadUrl, tamril::pages::downloads);
}

TEST (UpdateCheckOutcome, NoRequestForAnAddressThatIsNotTheWeb)
{
    for (auto* base : {"", "   ", "file:///tmp", "ftp://127.0.0.1"})
    {
        // This goes through fetch itself and not fromReply. A base with another scheme ends as a
        // failed outcome whose latest version is the one passed in.
        const auto o = UpdateCheckOutcome::fetch (base, "1.0.0", true, 500);
        EXPECT_FALSE (o.succeeded) << base;
        EXPECT_EQ (o.latestVersion, "1.0.0");
    }
}

TEST (WebPage, OnlyHttpAndHttpsAddressesReachTheBrowser)
{
    // While this object lives, openUrl calls go to a counting fake, so the accepted addresses
    // don't start a real browser.
    tamril::test::ScopedFakePlatformServices fake;
    using Kind = tamril::test::FakePlatformServices::Kind;
    const std::pair<const char*, bool> cases[] = {{"https://tamril.invalid/updates", true},
                                                  {" HTTP://127.0.0.1/x ", true},
                                                  {"file:///etc/passwd", false},
                                                  {"javascript:alert(1)", false},
                                                  {"/how-to-use", false},
                                                  {"", false}};
    for (auto [address, opens] : cases)
    {
        // The fake's count runs on through all cases, so each one is measured from its own
        // starting value.
        const int before = fake->count (Kind::openUrl);
        EXPECT_EQ (tamril::overlays::openWebPage (address), opens) << address;
        // The return value and the real call must agree: a refused address returns false and never
        // reaches openUrl.
        EXPECT_EQ (fake->count (Kind::openUrl), before + (opens ? 1 : 0)) << address;
    }
}

//==============================================================================
TEST (TemporaryCache, ClearsOnlyItsOwnFoldersAndSaysWhetherAnyExisted)
{
    // The cache works below whatever folder it is given, so this one stands in for the system's
    // temporary folder.
    TempDir temp;
    for (const auto& name : TemporaryCache::folderNames())
        ASSERT_TRUE (temp[name + "/inner/file.wav"].create()) << name;
    // The loops take their names from folderNames and would accept any list, so one name is
    // spelled out here.
    ASSERT_TRUE (temp["TAMRIL_Cache"].exists());
    ASSERT_TRUE (temp["Other_Folder/keep.txt"].create());

    // Every folder holds a file one level further down, so clearing has to delete whole trees, not
    // just empty folders.
    EXPECT_TRUE (TemporaryCache::clear (temp.get()));
    for (const auto& name : TemporaryCache::folderNames())
        EXPECT_FALSE (temp[name].exists()) << name;
    EXPECT_TRUE (temp["Other_Folder/keep.txt"].existsAsFile());
    // Nothing is left from the first call, so the second one has to report false.
    EXPECT_FALSE (TemporaryCache::clear (temp.get()));

    // One is enough to count as cleared.
    ASSERT_TRUE (temp["Hit_Inspector_Export"].createDirectory());
    EXPECT_TRUE (TemporaryCache::clear (temp.get()));
}

//==============================================================================
TEST (HostEnvironment, LinesForTheAboutBoxAndTheSettingsCaption)
{
    // The bullet is given as UTF-8 bytes through CharPointer_UTF8, because a juce::String made
    // from a plain char literal expects ASCII only.
    const juce::String bullet (juce::CharPointer_UTF8 ("  \xe2\x80\xa2  "));
    struct Case
    {
        HostEnvironment env;
        juce::String about, caption;
    };
    // A rate or block size of 0 is shown as 44100 Hz and 512 samples. Decimals appear only when
    // the rate has them, and the unit keeps its plural even for 1 sample.
    const Case cases[] = {
        {{true, 48000.0, 256}, "Standalone (64-bit)" + bullet + "48000 Hz / 256 smp", "Standalone  |  48000 Hz  |  256 samples"},
        {{false, 0.0, 0}, "VST3 / AU Host (64-bit)" + bullet + "44100 Hz / 512 smp", "DAW Plugin Host (VST3 / AU)  |  44100 Hz  |  512 samples"},
        {{false, 44100.5, 1}, "VST3 / AU Host (64-bit)" + bullet + "44100.5 Hz / 1 smp", "DAW Plugin Host (VST3 / AU)  |  44100.5 Hz  |  1 samples"},
    };
    for (const auto& c : cases)
    {
        EXPECT_EQ (c.env.aboutLine(), c.about);
        EXPECT_EQ (c.env.settingsCaption(), c.caption);
    }
}

TEST (DiagnosticsReport, TenLinesEachEndingInALineFeed)
{
    DiagnosticsReport r;
    r.standalone = false;
    r.operatingSystem = "Linux";
    r.cpuCores = 8;
    r.memoryBytes = (juce::int64)16 * 1024 * 1024 * 1024 + 1048575; // a part of a megabyte is dropped
    r.sampleRate = 48000.0;
    r.blockSize = 256;
    r.libraryPath = "/home/u/Music/TAMRIL_Library";
    r.makerWebsite = "https://tamril.invalid";
    r.resultsShown = true;

    // The text is compared as a whole, so order, spacing and the final line feed all count. The
    // memory is one byte short of 16385 MB and must read 16384.
    EXPECT_EQ (r.toText(), "=== TAMRIL System & Audio Diagnostics ===\n"
                           "Version: 1.0.0 (Build 2026.11)\n"
                           "Format: DAW Plugin (VST3/AU)\n"
                           "OS: Linux\n"
                           "CPU Cores: 8 | RAM: 16384 MB\n"
                           "Sample Rate: 48000 Hz\n"
                           "Buffer Size: 256 samples\n"
                           "Library Path: /home/u/Music/TAMRIL_Library\n"
                           "Cloud Engine: TAMRIL Cloud Engine (https://tamril.invalid)\n"
                           "Active Track State: ResultsView\n");

    // The same report is changed and printed again, which also shows that toText builds its text
    // from the current fields on each call.
    r.standalone = true;
    r.resultsShown = false;
    const auto lines = juce::StringArray::fromLines (r.toText());
    EXPECT_EQ (lines[2], "Format: Standalone App");
    EXPECT_EQ (lines[9], "Active Track State: Idle/Setup");

    const auto here = DiagnosticsReport::ofThisMachine();
    // These values depend on the machine running the test, so the core count is compared with
    // JUCE's own answer and the others are only required to be present.
    EXPECT_EQ (here.cpuCores, juce::SystemStats::getNumCpus());
    EXPECT_GT (here.memoryBytes, 0);
    EXPECT_TRUE (here.operatingSystem.isNotEmpty());
}

TEST (SampleRateText, RatesAreRoundedHalvesAwayFromZero)
{
    // The two halves tell the rounding rules apart: 44099.5 gives 44100 under either rule, but
    // rounding halves to the even number would turn 44100.5 into 44100 instead of 44101.
    const std::pair<double, const char*> cases[] = {{44099.5, "44100 Hz"}, {44100.4, "44100 Hz"}, {44100.5, "44101 Hz"}, {48000.0, "48000 Hz"}, {0.0, "0 Hz"}};
    for (auto [rate, text] : cases)
        EXPECT_EQ (SampleRateChangeOverlay::rateText (rate), text) << rate;
}
