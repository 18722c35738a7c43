// RE-ANALYZE SAMPLES: finds the instruments whose threshold or valid user
// hits changed since their samples were built, asks, and rebuilds only
// those. The classification and the rebuild are in SampleReanalysis.

#include "editor/PluginEditor.h"
#include "app/PluginProcessor.h"
#include "drums/DrumInstruments.h"
#include "extractor/SampleReanalysis.h"
#include "platform/PlatformServices.h"

using namespace tamril::extractor;
using namespace tamril::drums;
using Services = tamril::platform::PlatformServices;

namespace
{
using Editor = VexlorAudioProcessorEditor;

// Indexed by indexOf of the analysis instrument, so the order must match that enumeration. The
// same strings name the instrument for the rebuild and for the browser.
constexpr std::array<const char*, numInstruments> kNames{"Kick", "Snare", "Hi-Hats", "Toms", "Open Hat",
                                                         "Ride", "Clap", "Crash", "Shaker"};

// Reads the current state afresh on each call, so the check before the question and the rebuild
// after it apply the same rules to whatever is there at the time. rate must be above zero, as it
// divides the stem length.
ClassificationInput classificationInput (Editor& e, AnalysisInstrument a, double rate)
{
    const int i = indexOf (a);
    // Stems start at buffer 1: instrument index 2 reads buffer 3.
    const auto& stem = e.audioProcessor.memoryBuffers[(size_t)i + 1];
    ClassificationInput in;
    in.instrument = kNames[(size_t)i];
    in.analysedHits = e.instrumentAnalysis[a].peaks;
    in.onset = e.instrumentAnalysis[a].onset;
    in.kickHits = e.instrumentAnalysis[analysisKick].peaks;
    in.snareHits = e.instrumentAnalysis[analysisSnare].peaks;
    in.tomHits = e.instrumentAnalysis[analysisToms].peaks;
    in.threshold = e.sampleExtractor.thresholds[(size_t)i];
    in.stemSeconds = stem.getNumSamples() / rate;
    // Lanes have their own order, hence the mapping. Without a matching lane the user times stay
    // empty.
    const int lane = indexOf (analysisToLane[a]);
    if (lane < e.drumEditor.lanes.size())
        for (const auto& note : e.drumEditor.lanes[lane]->notes)
            if (note.user == 1)
                in.userTimes.add (note.time);
    return in;
}

// Rebuilds the marked instruments one at a time, then refreshes the browser, sequencer and window
// once for them all.
void rerun (Editor& e, const std::array<bool, numInstruments>& marked, double rate)
{
    auto& x = e.sampleExtractor;
    auto& p = e.audioProcessor;
    // Combo ids start at 1: id 3 gives index 2, Hi-Hats. With nothing selected, id 0 would give -1
    // and is raised to 0, Kick.
    const int remembered = juce::jmax (0, x.instrumentCombo.getSelectedId() - 1);
    SampleCacheRefs caches{p.padVersionBuffers, p.rawSampleBuffers, p.customV1Times};

    for (auto a : allOf<AnalysisInstrument>)
    {
        const int i = indexOf (a);
        const auto& stem = p.memoryBuffers[(size_t)i + 1];
        // The stem is tested again because the answer to the question may come after the buffers
        // have changed.
        if (!marked[(size_t)i] || stem.getNumSamples() <= 0)
            continue;
        auto in = classificationInput (e, a, rate);
        const auto first = classifyHits (in);
        // Saved before the test for empty hits, so an instrument with nothing to rebuild is not
        // reported as changed again next time.
        x.lastAnalyzedThresholds[(size_t)i] = in.threshold;
        x.lastAnalyzedUserNotesCount[(size_t)i] = first.validUserTimes.size();
        e.markSessionEdited();
        if (in.analysedHits.isEmpty() && first.validUserTimes.isEmpty())
            continue;

        // The second pass classifies the analysed hits with the valid user hits only.
        in.userTimes = first.validUserTimes;
        const auto second = classifyHits (in);
        // Only times in categories 0 and 2 reach the rebuild; the others are dropped.
        juce::Array<double> valid;
        for (const auto& c : second.categories)
            if (c.category == 0 || c.category == 2)
                valid.add (c.time);
        rebuildInstrumentSamples (caches, in.instrument, stem, valid, rate,
                                  SampleExtractorComponent::getMinValidSamplePeakForInstrument (in.instrument));
    }

    const juce::String instrument = remembered < 9 ? kNames[(size_t)remembered] : "Kick";
    x.rebuildBrowser (e.activeSongName.isNotEmpty() ? e.activeSongName : juce::String ("TAMRIL_Analysis"), instrument);
    // If the remembered instrument has no sample after the rebuild, the first browser entry is
    // selected instead. This relies on rebuildBrowser having filled the tree just before.
    if (x.hasSampleForInstrument && !x.hasSampleForInstrument (instrument) && x.browserRoot != nullptr && x.browserRoot->getNumSubItems() > 0)
        x.syncComboToTree (static_cast<SampleExtractorComponent::ExtractorTreeItem*> (x.browserRoot->getSubItem (0))->itemName, {},
                           false);
    else
        x.syncComboToTree (instrument, {}, false);

    e.syncRawVersionsToSequencer (-1);
    e.updatePatternChannelAvailability (false);
    e.markSessionEdited();
    e.resized();
    x.repaint();
    e.repaint();
}
} // namespace

void VexlorAudioProcessorEditor::handleReanalyzeSamplesClicked()
{
    // One rate serves both the check and the rebuild, so stem lengths in seconds agree; 44100
    // stands in while the processor reports none.
    const double rate = audioProcessor.getSampleRate() > 0.0 ? audioProcessor.getSampleRate() : 44100.0;
    std::array<bool, numInstruments> marked{};
    juce::String lines;
    for (auto a : allOf<AnalysisInstrument>)
    {
        const int i = indexOf (a);
        if (audioProcessor.memoryBuffers[(size_t)i + 1].getNumSamples() <= 0)
            continue;
        const auto in = classificationInput (*this, a, rate);
        // Compares the threshold and the number of valid user hits with the values rerun saved
        // last.
        const InstrumentChange change{in.instrument, sampleExtractor.lastAnalyzedThresholds[(size_t)i], in.threshold,
                                      sampleExtractor.lastAnalyzedUserNotesCount[(size_t)i],
                                      classifyHits (in).validUserTimes.size()};
        if (change.changed())
        {
            marked[(size_t)i] = true;
            lines << changeLine (change);
        }
    }

    if (lines.isEmpty())
    {
        Services::get().showNotice (Services::Icon::info, "No Changes Detected",
                                    "Thresholds and valid user notes have not changed since the last analysis.");
        return;
    }
    // The window may be closed before the answer arrives; the callback then finds a null pointer
    // and does nothing.
    juce::Component::SafePointer<VexlorAudioProcessorEditor> safe (this);
    Services::get().askQuestion (Services::Icon::warning, "Re-Analyze Samples?", reanalysisQuestion (lines),
                                 {"Yes", "Cancel"}, [safe, marked, rate] (int chosen)
                                 {
                                     // 0 is the position of "Yes" in the button list.
                                     if (chosen == 0 && safe != nullptr)
                                         rerun (*safe, marked, rate); });
}
