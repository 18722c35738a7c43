// The editor's side of the session edits document. buildSessionEditsVar
// fills a SessionEdits from the live state of the editor, its views and the
// processor; applySessionEditsFromVar puts one back. What the document holds,
// its keys and their order, and the range each value is held to belong to
// SessionEdits; here is only where each member comes from and where it goes.
// Applying sets controls without notifications, writes the processor
// explicitly, and takes an empty member as "keep what is shown".

#include "app/PluginProcessor.h"
#include "drums/DrumInstruments.h"
#include "session/RawHitCut.h"
#include "session/SessionEdits.h"
#include "session/SessionGlue.h"
#include "grid/BeatGrid.h"

#include <algorithm>
#include <cmath>

using namespace tamril;
using namespace tamril::session::glue;
using tamril::session::SessionEdits;

// Pads and versions are copied by index between the document and the extractor in both directions,
// so the two sets of dimensions must be equal. A change on one side alone stops the build here.
static_assert (SessionEdits::numPads == SampleExtractorComponent::numPads);
static_assert (SessionEdits::numVersions == SampleExtractorComponent::numVersions);
// Lane and row numbers in the document are turned into instruments by orderAt, which needs one
// instrument for each position.
static_assert (SessionEdits::numLanes == drums::numInstruments && SessionEdits::numRows == drums::numInstruments);

namespace
{
// A pad the extractor may select: not the shaker pad, and its instrument has
// a sample.
bool isSelectablePad (VexlorAudioProcessorEditor& e, int pad)
{
    auto& x = e.sampleExtractor;
    // The range tests come before the button is looked up, so -1 or a number past the last button
    // gives false and no access outside the array. The sample is found through the button's text,
    // turned into the canonical instrument name.
    return pad != 7 && juce::isPositiveAndBelow (pad, SampleExtractorComponent::numPads) && pad < x.padButtons.size() && hasSampleFor (e, SampleExtractorComponent::getCanonicalInstrumentName (x.padButtons[pad]->getButtonText()));
}

// A sequencer row the user can switch: not the shaker row, and its
// instrument has a sample. Every other row is held muted.
bool isAvailableRow (VexlorAudioProcessorEditor& e, drums::SequencerRow row)
{
    // Used both ways: applying mutes every row this rejects, and building puts the stored mute
    // back for the same rows.
    return row != drums::rowShaker && hasSampleFor (e, drums::kSeqInstNames[row]);
}

//==============================================================================
SessionEdits fromControls (VexlorAudioProcessorEditor& e)
{
    // Reads the pattern cache and the pad settings, not the step grid and knobs themselves.
    // buildSessionEditsVar must therefore flush those two first, or the latest changes would be
    // absent from the document.
    auto& p = e.audioProcessor;
    SessionEdits doc;
    // The box's value is what gets stored, and it lies within the range the box allows.
    doc.bpm = e.bpmBox.getValue();
    doc.baseGridBpm = e.baseGridBpm;
    doc.bpmMatchedToDynamic = e.bpmMatchedToDynamic;
    doc.gridShift = e.gridShift;
    doc.gridOffset = e.gridOffset;
    doc.gridPivotTime = e.gridPivotTime;
    doc.primaryAnchor = e.primaryAnchor;
    doc.dynamicGridMode = e.dynamicGridMode;
    doc.secondaryAnchors = e.secondaryAnchors;

    // Each optional group from here on is created before it is filled.
    // keepWhatTheControlsCannotHold relies on that and reaches into the groups without testing
    // them.
    auto& u = doc.edits.emplace();
    u.trimStart = e.trimStart;
    u.trimEnd = e.trimEnd;
    u.metronomeOn = e.metronomeEnabled;
    u.metronomeVolume = e.metronomeVolumeSlider.getValue();

    auto& mixer = u.mixer.emplace();
    auto& toggles = mixer.toggles.emplace();
    auto& vols = mixer.volumesDb.emplace();
    auto& pans = mixer.pans.emplace();
    // The toggles' length bounds all three lists, so they and the editor's three control arrays
    // must cover the same stems.
    for (size_t i = 0; i < toggles.size(); ++i)
    {
        toggles[i] = e.stemButtons[i].getToggleState();
        vols[i] = e.stemVolumeSliders[i].getValue();
        pans[i] = e.stemPanSliders[i].getValue();
    }

    auto& best = u.bestPatterns.emplace();
    // Id 2 means two bars. Any other id, including the 0 a combo box gives when nothing is
    // selected, is stored as one bar.
    best.timeSigBars = e.timeSignatureCombo.getSelectedId() == 2 ? 2 : 1;
    best.archetypeIndex = e.currentPatternIndex;
    best.page = e.drumEditor.currentPage;
    best.midiMode = e.midiModeButton.getToggleState();
    best.channelMutes = std::vector<bool> (e.sequencerLaneMutes.begin(), e.sequencerLaneMutes.end());
    // A bar length that was never cached stays absent from the document, and applying then leaves
    // that part of the cache as it is.
    if (auto it = e.patternCache.find (1); it != e.patternCache.end())
        best.patternsOneBar = it->second;
    if (auto it = e.patternCache.find (2); it != e.patternCache.end())
        best.patternsTwoBars = it->second;

    // The nine lanes in AnalysisInstrument order.
    auto& lanes = u.lanes.emplace();
    for (auto i : drums::allOf<drums::AnalysisInstrument>)
    {
        auto& lane = laneOfInstrument (e, i);
        // Appends an entry and creates its content at once. The position is the lane's only
        // identity in the document, so the loop order must stay the one applying uses.
        auto& l = lanes.emplace_back().emplace();
        l.threshold = lane.threshold;
        l.volume = lane.volumeSlider.getValue();
        l.pan = lane.panSlider.getValue();
        l.mute = lane.muteButton.getToggleState();
        l.solo = lane.soloButton.getToggleState();
        l.attackMs = lane.attackSlider.getValue();
        l.releaseMs = lane.releaseSlider.getValue();
        l.snapId = lane.snapCombo.getSelectedId();
        l.notes = lane.notes;
    }
    u.editorMagnet = e.drumEditor.magnetButton.getToggleState();
    u.editorRangeId = e.drumEditor.rangeCombo.getSelectedId();
    u.editorBeatIndex = e.drumEditor.rangeBeatIndex;
    u.editorSnapId = e.drumEditor.snapCombo.getSelectedId();

    const auto& x = e.sampleExtractor;
    auto& xs = u.sampleExtractor.emplace();
    xs.thresholds = std::vector<float> (x.thresholds.begin(), x.thresholds.end());
    xs.lastAnalyzedThresholds = std::vector<float> (x.lastAnalyzedThresholds.begin(), x.lastAnalyzedThresholds.end());
    xs.lastAnalyzedUserNotesCount = std::vector<int> (x.lastAnalyzedUserNotesCount.begin(), x.lastAnalyzedUserNotesCount.end());
    xs.selectedPad = x.selectedPad;
    xs.activeVersion = x.getActiveVersion();
    xs.hitStartPct = x.hitStartPct;
    xs.hitEndPct = x.hitEndPct;
    xs.lastExtractedTime = x.lastExtractedTime;
    xs.customV1Times = std::map<juce::String, double> (p.customV1Times.begin(), p.customV1Times.end());
    auto& pads = xs.pads.emplace();
    // The second member, the unknown keys of a pad version, starts empty here and is filled from
    // the stored document afterwards.
    for (size_t pad = 0; pad < pads.size(); ++pad)
        for (size_t v = 0; v < pads[pad].size(); ++v)
            pads[pad][v] = SessionEdits::Pad{x.padSettings[pad][v], {}};
    return doc;
}

// What the stored document held that the controls cannot show goes out
// again unchanged: keys this version does not know, the mute of a sequencer
// row and the selected pad where no sample lets the user choose them, and
// the raw V1 time of an instrument whose hit could not be cut again (its
// drum stem is missing). Opening a song and saving it without an edit so
// leaves those members of the file as they were.
void keepWhatTheControlsCannotHold (VexlorAudioProcessorEditor& e, SessionEdits& doc, const SessionEdits& stored)
{
    // A stored document with tempo and grid alone has no such members to carry over.
    if (!stored.edits)
        return;
    const auto& from = *stored.edits;
    auto& to = *doc.edits;
    to.otherKeys = from.otherKeys;

    if (from.mixer)
        to.mixer->otherKeys = from.mixer->otherKeys;

    if (from.bestPatterns)
    {
        auto& best = *to.bestPatterns;
        best.otherKeys = from.bestPatterns->otherKeys;
        // Example: a file holds false for the shaker row. Applying mutes the row all the same, so
        // fromControls reads true, and this loop puts the false back. Rows the user can switch
        // keep what the controls show, since there the control is the newer value.
        if (const auto& mutes = from.bestPatterns->channelMutes)
            for (size_t r = 0; r < mutes->size() && r < (size_t)drums::numInstruments; ++r)
                if (!isAvailableRow (e, drums::orderAt<drums::SequencerRow> ((int)r)))
                    (*best.channelMutes)[r] = (*mutes)[r];
    }

    // A stored lane may be empty and then has no unknown keys to hand on.
    if (from.lanes)
        for (size_t i = 0; i < from.lanes->size(); ++i)
            if (const auto& lane = (*from.lanes)[i])
                (*to.lanes)[i]->otherKeys = lane->otherKeys;

    if (const auto& x = from.sampleExtractor)
    {
        auto& xs = *to.sampleExtractor;
        xs.otherKeys = x->otherKeys;
        // Tests the pad selected now, not the stored one. If the current selection has a sample it
        // counts as the user's choice and is saved; otherwise the stored number survives.
        if (x->selectedPad && !isSelectablePad (e, e.sampleExtractor.selectedPad))
            xs.selectedPad = x->selectedPad;
        // emplace does nothing for a name already in the map, which gives the processor's time its
        // precedence.
        if (x->customV1Times)
            for (auto& [name, t] : *x->customV1Times)
                xs.customV1Times->emplace (name, t); // a time the processor holds wins
        // The settings themselves come from the extractor; what is added here for each version are
        // the keys it does not know.
        if (x->pads)
            for (size_t pad = 0; pad < x->pads->size(); ++pad)
                for (size_t v = 0; v < (*x->pads)[pad].size(); ++v)
                    if (const auto& version = (*x->pads)[pad][v])
                        (*xs.pads)[pad][v]->otherKeys = version->otherKeys;
    }
}

//==============================================================================
// The raw V1 hits cut again from the drum stems at their stored source times.
void recutRawHits (VexlorAudioProcessorEditor& e, const std::map<juce::String, double>& times)
{
    // For each instrument with a stored time that differs from the one in use, cuts the hit from
    // its drum stem and replaces the raw sample, the time and version 0 together. An instrument
    // skipped on the way keeps all three as they are.
    auto& p = e.audioProcessor;
    for (auto i : drums::allOf<drums::AnalysisInstrument>)
    {
        // The instrument's canonical name, as the processor's sample caches use it.
        const auto row = drums::analysisToRow (i);
        const juce::String name (drums::kSeqInstNames[row]);
        const auto stored = times.find (name);
        if (stored == times.end())
            continue;
        const double t = stored->second;
        const auto found = p.customV1Times.find (name);
        // With no time held the comparison value is -1, so any stored time from 0 up is far enough
        // away to be cut.
        const double current = found != p.customV1Times.end() ? found->second : -1.0;
        // Times within 2 ms count as the same hit. With 1.250 stored and 1.251 held nothing is
        // done, while 1.250 against 1.260 is cut again. A negative stored time is not a position
        // and is skipped.
        if (t < 0.0 || std::abs (t - current) <= 0.002)
            continue;

        // Drum stems start at buffer 1, so instrument 0 reads buffer 1. An empty buffer means
        // there is no stem to cut from, and the time stays in the stored document for the next
        // save.
        const auto& stem = p.memoryBuffers[(size_t)drums::indexOf (i) + 1];
        if (stem.getNumSamples() <= 0)
            continue;
        // Falls back to 44100 while the processor reports no sample rate, so the cut never works
        // with a rate of zero.
        const double rate = p.getSampleRate() > 0.0 ? p.getSampleRate() : 44100.0;
        auto hit = session::cutRawHit (stem, rate, t, session::rawHitWindowFor (name));
        // An empty cut must not replace a sample that is still usable.
        if (hit.getNumSamples() <= 0)
            continue;

        // The hi-hats are cached under two names. Both receive the same hit and time, or a lookup
        // by the other name would still find the old sample.
        for (const auto& key : row == drums::rowHiHats ? juce::StringArray{name, drums::kHiHatsCacheAlias} : juce::StringArray{name})
        {
            p.rawSampleBuffers[key] = hit;
            p.customV1Times[key] = t;
            // Slot 0 of the versions holds the raw hit. It is replaced where a version list
            // already exists; a missing or empty list is not created or extended here.
            if (auto v = p.padVersionBuffers.find (key); v != p.padVersionBuffers.end() && !v->second.isEmpty())
                v->second.getReference (0) = hit;
        }
    }
}
} // namespace

//==============================================================================
juce::var VexlorAudioProcessorEditor::buildSessionEditsVar()
{
    // The step grid into the current pattern, the knobs into the pad.
    saveCurrentPatternToCache();
    sampleExtractor.saveCurrentSettingsToPad (0);

    // The document is first filled entirely from the controls, and only then are the members they
    // cannot show overwritten from the stored one. The other order would lose them again.
    auto doc = fromControls (*this);
    // Null when no document has been applied since the session was cleared, in which case the
    // controls alone make up the result.
    if (storedSessionEdits != nullptr)
        keepWhatTheControlsCannotHold (*this, doc, *storedSessionEdits);
    return doc.toVar();
}

//==============================================================================
void VexlorAudioProcessorEditor::applySessionEditsFromVar (const juce::var& json, bool recutV1Hits)
{
    // Anything but an object is ignored before storedSessionEdits is touched, so the document held
    // so far stays in force.
    if (json.getDynamicObject() == nullptr)
        return;

    // Kept as a constant whole for later saves. The local pointer also keeps doc alive to the end
    // of this function, even if a callback triggered below should replace storedSessionEdits.
    const auto stored = std::make_shared<const SessionEdits> (SessionEdits::fromVar (json));
    storedSessionEdits = stored;
    const auto& doc = *stored;
    auto& p = audioProcessor;

    // Tempo: held as stored, shown within the box's 30..240.
    if (doc.bpm)
    {
        sessionBpm = *doc.bpm;
        // Set around the change so that the box's own callback does not take the shown value for a
        // tempo typed by the user. With a sessionBpm of 300 the box shows 240, and sessionBpm has
        // to stay 300.
        suppressBpmBoxCallback = true;
        bpmBox.setValue (clampBoxBpm (sessionBpm), juce::dontSendNotification);
        suppressBpmBoxCallback = false;
        // Zero or a negative tempo is not passed on, and the processor keeps the one it has.
        if (sessionBpm > 0.0)
            p.bpm = sessionBpm;
    }
    // Without a stored base tempo the session tempo serves, which was updated just above if the
    // document had one.
    baseGridBpm = doc.baseGridBpm.value_or (sessionBpm);

    if (doc.bpmMatchedToDynamic)
    {
        bpmMatchedToDynamic = *doc.bpmMatchedToDynamic;
        const juce::String text = bpmMatchedToDynamic ? "Matched" : "Match";
        // Compared first, so the button is repainted only when its text really changes.
        if (matchBpmButton.getButtonText() != text)
        {
            matchBpmButton.setButtonText (text);
            matchBpmButton.repaint();
        }
    }

    // Each member falls back to its own current value, so an absent key changes nothing.
    gridOffset = doc.gridOffset.value_or (gridOffset);
    gridShift = doc.gridShift.value_or (gridShift);
    gridPivotTime = doc.gridPivotTime.value_or (gridPivotTime);
    primaryAnchor = doc.primaryAnchor.value_or (primaryAnchor);
    if (doc.secondaryAnchors)
        secondaryAnchors = *doc.secondaryAnchors;

    if (doc.dynamicGridMode)
        applyGridModeState (*doc.dynamicGridMode, false);
    // Runs after tempo, offsets, anchors and mode are all in place, and before the metronome is
    // handed gridBeatTimes further down.
    recalculateGrid();

    // Tempo and grid stand outside the edits group, so a document without that group ends here
    // with those two applied.
    if (!doc.edits)
        return;
    const auto& edits = *doc.edits;

    // Selection; the song's length, where known, bounds it.
    const double songLength = songLengthSeconds (*this);
    if (edits.trimStart)
        trimStart = songLength > 0.0 ? juce::jmin (*edits.trimStart, songLength) : *edits.trimStart;
    // Records whether the stored end was accepted, because trimEnd itself may already hold a
    // usable value from before.
    bool trimEndTaken = false;
    if (edits.trimEnd)
    {
        const auto end = songLength > 0.0 ? juce::jmin (*edits.trimEnd, songLength) : *edits.trimEnd;
        // The end must lie more than 0.05 seconds after the start just set. With a start of 10.00,
        // an end of 10.04 is refused and trimEnd stays as it was, while 10.06 is taken.
        if (end > trimStart + 0.05)
        {
            trimEnd = end;
            trimEndTaken = true;
        }
    }
    // A stored start alone is enough, provided the end already in place still leaves a selection
    // of more than 0.05 seconds.
    if (trimEndTaken || (edits.trimStart && trimEnd > trimStart + 0.05))
        trimRestoredFromSnapshot = true;

    // Metronome.
    if (edits.metronomeOn)
    {
        const bool on = *edits.metronomeOn;
        metronomeEnabled = on;
        metronomeButton.activeState = on;
        metronomeButton.repaint();
        // Beat times are held per grid mode, index 1 for the dynamic grid and 0 for the other, so
        // the mode must have been applied by now.
        p.setMetronomeGrid (on, gridBeatTimes[dynamicGridMode ? 1 : 0]);
    }

    if (edits.metronomeVolume)
    {
        metronomeVolumeSlider.setValue (*edits.metronomeVolume, juce::dontSendNotification);
        settingsOverlay.metronomeVolumeSlider.setValue (metronomeVolumeSlider.getValue(), juce::dontSendNotification);
        p.metronomeVolume = (float)metronomeVolumeSlider.getValue();
    }

    // Stem mixer.
    if (const auto& mixer = edits.mixer)
    {
        for (size_t i = 0; i < stemButtons.size(); ++i)
        {
            if (mixer->toggles)
                stemButtons[i].setToggleState ((*mixer->toggles)[i], juce::dontSendNotification);
            if (mixer->volumesDb)
                stemVolumeSliders[i].setValue ((*mixer->volumesDb)[i], juce::dontSendNotification);
            if (mixer->pans)
                stemPanSliders[i].setValue ((*mixer->pans)[i], juce::dontSendNotification);
        }
        // Called once after the loop, so the processor receives the finished mixer state and no
        // half-set one.
        notifyProcessorOfMixerState();
    }

    // Smart snap.
    if (edits.editorMagnet)
    {
        drumEditor.magnetButton.setToggleState (*edits.editorMagnet, juce::dontSendNotification);
        // Every lane keeps its own snap flag, and the button was set without a notification, so
        // the lanes are updated by hand.
        for (auto* lane : drumEditor.lanes)
            lane->snapEnabled = *edits.editorMagnet;
    }

    // Lanes, AnalysisInstrument order.
    if (edits.lanes)
    {
        for (size_t i = 0; i < edits.lanes->size() && i < (size_t)drums::numInstruments; ++i)
        {
            const auto& from = (*edits.lanes)[i];
            if (!from)
                continue;
            const auto instrument = drums::orderAt<drums::AnalysisInstrument> ((int)i);
            auto& lane = laneOfInstrument (*this, instrument);
            // Starts from the processor's current settings, so members the document lacks are
            // written back unchanged where the controls do not supply them.
            auto settings = p.getLaneSettings (instrument);

            if (from->threshold)
            {
                lane.threshold = *from->threshold;
                settings.threshold = lane.threshold;
            }
            if (from->volume)
            {
                lane.volumeSlider.setValue (*from->volume, juce::dontSendNotification);
                // Taken from the slider after setting it, so the processor gets the value as
                // limited by the slider's range.
                settings.gain = (float)lane.volumeSlider.getValue();
            }
            if (from->pan)
            {
                lane.panSlider.setValue (*from->pan, juce::dontSendNotification);
                settings.pan = (float)lane.panSlider.getValue();
            }
            // SHAKER is never heard: muted and not soloed whatever is stored.
            const bool shaker = drums::isLaneNamed (lane.laneName.toRawUTF8(), drums::laneShaker);
            // The shaker test stands first in both conditions and both values. It decides them
            // alone, so an absent stored mute or solo is not read for that lane.
            if (shaker || from->mute)
                lane.muteButton.setToggleState (shaker || *from->mute, juce::dontSendNotification);
            if (shaker || from->solo)
                lane.soloButton.setToggleState (!shaker && *from->solo, juce::dontSendNotification);
            // Taken from the buttons whether or not anything was stored, so the processor matches
            // what the lane shows.
            settings.mute = lane.muteButton.getToggleState();
            settings.solo = lane.soloButton.getToggleState();

            if (from->attackMs)
                lane.attackSlider.setValue (*from->attackMs, juce::dontSendNotification);
            if (from->releaseMs)
                lane.releaseSlider.setValue (*from->releaseMs, juce::dontSendNotification);
            settings.attackMs = (float)lane.attackSlider.getValue();
            settings.releaseMs = (float)lane.releaseSlider.getValue();
            // Written once per lane, after all members are gathered.
            p.setLaneSettings (instrument, settings);

            if (from->snapId)
                lane.snapCombo.setSelectedId (*from->snapId, juce::dontSendNotification);
            if (from->notes)
            {
                // A lane's hits are kept in time order; a stored list need not be.
                lane.notes = *from->notes;
                // A stable sort, so hits with equal times keep their stored order: times 2.0,
                // 1.0a, 1.0b become 1.0a, 1.0b, 2.0.
                std::stable_sort (lane.notes.begin(), lane.notes.end(),
                                  [] (const DrumNote& a, const DrumNote& b)
                                  { return a.time < b.time; });
            }
        }
        for (auto* lane : drumEditor.lanes)
            lane->repaint();
    }

    // Range and snap of the drum editor.
    if (edits.editorRangeId)
        drumEditor.rangeCombo.setSelectedId (*edits.editorRangeId, juce::dontSendNotification);
    if (edits.editorSnapId)
        drumEditor.snapCombo.setSelectedId (*edits.editorSnapId, juce::dontSendNotification);
    if (edits.editorBeatIndex)
        drumEditor.rangeBeatIndex = *edits.editorBeatIndex;
    // Follows the three settings above, so the view is worked out once from the final range, snap
    // and beat.
    drumEditor.updateMeasureView();

    // Patterns and step sequencer.
    if (const auto& best = edits.bestPatterns)
    {
        // An empty stored list leaves the cached patterns alone.
        if (best->patternsOneBar && !best->patternsOneBar->empty())
            patternCache[1] = *best->patternsOneBar;
        if (best->patternsTwoBars && !best->patternsTwoBars->empty())
            patternCache[2] = *best->patternsTwoBars;

        const int T = best->timeSigBars.value_or (1);
        // One bar has a single page, so a stored page 1 counts only together with two bars and
        // becomes 0 otherwise.
        const int P = T == 2 ? best->page.value_or (0) : 0;

        drumEditor.patternBars = T;
        timeSignatureCombo.setSelectedId (T, juce::dontSendNotification);
        patternPage1Button.setEnabled (T == 2);
        patternPage2Button.setEnabled (T == 2);
        patternPage1Button.setToggleState (P == 0, juce::dontSendNotification);
        patternPage2Button.setToggleState (P == 1, juce::dontSendNotification);
        drumEditor.setCurrentPage (P);

        // Sixteen steps per bar, so 16 or 32.
        p.setSequencerLength (16 * T);

        // Without patterns for this bar length the current patterns, their index and their undo
        // history are all left alone.
        if (auto it = patternCache.find (T); it != patternCache.end() && !it->second.empty())
        {
            currentPatterns = it->second;
            patternUndoStacks.clear();
            patternUndoPositions.clear();
            // Held to the last pattern there is: a stored index of 7 with five patterns selects 4.
            currentPatternIndex = juce::jmin ((int)currentPatterns.size() - 1, best->archetypeIndex.value_or (0));
            updatePatternUI();
        }

        if (best->midiMode)
        {
            midiModeButton.setToggleState (*best->midiMode, juce::dontSendNotification);
            // The two mode buttons are opposites. Neither is told about the other's change here,
            // so both are set.
            audioModeButton.setToggleState (!*best->midiMode, juce::dontSendNotification);
            midiModeButton.repaint();
            audioModeButton.repaint();
        }

        if (const auto& mutes = best->channelMutes)
        {
            for (size_t i = 0; i < mutes->size() && i < (size_t)drums::numInstruments; ++i)
            {
                const auto r = drums::orderAt<drums::SequencerRow> ((int)i);
                // A row without a sample, and the shaker row, are muted whatever is stored. The
                // stored value is not lost, since the next save puts it back.
                const bool mute = (*mutes)[i] || !isAvailableRow (*this, r);
                sequencerLaneMutes[r] = mute;
                sequencerLaneButtons[r].setToggleState (!mute, juce::dontSendNotification);
            }
            updatePatternChannelAvailability (false);
            // Comes after the loop because it needs the mute flags of all rows.
            applySequencerPatternWithMutes();
        }
    }

    // The sample extractor.
    if (!edits.sampleExtractor)
        return;
    const auto& xs = *edits.sampleExtractor;
    auto& x = sampleExtractor;

    auto copyInto = [] (const auto& from, auto& to)
    {
        // Copies as many entries as the source has, so a stored list must not be longer than the
        // extractor's array.
        if (from)
            std::copy (from->begin(), from->end(), to.begin());
    };
    copyInto (xs.thresholds, x.thresholds);
    copyInto (xs.lastAnalyzedThresholds, x.lastAnalyzedThresholds);
    copyInto (xs.lastAnalyzedUserNotesCount, x.lastAnalyzedUserNotesCount);

    // Done before pads are enabled and selected, because a hit cut here can give a pad the sample
    // those steps look for.
    if (recutV1Hits && xs.customV1Times)
        recutRawHits (*this, *xs.customV1Times);

    if (xs.pads)
        for (size_t pad = 0; pad < xs.pads->size(); ++pad)
            for (size_t v = 0; v < (*xs.pads)[pad].size(); ++v)
                if (const auto& version = (*xs.pads)[pad][v])
                    x.padSettings[pad][v] = version->settings;

    x.updatePadAvailability();

    // The pad to select: never the shaker pad, only pads with a sample.
    const int candidate = xs.selectedPad.value_or (x.selectedPad);
    // The stored pad is tried first, then the pad already selected, then the first usable one in
    // order. If 9 is stored but has no sample and 3 is selected and has one, the result is 3. With
    // no usable pad S stays -1 and the selection steps below are skipped.
    int S = -1;
    if (isSelectablePad (*this, candidate))
        S = candidate;
    else if (isSelectablePad (*this, x.selectedPad))
        S = x.selectedPad;
    else
        for (int pad : {0, 1, 2, 3, 4, 5, 6, 8, 9, 10, 11, 12, 13, 14, 15})
            if (isSelectablePad (*this, pad))
            {
                S = pad;
                break;
            }

    const int V = xs.activeVersion.value_or (0);

    // With S at -1 no button matches and all pads are shown as unselected.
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
            // Ids count from 1 and the thresholds from 0, so id 1 reads entry 0 and id 9 reads
            // entry 8. Higher ids have no threshold of their own, and the current one stays.
            if (id <= 9)
                x.currentThreshold = x.thresholds[(size_t)id - 1];
            x.selectInstrumentInTree (name, V);
        }
        // Follows the restoring of padSettings above; run earlier, it would load the knobs from
        // the old settings.
        x.loadSettingsFromPad (S, V);
        if (hasSampleFor (*this, name))
        {
            x.sampleMissing = false;
            x.triggerAudition (false);
        }
    }

    // The inspected hit: a time of -1 means none; the window within the hit.
    // Restored after the instrument was made current, which inspects its
    // first hit, so the stored one wins and the inspector shows it.
    if (S != -1 && x.onInstrumentSelected)
        x.onInstrumentSelected (x.instrumentCombo.getSelectedId());
    x.lastExtractedTime = xs.lastExtractedTime.value_or (x.lastExtractedTime);
    x.hitStartPct = xs.hitStartPct.value_or (x.hitStartPct);
    x.hitEndPct = xs.hitEndPct.value_or (x.hitEndPct);
    // The start and end of the window are set before this call, so the hit is loaded with its
    // stored window already in place. A negative time means there is no hit to load.
    if (x.lastExtractedTime >= 0.0 && x.onLoadHitWindow)
        x.onLoadHitWindow (x.lastExtractedTime);

    // These are the editor's own version buttons, a second set beside the extractor's, and both
    // must show the same version.
    for (int v = 0; v < (int)versionButtons.size(); ++v)
        versionButtons[(size_t)v].setToggleState (v == V, juce::dontSendNotification);
    syncRawVersionsToSequencer (-1);
}
