/*
 * Turns the session edits document from JSON into a SessionEdits value and back. fromVar walks
 * down through functions for the nested objects, built on small key readers that return an empty
 * optional for an absent key; toVar mirrors that walk with ObjectWriter, which skips empty
 * optionals. The two directions share no mutable state but must agree on key names and on what a
 * position in an array means. A key added to a nested object that keeps unknown keys belongs in
 * three places: its reader, its writer and the known list passed to otherKeysOf.
 */
#include "session/SessionEdits.h"
#include "drums/DrumInstruments.h"
#include "grid/BeatGrid.h"
#include "session/AnalysisFile.h"

#include <cmath>
#include <initializer_list>
#include <limits>

namespace tamril::session
{
namespace
{
using juce::var;

//==============================================================================
// Reading. A key is present when its value is neither absent nor JSON null.
bool isPresent (const var& object, const char* key)
{
    return !object.getProperty (key, {}).isVoid();
}

// Absence and a bad value come out differently: an absent key gives an empty optional, while a key
// that is present but holds no usable number gives 0.
std::optional<double> numberAt (const var& object, const char* key)
{
    if (!isPresent (object, key))
        return std::nullopt;
    return analysisNumber (object.getProperty (key, {}));
}

// The range is applied just to a value that is there. Clamping an absent one would turn "keep what
// is shown" into the low end of the range.
std::optional<double> numberAt (const var& object, const char* key, double low, double high)
{
    if (auto v = numberAt (object, key))
        return juce::jlimit (low, high, *v);
    return std::nullopt;
}

// For snap_id with the range 1..12, a stored 40 becomes 12 and a stored 0 becomes 1, while an
// absent key stays empty.
std::optional<int> integerAt (const var& object, const char* key, int low, int high)
{
    if (!isPresent (object, key))
        return std::nullopt;
    return juce::jlimit (low, high, analysisInteger (object.getProperty (key, {})));
}

std::optional<bool> booleanAt (const var& object, const char* key)
{
    if (!isPresent (object, key))
        return std::nullopt;
    return (bool)object.getProperty (key, {});
}

// getProperty returns a var by value, but copying a var shares its reference-counted array, so the
// pointer stays valid after the temporary is gone. It lasts as long as the parsed object keeps
// that property; don't hold it beyond the document. A value of another type gives nullptr.
const juce::Array<var>* arrayAt (const var& object, const char* key)
{
    return object.getProperty (key, {}).getArray();
}

// Everything of an object but the keys this version reads, in stored order.
juce::NamedValueSet otherKeysOf (const var& object, std::initializer_list<const char*> known)
{
    // Names are compared exactly, so a known key in different letter case counts as unknown and is
    // carried along. A var that is not an object gives an empty set.
    juce::NamedValueSet others;
    if (auto* o = object.getDynamicObject())
        for (auto& property : o->getProperties())
        {
            bool isKnown = false;
            for (auto* k : known)
                isKnown = isKnown || property.name == juce::Identifier (k);
            if (!isKnown)
                others.set (property.name, property.value);
        }
    return others;
}

// The first `count` elements at most of an array as numbers, each held to
// low..high.
template <typename T>
std::optional<std::vector<T>> valuesAt (const var& object, const char* key, int count, T low, T high)
{
    // count is a cap and not a required length: a stored list of three gives three values, and an
    // empty array gives an empty vector, which is not the same as an absent key. Code using the
    // result has to go by its size.
    auto* a = arrayAt (object, key);
    if (a == nullptr)
        return std::nullopt;
    std::vector<T> values;
    for (int i = 0; i < juce::jmin (count, a->size()); ++i)
        values.push_back (juce::jlimit (low, high, (T)analysisNumber (a->getReference (i))));
    return values;
}

// An array of at least four elements: its first four.
template <typename T, typename Convert>
std::optional<std::array<T, SessionEdits::numStems>> fourAt (const var& object, const char* key, Convert convert)
{
    auto* a = arrayAt (object, key);
    // A shorter array is dropped whole instead of being filled up with zeros, so no stem is set to
    // a value that was not stored. Elements from the fifth on are ignored.
    if (a == nullptr || a->size() < SessionEdits::numStems)
        return std::nullopt;
    std::array<T, SessionEdits::numStems> values{};
    for (int i = 0; i < SessionEdits::numStems; ++i)
        values[(size_t)i] = convert (a->getReference (i));
    return values;
}

//==============================================================================
// Pad objects: the 24 fields of a PadSettings, in field order, with the
// range of the control that edits each.
template <typename T>
struct PadField
{
    const char* key;
    T PadSettings::*field;
    T low, high;
};

// The table drives both padFromVar and padToJson, so a row's key and range are given once and its
// place sets the writing order. A new row also needs its key in the known list in padFromVar.
const PadField<double> kPadNumbers[] = {
    {"start", &PadSettings::start, 0.0, 100.0},
    {"length", &PadSettings::length, 0.0, 100.0},
    {"gain", &PadSettings::gain, -24.0, 48.0},
    {"pan", &PadSettings::pan, -100.0, 100.0},
    {"delay", &PadSettings::delay, 0.0, 5000.0},
    {"attack", &PadSettings::attack, 0.0, 5000.0},
    {"hold", &PadSettings::hold, 5.0, 5000.0},
    {"decay", &PadSettings::decay, 2.0, 5000.0},
    {"sustain", &PadSettings::sustain, 0.0, 100.0},
    {"release", &PadSettings::release, 5.0, 10000.0},
    {"pitch", &PadSettings::pitch, -12.0, 12.0},
    {"fine", &PadSettings::fine, -100.0, 100.0},
    {"drive", &PadSettings::drive, 0.0, 100.0},
    {"punch", &PadSettings::punch, 0.0, 100.0},
    {"tone", &PadSettings::tone, -50.0, 50.0},
    {"width", &PadSettings::width, 0.0, 100.0},
};

// Kept apart from kPadNumbers because these members are float: a pointer to a float member cannot
// share a table with pointers to double members.
const PadField<float> kPadEq[] = {
    {"eq_low_freq", &PadSettings::eqLowFreq, 20.0f, 20000.0f},
    {"eq_low_gain", &PadSettings::eqLowGain, -24.0f, 24.0f},
    {"eq_mid_freq", &PadSettings::eqMidFreq, 20.0f, 20000.0f},
    {"eq_mid_gain", &PadSettings::eqMidGain, -24.0f, 24.0f},
    {"eq_high_freq", &PadSettings::eqHighFreq, 20.0f, 20000.0f},
    {"eq_high_gain", &PadSettings::eqHighGain, -24.0f, 24.0f},
};

SessionEdits::Pad padFromVar (const var& v)
{
    // Absent fields pass through the clamp as 0, so the result can differ from 0 where the range
    // starts higher: an empty object gives hold 5, decay 2, release 5 and the three EQ frequencies
    // 20. The range check therefore also keeps an incomplete pad within usable values.
    SessionEdits::Pad pad;
    auto& s = pad.settings;
    for (auto& f : kPadNumbers)
        s.*(f.field) = juce::jlimit (f.low, f.high, analysisNumber (v.getProperty (f.key, {})));
    for (auto& f : kPadEq)
        s.*(f.field) = juce::jlimit (f.low, f.high, (float)analysisNumber (v.getProperty (f.key, {})));
    s.reverse = (bool)v.getProperty ("reverse", false);
    s.normalize = (bool)v.getProperty ("normalize", false);
    pad.otherKeys = otherKeysOf (v, {"start", "length", "gain", "pan", "delay", "attack", "hold", "decay", "sustain",
                                     "release", "pitch", "fine", "drive", "punch", "tone", "width", "eq_low_freq",
                                     "eq_low_gain", "eq_mid_freq", "eq_mid_gain", "eq_high_freq", "eq_high_gain",
                                     "reverse", "normalize"});
    return pad;
}

// Position is identity here: entry [p][v] of the JSON lands in table[p][v], and an entry that
// cannot be read leaves its slot empty without moving the later ones. Pads past the sixteenth and
// versions past the fourth are ignored.
std::optional<SessionEdits::PadTable> padsFromVar (const var& extractor)
{
    auto* pads = arrayAt (extractor, "pads");
    if (pads == nullptr)
        return std::nullopt;
    SessionEdits::PadTable table;
    for (int p = 0; p < juce::jmin (SessionEdits::numPads, pads->size()); ++p)
        if (auto* versions = pads->getReference (p).getArray())
            for (int v = 0; v < juce::jmin (SessionEdits::numVersions, versions->size()); ++v)
                if (versions->getReference (v).getDynamicObject() != nullptr)
                    table[(size_t)p][(size_t)v] = padFromVar (versions->getReference (v));
    return table;
}

//==============================================================================
// Pattern objects: eight tick lists in SequencerRow order (the shaker row has
// no key), then the pattern's bar data.
std::vector<int> ticksFromVar (const var& v)
{
    // Ticks out of range are dropped, not clamped, since clamping would add a hit at the pattern's
    // edge that nobody stored. Stored order and duplicates are kept, and anything but an array
    // gives an empty list.
    std::vector<int> ticks;
    if (auto* a = v.getArray())
        for (auto& t : *a)
            if (const int tick = analysisInteger (t); tick >= 0 && tick < SessionEdits::maxPatternTicks)
                ticks.push_back (tick);
    return ticks;
}

// An item that is not an object is skipped without leaving a gap, so the patterns after it move
// down by one place. Lanes and pads, whose index names an instrument or slot, keep an empty entry
// instead.
std::optional<std::vector<ArchetypePattern>> patternsAt (const var& object, const char* key)
{
    auto* a = arrayAt (object, key);
    if (a == nullptr)
        return std::nullopt;
    std::vector<ArchetypePattern> patterns;
    for (auto& item : *a)
    {
        if (item.getDynamicObject() == nullptr)
            continue;
        ArchetypePattern p;
        // Keys are looked up by sequencer row while the lanes are stored in their own order, so
        // rowToLane translates between the two. patternsToJson uses the same mapping; changing one
        // side alone would swap instruments on the next load.
        for (auto row : drums::allOf<drums::SequencerRow>)
            if (row != drums::rowShaker)
                p.lanes[drums::rowToLane[row]] = ticksFromVar (item.getProperty (drums::kPatternKeys[row], {}));
        p.barCount = juce::jmax (0, analysisInteger (item.getProperty ("bar_count", {})));
        p.firstBarIndex = juce::jmax (0, analysisInteger (item.getProperty ("first_bar_index", {})));
        p.firstBarStart = analysisNumber (item.getProperty ("first_bar_start", {}));
        p.firstBarEnd = analysisNumber (item.getProperty ("first_bar_end", {}));
        // Anything below 2 counts as one bar and anything from 2 up as two, so a stored 0 gives 1
        // and a stored 3 gives 2.
        p.timeSigBars = analysisInteger (item.getProperty ("time_sig_bars", {})) < 2 ? 1 : 2;
        patterns.push_back (std::move (p));
    }
    return patterns;
}

//==============================================================================
std::optional<std::vector<DrumNote>> notesAt (const var& lane)
{
    auto* peaks = arrayAt (lane, "peaks");
    if (peaks == nullptr)
        return std::nullopt;
    std::vector<DrumNote> notes;
    // The cap applies to the entries looked at, not to the notes kept, and it also bounds the
    // memory reserved for an oversized array. Entries that are not objects are skipped, so the
    // result can be shorter than n.
    const int n = juce::jmin (peaks->size(), kMaxAnalysisArraySize);
    notes.reserve ((size_t)n);
    for (int k = 0; k < n; ++k)
    {
        const auto& peak = peaks->getReference (k);
        if (peak.getDynamicObject() == nullptr)
            continue;
        DrumNote note;
        note.time = analysisNumber (peak.getProperty ("time", {}));
        note.user = (bool)peak.getProperty ("user", false) ? 1 : 0;
        note.grid = analysisNumber (peak.getProperty ("grid", {}));
        notes.push_back (note);
    }
    return notes;
}

SessionEdits::Lane laneFromVar (const var& o)
{
    SessionEdits::Lane lane;
    // The member is a float while numberAt yields a double, so the range is applied after the
    // conversion. Attack and release further down get no range at this point; they are just made
    // finite.
    if (auto t = numberAt (o, "threshold"))
        lane.threshold = juce::jlimit (0.0f, 1.0f, (float)*t);
    lane.volume = numberAt (o, "vol", 0.0, 1.5);
    lane.pan = numberAt (o, "pan", -1.0, 1.0);
    lane.mute = booleanAt (o, "mute");
    lane.solo = booleanAt (o, "solo");
    lane.attackMs = numberAt (o, "attack");
    lane.releaseMs = numberAt (o, "release");
    lane.snapId = integerAt (o, "snap_id", 1, 12);
    lane.notes = notesAt (o);
    lane.otherKeys = otherKeysOf (o, {"threshold", "vol", "pan", "mute", "solo", "attack", "release", "snap_id", "peaks"});
    return lane;
}

SessionEdits::Mixer mixerFromVar (const var& o)
{
    // The three arrays stand or fall separately: a short "vols" leaves the volumes empty while the
    // toggles and pans are still taken. The volumes are read without a range; the pans are held to
    // -1..1.
    SessionEdits::Mixer m;
    m.toggles = fourAt<bool> (o, "toggles", [] (const var& v)
                              { return (bool)v; });
    m.volumesDb = fourAt<double> (o, "vols", [] (const var& v)
                                  { return analysisNumber (v); });
    m.pans = fourAt<double> (o, "pans", [] (const var& v)
                             { return juce::jlimit (-1.0, 1.0, analysisNumber (v)); });
    m.otherKeys = otherKeysOf (o, {"toggles", "vols", "pans"});
    return m;
}

SessionEdits::BestPatterns bestPatternsFromVar (const var& o)
{
    SessionEdits::BestPatterns b;
    // Only an exact 2 selects two bars, so a stored 3 gives 1 here, unlike the time_sig_bars of a
    // single pattern, where it gives 2.
    if (isPresent (o, "time_sig_bars"))
        b.timeSigBars = analysisInteger (o.getProperty ("time_sig_bars", {})) == 2 ? 2 : 1;
    b.archetypeIndex = integerAt (o, "archetype_index", 0, std::numeric_limits<int>::max());
    b.page = integerAt (o, "page", 0, 1);
    b.midiMode = booleanAt (o, "midi_mode");
    if (auto* mutes = arrayAt (o, "channel_mutes"))
    {
        std::vector<bool> m;
        for (int r = 0; r < juce::jmin (SessionEdits::numRows, mutes->size()); ++r)
            m.push_back ((bool)mutes->getReference (r));
        b.channelMutes = std::move (m);
    }
    b.patternsOneBar = patternsAt (o, "patterns_4_4");
    b.patternsTwoBars = patternsAt (o, "patterns_8_4");
    b.otherKeys = otherKeysOf (o, {"time_sig_bars", "archetype_index", "page", "midi_mode", "channel_mutes",
                                   "patterns_4_4", "patterns_8_4"});
    return b;
}

SessionEdits::SampleExtractor extractorFromVar (const var& o)
{
    constexpr int n = SessionEdits::numExtractorInstruments;
    SessionEdits::SampleExtractor x;
    x.thresholds = valuesAt (o, "thresholds", n, 0.01f, 0.99f);
    x.lastAnalyzedThresholds = valuesAt (o, "last_analyzed_thresholds", n, 0.01f, 0.99f);
    // Counts get a lower bound of 0 and no upper one, which is why valuesAt, with its two limits,
    // is not used for them.
    if (auto* a = arrayAt (o, "last_analyzed_user_notes_count"))
    {
        std::vector<int> counts;
        for (int i = 0; i < juce::jmin (n, a->size()); ++i)
            counts.push_back (juce::jmax (0, analysisInteger (a->getReference (i))));
        x.lastAnalyzedUserNotesCount = std::move (counts);
    }
    x.selectedPad = integerAt (o, "selected_pad", 0, SessionEdits::numPads - 1);
    x.activeVersion = integerAt (o, "active_version", 0, SessionEdits::numVersions - 1);
    x.hitStartPct = numberAt (o, "hit_start_pct", 0.0, 1.0);
    x.hitEndPct = numberAt (o, "hit_end_pct", 0.0, 1.0);
    // The floor is -1 and not 0 because -1 is the stored mark for "none"; a floor of 0 would turn
    // that mark into a real time at the start of the song.
    if (auto t = numberAt (o, "last_extracted_time"))
        x.lastExtractedTime = juce::jmax (-1.0, *t);

    const auto times = o.getProperty ("custom_v1_times", {});
    // A null time is left out, because analysisNumber would make it 0, a valid source time. An
    // empty object still gives an empty map, which differs from an absent key.
    if (auto* t = times.getDynamicObject())
    {
        std::map<juce::String, double> map;
        for (auto& property : t->getProperties())
            if (!property.value.isVoid())
                map[property.name.toString()] = analysisNumber (property.value);
        x.customV1Times = std::move (map);
    }

    x.pads = padsFromVar (o);
    x.otherKeys = otherKeysOf (o, {"thresholds", "last_analyzed_thresholds", "last_analyzed_user_notes_count",
                                   "selected_pad", "active_version", "hit_start_pct", "hit_end_pct",
                                   "last_extracted_time", "custom_v1_times", "pads"});
    return x;
}

SessionEdits::UserEdits userEditsFromVar (const var& o)
{
    SessionEdits::UserEdits u;
    if (auto t = numberAt (o, "trim_start"))
        u.trimStart = juce::jmax (0.0, *t);
    // The end is taken as stored and is not compared with trimStart, so code that applies the
    // selection cannot rely on their order from here.
    u.trimEnd = numberAt (o, "trim_end");
    u.metronomeOn = booleanAt (o, "metronome_on");
    if (auto v = numberAt (o, "metronome_vol"))
        u.metronomeVolume = juce::jmax (0.0, *v);

    // Testing for an object, not just for presence, keeps a wrongly typed value from producing a
    // Mixer with nothing in it. The same test guards the pattern and extractor objects below.
    if (const auto m = o.getProperty ("mixer", {}); m.getDynamicObject() != nullptr)
        u.mixer = mixerFromVar (m);
    if (const auto b = o.getProperty ("best_patterns", {}); b.getDynamicObject() != nullptr)
        u.bestPatterns = bestPatternsFromVar (b);

    if (auto* lanes = arrayAt (o, "editor_lanes"))
    {
        // The index is the instrument, so a lane that is not an object still takes its place as an
        // empty entry. With [null, {...}] the object stays the second instrument's lane.
        std::vector<std::optional<SessionEdits::Lane>> list;
        for (int i = 0; i < juce::jmin (SessionEdits::numLanes, lanes->size()); ++i)
        {
            const auto& lane = lanes->getReference (i);
            list.push_back (lane.getDynamicObject() != nullptr ? std::optional (laneFromVar (lane)) : std::nullopt);
        }
        u.lanes = std::move (list);
    }

    u.editorMagnet = booleanAt (o, "editor_magnet");
    u.editorRangeId = integerAt (o, "editor_range_id", 1, 5);
    u.editorBeatIndex = integerAt (o, "editor_beat_idx", 0, SessionEdits::maxBeatIndex);
    u.editorSnapId = integerAt (o, "editor_snap_id", 1, 12);

    if (const auto x = o.getProperty ("sample_extractor", {}); x.getDynamicObject() != nullptr)
        u.sampleExtractor = extractorFromVar (x);

    u.otherKeys = otherKeysOf (o, {"trim_start", "trim_end", "metronome_on", "metronome_vol", "mixer", "best_patterns",
                                   "editor_lanes", "editor_magnet", "editor_range_id", "editor_beat_idx",
                                   "editor_snap_id", "sample_extractor"});
    return u;
}

//==============================================================================
// Writing. A value that is not finite is written as 0, which is what reading
// it would give; the framework would write null, and the key would be lost.
var toJson (double v)
{
    return std::isfinite (v) ? v : 0.0;
}
var toJson (float v)
{
    return toJson ((double)v);
}
var toJson (int v)
{
    return v;
}
// Needed alongside the int version: without it a bool would be promoted to int and be written as 1
// or 0 instead of true or false.
var toJson (bool v)
{
    return v;
}

// The scalar toJson overloads have to stay above this template. For built-in types such as double,
// a call inside a template finds just the functions declared before it. For the same reason the
// container overloads below must stay above ObjectWriter, whose put calls them.
template <typename Container>
var arrayToJson (const Container& values)
{
    juce::Array<var> a;
    for (const auto& v : values)
        a.add (toJson (v));
    return a;
}

var toJson (const std::vector<bool>& v)
{
    return arrayToJson (v);
}
var toJson (const std::vector<float>& v)
{
    return arrayToJson (v);
}
var toJson (const std::vector<int>& v)
{
    return arrayToJson (v);
}
var toJson (const juce::Array<double>& v)
{
    return arrayToJson (v);
}
template <typename T, size_t N>
var toJson (const std::array<T, N>& v)
{
    return arrayToJson (v);
}

// Writes the keys of one object in the order they are put.
struct ObjectWriter
{
    // The object keeps its properties in the order they are first set, so the sequence of put
    // calls is the order of the keys in the output.
    juce::DynamicObject::Ptr object{new juce::DynamicObject()};

    // An empty optional writes no key at all, so reading the result leaves that member empty
    // again. A value such as 0, false or an empty list is written.
    template <typename T>
    void put (const char* key, const std::optional<T>& value)
    {
        if (value)
            object->setProperty (key, toJson (*value));
    }

    // Plain values arrive here by conversion to var, without a check for finite numbers. Doubles
    // and floats must therefore go through toJson first, as the callers do; ints and bools can be
    // passed directly.
    void put (const char* key, const var& value) { object->setProperty (key, value); }

    // Setting a name that is already there replaces its value, so otherKeys must not hold a key
    // written before. If "page" were left out of the known list in bestPatternsFromVar, the page
    // as loaded would end up here and overwrite the current one on each save.
    var finish (const juce::NamedValueSet& otherKeys)
    {
        for (auto& property : otherKeys)
            object->setProperty (property.name, property.value);
        return var (object.get());
    }
};

var patternsToJson (const std::vector<ArchetypePattern>& patterns)
{
    juce::Array<var> list;
    for (auto& p : patterns)
    {
        ObjectWriter w;
        // The shaker row is left out because it has no key to be written under, so notes in that
        // lane are not saved. The other rows are written even when empty, as [].
        for (auto row : drums::allOf<drums::SequencerRow>)
            if (row != drums::rowShaker)
                w.put (drums::kPatternKeys[row], arrayToJson (p.lanes[drums::rowToLane[row]]));
        w.put ("bar_count", p.barCount);
        w.put ("first_bar_index", p.firstBarIndex);
        w.put ("first_bar_start", toJson (p.firstBarStart));
        w.put ("first_bar_end", toJson (p.firstBarEnd));
        w.put ("time_sig_bars", p.timeSigBars);
        list.add (w.finish ({}));
    }
    return list;
}

var notesToJson (const std::vector<DrumNote>& notes)
{
    juce::Array<var> list;
    list.ensureStorageAllocated ((int)notes.size());
    for (auto& n : notes)
    {
        ObjectWriter w;
        w.put ("time", toJson (n.time));
        // DrumNote keeps the flag as a number; comparing with 0 writes true or false, which
        // notesAt turns back into 1 or 0.
        w.put ("user", n.user != 0);
        w.put ("grid", toJson (n.grid));
        list.add (w.finish ({}));
    }
    return list;
}

var laneToJson (const SessionEdits::Lane& lane)
{
    ObjectWriter w;
    w.put ("threshold", lane.threshold);
    w.put ("vol", lane.volume);
    w.put ("pan", lane.pan);
    w.put ("mute", lane.mute);
    w.put ("solo", lane.solo);
    w.put ("attack", lane.attackMs);
    w.put ("release", lane.releaseMs);
    w.put ("snap_id", lane.snapId);
    // Notes need their own conversion, so put cannot skip an empty optional for them and the test
    // is made here. A lane whose notes were all deleted writes an empty array, which reads back as
    // "no notes" and not as "keep what is there".
    if (lane.notes)
        w.put ("peaks", notesToJson (*lane.notes));
    return w.finish (lane.otherKeys);
}

var padToJson (const SessionEdits::Pad& pad)
{
    // Settings have no empty state, so each of the 24 fields is written, whether or not it was in
    // the document the pad came from.
    ObjectWriter w;
    for (auto& f : kPadNumbers)
        w.put (f.key, toJson (pad.settings.*(f.field)));
    for (auto& f : kPadEq)
        w.put (f.key, toJson (pad.settings.*(f.field)));
    w.put ("reverse", pad.settings.reverse);
    w.put ("normalize", pad.settings.normalize);
    return w.finish (pad.otherKeys);
}

// Positions without a value are written as null, which reads back as "keep
// what is there"; a table filled from the controls has none.
var padsToJson (const SessionEdits::PadTable& table)
{
    // Gives the index of the last filled entry, or -1 when there is none, in which case the loops
    // below do not run and the array stays empty. Trailing empty positions are cut off, while gaps
    // before the last entry stay.
    auto lastWith = [] (const auto& entries, auto has)
    {
        int last = -1;
        for (int i = 0; i < (int)entries.size(); ++i)
            if (has (entries[(size_t)i]))
                last = i;
        return last;
    };
    const auto hasVersion = [] (const std::optional<SessionEdits::Pad>& v)
    { return v.has_value(); };
    const auto hasAnyVersion = [&] (const auto& pad)
    { return lastWith (pad, hasVersion) >= 0; };

    juce::Array<var> pads;
    // With just pad 2, version 1 filled, the last pad is 2, so pads 0 and 1 become null; inside
    // pad 2 the last version is 1, so the result is [null, null, [null, {...}]]. padsFromVar puts
    // the object back at [2][1].
    for (int p = 0; p <= lastWith (table, hasAnyVersion); ++p)
    {
        const auto& pad = table[(size_t)p];
        if (!hasAnyVersion (pad))
        {
            pads.add (var());
            continue;
        }
        juce::Array<var> versions;
        for (int v = 0; v <= lastWith (pad, hasVersion); ++v)
            versions.add (pad[(size_t)v] ? padToJson (*pad[(size_t)v]) : var());
        pads.add (versions);
    }
    return pads;
}

var extractorToJson (const SessionEdits::SampleExtractor& x)
{
    ObjectWriter w;
    w.put ("thresholds", x.thresholds);
    w.put ("last_analyzed_thresholds", x.lastAnalyzedThresholds);
    w.put ("last_analyzed_user_notes_count", x.lastAnalyzedUserNotesCount);
    w.put ("selected_pad", x.selectedPad);
    w.put ("active_version", x.activeVersion);
    w.put ("hit_start_pct", x.hitStartPct);
    w.put ("hit_end_pct", x.hitEndPct);
    w.put ("last_extracted_time", x.lastExtractedTime);
    // The names are data and not fixed keys, so they are set on the object directly instead of
    // through put. The map is sorted, which makes the order of the names the same on each save.
    if (x.customV1Times)
    {
        ObjectWriter times;
        for (auto& [name, t] : *x.customV1Times)
            times.object->setProperty (name, toJson (t));
        w.put ("custom_v1_times", times.finish ({}));
    }
    if (x.pads)
        w.put ("pads", padsToJson (*x.pads));
    return w.finish (x.otherKeys);
}

var userEditsToJson (const SessionEdits::UserEdits& u)
{
    ObjectWriter w;
    w.put ("trim_start", u.trimStart);
    w.put ("trim_end", u.trimEnd);
    w.put ("metronome_on", u.metronomeOn);
    w.put ("metronome_vol", u.metronomeVolume);

    if (u.mixer)
    {
        ObjectWriter m;
        m.put ("toggles", u.mixer->toggles);
        m.put ("vols", u.mixer->volumesDb);
        m.put ("pans", u.mixer->pans);
        w.put ("mixer", m.finish (u.mixer->otherKeys));
    }

    if (auto& b = u.bestPatterns)
    {
        ObjectWriter bp;
        bp.put ("time_sig_bars", b->timeSigBars);
        bp.put ("archetype_index", b->archetypeIndex);
        bp.put ("page", b->page);
        bp.put ("midi_mode", b->midiMode);
        bp.put ("channel_mutes", b->channelMutes);
        // The pattern lists are tested one by one, so either can be absent while the other is
        // written.
        if (b->patternsOneBar)
            bp.put ("patterns_4_4", patternsToJson (*b->patternsOneBar));
        if (b->patternsTwoBars)
            bp.put ("patterns_8_4", patternsToJson (*b->patternsTwoBars));
        w.put ("best_patterns", bp.finish (b->otherKeys));
    }

    if (u.lanes)
    {
        juce::Array<var> lanes;
        // An empty lane becomes null to hold its place; leaving it out would shift the later lanes
        // to the wrong instruments.
        for (auto& lane : *u.lanes)
            lanes.add (lane ? laneToJson (*lane) : var());
        w.put ("editor_lanes", lanes);
    }
    w.put ("editor_magnet", u.editorMagnet);
    w.put ("editor_range_id", u.editorRangeId);
    w.put ("editor_beat_idx", u.editorBeatIndex);
    w.put ("editor_snap_id", u.editorSnapId);

    if (u.sampleExtractor)
        w.put ("sample_extractor", extractorToJson (*u.sampleExtractor));
    return w.finish (u.otherKeys);
}
} // namespace

//==============================================================================
SessionEdits SessionEdits::fromVar (const var& document)
{
    SessionEdits s;
    if (document.getDynamicObject() == nullptr)
        return s;

    // A tempo that fails the test leaves bpm empty, as if the key were absent. A stored text that
    // is no number reads as 0 and so ends up the same way.
    if (auto bpm = numberAt (document, "user_bpm"); bpm && isUsableTempo (*bpm))
        s.bpm = bpm;
    // 0 is a real value here (no base tempo of its own); what no grid could
    // be built from counts as absent.
    if (auto base = numberAt (document, "user_base_grid_bpm"); base && (*base == 0.0 || isUsableTempo (*base)))
        s.baseGridBpm = base;
    s.bpmMatchedToDynamic = booleanAt (document, "user_matched_bpm_state");
    // These four times get no range, so negative shifts and the -1 that marks a missing pivot or
    // anchor come through unchanged.
    s.gridShift = numberAt (document, "user_grid_shift");
    s.gridOffset = numberAt (document, "user_grid_offset");
    s.gridPivotTime = numberAt (document, "user_pivot_time");
    s.primaryAnchor = numberAt (document, "user_primary_anchor");
    s.dynamicGridMode = booleanAt (document, "user_dynamic_mode");
    if (auto* anchors = arrayAt (document, "user_secondary_anchors"))
    {
        juce::Array<double> list;
        // Anchors keep their stored order and duplicates; nothing is sorted here. The cap bounds
        // the list in the same way as for notes.
        for (int i = 0; i < juce::jmin (anchors->size(), kMaxAnalysisArraySize); ++i)
            list.add (analysisNumber (anchors->getReference (i)));
        s.secondaryAnchors = std::move (list);
    }

    if (const auto edits = document.getProperty ("user_edits", {}); edits.getDynamicObject() != nullptr)
        s.edits = userEditsFromVar (edits);
    return s;
}

// Builds a fresh object on each call and leaves the members alone. No unknown keys are added at
// this level, because fromVar keeps none from the root; those inside user_edits come from
// userEditsToJson.
var SessionEdits::toVar() const
{
    ObjectWriter w;
    w.put ("user_bpm", bpm);
    w.put ("user_base_grid_bpm", baseGridBpm);
    w.put ("user_matched_bpm_state", bpmMatchedToDynamic);
    w.put ("user_grid_shift", gridShift);
    w.put ("user_grid_offset", gridOffset);
    w.put ("user_pivot_time", gridPivotTime);
    w.put ("user_primary_anchor", primaryAnchor);
    w.put ("user_dynamic_mode", dynamicGridMode);
    w.put ("user_secondary_anchors", secondaryAnchors);
    if (edits)
        w.put ("user_edits", userEditsToJson (*edits));
    return w.finish ({});
}
} // namespace tamril::session
