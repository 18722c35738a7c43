// The per-instrument analysis run: on a song the local analysis service has
// analysed (loaded as a user opens it), and on stems made to show one case.

#include "AnalysisPipeline.h"
#include "analysis/AnalysisRun.h"
#include "service/DrumLoopSynth.h"
#include "service/TestDrumNet.h"
#include "session/SessionTests.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace tamril::test;

namespace
{
// A drum loop analysed by the service, its project copied into the library.
juce::File analysedProject (const TempDir& dir, const juce::File& libraryRoot)
{
    DrumLoopOptions o;
    o.seconds = 12.0;
    o.withBassAndPad = false;
    const auto loop = synthesiseDrumLoop (o);
    const auto input = dir["loop.wav"];
    EXPECT_TRUE (writeAudioFile (input, loop.drums, loop.sampleRate, 24));

    tamril::service::AnalysisPipeline::Request r;
    r.audioFile = input;
    r.mode = "DRUMS_ONLY";
    r.wholeSong = true;
    r.songFolder = "Loop";
    r.workFolder = dir["work"];
    r.workFolder.createDirectory();
    r.drumNet = &testDrumNet();
    const auto outcome = tamril::service::AnalysisPipeline::run (r);
    EXPECT_TRUE (outcome.ok) << outcome.error;
    const auto from = r.workFolder.getChildFile ("library").getChildFile (outcome.projectPath);
    const auto to = libraryRoot.getChildFile (outcome.projectPath);
    EXPECT_TRUE (from.copyDirectoryTo (to));
    return to;
}

juce::File drumStem (const juce::File& project, const juce::String& word)
{
    for (const auto& f : project.getChildFile ("separated_drums").findChildFiles (juce::File::findFiles, false))
        if (f.getFileName().containsIgnoreCase (word))
            return f;
    return {};
}
} // namespace

TEST (AnalysisRun, AnalysedSongFillsTheCaches)
{
    TempDir dir;
    SessionRig rig;
    auto& e = *rig.editor;
    auto& p = *rig.processor;
    const auto project = analysedProject (dir, e.libraryFolder);

    e.loadProjectFromFolder (project);
    ASSERT_EQ (p.rawSampleBuffers.count ("Kick"), 1u);
    ASSERT_EQ (p.rawSampleBuffers.count ("Hi-Hats"), 1u);
    EXPECT_EQ (p.rawSampleBuffers.count ("Hats"), 1u);
    EXPECT_EQ (p.padVersionBuffers.count ("Hats"), 1u);
    EXPECT_DOUBLE_EQ (p.customV1Times["Hats"], p.customV1Times["Hi-Hats"]);
    for (auto& [name, versions] : p.padVersionBuffers)
    {
        SCOPED_TRACE (name);
        EXPECT_NE (name, "Shaker");
        ASSERT_EQ (versions.size(), 4);
        EXPECT_EQ (versions[0].getNumSamples(), p.rawSampleBuffers[name].getNumSamples());
    }
    // The reset-all copies hold what the run made.
    EXPECT_EQ (p.originalPadVersionBuffers.size(), p.padVersionBuffers.size());
    EXPECT_EQ (p.originalRawSampleBuffers.size(), p.rawSampleBuffers.size());
    EXPECT_EQ (p.originalV1Times, p.customV1Times);

    // The first instrument with a sample is the one shown, in V1, and the
    // browser lists what was found.
    auto& x = e.sampleExtractor;
    EXPECT_EQ (x.currentInstrument, "Kick");
    EXPECT_EQ (x.selectedPad, 12);
    EXPECT_EQ (x.getActiveVersion(), 0);
    EXPECT_EQ (x.instrumentCombo.getSelectedId(), 1);
    ASSERT_NE (x.browserRoot, nullptr);
    EXPECT_EQ (static_cast<SampleExtractorComponent::ExtractorTreeItem*> (x.browserRoot->getSubItem (0))->itemName, "Kick");
    EXPECT_FALSE (x.padButtons[12]->getProperties().contains ("unavailable"));
    EXPECT_GT (x.editSampleBuffer.getNumSamples(), 0); // the kick's V1, rendered without sound
    EXPECT_FALSE (x.sampleMissing);

    // The first kick is inspected: 40 ms before to 200 ms after it, at the
    // processor's rate.
    const double rate = p.getSampleRate() > 0.0 ? p.getSampleRate() : 44100.0;
    EXPECT_EQ (x.hitInspectorBuffer.getNumSamples(), (int)(0.04 * rate) + (int)(0.2 * rate));

    // LENGTH reads the kick's one-shot, cropped by START and END, like the
    // extractor's own LENGTH. The inspected hit goes when the instrument has
    // no hits; the one-shot stays, and so does LENGTH (before, it read the hit
    // window and then showed "1.0 ms").
    const double oneShotMs = x.editSampleBuffer.getNumSamples() / x.hitWindowSampleRate * 1000.0;
    const auto expected = juce::String ((x.endSlider.getValue() - x.startSlider.getValue()) / 100.0 * oneShotMs, 1) + " ms";
    EXPECT_TRUE (pumpUntil ([&]
                            { return e.lengthLedBox.text == expected; }))
        << e.lengthLedBox.text << " / " << expected;
    juce::Array<double> none;
    x.setInstrumentData (nullptr, &none, nullptr, 12.0, 120.0, 0.0, 0.4f);
    ASSERT_EQ (x.hitInspectorBuffer.getNumSamples(), 0);
    e.lengthLedBox.text = {};
    EXPECT_TRUE (pumpUntil ([&]
                            { return e.lengthLedBox.text.isNotEmpty(); }));
    EXPECT_EQ (e.lengthLedBox.text, expected);

    // A silent hi-hat stem leaves no hi-hat entries; the rest stays.
    const auto hats = drumStem (project, "hihat");
    ASSERT_TRUE (hats.existsAsFile());
    double fileRate = 0.0;
    auto audio = readAudioFile (hats, &fileRate);
    audio.clear();
    ASSERT_TRUE (hats.deleteFile());
    ASSERT_TRUE (writeAudioFile (hats, audio, fileRate, 24));
    e.loadProjectFromFolder (project);
    EXPECT_EQ (p.rawSampleBuffers.count ("Hi-Hats"), 0u);
    EXPECT_EQ (p.rawSampleBuffers.count ("Hats"), 0u);
    EXPECT_EQ (p.padVersionBuffers.count ("Hats"), 0u);
    EXPECT_EQ (p.rawSampleBuffers.count ("Kick"), 1u);
    EXPECT_TRUE ((bool)x.padButtons[9]->getProperties()["unavailable"]);
}

// A snare whose hits all sound alike gives V1 and V2 only; an instrument
// without hits or stem gets no entry.
TEST (AnalysisRun, OneGroupGivesTwoVersions)
{
    constexpr double rate = 44100.0;
    juce::AudioBuffer<float> snare (2, (int)(6.0 * rate));
    snare.clear();
    juce::Array<double> hits, envelope;
    envelope.insertMultiple (0, 0.0, 600);
    for (double t = 0.25; t < 4.0; t += 0.5)
    {
        juce::Random random (9);
        hits.add (t);
        for (int k = 0; k < 4000; ++k)
        {
            const float v = 0.8f * (float)std::exp (-k / 600.0) * (random.nextFloat() * 2.0f - 1.0f);
            snare.setSample (0, (int)(t * rate) + k, v);
            snare.setSample (1, (int)(t * rate) + k, v);
        }
        envelope.set ((int)(t * 100), 1.0);
    }
    juce::AudioBuffer<float> silentToms (2, (int)(6.0 * rate));
    silentToms.clear();
    juce::Array<double> tomHits{1.0, 2.0};

    std::array<tamril::analysis::InstrumentRunInput, 8> inputs{};
    inputs[1] = {&snare, &hits, &envelope};
    inputs[3] = {&silentToms, &tomHits, &envelope};
    const auto caches = tamril::analysis::runAnalysisForAllInstruments (inputs, rate);
    ASSERT_EQ (caches.versions.size(), 1u);
    const auto& versions = caches.versions.at ("Snare");
    EXPECT_GT (versions[0].getNumSamples(), 0);
    EXPECT_GT (versions[1].getNumSamples(), 0);
    EXPECT_EQ (versions[2].getNumSamples(), 0);
    EXPECT_EQ (versions[3].getNumSamples(), 0);
    EXPECT_TRUE (hits.contains (caches.v1Times.at ("Snare")));
}

// The sample extractor on an analysed song, as the user sees it on the
// SAMPLE EXTRACTOR tab and, compact, on the AI SUMMARY tab.
TEST (ExtractorViewGui, AnalysedSongInBothPresentations)
{
    TempDir dir;
    SessionRig rig;
    auto& e = *rig.editor;
    const auto project = analysedProject (dir, e.libraryFolder);
    juce::DocumentWindow window ("TAMRIL", juce::Colours::black, 0);
    window.setContentNonOwned (&e, true);
    window.setVisible (true);
    e.loadProjectFromFolder (project);
    ASSERT_EQ (e.appState, AppState::results);

    auto& x = e.sampleExtractor;
    auto cyanIn = [&] (const juce::Image& image, juce::Rectangle<float> area)
    {
        const auto r = e.getLocalArea (&x, area.toNearestInt()).reduced (3);
        return countPixels (image, r, [] (juce::Colour c)
                            { return c.getBlue() > 150 && c.getGreen() > 120 && c.getRed() < 100; });
    };

    struct Shot
    {
        int tab;
        const char* name;
        bool summary;
    };
    for (auto s : {Shot{2, "extractor_full_view", false}, Shot{0, "extractor_summary_view", true}})
    {
        SCOPED_TRACE (s.name);
        e.activeTab = (VexlorAudioProcessorEditor::ActiveTab)s.tab;
        e.updateUIState();
        pumpFor (50);
        ASSERT_TRUE (x.isShowing());
        EXPECT_EQ (x.summaryPresentation, s.summary);
        EXPECT_TRUE (saveScreenshot (e, s.name).existsAsFile());

        // The kick's sample is drawn, and in the full view the inspected hit too.
        const auto image = snapshot (e);
        EXPECT_GT (cyanIn (image, x.sampleWaveformArea), 100);
        if (!s.summary)
        {
            EXPECT_GT (cyanIn (image, x.inspectorWaveformArea), 100);
            EXPECT_TRUE (x.hitBrowser.isShowing());
            EXPECT_TRUE (x.padButtons[12]->isShowing());
            EXPECT_FALSE (x.padButtons[13]->isShowing());
        }
        else
        {
            EXPECT_TRUE (x.hitBrowser.getBounds().isEmpty()); // nothing of the full view peeks through
            EXPECT_TRUE (x.padButtons[12]->isShowing());
        }
    }
    window.clearContentComponent();
}
