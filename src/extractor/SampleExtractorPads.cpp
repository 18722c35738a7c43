// The sample extractor's pads: the instrument names behind them, the pad
// table the controls are saved to and loaded from, the table's undo history,
// the reset of every pad and which pads the song offers.

#include "extractor/SampleExtractorComponent.h"
#include "extractor/ExtractorControls.h"
#include "extractor/InstrumentNames.h"
#include "extractor/PadSettingsTable.h"

namespace
{
constexpr int shakerPad = tamril::extractor::shakerPad; // no shaker sample is ever made
} // namespace

SampleExtractorComponent::PadSettings SampleExtractorComponent::getDefaultForPad (int padIndex)
{
    return tamril::extractor::padDefaults (padIndex);
}

juce::String SampleExtractorComponent::getCanonicalInstrumentName (const juce::String& name)
{
    return tamril::extractor::canonicalInstrumentName (name);
}

int SampleExtractorComponent::getPadIndexForInstrumentName (const juce::String& name)
{
    return tamril::extractor::padIndexForInstrumentName (name);
}

float SampleExtractorComponent::getMinValidSamplePeakForInstrument (const juce::String& name)
{
    return tamril::extractor::minValidSamplePeak (name);
}

// Besides returning the combo box id, this replaces the hit window members. Both millisecond
// rulers take hitWindowPreMs as the distance from the left edge to their zero mark, so a call made
// just for the id also moves that mark.
int SampleExtractorComponent::applyInstrumentMetadata (const juce::String& name)
{
    const auto m = tamril::extractor::instrumentMetadata (name);
    hitWindowPreMs = m.preMs;
    hitWindowPostMs = m.postMs;
    return m.comboId;
}

bool SampleExtractorComponent::isLongDecayInstrument() const
{
    return tamril::extractor::isLongDecay (currentInstrument, selectedPad);
}

// The first toggled button wins. The result 0 is ambiguous: it means version 0 is toggled, no
// button is toggled, or there are no buttons yet.
int SampleExtractorComponent::getActiveVersion() const
{
    for (int v = 0; v < versionButtons.size(); ++v)
        if (versionButtons[v]->getToggleState())
            return v;
    return 0;
}

// Sets the buttons silently and leaves activeVersion alone, so the caller has to keep the two in
// step. A version that matches no button, such as -1, turns them all off.
void SampleExtractorComponent::setVersionButtons (int version)
{
    for (int v = 0; v < versionButtons.size(); ++v)
        versionButtons[v]->setToggleState (v == version, juce::dontSendNotification);
}

//==============================================================================
void SampleExtractorComponent::saveCurrentSettingsToPad (int)
{
    // The int argument is ignored; the target is selectedPad with activeVersion. The flag is up
    // while loadSettingsFromPad changes the slider ranges. By then selectedPad already names the
    // new pad, so a save at that moment would write the old pad's knob values into the new pad's
    // entry.
    if (updatingKnobRanges || !juce::isPositiveAndBelow (selectedPad, numPads))
        return;
    const int version = juce::jlimit (0, numVersions - 1, activeVersion);

    PadSettings s;
    s.start = startSlider.getValue();
    // The field called length holds the end slider's position, not a duration. Both sliders count
    // in percent: paint divides them by 100 to place the crop markers.
    s.length = endSlider.getValue();
    s.gain = gainSlider.getValue();
    s.pan = panSlider.getValue();
    s.delay = delaySlider.getValue();
    s.attack = attackKnob.getValue();
    s.hold = holdSlider.getValue();
    s.decay = decaySlider.getValue();
    s.sustain = sustainSlider.getValue();
    s.release = releaseKnob.getValue();
    s.pitch = pitchSlider.getValue();
    s.fine = fineSlider.getValue();
    s.drive = driveSlider.getValue();
    s.punch = punchSlider.getValue();
    s.tone = toneSlider.getValue();
    s.width = widthSlider.getValue();
    s.eqLowFreq = eqComponent.bands[0].frequency;
    s.eqLowGain = eqComponent.bands[0].gainDb;
    s.eqMidFreq = eqComponent.bands[1].frequency;
    s.eqMidGain = eqComponent.bands[1].gainDb;
    s.eqHighFreq = eqComponent.bands[2].frequency;
    s.eqHighGain = eqComponent.bands[2].gainDb;
    s.reverse = reverseButton.getToggleState();
    s.normalize = normalizeButton.getToggleState();

    auto& stored = padSettings[(size_t)selectedPad][(size_t)version];
    // The comparison has to come before the assignment, because stored refers to the table entry
    // itself and would equal s afterwards. onPadSettingsChanged hears about every save that gets
    // this far, onSettingsEdited just about those that changed something.
    const bool changed = tamril::extractor::settingsDiffer (stored, s);
    stored = s;
    if (onPadSettingsChanged)
        onPadSettingsChanged (selectedPad, version);
    if (changed && onSettingsEdited)
        onSettingsEdited();
}

// Makes a pad current and copies its stored entry into the controls. A pad outside the table sets
// selectedPad to -1, which turns later saves into no-ops, and leaves the controls as they were.
// Version -1 means the version whose button is toggled now.
void SampleExtractorComponent::loadSettingsFromPad (int pad, int version)
{
    if (!juce::isPositiveAndBelow (pad, numPads))
    {
        selectedPad = -1;
        return;
    }
    selectedPad = pad;

    const auto name = tamril::extractor::padLoadingName (pad);

    if (version == -1)
        version = getActiveVersion();
    activeVersion = juce::jlimit (0, numVersions - 1, version);
    // A version the instrument does not have falls back to version 0, and button 0 is lit to
    // match. An accepted version toggles no button here; that is left to setVersionButtons or to
    // the user's click.
    if (version < 0 || !tamril::extractor::isVersionAvailable (*this, name, version))
    {
        activeVersion = 0;
        if (!versionButtons.isEmpty())
            versionButtons[0]->setToggleState (true, juce::dontSendNotification);
    }
    if (name.isNotEmpty())
        currentInstrument = getCanonicalInstrumentName (name);

    // The stored values may lie beyond the ranges the last sample left.
    updatingKnobRanges = true;
    // A slider clips a value to its current range, so the ranges must be widened before the values
    // are set. With a release range still ending at 3000, a stored 8000 would show as 3000, and
    // the next save would write 3000 back to the table.
    gainSlider.setRange (-24.0, 48.0, 0.1);
    delaySlider.setRange (0.0, 5000.0, 0.1);
    attackKnob.setRange (0.0, 5000.0, 0.1);
    holdSlider.setRange (5.0, 5000.0, 0.1);
    decaySlider.setRange (2.0, 5000.0, 0.1);
    releaseKnob.setRange (5.0, 10000.0, 0.1);
    updatingKnobRanges = false;

    const auto& s = padSettings[(size_t)selectedPad][(size_t)activeVersion];
    const auto quiet = juce::dontSendNotification;
    startSlider.setValue (s.start, quiet);
    endSlider.setValue (s.length, quiet);
    delaySlider.setValue (s.delay, quiet);
    attackKnob.setValue (juce::jmax (0.0, s.attack), quiet);
    holdSlider.setValue (s.hold, quiet);
    decaySlider.setValue (s.decay, quiet);
    sustainSlider.setValue (s.sustain, quiet);
    releaseKnob.setValue (juce::jmax (5.0, s.release), quiet);
    gainSlider.setValue (s.gain, quiet);
    panSlider.setValue (s.pan, quiet);
    pitchSlider.setValue (s.pitch, quiet);
    fineSlider.setValue (s.fine, quiet);
    // The bands are plain data written directly, so the equaliser has to be told to repaint.
    eqComponent.bands[0] = {s.eqLowFreq, s.eqLowGain};
    eqComponent.bands[1] = {s.eqMidFreq, s.eqMidGain};
    eqComponent.bands[2] = {s.eqHighFreq, s.eqHighGain};
    eqComponent.repaint();
    driveSlider.setValue (s.drive, quiet);
    punchSlider.setValue (s.punch, quiet);
    toneSlider.setValue (s.tone, quiet);
    widthSlider.setValue (s.width, quiet);
    reverseButton.setToggleState (s.reverse, quiet);
    normalizeButton.setToggleState (s.normalize, quiet);

    if (name.isNotEmpty())
        if (const int id = tamril::extractor::comboIdForExactName (name); id != 0)
            instrumentCombo.setSelectedId (id, quiet);

    if (getVersionCountForInstrument)
    {
        const int available = getVersionCountForInstrument (name);
        for (int k = 0; k < versionButtons.size(); ++k)
        {
            auto* b = versionButtons[k];
            b->setVisible (!summaryPresentation);
            b->setEnabled (true);
            if (available > 0 && tamril::extractor::isVersionAvailable (*this, name, k, false))
            {
                b->setClickingTogglesState (true);
                b->setRadioGroupId (3001, quiet);
                b->getProperties().set ("unavailable", false);
                b->setTooltip ({});
            }
            else
            {
                // An unavailable button stays enabled but leaves the radio group and no longer
                // toggles on a click. If version 0 itself is unavailable, the button lit by the
                // fallback above goes dark again here, and getActiveVersion still answers 0.
                b->setClickingTogglesState (false);
                b->setRadioGroupId (0, quiet);
                b->getProperties().set ("unavailable", true);
                b->setToggleState (false, quiet);
                b->setTooltip ("Version not available for this sample");
            }
            b->repaint();
        }
    }
    repaint();
}

//==============================================================================
SampleExtractorComponent::ExtractorHistoryState SampleExtractorComponent::currentHistoryState() const
{
    // A history step carries the whole pad table and the selected pad, but not the version, so
    // undo and redo show the restored pad in whichever version is toggled at that time.
    return {padSettings, selectedPad};
}

void SampleExtractorComponent::updateHistoryButtons()
{
    undoButton.setEnabled (history.canUndo());
    redoButton.setEnabled (history.canRedo());
    if (onUndoRedoStateChanged)
        onUndoRedoStateChanged (history.canUndo(), history.canRedo());
}

// Call this before changing the table, as resetAllToDefaultState does, so that the pushed step is
// the state to return to. The save inside can fire the settings callbacks.
void SampleExtractorComponent::saveSnapshot()
{
    // The knobs may hold changes the table has not seen yet.
    saveCurrentSettingsToPad();
    history.push (currentHistoryState());
    updateHistoryButtons();
}

void SampleExtractorComponent::restoreHistoryState (const ExtractorHistoryState& state)
{
    // The table has to be replaced before the load, which reads from it. The load in turn brings
    // the knobs in line; otherwise the next save would put their old values over the restored
    // entry.
    padSettings = state.pads;
    // Shown in the version toggled now; the pad buttons stay as they are.
    loadSettingsFromPad (state.selectedPad, -1);
    // Pad -1 tells the listener that the whole table may have changed, not one entry.
    if (onPadSettingsChanged)
        onPadSettingsChanged (-1, 0);
    if (onSettingsEdited)
        onSettingsEdited();
    triggerAudition (true);
    updateHistoryButtons();
}

void SampleExtractorComponent::undo()
{
    if (!history.canUndo())
        return;
    // Knob changes not yet in the table are stored first, so the state handed to the history is
    // what the user sees now. The check above comes earlier so that an undo with nothing to undo
    // triggers no save and no callbacks.
    saveCurrentSettingsToPad();
    if (auto entry = history.undo (currentHistoryState()))
        restoreHistoryState (*entry);
}

void SampleExtractorComponent::redo()
{
    if (!history.canRedo())
        return;
    saveCurrentSettingsToPad();
    if (auto entry = history.redo (currentHistoryState()))
        restoreHistoryState (*entry);
}

// With keepHistory the reset is itself an undoable step and ends with an audition. Without it the
// undo and redo steps are dropped and nothing is played.
void SampleExtractorComponent::resetAllToDefaultState (bool keepHistory)
{
    if (keepHistory)
    {
        saveSnapshot();
    }
    else
    {
        history.clear();
        updateHistoryButtons();
    }
    padSettings = tamril::extractor::defaultPadTable();
    if (onResetAll)
        onResetAll();
    // Reloading the selected pad moves the knobs to the defaults. Left out, they would keep the
    // old values and the next save would undo the reset for that entry.
    if (juce::isPositiveAndBelow (selectedPad, numPads))
        loadSettingsFromPad (selectedPad, -1);
    if (onPadSettingsChanged)
        onPadSettingsChanged (-1, 0);
    if (keepHistory)
        triggerAudition (false);
}

//==============================================================================
void SampleExtractorComponent::updatePadAvailability()
{
    // A pad is offered when its instrument has a sample in this song; the
    // shaker pad never is.
    for (int p = 0; p < padButtons.size(); ++p)
    {
        auto* b = padButtons[p];
        // The lookup goes by the button's text, while the shaker test goes by its index, so both
        // the labels and the order of the buttons matter. With no hasSampleForInstrument callback
        // set, every pad but the shaker is offered.
        const auto instrument = getCanonicalInstrumentName (b->getButtonText());
        const bool available = p != shakerPad && (!hasSampleForInstrument || hasSampleForInstrument (instrument));
        if (available)
        {
            b->setClickingTogglesState (true);
            b->setRadioGroupId (8888, juce::dontSendNotification);
            b->getProperties().remove ("unavailable");
            b->setTooltip ({});
        }
        else
        {
            // Taking the button out of the group and switching it off sends no click. selectedPad
            // is not touched, so the pad being edited stays current even when its button goes
            // dark.
            b->setClickingTogglesState (false);
            b->setRadioGroupId (0, juce::dontSendNotification);
            b->setToggleState (false, juce::dontSendNotification);
            b->getProperties().set ("unavailable", true);
            b->setTooltip (p == shakerPad ? "Currently Unavailable" : "Not detected in this song");
        }
        b->repaint();
    }
}
