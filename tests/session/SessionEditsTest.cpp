// The session edits document as a plain value: read, held to its ranges and
// written again, without an editor.

#include "session/SessionEdits.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

using tamril::session::SessionEdits;

namespace
{
// JSON::parse accepts only an object or an array at the root. Bare values such as "\"text\"" or
// "null", and text that doesn't parse, come back as a void var.
juce::var parse (const juce::String& json)
{
    return juce::JSON::parse (json);
}

// One-line JSON, used as the basis for comparison because two separately built var objects are not
// equal by content. Key order counts, and so does number type: a double prints as 1.0 and an int
// as 1.
juce::String text (const juce::var& v)
{
    return juce::JSON::toString (v, true);
}

// Takes the path of a load followed by a save. The result is what toVar() builds and has not been
// parsed again.
juce::var roundTrip (const juce::String& json)
{
    return SessionEdits::fromVar (parse (json)).toVar();
}

// The value at a path such as "user_edits/editor_lanes/3/vol"; void when
// any step is missing.
juce::var at (juce::var v, const juce::String& path)
{
    for (auto& step : juce::StringArray::fromTokens (path, "/", {}))
    {
        // Inside an array only an all-digit step is an index, and any other step gives void. In an
        // object, "0" would be an ordinary key. Once v is void, getProperty keeps returning the
        // void default, so the remaining steps are harmless.
        if (v.isArray())
            v = step.containsOnly ("0123456789") ? v[step.getIntValue()] : juce::var();
        else
            v = v.getProperty (juce::Identifier (step), {});
    }
    return v;
}

// Keys come in the order they were set, which is what lets the tests pin the written order.
// Anything that is not an object gives an empty list.
juce::StringArray keysOf (const juce::var& object)
{
    juce::StringArray keys;
    if (auto* o = object.getDynamicObject())
        for (auto& p : o->getProperties())
            keys.add (p.name.toString());
    return keys;
}

// A document with every member away from its default.
SessionEdits everything()
{
    // Each value here must lie inside the range that reading holds it to. One outside would be
    // changed by fromVar, and the written-read-written comparison would fail for a reason that has
    // nothing to do with lost data.
    SessionEdits s;
    s.bpm = 128.5;
    s.baseGridBpm = 127.0;
    s.bpmMatchedToDynamic = true;
    s.gridShift = 0.125;
    s.gridOffset = -0.25;
    s.gridPivotTime = 3.5;
    s.primaryAnchor = 1.25;
    s.dynamicGridMode = true;
    s.secondaryAnchors = juce::Array<double>{4.0, 8.5};

    // emplace() engages the optional and returns a reference to its content. The references u,
    // best, lanes, x and pads stay valid only while none of these optionals is emplaced again.
    auto& u = s.edits.emplace();
    u.trimStart = 1.0;
    u.trimEnd = 9.0;
    u.metronomeOn = false;
    u.metronomeVolume = 0.75;
    u.mixer.emplace();
    u.mixer->toggles = std::array<bool, 4>{true, false, true, false};
    u.mixer->volumesDb = std::array<double, 4>{0.0, -12.5, -60.0, 3.0};
    u.mixer->pans = std::array<double, 4>{0.0, 0.25, -1.0, 0.5};

    auto& best = u.bestPatterns.emplace();
    best.timeSigBars = 2;
    best.archetypeIndex = 1;
    best.page = 1;
    best.midiMode = true;
    // Nine entries, the most that reading keeps: a longer list is cut to nine, as the
    // channel_mutes case in ValuesAreHeldToTheirRanges shows.
    best.channelMutes = std::vector<bool>{false, true, false, false, true, false, false, false, true};
    ArchetypePattern pattern;
    pattern.lanes[tamril::drums::laneKick] = {0, 960};
    // A late tick on purpose: 7440 has to survive the filter that drops ticks outside the longest
    // pattern.
    pattern.lanes[tamril::drums::laneToms] = {7440};
    pattern.barCount = 3;
    pattern.firstBarIndex = 5;
    pattern.firstBarStart = 8.0;
    pattern.firstBarEnd = 12.0;
    pattern.timeSigBars = 2;
    best.patternsTwoBars = std::vector<ArchetypePattern>{pattern, pattern};
    // Present but empty, which is not the same as absent. It has to come back as an engaged
    // optional holding no patterns.
    best.patternsOneBar = std::vector<ArchetypePattern>{};

    auto& lanes = u.lanes.emplace();
    // The steps are small enough for the last lane, i = 8, to stay in range: volume reaches 0.5 +
    // 0.8 = 1.3 under the limit of 1.5, and snapId reaches 9 under the limit of 12.
    for (int i = 0; i < SessionEdits::numLanes; ++i)
    {
        // The reference is used only within this pass, so it doesn't matter if the next
        // emplace_back() moves the lanes.
        auto& l = lanes.emplace_back().emplace();
        l.threshold = 0.1f + 0.05f * (float)i;
        l.volume = 0.5 + 0.1 * i;
        l.pan = -0.5 + 0.1 * i;
        l.mute = i % 2 == 0;
        l.solo = i == 3;
        l.attackMs = 1.0 + i;
        l.releaseMs = 40.0 + i;
        l.snapId = 1 + i;
        // The fields are time, user flag and grid. Lane 2, for example, gets {1.0, 0, 0.0} and
        // {2.0, 1, 0.25}, and the round trip test looks up the second of these.
        l.notes = std::vector<DrumNote>{{0.5 * i, 0, 0.0}, {1.0 + 0.5 * i, 1, 0.25}};
    }
    u.editorMagnet = false;
    u.editorRangeId = 4;
    u.editorBeatIndex = 12;
    u.editorSnapId = 9;

    auto& x = u.sampleExtractor.emplace();
    x.thresholds = std::vector<float>{0.3f, 0.35f, 0.5f, 0.45f, 0.25f, 0.15f, 0.6f, 0.7f, 0.8f};
    // Each value is 0.01 above its counterpart in thresholds, so mixing up the two lists on
    // reading or writing shows.
    x.lastAnalyzedThresholds = std::vector<float>{0.31f, 0.36f, 0.51f, 0.46f, 0.26f, 0.16f, 0.61f, 0.71f, 0.81f};
    x.lastAnalyzedUserNotesCount = std::vector<int>{1, 2, 3, 4, 5, 6, 7, 8, 9};
    x.selectedPad = 14;
    x.activeVersion = 2;
    x.hitStartPct = 0.1;
    x.hitEndPct = 0.8;
    x.lastExtractedTime = 2.75;
    // Listed out of order; the map sorts them, and the key order test expects Hats, Hi-Hats, Kick.
    x.customV1Times = std::map<juce::String, double>{{"Kick", 1.5}, {"Hi-Hats", 0.75}, {"Hats", 0.75}};
    auto& pads = x.pads.emplace();
    for (int p = 0; p < SessionEdits::numPads; ++p)
        for (int v = 0; v < SessionEdits::numVersions; ++v)
        {
            auto& pad = pads[(size_t)p][(size_t)v].emplace();
            // Gain follows the pad and pitch follows the version, so swapped or shifted indices
            // give a different document. Pad 15, version 3 has gain -7.5 and pitch 3.
            pad.settings.gain = -0.5 * p;
            pad.settings.pitch = v;
            pad.settings.eqMidGain = 0.5f * (float)v;
            pad.settings.reverse = p == 3;
        }
    return s;
}
} // namespace

// Equal text alone can't reveal a member that toVar() never writes, since it would be missing from
// both sides. The value checks and key lists that follow cover that gap.
TEST (SessionEdits, EveryMemberWrittenReadAndWrittenAgainIsTheSame)
{
    const auto first = text (everything().toVar());
    const auto again = SessionEdits::fromVar (parse (first));
    EXPECT_EQ (text (again.toVar()), first);

    // Members come back as values, in their own orders.
    EXPECT_EQ (again.edits->lanes->size(), 9u);
    EXPECT_EQ ((*again.edits->lanes)[2]->notes->back(), (DrumNote{2.0, 1, 0.25}));
    EXPECT_EQ ((*again.edits->bestPatterns->patternsTwoBars)[1].lanes[tamril::drums::laneToms], std::vector<int>{7440});
    EXPECT_TRUE (again.edits->bestPatterns->patternsOneBar->empty());
    // The last pad and last version, so a loop that stops one short in either direction fails
    // here: -0.5 * 15 = -7.5.
    EXPECT_DOUBLE_EQ ((*again.edits->sampleExtractor->pads)[15][3]->settings.gain, -7.5);
    EXPECT_FLOAT_EQ ((*again.edits->sampleExtractor->thresholds)[8], 0.8f);

    // The keys in the order the document has always been written in; the
    // V1 times in the plain character order of the names.
    const auto doc = parse (first);
    EXPECT_EQ (keysOf (doc).joinIntoString (","),
               "user_bpm,user_base_grid_bpm,user_matched_bpm_state,user_grid_shift,user_grid_offset,user_pivot_time,"
               "user_primary_anchor,user_dynamic_mode,user_secondary_anchors,user_edits");
    EXPECT_EQ (keysOf (doc["user_edits"]).joinIntoString (","),
               "trim_start,trim_end,metronome_on,metronome_vol,mixer,best_patterns,editor_lanes,editor_magnet,"
               "editor_range_id,editor_beat_idx,editor_snap_id,sample_extractor");
    EXPECT_EQ (keysOf (at (doc, "user_edits/sample_extractor/custom_v1_times")).joinIntoString (","), "Hats,Hi-Hats,Kick");
    // The key patterns_8_4 holds patternsTwoBars. The one-bar list is empty in this document, so
    // this is where a pattern's keys can be seen.
    EXPECT_EQ (keysOf (at (doc, "user_edits/best_patterns/patterns_8_4/0")).joinIntoString (","),
               "kick,snare,clap,hats,open_hat,crash,ride,toms,bar_count,first_bar_index,first_bar_start,first_bar_end,"
               "time_sig_bars");
    // A pad is written whole: everything() sets four of its settings, yet all 24 keys appear.
    EXPECT_EQ (keysOf (at (doc, "user_edits/sample_extractor/pads/0/0")).size(), 24);
}

TEST (SessionEdits, UnknownKeysSurviveAfterTheKnownOnes)
{
    // Unknown keys are planted at each level, some ahead of known ones, to show that they move
    // behind them. The empty second lane checks that velocity_curve stays with the third. At the
    // root even user_future is dropped, so a user_ prefix alone doesn't keep a key.
    const auto out = roundTrip (R"({
        "user_bpm": 100, "bpm": 120, "kick_peaks": [1, 2], "library_bpm": 120.0, "user_future": 1,
        "user_edits": {
            "from_a_newer_version": {"nested": [1, 2]}, "trim_start": 1,
            "mixer": {"solo_bus": true, "vols": [0, 0, 0, 0]},
            "best_patterns": {"swing": 0.6},
            "editor_lanes": [{"colour": "red", "vol": 1}, {}, {"velocity_curve": [1, 2]}],
            "sample_extractor": {"zoom": 3, "pads": [[{"gain": 1, "filter_q": 0.7}]]}
        }})");

    const auto ue = out["user_edits"];
    EXPECT_EQ (keysOf (ue).joinIntoString (","), "trim_start,mixer,best_patterns,editor_lanes,sample_extractor,from_a_newer_version");
    EXPECT_EQ (text (ue["from_a_newer_version"]), text (parse (R"({"nested": [1, 2]})")));
    EXPECT_EQ (keysOf (ue["mixer"]).joinIntoString (","), "vols,solo_bus");
    EXPECT_DOUBLE_EQ ((double)at (ue, "best_patterns/swing"), 0.6);
    EXPECT_EQ (at (ue, "editor_lanes/0/colour").toString(), "red");
    EXPECT_EQ (at (ue, "editor_lanes/2/velocity_curve").size(), 2);
    EXPECT_EQ ((int)at (ue, "sample_extractor/zoom"), 3);
    EXPECT_DOUBLE_EQ ((double)at (ue, "sample_extractor/pads/0/0/filter_q"), 0.7);
    // The input names only gain and filter_q. The 24 known settings are all written, and filter_q
    // makes 25.
    EXPECT_EQ (keysOf (at (ue, "sample_extractor/pads/0/0")).size(), 25);

    // The root carries only the session's own keys: the analysis is the
    // file's business, and a save merges into it.
    EXPECT_EQ (keysOf (out).joinIntoString (","), "user_bpm,user_edits");
}

TEST (SessionEdits, MissingKeysStayMissing)
{
    // Nothing in, nothing out: an absent or null key keeps what is shown.
    for (auto* json : {"{}", R"({"user_bpm": null, "user_edits": 5})", "[1, 2]", "\"text\"", "null"})
        EXPECT_EQ (text (roundTrip (json)), "{}") << json;

    // A section that is there but empty stays as {}, so it remains distinct from one that was
    // never stored.
    EXPECT_EQ (text (roundTrip (R"({"user_edits": {"mixer": {}, "best_patterns": {}, "sample_extractor": {}}})")),
               text (parse (R"({"user_edits": {"mixer": {}, "best_patterns": {}, "sample_extractor": {}}})")));

    // A lane or pad that is not an object is written as null, which reads
    // back as "keep this one"; empty trailing pads and versions are dropped.
    const auto partial = roundTrip (R"({"user_edits": {"editor_lanes": [{}, "x", {"vol": 1}],
        "sample_extractor": {"pads": [[{"gain": 2}], "x", [1, {"gain": 3}, 2], [], [5]]}}})");
    // The null holds the place of "x", so the third lane keeps its index. The whole number 1 is
    // written as 1.0 because volume is a double.
    EXPECT_EQ (text (at (partial, "user_edits/editor_lanes")), text (parse (R"([{}, null, {"vol": 1.0}])")));
    const auto pads = at (partial, "user_edits/sample_extractor/pads");
    // Five pads go in. The fourth, [], and the fifth, [5], hold no object and fall off the end,
    // leaving three. It is an ASSERT because the lines below index into the array.
    ASSERT_EQ (pads.size(), 3);
    EXPECT_TRUE (pads[1].isVoid());
    EXPECT_TRUE (pads[2][0].isVoid());
    EXPECT_DOUBLE_EQ ((double)pads[2][1]["gain"], 3.0);
    // From [1, {"gain": 3}, 2] the leading 1 becomes a null that keeps version 1 in place, while
    // the trailing 2 is dropped.
    EXPECT_EQ (pads[2].size(), 2);
    // Writing is stable: reading the nulls back and writing again gives the same text.
    EXPECT_EQ (text (SessionEdits::fromVar (partial).toVar()), text (partial));
}

TEST (SessionEdits, ValuesAreHeldToTheirRanges)
{
    struct Case
    {
        const char* json;
        const char* path;
        const char* expected; // JSON text of the written value; "absent" when not written
    };
    // Two treatments appear here: most values are pulled to the nearest limit, while an unusable
    // tempo is dropped. The number of bars also depends on where it stands: 7 becomes 1 in
    // best_patterns itself but 2 inside a stored pattern.
    const Case cases[] = {
        // A tempo no grid can be built from is no tempo; 0 is "no base tempo of its own".
        {R"({"user_bpm": 300})", "user_bpm", "300.0"},
        {R"({"user_bpm": 1e300})", "user_bpm", "absent"},
        {R"({"user_bpm": -5})", "user_bpm", "absent"},
        {R"({"user_bpm": 0})", "user_bpm", "absent"},
        {R"({"user_base_grid_bpm": 0})", "user_base_grid_bpm", "0.0"},
        {R"({"user_base_grid_bpm": 5000})", "user_base_grid_bpm", "absent"},
        {R"({"user_edits": {"trim_start": -5}})", "user_edits/trim_start", "0.0"},
        {R"({"user_edits": {"metronome_vol": -1}})", "user_edits/metronome_vol", "0.0"},
        {R"({"user_edits": {"mixer": {"pans": [-3, 3, 0.5, 0]}}})", "user_edits/mixer/pans", "[-1.0, 1.0, 0.5, 0.0]"},
        {R"({"user_edits": {"editor_range_id": 99}})", "user_edits/editor_range_id", "5"},
        {R"({"user_edits": {"editor_snap_id": 0}})", "user_edits/editor_snap_id", "1"},
        {R"({"user_edits": {"editor_beat_idx": -4}})", "user_edits/editor_beat_idx", "0"},
        {R"({"user_edits": {"editor_lanes": [{"threshold": 2, "vol": 9, "pan": -3, "snap_id": 40}]}})",
         "user_edits/editor_lanes/0", R"({"threshold": 1.0, "vol": 1.5, "pan": -1.0, "snap_id": 12})"},
        {R"({"user_edits": {"best_patterns": {"time_sig_bars": 7, "page": 9, "archetype_index": -1}}})",
         "user_edits/best_patterns", R"({"time_sig_bars": 1, "archetype_index": 0, "page": 1})"},
        {R"({"user_edits": {"best_patterns": {"time_sig_bars": 2}}})", "user_edits/best_patterns/time_sig_bars", "2"},
        // Ticks beyond the longest pattern's 32 steps go; a stored length of
        // two bars or more is two bars.
        {R"({"user_edits": {"best_patterns": {"patterns_4_4": [{"kick": [0, 240, 99999, -5], "time_sig_bars": 7}]}}})",
         "user_edits/best_patterns/patterns_4_4/0/kick", "[0, 240]"},
        {R"({"user_edits": {"best_patterns": {"patterns_4_4": [{"time_sig_bars": 7}]}}})",
         "user_edits/best_patterns/patterns_4_4/0/time_sig_bars", "2"},
        {R"({"user_edits": {"best_patterns": {"channel_mutes": [1, 0, 1, 0, 1, 0, 1, 0, 1, 0, 1]}}})",
         "user_edits/best_patterns/channel_mutes", "[true, false, true, false, true, false, true, false, true]"},
        {R"({"user_edits": {"sample_extractor": {"selected_pad": 99, "active_version": -3}}})",
         "user_edits/sample_extractor", R"({"selected_pad": 15, "active_version": 0})"},
        {R"({"user_edits": {"sample_extractor": {"thresholds": [5, -1], "last_analyzed_user_notes_count": [-4, 2]}}})",
         "user_edits/sample_extractor/last_analyzed_user_notes_count", "[0, 2]"},
        {R"({"user_edits": {"sample_extractor": {"hit_start_pct": 7, "hit_end_pct": -1, "last_extracted_time": -9}}})",
         "user_edits/sample_extractor", R"({"hit_start_pct": 1.0, "hit_end_pct": 0.0, "last_extracted_time": -1.0})"},
        // A pad's absent fields are 0, then held to the control's range.
        {R"({"user_edits": {"sample_extractor": {"pads": [[{"gain": 1e9, "eq_low_freq": 1e6}]]}}})",
         "user_edits/sample_extractor/pads/0/0/gain", "48.0"},
        {R"({"user_edits": {"sample_extractor": {"pads": [[{}]]}}})", "user_edits/sample_extractor/pads/0/0/hold", "5.0"},
        {R"({"user_edits": {"sample_extractor": {"pads": [[{"eq_low_freq": 1e6}]]}}})",
         "user_edits/sample_extractor/pads/0/0/eq_low_freq", "20000.0"},
    };
    for (auto& c : cases)
    {
        const auto v = at (roundTrip (c.json), c.path);
        // A null written at the path would also count as "absent", since both are void.
        const auto got = v.isVoid() ? juce::String ("absent") : text (v);
        // fromString is needed because many expected values are bare numbers, which parse()
        // rejects. Printing them through text() gives both sides the same spacing and number
        // format.
        const auto want = juce::String (c.expected) == "absent" ? juce::String ("absent") : text (juce::JSON::fromString (c.expected));
        EXPECT_EQ (got, want) << c.json << " at " << c.path;
    }

    // The extractor's thresholds are single precision, within 0.01..0.99.
    const auto x = SessionEdits::fromVar (parse (R"({"user_edits": {"sample_extractor": {"thresholds": [5, -1, 0.05]}}})"));
    // Compared as floats, not as text, because a float widened to double may print with extra
    // digits.
    EXPECT_EQ (*x.edits->sampleExtractor->thresholds, (std::vector<float>{0.99f, 0.01f, 0.05f}));
}

TEST (SessionEdits, WrongTypesAndNumbersThatAreNotFinite)
{
    // 1e999 is too large for a double and is read as infinity, which is how a number that is not
    // finite can get in from plain JSON. Objects with keys such as "0" stand where arrays belong,
    // to check that they are not taken for arrays.
    const auto s = SessionEdits::fromVar (parse (R"({
        "user_grid_shift": 1e999, "user_secondary_anchors": [1, "2.5", "x", -1e999, [3]],
        "user_pivot_time": "4.5", "user_matched_bpm_state": 1, "user_dynamic_mode": "true",
        "user_edits": {
            "metronome_on": "1",
            "mixer": {"vols": [-1, -2, -3], "toggles": "yes", "pans": {"0": 1}},
            "best_patterns": {"channel_mutes": "x", "patterns_8_4": {"kick": [0]}, "midi_mode": 0},
            "editor_lanes": {"0": {}},
            "sample_extractor": {"custom_v1_times": {"Kick": "nan", "Snare": null, "Ride": 1.5}, "pads": {"0": []}}
        }})"));

    EXPECT_DOUBLE_EQ (*s.gridShift, 0.0);
    // A bad entry becomes 0 and is not removed, so the list keeps its length: "2.5" is read as a
    // number, while "x", -1e999 and [3] each give 0.
    EXPECT_EQ (*s.secondaryAnchors, (juce::Array<double>{1.0, 2.5, 0.0, 0.0, 0.0}));
    EXPECT_DOUBLE_EQ (*s.gridPivotTime, 4.5);
    EXPECT_TRUE (*s.bpmMatchedToDynamic);
    EXPECT_TRUE (*s.dynamicGridMode);

    const auto& u = *s.edits;
    EXPECT_TRUE (*u.metronomeOn);
    // An array of fewer than four stems, or no array at all, is no mixer value.
    EXPECT_FALSE (u.mixer->volumesDb.has_value());
    EXPECT_FALSE (u.mixer->toggles.has_value());
    EXPECT_FALSE (u.mixer->pans.has_value());
    EXPECT_FALSE (u.bestPatterns->channelMutes.has_value());
    EXPECT_FALSE (u.bestPatterns->patternsTwoBars.has_value());
    // The stored 0 is a real false: the optional is engaged, unlike the members around it that
    // were rejected.
    EXPECT_FALSE (*u.bestPatterns->midiMode);
    EXPECT_FALSE (u.lanes.has_value());
    EXPECT_FALSE (u.sampleExtractor->pads.has_value());
    // A null V1 time is no time; one that is not a number is 0 s.
    EXPECT_EQ (*u.sampleExtractor->customV1Times, (std::map<juce::String, double>{{"Kick", 0.0}, {"Ride", 1.5}}));

    // Peaks that are not objects are skipped; an object without "time" is a
    // hit at 0 s; the stored order stays.
    const auto lane = SessionEdits::fromVar (parse (R"({"user_edits": {"editor_lanes": [{"peaks":
        [5, {"user": true, "grid": 0.5}, {"time": 2.5}, {"time": 1.0, "user": "1"}]}]}})"));
    // The 5 is skipped, {"user": true, "grid": 0.5} becomes {0.0, 1, 0.5}, and 2.5 stays ahead of
    // 1.0 because the peaks are not sorted by time.
    EXPECT_EQ (*(*lane.edits->lanes)[0]->notes, (std::vector<DrumNote>{{0.0, 1, 0.5}, {2.5, 0, 0.0}, {1.0, 1, 0.0}}));

    // Values set from code that are not finite are written as the 0 they
    // would read as, so no key turns into null.
    auto bad = everything();
    const auto nan = std::numeric_limits<double>::quiet_NaN();
    bad.gridShift = nan;
    (*bad.edits->lanes)[0]->notes->front().time = std::numeric_limits<double>::infinity();
    (*bad.edits->sampleExtractor->pads)[0][0]->settings.gain = nan;
    (*bad.edits->sampleExtractor->customV1Times)["Kick"] = nan;
    // fromVar plays no part here, so the zeros must come from the writing side. Going through text
    // shows what a reader of the saved document would get.
    const auto out = parse (text (bad.toVar()));
    // "0.0" rules out both a null and a missing key, which would print differently.
    EXPECT_EQ (text (out["user_grid_shift"]), "0.0");
    EXPECT_EQ (text (at (out, "user_edits/editor_lanes/0/peaks/0/time")), "0.0");
    EXPECT_EQ (text (at (out, "user_edits/sample_extractor/pads/0/0/gain")), "0.0");
    EXPECT_EQ (text (at (out, "user_edits/sample_extractor/custom_v1_times/Kick")), "0.0");
}
