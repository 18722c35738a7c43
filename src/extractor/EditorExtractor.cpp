// The editor's side of the sample extractor: what it asks about the
// processor's sample caches, the instrument it shows, and the handlers of its
// callbacks. Rendering, exports, hit editing and re-analysis are completed
// with the sample extractor.

#include "editor/PluginEditor.h"
#include "app/PluginProcessor.h"
#include "drums/DrumInstruments.h"

namespace
{
using namespace tamril::drums;

// The names an instrument's samples are cached under, from its display name.
juce::StringArray sampleNamesFor (const juce::String& instrument)
{
    const auto canonical = SampleExtractorComponent::getCanonicalInstrumentName (instrument);
    juce::StringArray names;
    SequencerRow row {};
    if (rowForCacheName (canonical.toRawUTF8(), row))
        for (const char* n : kRowSampleNames[row])
            if (n != nullptr)
                names.add (n);
    if (names.isEmpty() && instrument.isNotEmpty())
        names.add (instrument);
    return names;
}

template <typename Map>
auto findByName (const Map& map, const juce::StringArray& names)
{
    for (auto& n : names)
        if (auto it = map.find (n); it != map.end())
            return it;
    for (auto it = map.begin(); it != map.end(); ++it)
        for (auto& n : names)
            if (it->first.equalsIgnoreCase (n))
                return it;
    return map.end();
}

int countNonEmpty (const juce::Array<juce::AudioBuffer<float>>& versions)
{
    int n = 0;
    for (auto& b : versions)
        if (b.getNumSamples() > 0)
            ++n;
    return juce::jmin (n, 4);
}
} // namespace

//==============================================================================
bool VexlorAudioProcessorEditor::hasSampleForInstrument (const juce::String& instrument) const
{
    const auto names = sampleNamesFor (instrument);
    if (names.isEmpty())
        return false;
    auto& p = audioProcessor;
    for (auto* versions : { &p.padVersionBuffers, &p.originalPadVersionBuffers })
        if (auto it = findByName (*versions, names); it != versions->end() && countNonEmpty (it->second) > 0)
            return true;
    for (auto* raw : { &p.rawSampleBuffers, &p.originalRawSampleBuffers })
        if (auto it = findByName (*raw, names); it != raw->end() && it->second.getNumSamples() > 0)
            return true;
    return false;
}

int VexlorAudioProcessorEditor::getVersionCountForInstrument (const juce::String& instrument) const
{
    if (! hasSampleForInstrument (instrument))
        return 0;
    const auto names = sampleNamesFor (instrument);
    auto& p = audioProcessor;
    for (auto* versions : { &p.padVersionBuffers, &p.originalPadVersionBuffers })
        if (auto it = findByName (*versions, names); it != versions->end())
            if (const int n = countNonEmpty (it->second); n > 0)
                return n;
    return 0;
}

int VexlorAudioProcessorEditor::getLaneIndexForInstrument (const juce::String& instrument) const
{
    // The drum editor's lane (InstrumentLane) of the instrument; -1 for none.
    const auto canonical = SampleExtractorComponent::getCanonicalInstrumentName (instrument);
    if (canonical.isEmpty())
        return -1;
    for (auto l : allOf<InstrumentLane>)
        if (SampleExtractorComponent::getCanonicalInstrumentName (kLaneNames[l]) == canonical)
            return indexOf (l);
    return -1;
}

void VexlorAudioProcessorEditor::selectExtractorInstrument (int comboId)
{
    if (! juce::isPositiveAndBelow (comboId - 1, numInstruments))
        return;
    auto& combo = sampleExtractor.instrumentCombo;
    combo.setSelectedId (comboId, juce::dontSendNotification);
    const auto name = SampleExtractorComponent::getCanonicalInstrumentName (combo.getItemText (combo.indexOfItemId (comboId)));
    if (name.isNotEmpty())
        sampleExtractor.currentInstrument = name;

    // Hits of kick, snare, hi-hats and toms tell the instruments apart.
    sampleExtractor.otherPeakLists = { &instrumentAnalysis[analysisKick].peaks, &instrumentAnalysis[analysisSnare].peaks,
                                       &instrumentAnalysis[analysisHiHats].peaks, &instrumentAnalysis[analysisToms].peaks };
    refreshExtractorData();
}

void VexlorAudioProcessorEditor::playExtractorBuffer (const juce::AudioBuffer<float>& buffer)
{
    audioProcessor.playPreviewBuffer (buffer, audioProcessor.previewFeedsAnalyser);
}

void VexlorAudioProcessorEditor::selectSampleVersion (int version)
{
    for (int v = 0; v < (int) versionButtons.size(); ++v)
        versionButtons[(size_t) v].setToggleState (v == version, juce::dontSendNotification);
    for (int v = 0; v < sampleExtractor.versionButtons.size(); ++v)
        sampleExtractor.versionButtons[v]->setToggleState (v == version, juce::dontSendNotification);
}

void VexlorAudioProcessorEditor::selectExtractorPad (int pad)
{
    if (juce::isPositiveAndBelow (pad, SampleExtractorComponent::numPads))
        sampleExtractor.selectedPad = pad;
}

void VexlorAudioProcessorEditor::setExtractorViewRange (double startSeconds, double endSeconds)
{
    visibleStart = startSeconds;
    visibleEnd = endSeconds;
    repaint();
}

//==============================================================================
// Completed with the sample extractor.
void VexlorAudioProcessorEditor::exportBestSamplesToFolder() {}
void VexlorAudioProcessorEditor::dragBestSamplesOut() {}
juce::File VexlorAudioProcessorEditor::renderCurrentSampleToTempFile() { return {}; }
void VexlorAudioProcessorEditor::exportCurrentSampleToFolder() {}
juce::String VexlorAudioProcessorEditor::exportCurrentSampleForDrag() { return {}; }
void VexlorAudioProcessorEditor::handleReanalyzeSamplesClicked() {}
void VexlorAudioProcessorEditor::zoomExtractorView (double, float) {}
void VexlorAudioProcessorEditor::panExtractorView (int, double) {}
void VexlorAudioProcessorEditor::loadExtractorHitWindow (double) {}
void VexlorAudioProcessorEditor::setInspectedHitAsRawVersion() {}
void VexlorAudioProcessorEditor::handleExtractorPadSettingsChanged (int, int) {}
void VexlorAudioProcessorEditor::handleExtractorResetAll() {}
void VexlorAudioProcessorEditor::handleExtractorTimelineMouse (const juce::MouseEvent&, int) {}
void VexlorAudioProcessorEditor::auditionExtractorItem (const juce::String&, bool) {}
void VexlorAudioProcessorEditor::snapExtractorHitToOverviewCentre() {}
