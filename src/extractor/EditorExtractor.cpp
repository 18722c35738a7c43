// The editor's side of the sample extractor: what it asks about the
// processor's sample caches, the instrument it shows, and the handlers of its
// callbacks. Rendering, exports, hit editing and re-analysis are completed
// with the sample extractor.

#include "editor/PluginEditor.h"
#include "analysis/AnalysisRun.h"
#include "analysis/PadRenderer.h"
#include "app/PluginProcessor.h"
#include "drums/DrumInstruments.h"
#include "extractor/ExtractorControls.h"
#include "extractor/InstrumentNames.h"
#include "extractor/SampleCacheQueries.h"
#include "grid/BeatGrid.h"

using namespace tamril::drums;

//==============================================================================
bool VexlorAudioProcessorEditor::hasSampleForInstrument (const juce::String& instrument) const
{
    return tamril::extractor::hasUsableSample (audioProcessor.padVersionBuffers, audioProcessor.rawSampleBuffers, instrument);
}

// Counts version slots only once a usable sample is known to exist, so an instrument without one
// reports 0 whatever slots it has.
int VexlorAudioProcessorEditor::getVersionCountForInstrument (const juce::String& instrument) const
{
    if (!hasSampleForInstrument (instrument))
        return 0;
    return tamril::extractor::versionCount (tamril::extractor::versionSlots (audioProcessor.padVersionBuffers, instrument));
}

int VexlorAudioProcessorEditor::getLaneIndexForInstrument (const juce::String& instrument) const
{
    // The drum editor's lane (InstrumentLane) of the instrument; -1 for none.
    const auto canonical = SampleExtractorComponent::getCanonicalInstrumentName (instrument);
    if (canonical.isEmpty())
        return -1;
    // Lane names go through the same canonical form as the argument, so different spellings of one
    // instrument meet; the first matching lane wins.
    for (auto l : allOf<InstrumentLane>)
        if (SampleExtractorComponent::getCanonicalInstrumentName (kLaneNames[l]) == canonical)
            return indexOf (l);
    return -1;
}

void VexlorAudioProcessorEditor::selectExtractorInstrument (int comboId)
{
    auto& x = sampleExtractor;
    // Ids 1..9 follow the analysis order and make that instrument the one the
    // window shows and exports ("Hats" for the hi-hats). Any other id ("PERC
    // / OTHER") keeps the summary instrument and hands over no hits.
    const bool instrument = juce::isPositiveAndBelow (comboId - 1, numInstruments);
    if (instrument)
    {
        auto& combo = x.instrumentCombo;
        combo.setSelectedId (comboId, juce::dontSendNotification);
        const auto name = SampleExtractorComponent::getCanonicalInstrumentName (combo.getItemText (combo.indexOfItemId (comboId)));
        if (name.isNotEmpty())
            x.currentInstrument = name;
        // The summary uses the pad table's own spelling, reached from the analysis order through
        // analysisToRow, so it may differ from currentInstrument.
        summaryInstrument = kPadInstrumentNames[analysisToRow (orderAt<AnalysisInstrument> (comboId - 1))];
    }

    // Hits of kick, snare, hi-hats and toms tell the instruments apart.
    x.otherPeakLists = {&instrumentAnalysis[analysisKick].peaks, &instrumentAnalysis[analysisSnare].peaks,
                        &instrumentAnalysis[analysisHiHats].peaks, &instrumentAnalysis[analysisToms].peaks};
    // The hit window of the instrument the window now shows.
    x.applyInstrumentMetadata (summaryInstrument);
    if (instrument)
        refreshExtractorData();
    else
        x.setInstrumentData (nullptr, nullptr, nullptr, getSongLengthSeconds(), bpmBox.getValue(),
                             firstBarStart (gridBeatTimes[0]), 0.4f);
}

namespace
{
// Step 7 of a version or pad choice: audition the instrument, or show that
// it has no sample and stop any preview.
void auditionOrShowMissing (VexlorAudioProcessorEditor& e, const juce::String& name)
{
    auto& x = e.sampleExtractor;
    // hasSampleForInstrument is an optional callback; while it is unset, the sample counts as
    // present and the audition goes ahead.
    if (!x.hasSampleForInstrument || x.hasSampleForInstrument (name))
    {
        x.sampleMissing = false;
        x.triggerAudition (true);
        return;
    }
    e.audioProcessor.previewPosition = -1;
    x.showMissingSample();
}

// Two rows of version buttons show the same choice, the editor's own and the extractor's, and both
// are set silently so that no button handler runs in response. An index outside a row switches
// that whole row off.
void toggleVersionCards (VexlorAudioProcessorEditor& e, int version)
{
    for (int v = 0; v < (int)e.versionButtons.size(); ++v)
        e.versionButtons[(size_t)v].setToggleState (v == version, juce::dontSendNotification);
    for (int v = 0; v < e.sampleExtractor.versionButtons.size(); ++v)
        e.sampleExtractor.versionButtons[v]->setToggleState (v == version, juce::dontSendNotification);
}

void warn (const juce::String& title, const juce::String& message)
{
    using Services = tamril::platform::PlatformServices;
    Services::get().showNotice (Services::Icon::warning, title, message);
}
} // namespace

// Switches the shown instrument to another version in a fixed order: resolve the name, check
// availability, store the knobs, move pad and instrument, then load the new settings and audition
// them. An unavailable version is turned away before anything is stored or loaded.
void VexlorAudioProcessorEditor::selectSampleVersion (int version)
{
    auto& x = sampleExtractor;
    auto name = SampleExtractorComponent::getCanonicalInstrumentName (x.currentInstrument);
    // With no current instrument the selected pad's label supplies the name; it can still be
    // empty, which the warning below allows for.
    if (name.isEmpty() && juce::isPositiveAndBelow (x.selectedPad, SampleExtractorComponent::numPads))
        name = SampleExtractorComponent::getCanonicalInstrumentName (tamril::extractor::padLabel (x.selectedPad));
    if (!tamril::extractor::isVersionAvailable (x, name, version))
    {
        // Refused: the version shown stays (V1 when it is gone too).
        toggleVersionCards (*this, tamril::extractor::isVersionAvailable (x, name, x.activeVersion) ? x.activeVersion : 0);
        warn ("Version Unavailable", "Version " + juce::String (version + 1) + " is not available for " + (name.isEmpty() ? juce::String ("this sample") : name) + ".");
        return;
    }

    // The knobs still show the old choice here, so they are stored before selectedPad changes and
    // before loadSettingsFromPad replaces them.
    x.saveCurrentSettingsToPad();
    // An instrument without a pad gives -1 and leaves selectedPad and the highlights alone, so the
    // load below uses the pad already selected.
    if (const int pad = SampleExtractorComponent::getPadIndexForInstrumentName (name); pad != -1)
    {
        x.selectedPad = pad;
        for (int p = 0; p < x.padButtons.size(); ++p)
            x.padButtons[p]->setToggleState (p == pad, juce::dontSendNotification);
    }
    x.currentInstrument = name;
    summaryInstrument = name;
    toggleVersionCards (*this, version);
    x.selectInstrumentInTree (name, version);
    x.loadSettingsFromPad (x.selectedPad, version);
    auditionOrShowMissing (*this, name);
}

// Makes a pad the edited one. A pad out of range, the shaker pad and a pad without a sample are
// refused before any setting is stored. After that the summary view and the full view take
// separate paths; pads 2 and 3 leave the summary path early, without an audition.
void VexlorAudioProcessorEditor::selectExtractorPad (int pad)
{
    auto& x = sampleExtractor;
    if (!juce::isPositiveAndBelow (pad, SampleExtractorComponent::numPads))
        return;
    const auto label = tamril::extractor::padLabel (pad);
    if (pad == tamril::extractor::shakerPad)
    {
        x.padButtons[pad]->setToggleState (false, juce::dontSendNotification);
        warn ("Shaker", "Currently Unavailable");
        return;
    }
    const auto canonical = SampleExtractorComponent::getCanonicalInstrumentName (label);
    if (x.hasSampleForInstrument && !x.hasSampleForInstrument (canonical))
    {
        // Refused: the highlight stays on the pad being edited.
        x.padButtons[pad]->setToggleState (false, juce::dontSendNotification);
        const int current = x.selectedPad;
        // The old pad lights up again only if it is a real pad, is not the shaker and still has a
        // sample.
        if (juce::isPositiveAndBelow (current, SampleExtractorComponent::numPads) && current != tamril::extractor::shakerPad && x.hasSampleForInstrument (SampleExtractorComponent::getCanonicalInstrumentName (tamril::extractor::padLabel (current))))
            x.padButtons[current]->setToggleState (true, juce::dontSendNotification);
        warn (canonical.isEmpty() ? label : canonical, "No sample detected for this instrument in this song.");
        return;
    }

    const bool summary = x.summaryPresentation;
    x.saveCurrentSettingsToPad();
    x.selectedPad = pad;
    if (summary)
    {
        // Here the load goes first with version -1 and the active version is read after it; the
        // full view below reads the version first and passes it in.
        x.loadSettingsFromPad (pad, -1);
        const int version = x.getActiveVersion();
        const auto name = tamril::extractor::padLoadingName (pad);
        // Pads 2 and 3 count as no instrument: they load their settings and select an empty name,
        // but get no metadata, callback or audition.
        const bool instrument = pad != 2 && pad != 3;
        x.currentInstrument = instrument ? name : juce::String();
        x.selectInstrumentInTree (x.currentInstrument, version);
        if (!instrument)
            return;
        summaryInstrument = name;
        const int id = x.applyInstrumentMetadata (name);
        // The combo is set silently, so onInstrumentSelected has to be called by hand; the
        // audition waits until that callback is done.
        x.instrumentCombo.setSelectedId (id, juce::dontSendNotification);
        if (x.onInstrumentSelected)
            x.onInstrumentSelected (id);
        auditionOrShowMissing (*this, name);
        updateUIState();
        repaint();
        return;
    }

    const int version = x.getActiveVersion();
    x.currentInstrument = canonical;
    summaryInstrument = canonical;
    x.loadSettingsFromPad (pad, version);
    x.selectInstrumentInTree (canonical, version);
    const int id = x.applyInstrumentMetadata (canonical);
    x.instrumentCombo.setSelectedId (id, juce::dontSendNotification);
    if (x.onInstrumentSelected)
        x.onInstrumentSelected (id);
    auditionOrShowMissing (*this, canonical);
    repaint();
}

void VexlorAudioProcessorEditor::setExtractorViewRange (double startSeconds, double endSeconds)
{
    visibleStart = startSeconds;
    visibleEnd = endSeconds;
    repaint();
}

//==============================================================================
//==============================================================================
void VexlorAudioProcessorEditor::runFullAIAnalysisForAllInstruments()
{
    auto& p = audioProcessor;
    const double rate = p.getSampleRate() > 0.0 ? p.getSampleRate() : 44100.0;

    std::array<tamril::analysis::InstrumentRunInput, 8> inputs;
    // Input i reads stem buffer i + 1; buffer 0 is left out. The inputs hold addresses of the
    // stems, peaks and onsets, so these must stay in place until the run returns.
    for (size_t i = 0; i < inputs.size(); ++i)
    {
        const auto instrument = orderAt<AnalysisInstrument> ((int)i);
        inputs[i] = {&p.memoryBuffers[i + 1], &instrumentAnalysis[instrument].peaks, &instrumentAnalysis[instrument].onset};
    }
    auto caches = tamril::analysis::runAnalysisForAllInstruments (inputs, rate);
    p.rawSampleBuffers = std::move (caches.raw);
    p.customV1Times = std::move (caches.v1Times);
    p.padVersionBuffers = std::move (caches.versions);
    // Copied after the moves, these are the state handleExtractorResetAll returns to;
    // setInspectedHitAsRawVersion changes only the working caches.
    p.originalRawSampleBuffers = p.rawSampleBuffers;
    p.originalV1Times = p.customV1Times;
    p.originalPadVersionBuffers = p.padVersionBuffers;

    drumEditor.updateArchetypes (drumEditor.patternBars);

    auto& x = sampleExtractor;
    x.rebuildBrowser ("TAMRIL_Analysis", {});
    juce::String first;
    // Takes the first analysed instrument with a sample, in table order; without the callback that
    // is simply the first in the table.
    for (const char* name : tamril::analysis::kAnalysedInstruments)
        if (!x.hasSampleForInstrument || x.hasSampleForInstrument (name))
        {
            first = name;
            break;
        }
    if (first.isNotEmpty())
    {
        const int id = x.applyInstrumentMetadata (first);
        x.instrumentCombo.setSelectedId (id, juce::dontSendNotification);
        if (x.onInstrumentSelected)
            x.onInstrumentSelected (id);
        x.syncComboToTree ("V1 - RAW", first, false);
        x.selectInstrumentInTree (first, 0);
    }
    else
    {
        // With no sample at all, -1 lies outside the pad range, so selectSampleVersion takes no
        // name from it and selectExtractorPad relights nothing.
        x.selectedPad = -1;
        x.currentInstrument = {};
        for (auto* b : x.padButtons)
            b->setToggleState (false, juce::dontSendNotification);
    }

    updatePatternChannelAvailability (true);
    resized();
    repaint();
}

//==============================================================================
void VexlorAudioProcessorEditor::handleExtractorPadSettingsChanged (int pad, int version)
{
    // Index 0 is V1, the only version whose edits are passed on to the sequencer from here.
    if (version == 0)
        syncRawVersionsToSequencer (pad);
}

void VexlorAudioProcessorEditor::handleExtractorResetAll()
{
    auto& p = audioProcessor;
    // Copied rather than moved, so the originals remain for another reset.
    p.padVersionBuffers = p.originalPadVersionBuffers;
    p.rawSampleBuffers = p.originalRawSampleBuffers;
    p.customV1Times = p.originalV1Times;
    auto& x = sampleExtractor;
    // The tree is rebuilt after the caches are restored, and the selection is read only from the
    // new tree; the cast gives null when nothing or another kind of item is selected.
    x.rebuildBrowser (activeSongName.isNotEmpty() ? activeSongName : juce::String ("TAMRIL_Analysis"), x.currentInstrument);
    if (x.browserRoot != nullptr && x.browserRoot->getNumSubItems() > 0)
        if (auto* item = dynamic_cast<SampleExtractorComponent::ExtractorTreeItem*> (x.hitBrowser.getSelectedItem (0)))
            x.syncComboToTree (item->itemName, {}, false);
    // The restore may touch any pad, so -1 is passed in place of a single pad.
    syncRawVersionsToSequencer (-1);
    markSessionEdited();
}
