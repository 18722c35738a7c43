// The session edits document: everything the user changed in an analysed
// session, built from the live state of the editor, its views and the
// processor (buildSessionEditsVar), and put back (applySessionEditsFromVar).
// The builder writes every key in a fixed order; the reader looks keys up by
// name, takes an absent key or a JSON null as "keep what is there", sets
// controls without notifications and writes the processor explicitly, and
// holds every value it restores to that value's valid range.

#include "app/PluginProcessor.h"
#include "drums/DrumInstruments.h"
#include "drums/PatternTicks.h"
#include "session/AnalysisFile.h"
#include "session/RawHitCut.h"
#include "session/SessionGlue.h"
#include "grid/BeatGrid.h"

#include <cmath>

using namespace tamril;
using namespace tamril::session::glue;
using PadSettings = SampleExtractorComponent::PadSettings;
using Pattern = DrumEditorComponent::ArchetypePattern;

namespace
{

// The largest beat index a stored range may start at.
constexpr int kMaxBeatIndex = 1000000;

//==============================================================================
// Pad objects: the 24 fields of a PadSettings, in field order, with the range
// of the control that edits each.
template <typename T>
struct PadField
{
    const char* key;
    T PadSettings::*field;
    T low, high;
};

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

const PadField<float> kPadEq[] = {
    {"eq_low_freq", &PadSettings::eqLowFreq, 20.0f, 20000.0f},
    {"eq_low_gain", &PadSettings::eqLowGain, -24.0f, 24.0f},
    {"eq_mid_freq", &PadSettings::eqMidFreq, 20.0f, 20000.0f},
    {"eq_mid_gain", &PadSettings::eqMidGain, -24.0f, 24.0f},
    {"eq_high_freq", &PadSettings::eqHighFreq, 20.0f, 20000.0f},
    {"eq_high_gain", &PadSettings::eqHighGain, -24.0f, 24.0f},
};

juce::var padToVar (const PadSettings& s)
{
    auto* o = new juce::DynamicObject();
    for (auto& f : kPadNumbers)
        o->setProperty (f.key, s.*(f.field));
    for (auto& f : kPadEq)
        o->setProperty (f.key, (double)(s.*(f.field)));
    o->setProperty ("reverse", s.reverse);
    o->setProperty ("normalize", s.normalize);
    return juce::var (o);
}

// Every key is read without a presence test (absent gives 0 or false), then
// held to its control's range.
PadSettings padFromVar (const juce::var& v)
{
    PadSettings s;
    for (auto& f : kPadNumbers)
        s.*(f.field) = juce::jlimit (f.low, f.high, number (v, f.key));
    for (auto& f : kPadEq)
        s.*(f.field) = juce::jlimit (f.low, f.high, (float)number (v, f.key));
    s.reverse = (bool)v.getProperty ("reverse", false);
    s.normalize = (bool)v.getProperty ("normalize", false);
    return s;
}

//==============================================================================
// Pattern objects: eight tick lists in SequencerRow order (the shaker row has
// no key and is never stored), then the pattern's bar data.
juce::var patternsToVar (const std::vector<Pattern>& patterns)
{
    juce::Array<juce::var> list;
    for (auto& p : patterns)
    {
        auto* o = new juce::DynamicObject();
        for (auto row : drums::allOf<drums::SequencerRow>)
            if (row != drums::rowShaker)
                o->setProperty (drums::kPatternKeys[row], toVarArray (p.lanes[drums::rowToLane[row]]));
        o->setProperty ("bar_count", p.barCount);
        o->setProperty ("first_bar_index", p.firstBarIndex);
        o->setProperty ("first_bar_start", p.firstBarStart);
        o->setProperty ("first_bar_end", p.firstBarEnd);
        o->setProperty ("time_sig_bars", p.timeSigBars);
        list.add (juce::var (o));
    }
    return list;
}

// Ticks outside the longest pattern would index steps the sequencer does
// not have; they are dropped.
std::vector<int> ticksFromVar (const juce::var& v)
{
    std::vector<int> ticks;
    if (auto* a = v.getArray())
        for (auto& t : *a)
            if (const int tick = integer (t); tick >= 0 && tick < drums::kMaxPatternTicks)
                ticks.push_back (tick);
    return ticks;
}

std::vector<Pattern> patternsFromVar (const juce::var& v)
{
    std::vector<Pattern> patterns;
    auto* a = v.getArray();
    if (a == nullptr)
        return patterns;
    for (auto& item : *a)
    {
        if (item.getDynamicObject() == nullptr)
            continue;
        Pattern p;
        for (auto row : drums::allOf<drums::SequencerRow>)
            if (row != drums::rowShaker)
                p.lanes[drums::rowToLane[row]] = ticksFromVar (item.getProperty (drums::kPatternKeys[row], {}));
        p.barCount = juce::jmax (0, integer (item, "bar_count"));
        p.firstBarIndex = juce::jmax (0, integer (item, "first_bar_index"));
        p.firstBarStart = number (item, "first_bar_start");
        p.firstBarEnd = number (item, "first_bar_end");
        p.timeSigBars = integer (item, "time_sig_bars") < 2 ? 1 : 2;
        patterns.push_back (std::move (p));
    }
    return patterns;
}

//==============================================================================
juce::var notesToVar (const std::vector<DrumNote>& notes)
{
    juce::Array<juce::var> list;
    list.ensureStorageAllocated ((int)notes.size());
    for (auto& n : notes)
    {
        auto* o = new juce::DynamicObject();
        o->setProperty ("time", n.time);
        o->setProperty ("user", n.user != 0);
        o->setProperty ("grid", n.grid);
        list.add (juce::var (o));
    }
    return list;
}
} // namespace

//==============================================================================
juce::var VexlorAudioProcessorEditor::buildSessionEditsVar()
{
    // The step grid into the current pattern, the knobs into the pad.
    saveCurrentPatternToCache();
    sampleExtractor.saveCurrentSettingsToPad (0);

    // Root keys.
    auto* root = new juce::DynamicObject();
    juce::var rootVar (root);
    root->setProperty ("user_bpm", bpmBox.getValue());
    root->setProperty ("user_base_grid_bpm", baseGridBpm);
    root->setProperty ("user_matched_bpm_state", bpmMatchedToDynamic);
    root->setProperty ("user_grid_shift", gridShift);
    root->setProperty ("user_grid_offset", gridOffset);
    root->setProperty ("user_pivot_time", gridPivotTime);
    root->setProperty ("user_primary_anchor", primaryAnchor);
    root->setProperty ("user_dynamic_mode", dynamicGridMode);
    root->setProperty ("user_secondary_anchors", toVarArray (secondaryAnchors));

    // Selection and metronome.
    auto* edits = new juce::DynamicObject();
    juce::var editsVar (edits);
    edits->setProperty ("trim_start", trimStart);
    edits->setProperty ("trim_end", trimEnd);
    edits->setProperty ("metronome_on", metronomeEnabled);
    edits->setProperty ("metronome_vol", metronomeVolumeSlider.getValue());

    // Stem mixer.
    {
        auto* mixer = new juce::DynamicObject();
        juce::Array<juce::var> toggles, vols, pans;
        for (auto& b : stemButtons)
            toggles.add (b.getToggleState());
        for (auto& s : stemVolumeSliders)
            vols.add (s.getValue());
        for (auto& s : stemPanSliders)
            pans.add (s.getValue());
        mixer->setProperty ("toggles", toggles);
        mixer->setProperty ("vols", vols);
        mixer->setProperty ("pans", pans);
        edits->setProperty ("mixer", juce::var (mixer));
    }

    // Patterns and step sequencer.
    {
        auto* best = new juce::DynamicObject();
        best->setProperty ("time_sig_bars", timeSignatureCombo.getSelectedId() == 2 ? 2 : 1);
        best->setProperty ("archetype_index", currentPatternIndex);
        best->setProperty ("page", drumEditor.currentPage);
        best->setProperty ("midi_mode", midiModeButton.getToggleState());
        best->setProperty ("channel_mutes", toVarArray (sequencerLaneMutes));
        if (auto it = patternCache.find (1); it != patternCache.end())
            best->setProperty ("patterns_4_4", patternsToVar (it->second));
        if (auto it = patternCache.find (2); it != patternCache.end())
            best->setProperty ("patterns_8_4", patternsToVar (it->second));
        edits->setProperty ("best_patterns", juce::var (best));
    }

    // The nine lanes in AnalysisInstrument order, then the drum editor.
    {
        juce::Array<juce::var> lanes;
        for (auto i : drums::allOf<drums::AnalysisInstrument>)
        {
            auto& lane = laneOfInstrument (*this, i);
            auto* o = new juce::DynamicObject();
            o->setProperty ("threshold", (double)lane.threshold);
            o->setProperty ("vol", lane.volumeFader.getValue());
            o->setProperty ("pan", lane.panKnob.getValue());
            o->setProperty ("mute", lane.muteButton.getToggleState());
            o->setProperty ("solo", lane.soloButton.getToggleState());
            o->setProperty ("attack", lane.attackKnob.getValue());
            o->setProperty ("release", lane.releaseKnob.getValue());
            o->setProperty ("snap_id", lane.snapCombo.getSelectedId());
            o->setProperty ("peaks", notesToVar (lane.notes));
            lanes.add (juce::var (o));
        }
        edits->setProperty ("editor_lanes", lanes);
        edits->setProperty ("editor_magnet", drumEditor.magnetButton.getToggleState());
        edits->setProperty ("editor_range_id", drumEditor.rangeCombo.getSelectedId());
        edits->setProperty ("editor_beat_idx", drumEditor.rangeBeatIndex);
        edits->setProperty ("editor_snap_id", drumEditor.snapCombo.getSelectedId());
    }

    // The sample extractor.
    {
        auto& x = sampleExtractor;
        auto* o = new juce::DynamicObject();
        o->setProperty ("thresholds", toVarArray (x.thresholds));
        o->setProperty ("last_analyzed_thresholds", toVarArray (x.lastAnalyzedThresholds));
        o->setProperty ("last_analyzed_user_notes_count", toVarArray (x.lastAnalyzedUserNotesCount));
        o->setProperty ("selected_pad", x.selectedPad);
        o->setProperty ("active_version", x.getActiveVersion());
        o->setProperty ("hit_start_pct", x.hitStartPct);
        o->setProperty ("hit_end_pct", x.hitEndPct);
        o->setProperty ("last_extracted_time", x.lastExtractedTime);

        auto* times = new juce::DynamicObject();
        for (auto& [name, t] : audioProcessor.customV1Times)
            times->setProperty (name, t);
        o->setProperty ("custom_v1_times", juce::var (times));

        juce::Array<juce::var> pads;
        for (auto& pad : x.padSettings)
        {
            juce::Array<juce::var> versions;
            for (auto& v : pad)
                versions.add (padToVar (v));
            pads.add (versions);
        }
        o->setProperty ("pads", pads);
        edits->setProperty ("sample_extractor", juce::var (o));
    }

    root->setProperty ("user_edits", editsVar);
    return rootVar;
}

//==============================================================================
void VexlorAudioProcessorEditor::applySessionEditsFromVar (const juce::var& doc, bool recutV1Hits)
{
    if (doc.getDynamicObject() == nullptr)
        return;

    auto& p = audioProcessor;

    // Tempo: held as stored, shown within the box's 30..240.
    if (isPresent (doc, "user_bpm") && isUsableTempo (number (doc, "user_bpm")))
    {
        sessionBpm = number (doc, "user_bpm");
        suppressBpmBoxCallback = true;
        bpmBox.setValue (clampBoxBpm (sessionBpm), juce::dontSendNotification);
        suppressBpmBoxCallback = false;
        if (sessionBpm > 0.0)
            p.bpm = sessionBpm;
    }

    if (isPresent (doc, "user_base_grid_bpm"))
    {
        // 0 is a real value here (no base tempo of its own); only what no
        // grid could be built from falls back to the session tempo.
        const auto base = number (doc, "user_base_grid_bpm");
        baseGridBpm = base == 0.0 || isUsableTempo (base) ? base : sessionBpm;
    }
    else
    {
        baseGridBpm = sessionBpm;
    }

    if (isPresent (doc, "user_matched_bpm_state"))
    {
        bpmMatchedToDynamic = (bool)doc.getProperty ("user_matched_bpm_state", false);
        const juce::String text = bpmMatchedToDynamic ? "Matched" : "Match";
        if (matchBpmButton.getButtonText() != text)
        {
            matchBpmButton.setButtonText (text);
            matchBpmButton.repaint();
        }
    }

    if (isPresent (doc, "user_grid_offset"))
        gridOffset = number (doc, "user_grid_offset");
    if (isPresent (doc, "user_grid_shift"))
        gridShift = number (doc, "user_grid_shift");
    if (isPresent (doc, "user_pivot_time"))
        gridPivotTime = number (doc, "user_pivot_time");
    if (isPresent (doc, "user_primary_anchor"))
        primaryAnchor = number (doc, "user_primary_anchor");
    if (auto* anchors = doc.getProperty ("user_secondary_anchors", {}).getArray())
    {
        secondaryAnchors.clearQuick();
        for (int i = 0; i < juce::jmin (anchors->size(), session::kMaxAnalysisArraySize); ++i)
            secondaryAnchors.add (session::analysisNumber (anchors->getReference (i)));
    }

    if (isPresent (doc, "user_dynamic_mode"))
        applyGridModeState ((bool)doc.getProperty ("user_dynamic_mode", false), false);
    recalculateGrid();

    const auto edits = doc.getProperty ("user_edits", {});
    if (edits.getDynamicObject() == nullptr)
        return;

    // The song's length, where known, bounds the selection.
    const double songLength = songLengthSeconds (*this);

    // Selection.
    const bool trimStartPresent = isPresent (edits, "trim_start");
    if (trimStartPresent)
    {
        trimStart = juce::jmax (0.0, number (edits, "trim_start"));
        if (songLength > 0.0)
            trimStart = juce::jmin (trimStart, songLength);
    }
    bool trimEndTaken = false;
    if (isPresent (edits, "trim_end"))
    {
        auto end = number (edits, "trim_end");
        if (songLength > 0.0)
            end = juce::jmin (end, songLength);
        if (end > trimStart + 0.05)
        {
            trimEnd = end;
            trimEndTaken = true;
        }
    }
    if (trimEndTaken || (trimStartPresent && trimEnd > trimStart + 0.05))
        trimRestoredFromSnapshot = true;

    // Metronome.
    if (isPresent (edits, "metronome_on"))
    {
        const bool on = (bool)edits.getProperty ("metronome_on", false);
        metronomeEnabled = on;
        metronomeButton.activeState = on;
        metronomeButton.repaint();
        p.setMetronomeGrid (on, gridBeatTimes[dynamicGridMode ? 1 : 0]);
    }

    if (isPresent (edits, "metronome_vol"))
    {
        metronomeVolumeSlider.setValue (number (edits, "metronome_vol"), juce::dontSendNotification);
        settingsOverlay.metronomeVolumeSlider.setValue (metronomeVolumeSlider.getValue(), juce::dontSendNotification);
        p.metronomeVolume = (float)metronomeVolumeSlider.getValue();
    }

    // Stem mixer.
    const auto mixer = edits.getProperty ("mixer", {});
    if (mixer.getDynamicObject() != nullptr)
    {
        auto fourOf = [&mixer] (const char* key) -> const juce::Array<juce::var>*
        {
            auto* a = mixer.getProperty (key, {}).getArray();
            return a != nullptr && a->size() >= 4 ? a : nullptr;
        };
        if (auto* toggles = fourOf ("toggles"))
            for (int i = 0; i < 4; ++i)
                stemButtons[(size_t)i].setToggleState ((bool)toggles->getReference (i), juce::dontSendNotification);
        if (auto* vols = fourOf ("vols"))
            for (int i = 0; i < 4; ++i)
                stemVolumeSliders[(size_t)i].setValue (session::analysisNumber (vols->getReference (i)), juce::dontSendNotification);
        if (auto* pans = fourOf ("pans"))
            for (int i = 0; i < 4; ++i)
                stemPanSliders[(size_t)i].setValue (session::analysisNumber (pans->getReference (i)), juce::dontSendNotification);
        notifyProcessorOfMixerState();
    }

    // Smart snap.
    if (isPresent (edits, "editor_magnet"))
    {
        const bool on = (bool)edits.getProperty ("editor_magnet", false);
        drumEditor.magnetButton.setToggleState (on, juce::dontSendNotification);
        for (auto* lane : drumEditor.lanes)
            lane->snapEnabled = on;
    }

    // Lanes, AnalysisInstrument order.
    if (auto* lanes = edits.getProperty ("editor_lanes", {}).getArray())
    {
        for (int i = 0; i < juce::jmin (drums::numInstruments, lanes->size()); ++i)
        {
            const auto& o = lanes->getReference (i);
            if (o.getDynamicObject() == nullptr)
                continue;
            const auto instrument = drums::orderAt<drums::AnalysisInstrument> (i);
            auto& lane = laneOfInstrument (*this, instrument);
            auto settings = p.getLaneSettings (instrument);

            if (isPresent (o, "threshold"))
            {
                lane.threshold = juce::jlimit (0.0f, 1.0f, (float)number (o, "threshold"));
                settings.threshold = lane.threshold;
            }
            if (isPresent (o, "vol"))
            {
                lane.volumeFader.setValue (number (o, "vol"), juce::dontSendNotification);
                settings.gain = (float)lane.volumeFader.getValue();
            }
            if (isPresent (o, "pan"))
            {
                lane.panKnob.setValue (number (o, "pan"), juce::dontSendNotification);
                settings.pan = (float)lane.panKnob.getValue();
            }
            if (drums::isLaneNamed (lane.laneName.toRawUTF8(), drums::laneShaker))
            {
                lane.muteButton.setToggleState (true, juce::dontSendNotification);
                lane.soloButton.setToggleState (false, juce::dontSendNotification);
            }
            else
            {
                if (isPresent (o, "mute"))
                    lane.muteButton.setToggleState ((bool)o.getProperty ("mute", false), juce::dontSendNotification);
                if (isPresent (o, "solo"))
                    lane.soloButton.setToggleState ((bool)o.getProperty ("solo", false), juce::dontSendNotification);
            }
            settings.mute = lane.muteButton.getToggleState();
            settings.solo = lane.soloButton.getToggleState();

            if (isPresent (o, "attack"))
                lane.attackKnob.setValue (number (o, "attack"), juce::dontSendNotification);
            if (isPresent (o, "release"))
                lane.releaseKnob.setValue (number (o, "release"), juce::dontSendNotification);
            settings.attackMs = (float)lane.attackKnob.getValue();
            settings.releaseMs = (float)lane.releaseKnob.getValue();
            p.setLaneSettings (instrument, settings);

            if (isPresent (o, "snap_id"))
                lane.snapCombo.setSelectedId (juce::jlimit (1, 12, integer (o, "snap_id")), juce::dontSendNotification);

            if (auto* peaks = o.getProperty ("peaks", {}).getArray())
            {
                lane.notes.clear();
                const int n = juce::jmin (peaks->size(), session::kMaxAnalysisArraySize);
                lane.notes.reserve ((size_t)n);
                for (int k = 0; k < n; ++k)
                {
                    const auto& peak = peaks->getReference (k);
                    if (peak.getDynamicObject() == nullptr)
                        continue;
                    DrumNote note;
                    note.time = number (peak, "time");
                    note.user = (bool)peak.getProperty ("user", false) ? 1 : 0;
                    note.grid = number (peak, "grid");
                    lane.notes.push_back (note);
                }
            }
        }
        for (auto* lane : drumEditor.lanes)
            lane->repaint();
    }

    // Range and snap of the drum editor.
    if (isPresent (edits, "editor_range_id"))
        drumEditor.rangeCombo.setSelectedId (juce::jlimit (1, 5, integer (edits, "editor_range_id")), juce::dontSendNotification);
    if (isPresent (edits, "editor_snap_id"))
        drumEditor.snapCombo.setSelectedId (juce::jlimit (1, 12, integer (edits, "editor_snap_id")), juce::dontSendNotification);
    if (isPresent (edits, "editor_beat_idx"))
        drumEditor.rangeBeatIndex = juce::jlimit (0, kMaxBeatIndex, integer (edits, "editor_beat_idx"));
    drumEditor.updateMeasureView();

    // Patterns and step sequencer.
    const auto best = edits.getProperty ("best_patterns", {});
    if (best.getDynamicObject() != nullptr)
    {
        for (auto [key, id] : {std::pair<const char*, int>{"patterns_4_4", 1}, {"patterns_8_4", 2}})
        {
            const auto list = best.getProperty (key, {});
            if (!list.isArray())
                continue;
            auto patterns = patternsFromVar (list);
            if (!patterns.empty())
                patternCache[id] = std::move (patterns);
        }

        const int T = isPresent (best, "time_sig_bars") && integer (best, "time_sig_bars") == 2 ? 2 : 1;
        // A page beyond the pattern's pages would show nothing; it is held to them.
        const int P = T == 2 && isPresent (best, "page") ? juce::jlimit (0, T - 1, integer (best, "page")) : 0;

        drumEditor.patternBars = T;
        timeSignatureCombo.setSelectedId (T, juce::dontSendNotification);
        patternPage1Button.setEnabled (T == 2);
        patternPage2Button.setEnabled (T == 2);
        patternPage1Button.setToggleState (P == 0, juce::dontSendNotification);
        patternPage2Button.setToggleState (P == 1, juce::dontSendNotification);
        drumEditor.setCurrentPage (P);

        p.setSequencerLength (16 * T);

        if (auto it = patternCache.find (T); it != patternCache.end() && !it->second.empty())
        {
            currentPatterns = it->second;
            patternUndoStacks.clear();
            patternUndoPositions.clear();
            const int stored = isPresent (best, "archetype_index") ? integer (best, "archetype_index") : 0;
            currentPatternIndex = juce::jlimit (0, (int)currentPatterns.size() - 1, stored);
            updatePatternUI();
        }

        if (isPresent (best, "midi_mode"))
        {
            const bool midi = (bool)best.getProperty ("midi_mode", false);
            midiModeButton.setToggleState (midi, juce::dontSendNotification);
            audioModeButton.setToggleState (!midi, juce::dontSendNotification);
            midiModeButton.repaint();
            audioModeButton.repaint();
        }

        if (auto* mutes = best.getProperty ("channel_mutes", {}).getArray())
        {
            for (int i = 0; i < juce::jmin (drums::numInstruments, mutes->size()); ++i)
            {
                const auto r = drums::orderAt<drums::SequencerRow> (i);
                bool mute = (bool)mutes->getReference (i);
                if (r == drums::rowShaker || !hasSampleFor (*this, drums::kSeqInstNames[r]))
                    mute = true;
                sequencerLaneMutes[r] = mute;
                sequencerLaneButtons[r].setToggleState (!mute, juce::dontSendNotification);
            }
            updatePatternChannelAvailability (false);
            applySequencerPatternWithMutes();
        }
    }

    // The sample extractor.
    const auto extractor = edits.getProperty ("sample_extractor", {});
    if (extractor.getDynamicObject() == nullptr)
        return;
    auto& x = sampleExtractor;

    // Thresholds within the extractor's 0.01..0.99, counts not negative.
    for (auto [key, thresholds] : {std::pair{"thresholds", &x.thresholds}, {"last_analyzed_thresholds", &x.lastAnalyzedThresholds}})
        if (auto* a = extractor.getProperty (key, {}).getArray())
            for (int i = 0; i < juce::jmin (9, a->size()); ++i)
                (*thresholds)[(size_t)i] = juce::jlimit (0.01f, 0.99f, (float)session::analysisNumber (a->getReference (i)));
    if (auto* a = extractor.getProperty ("last_analyzed_user_notes_count", {}).getArray())
        for (int i = 0; i < juce::jmin (9, a->size()); ++i)
            x.lastAnalyzedUserNotesCount[(size_t)i] = juce::jmax (0, integer (a->getReference (i)));

    // The raw V1 hits cut again at their stored source times.
    const auto v1Times = extractor.getProperty ("custom_v1_times", {});
    if (recutV1Hits && v1Times.getDynamicObject() != nullptr)
    {
        for (auto i : drums::allOf<drums::AnalysisInstrument>)
        {
            // The instrument's canonical name, as the processor's sample caches use it.
            const auto row = drums::analysisToRow (i);
            const juce::String name (drums::kSeqInstNames[row]);
            if (!v1Times.getDynamicObject()->hasProperty (name))
                continue;
            const double t = number (v1Times, name);
            const auto found = p.customV1Times.find (name);
            const double current = found != p.customV1Times.end() ? found->second : -1.0;
            if (t < 0.0 || std::abs (t - current) <= 0.002)
                continue;

            const auto& stem = p.memoryBuffers[(size_t)drums::indexOf (i) + 1];
            if (stem.getNumSamples() <= 0)
                continue;
            const double rate = p.getSampleRate() > 0.0 ? p.getSampleRate() : 44100.0;
            auto hit = session::cutRawHit (stem, rate, t, session::rawHitWindowFor (name));
            if (hit.getNumSamples() <= 0)
                continue;

            for (const auto& key : row == drums::rowHiHats ? juce::StringArray{name, drums::kHiHatsCacheAlias} : juce::StringArray{name})
            {
                p.rawSampleBuffers[key] = hit;
                p.customV1Times[key] = t;
                if (auto v = p.padVersionBuffers.find (key); v != p.padVersionBuffers.end() && !v->second.isEmpty())
                    v->second.getReference (0) = hit;
            }
        }
    }

    // Pads: every field without a presence test, held to the controls' ranges.
    if (auto* pads = extractor.getProperty ("pads", {}).getArray())
    {
        for (int pad = 0; pad < juce::jmin (SampleExtractorComponent::numPads, pads->size()); ++pad)
        {
            auto* versions = pads->getReference (pad).getArray();
            if (versions == nullptr)
                continue;
            for (int v = 0; v < juce::jmin (SampleExtractorComponent::numVersions, versions->size()); ++v)
                if (versions->getReference (v).getDynamicObject() != nullptr)
                    x.padSettings[(size_t)pad][(size_t)v] = padFromVar (versions->getReference (v));
        }
    }

    x.updatePadAvailability();

    // The pad to select: never the shaker pad, only pads with a sample.
    auto acceptable = [this, &x] (int pad)
    {
        return pad != 7 && juce::isPositiveAndBelow (pad, SampleExtractorComponent::numPads) && pad < x.padButtons.size() && hasSampleFor (*this, SampleExtractorComponent::getCanonicalInstrumentName (x.padButtons[pad]->getButtonText()));
    };
    const int candidate = isPresent (extractor, "selected_pad") ? juce::jlimit (0, 15, integer (extractor, "selected_pad")) : x.selectedPad;
    int S = -1;
    if (acceptable (candidate))
        S = candidate;
    else if (acceptable (x.selectedPad))
        S = x.selectedPad;
    else
        for (int pad : {0, 1, 2, 3, 4, 5, 6, 8, 9, 10, 11, 12, 13, 14, 15})
            if (acceptable (pad))
            {
                S = pad;
                break;
            }

    const int V = isPresent (extractor, "active_version") ? juce::jlimit (0, 3, integer (extractor, "active_version")) : 0;

    // The inspected hit: a time of -1 means none; the window within the hit.
    if (isPresent (extractor, "last_extracted_time"))
        x.lastExtractedTime = juce::jmax (-1.0, number (extractor, "last_extracted_time"));
    if (isPresent (extractor, "hit_start_pct"))
        x.hitStartPct = juce::jlimit (0.0, 1.0, number (extractor, "hit_start_pct"));
    if (isPresent (extractor, "hit_end_pct"))
        x.hitEndPct = juce::jlimit (0.0, 1.0, number (extractor, "hit_end_pct"));

    for (int pad = 0; pad < x.padButtons.size(); ++pad)
        x.padButtons[pad]->setToggleState (pad == S, juce::dontSendNotification);
    for (int v = 0; v < x.versionButtons.size(); ++v)
        x.versionButtons[v]->setToggleState (v == V, juce::dontSendNotification);

    if (S != -1)
    {
        x.selectedPad = S;
        const auto name = SampleExtractorComponent::getCanonicalInstrumentName (x.padButtons[S]->getButtonText());
        if (name.isNotEmpty())
        {
            summaryInstrument = name;
            x.currentInstrument = name;
            const int id = x.applyInstrumentMetadata (name);
            x.instrumentCombo.setSelectedId (id, juce::dontSendNotification);
            if (id <= 9)
                x.currentThreshold = x.thresholds[(size_t)id - 1];
            x.selectInstrumentInTree (name, V);
        }
        x.loadSettingsFromPad (S, V);
        if (hasSampleFor (*this, name))
        {
            x.suppressAudition = false;
            x.triggerAudition (false);
        }
    }

    for (int v = 0; v < (int)versionButtons.size(); ++v)
        versionButtons[(size_t)v].setToggleState (v == V, juce::dontSendNotification);
    syncRawVersionsToSequencer (-1);
}
