// Sequencer, metronome, previews, analyser tap and host state through the
// processor.
#include "ProcessorRig.h"
#include "drums/DrumInstruments.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace tamril::test;

namespace
{
const float kHighSecond = (float)(std::exp (-0.003) * std::sin (0.25)); // sample 1 of the downbeat click
const float kLowSecond = (float)(std::exp (-0.004) * std::sin (0.15));  // sample 1 of the other click

struct Click
{
    int sample;
    bool downbeat;
};

// Finds synthesised clicks in a rendered channel: a click starts with a 0
// followed by its characteristic second sample.
std::vector<Click> findClicks (const juce::AudioBuffer<float>& b, int channel = 0, float volume = 1.0f)
{
    std::vector<Click> r;
    for (int i = 1; i < b.getNumSamples(); ++i)
    {
        const float v = b.getSample (channel, i);
        const float before = b.getSample (channel, i - 1);
        if (std::abs (before) > 1.0e-6f)
            continue;
        if (std::abs (v - kHighSecond * volume) < 1.0e-5f)
            r.push_back ({i - 1, true});
        else if (std::abs (v - kLowSecond * volume) < 1.0e-5f)
            r.push_back ({i - 1, false});
    }
    return r;
}
} // namespace

TEST (ProcessorMetronome, ClicksAreBuiltForTheDeviceRate)
{
    ScopedTestHome home;
    VexlorAudioProcessor p;
    EXPECT_EQ (p.clickHigh.getNumSamples(), 4410);
    EXPECT_EQ (p.clickLow.getNumSamples(), 4410);
    EXPECT_DOUBLE_EQ (p.clickSampleRate, 44100.0);
    p.prepareToPlay (48000.0, 512);
    EXPECT_EQ (p.clickHigh.getNumSamples(), 4800);
    EXPECT_EQ (p.clickLow.getNumSamples(), 4800);
    EXPECT_EQ (p.clickHigh.getSample (0, 0), 0.0f);
}

TEST (ProcessorMetronome, ClickFilesFromTheLibraryThenTheDesktopFallback)
{
    ScopedTestHome home;
    const auto library = VexlorAudioProcessor::resolveLibraryFolder().getChildFile ("Metronome");
    const auto fallback = home.desktop().getChildFile ("TAMRIL_Library").getChildFile ("Metronome");
    ASSERT_TRUE (library.createDirectory() && fallback.createDirectory());

    // A stereo downbeat in the library, a low click only on the desktop.
    juce::AudioBuffer<float> stereo (2, 100);
    juce::FloatVectorOperations::fill (stereo.getWritePointer (0), 0.25f, 100);
    juce::FloatVectorOperations::fill (stereo.getWritePointer (1), 0.75f, 100);
    ASSERT_TRUE (writeAudioFile (library.getChildFile ("click_high.wav"), stereo, 44100.0, 32));
    ASSERT_TRUE (writeAudioFile (fallback.getChildFile ("click_low.wav"), makeConstant (0.5f, 50, 1), 44100.0, 32));
    ASSERT_TRUE (library.getChildFile ("click_low.wav").create()); // empty: falls through

    ProcessorRig rig;
    auto& p = rig.processor;
    EXPECT_EQ (p.clickHigh.getNumSamples(), 100);
    EXPECT_EQ (p.clickLow.getNumSamples(), 50);

    // The left channel of a stereo click sounds on both sides.
    p.clickRestartRequest = true;
    const auto out = rig.render (512);
    EXPECT_FLOAT_EQ (out.getSample (0, 10), 0.25f);
    EXPECT_FLOAT_EQ (out.getSample (1, 10), 0.25f);
    EXPECT_EQ (out.getSample (0, 100), 0.0f);
}

TEST (ProcessorMetronome, SequencerModeBeatsAndDownbeats)
{
    ScopedTestHome home;
    ProcessorRig rig;
    auto& p = rig.processor;
    p.metronomeOn = true;
    p.metronomeVolume = 0.5f;
    p.sequencerLength = 32;
    p.setSequencerPlaying (true);

    const auto out = rig.renderSeconds (4.2);
    const auto clicks = findClicks (out, 0, 0.5f);
    ASSERT_EQ (clicks.size(), 9u); // every 4 steps = every 0.5 s at 120 BPM
    for (size_t i = 0; i < clicks.size(); ++i)
    {
        EXPECT_NEAR (clicks[i].sample, i * 22050.0, 1.0) << i;
        EXPECT_EQ (clicks[i].downbeat, i % 4 == 0) << i; // steps 0 and 16
    }
    EXPECT_NEAR (findClicks (out, 1, 0.5f).size(), 9u, 0);
}

TEST (ProcessorMetronome, SongModeWithAGridAtAFixedTempoAndTooSlow)
{
    ScopedTestHome home;
    TempDir dir;
    const auto silence = writeConstantFile (dir, "silence.wav", 5.0, {0.0f, 0.0f}).getFullPathName();

    struct Row
    {
        const char* what;
        std::vector<double> beats;
        double offset, bpm;
        std::vector<Click> expected; // within the first 2.6 s
    };
    const Row rows[] = {
        {"grid", {0.25, 0.75, 1.0, 1.5, 2.25}, 0.1, 120.0, {{15435, true}, {37485, false}, {48510, false}, {70560, false}, {103635, true}}},
        // (the click at 0 s sits under the start fade-in)
        {"fixed tempo", {}, 0.0, 120.0, {{22050, false}, {44100, false}, {66150, false}, {88200, true}, {110250, false}}},
        {"30 BPM", {}, 0.0, 30.0, {}},
    };
    for (const auto& r : rows)
    {
        ProcessorRig rig;
        auto& p = rig.processor;
        ASSERT_TRUE (p.loadAudioFile (silence));
        juce::Array<double> beats;
        for (double b : r.beats)
            beats.add (b);
        p.setMetronomeGrid (true, beats, r.offset);
        p.bpm = r.bpm;
        p.setPlaybackState (true);
        const auto clicks = findClicks (rig.renderSeconds (2.6));
        ASSERT_EQ (clicks.size(), r.expected.size()) << r.what;
        for (size_t i = 0; i < clicks.size(); ++i)
        {
            // The transport leads the output by its resampler's 3 samples.
            EXPECT_NEAR (clicks[i].sample, r.expected[i].sample, 4) << r.what << " " << i;
            EXPECT_EQ (clicks[i].downbeat, r.expected[i].downbeat) << r.what << " " << i;
        }
        rig.whileAudioRuns ([&]
                            { p.setPlaybackState (false); });
    }
}

TEST (ProcessorMetronome, RestartRequestSoundsWithTheMetronomeOff)
{
    ScopedTestHome home;
    ProcessorRig rig;
    auto& p = rig.processor;
    EXPECT_FALSE (p.metronomeOn);
    rig.render (512);
    p.clickRestartRequest = true;
    const auto clicks = findClicks (rig.render (8192));
    ASSERT_EQ (clicks.size(), 1u);
    EXPECT_EQ (clicks[0].sample, 0);
    EXPECT_TRUE (clicks[0].downbeat);
    EXPECT_FALSE (p.clickRestartRequest);
}

//==============================================================================
TEST (ProcessorSequencer, PatternOneShotsAndStartStop)
{
    ScopedTestHome home;
    ProcessorRig rig;
    auto& p = rig.processor;
    p.rawSampleBuffers["Snare"] = makeConstant (0.25f, 1000, 1);
    p.padVersionBuffers["hi-hats"].add (makeConstant (0.5f, 1000, 2));

    VexlorAudioProcessor::SequencerPattern hits{};
    hits[tamril::drums::rowSnare][0] = 1;
    hits[tamril::drums::rowHiHats][1] = 1;
    p.setSequencerPattern (hits);
    EXPECT_EQ (p.sequencerLanes[tamril::drums::rowSnare].oneShot.getNumSamples(), 1000);
    EXPECT_EQ (p.sequencerLanes[tamril::drums::rowHiHats].oneShot.getNumSamples(), 1000);
    EXPECT_EQ (p.sequencerLanes[tamril::drums::rowKick].oneShot.getNumSamples(), 0);

    p.setSequencerPlaying (true);
    auto out = rig.render (8192);
    EXPECT_FLOAT_EQ (out.getSample (0, 10), 0.25f);  // the snare at step 0
    EXPECT_FLOAT_EQ (out.getSample (1, 10), 0.25f);  // mono one-shot on both sides
    EXPECT_FLOAT_EQ (out.getSample (0, 5600), 0.5f); // the hats at step 1 (5512.5 samples)
    EXPECT_NEAR (p.sequencerPosition, 8192 / 5512.5, 1.0e-9);

    // Starting again while playing changes nothing; a stop keeps the position.
    p.setSequencerPlaying (true);
    EXPECT_NEAR (p.sequencerPosition, 8192 / 5512.5, 1.0e-9);
    p.setSequencerPlaying (false);
    rig.render (512);
    EXPECT_NEAR (p.sequencerPosition, 8192 / 5512.5, 1.0e-9);
    p.setSequencerPlaying (true);
    EXPECT_EQ (p.sequencerPosition, 0.0);

    // A busy lock skips the sequencer for that block.
    rig.render (100);
    const double before = p.sequencerPosition;
    p.sequencerLock.enter();
    out = rig.render (512);
    p.sequencerLock.exit();
    EXPECT_EQ (p.sequencerPosition, before);
}

//==============================================================================
TEST (ProcessorPreview, OneShotPreviewPlaysAcrossBlocksAndFeedsTheAnalyser)
{
    ScopedTestHome home;
    ProcessorRig rig;
    auto& p = rig.processor;
    p.playPreviewBuffer (makeConstant (0.5f, 3000, 1), true);
    const auto out = rig.render (4096);
    EXPECT_FLOAT_EQ (out.getSample (0, 0), 0.5f);
    EXPECT_FLOAT_EQ (out.getSample (1, 2999), 0.5f);
    EXPECT_EQ (out.getSample (0, 3000), 0.0f);
    EXPECT_EQ (p.previewPosition.load(), -1);
    // 4096 samples > 2048: a snapshot of the analyser ring was taken.
    ASSERT_TRUE (p.analyserReady);
    EXPECT_FLOAT_EQ (p.analyserFftBuffer[100], 0.5f);
    EXPECT_EQ (p.analyserFftBuffer[3000], 0.0f);

    // Until the reader takes it, the snapshot stays the first one.
    p.playPreviewBuffer (makeConstant (0.25f, 8000, 1), false);
    rig.render (8192);
    EXPECT_FLOAT_EQ (p.analyserFftBuffer[100], 0.5f);
    p.analyserReady = false;
    rig.render (4096);
    EXPECT_TRUE (p.analyserReady);
    EXPECT_EQ (p.analyserFftBuffer[100], 0.0f); // this preview did not feed it
}

TEST (ProcessorPreview, FilePreviewAlwaysFeedsTheAnalyserAndStopsPromptly)
{
    ScopedTestHome home;
    TempDir dir;
    ProcessorRig rig;
    auto& p = rig.processor;
    const auto file = writeConstantFile (dir, "preview.wav", 2.0, {0.5f, 0.5f});
    p.previewFeedsAnalyser = false;
    ASSERT_TRUE (p.startFilePreview (file));
    EXPECT_FALSE (p.startFilePreview (dir["missing.wav"]));
    ASSERT_TRUE (p.startFilePreview (file));

    const auto out = rig.render (4096);
    EXPECT_FLOAT_EQ (out.getSample (0, 1000), 0.5f);
    ASSERT_TRUE (p.analyserReady);
    EXPECT_FLOAT_EQ (p.analyserFftBuffer[1000], 0.5f);

    const auto t0 = juce::Time::getMillisecondCounterHiRes();
    rig.whileAudioRuns ([&]
                        { p.stopPreview(); });
    EXPECT_LT (juce::Time::getMillisecondCounterHiRes() - t0, 500.0);
    EXPECT_EQ (p.previewReaderSource, nullptr);
    EXPECT_EQ (rig.render (512).getMagnitude (0, 512), 0.0f);
}

//==============================================================================
TEST (ProcessorHostState, HostedRoundTripAndStandaloneIgnoresIt)
{
    ScopedTestHome home;
    const juce::String snapshot = "{\"app_state\": 4, \"name\": \"a \\\"b\\\" & c\"}\n";

    VexlorAudioProcessor hosted; // no application object here: as in a plug-in host
    {
        juce::MemoryBlock empty;
        hosted.getStateInformation (empty);
        EXPECT_GT (empty.getSize(), 9u);
        hosted.setStateInformation (empty.getData(), (int)empty.getSize());
        EXPECT_FALSE (hosted.pendingSessionRestore); // a block without a snapshot changes nothing
    }
    hosted.setSessionSnapshot (snapshot);
    juce::MemoryBlock block;
    hosted.getStateInformation (block);

    VexlorAudioProcessor other;
    other.setStateInformation (block.getData(), (int)block.getSize());
    EXPECT_EQ (other.sessionJson, snapshot);
    EXPECT_TRUE (other.pendingSessionRestore);

    // A truncated block leaves the stored snapshot alone.
    VexlorAudioProcessor third;
    third.sessionJson = "kept";
    third.setStateInformation (block.getData(), (int)block.getSize() - 20);
    third.setStateInformation (block.getData(), 8);
    EXPECT_EQ (third.sessionJson, "kept");
    EXPECT_FALSE (third.pendingSessionRestore);

    juce::AudioProcessor::setTypeOfNextNewPlugin (juce::AudioProcessor::wrapperType_Standalone);
    VexlorAudioProcessor standalone;
    juce::AudioProcessor::setTypeOfNextNewPlugin (juce::AudioProcessor::wrapperType_Undefined);
    standalone.sessionJson = snapshot;
    juce::MemoryBlock nothing;
    standalone.getStateInformation (nothing);
    EXPECT_EQ (nothing.getSize(), 0u);
    standalone.sessionJson = "kept";
    standalone.setStateInformation (block.getData(), (int)block.getSize());
    EXPECT_EQ (standalone.sessionJson, "kept");
    EXPECT_FALSE (standalone.pendingSessionRestore);
}

TEST (Processor, FreshProcessorIsSilentWithDefaults)
{
    ScopedTestHome home;
    ProcessorRig rig;
    auto& p = rig.processor;
    EXPECT_EQ (rig.render (2048).getMagnitude (0, 2048), 0.0f);
    EXPECT_FLOAT_EQ (p.laneThreshold[laneNo (2)], 0.04f);
    for (int i : {0, 1, 3, 4, 5, 6, 7, 8})
        EXPECT_FLOAT_EQ (p.laneThreshold[laneNo (i)], 0.05f);
    EXPECT_TRUE (p.isBusesLayoutSupported ({{}, {juce::AudioChannelSet::mono()}}));
    EXPECT_FALSE (p.isBusesLayoutSupported ({{}, {juce::AudioChannelSet::create5point1()}}));

    // Blocks of nothing change no meter.
    p.outputPeakLeft = 0.3f;
    juce::AudioBuffer<float> empty (2, 0);
    juce::MidiBuffer midi;
    const auto ticks = p.lastBlockTicks.load();
    p.processBlock (empty, midi);
    EXPECT_FLOAT_EQ (p.outputPeakLeft, 0.3f);
    EXPECT_EQ (p.lastBlockTicks.load(), ticks);
}

// The CPU read-out is the share of each block's real-time budget spent
// rendering it, smoothed so that it rises quickly and falls slowly.
TEST (Processor, CpuLoadMeasuresRenderedBlocksAndFallsSlowly)
{
    ScopedTestHome home;
    TempDir dir;
    ProcessorRig rig;
    auto& p = rig.processor;
    const auto song = writeConstantFile (dir, "song.wav", 3.0, {0.2f, 0.2f}).getFullPathName();
    ASSERT_TRUE (p.loadStemFiles (song, song, song, song));
    p.setPlaybackState (true);

    EXPECT_EQ (p.lastBlockTicks.load(), 0);
    rig.renderSeconds (1.0);
    // Rendering four stems takes some time, but far less than real time.
    EXPECT_GT (p.cpuLoadPercent.load(), 0.0f);
    EXPECT_LT (p.cpuLoadPercent.load(), 100.0f);
    EXPECT_GT (p.lastBlockTicks.load(), 0);

    // After a busy spell one light block lowers the reading by a twentieth of
    // the difference only: 80 x 0.95 plus a twentieth of a small load.
    p.cpuLoadSmoothed = 80.0;
    rig.render (rig.block);
    EXPECT_GT (p.cpuLoadPercent.load(), 75.9f);
    EXPECT_LT (p.cpuLoadPercent.load(), 79.0f);

    // A new device setup starts the reading afresh.
    p.prepareToPlay (rig.sampleRate, rig.block);
    EXPECT_EQ (p.cpuLoadPercent.load(), 0.0f);
}

TEST (Processor, EditorCallsWhileAudioRuns)
{
    // Everything the editor does, on this thread, while blocks render on
    // another: nothing may crash, hang or (under ThreadSanitizer) race.
    ScopedTestHome home;
    TempDir dir;
    ProcessorRig rig;
    auto& p = rig.processor;
    const auto song = writeConstantFile (dir, "song.wav", 3.0, {0.2f, 0.2f}).getFullPathName();
    juce::StringArray lanes;
    for (int i = 0; i < 9; ++i)
        lanes.add (writeConstantFile (dir, "lane" + juce::String (i) + ".wav", 3.0, {0.1f, 0.1f}).getFullPathName());

    // Each round must overlap real blocks, and the audio thread must have
    // played what the calls loaded (a stuck or skipped audio thread fails).
    auto waitForBlockAfter = [&p] (juce::int64 ticks, float level)
    {
        const auto until = juce::Time::getMillisecondCounter() + 10000;
        while (juce::Time::getMillisecondCounter() < until)
        {
            if (p.lastBlockTicks.load() > ticks && p.outputPeakLeft.load() >= level)
                return true;
            juce::Thread::yield();
        }
        return false;
    };

    rig.whileAudioRuns ([&]
                        {
        for (int round = 0; round < 3; ++round)
        {
            const auto roundStart = p.lastBlockTicks.load();
            p.loadStemFiles (song, song, {}, song);
            p.loadDrumStems (lanes);
            p.loadDrumStemIntoMemory (round, lanes[round]);
            for (int i = 0; i < 9; ++i)
            {
                juce::Array<double> env;
                for (int k = 0; k < 500; ++k)
                    env.add ((k + i) % 7 == 0 ? 1.0 : 0.0);
                p.setLaneEnvelope (laneNo (i), env, 1.0f);
            }
            p.rawSampleBuffers["Kick"] = makeConstant (0.1f, 2000, 1);
            VexlorAudioProcessor::SequencerPattern hits {};
            hits[tamril::drums::rowKick][0] = 2;
            p.setSequencerPattern (hits);
            p.setSequencerPlaying (true);
            p.setMetronomeGrid (true, { 0.1 });
            p.loadMetronomeFiles (0.0);
            p.drumLaneMode = round % 2 == 1;
            p.setPlaybackState (true);
            p.loopStartSeconds = 0.5;
            p.loopEndSeconds = 1.0;
            p.loopEnabled = true;
            EXPECT_TRUE (waitForBlockAfter (roundStart, 0.01f)) << "round " << round;
            for (int s = 0; s < 20; ++s)
            {
                p.setPlaybackPosition (0.1 * s);
                p.lanePan[laneNo (s % 9)] = (float) (s % 3) - 1.0f;
                p.laneGain[laneNo (s % 9)] = 0.5f;
                p.laneSolo[laneNo (s % 9)] = s % 5 == 0;
                p.clickRestartRequest = true;
                p.playPreviewBuffer (makeConstant (0.05f, 300, 2), true);
                juce::Thread::yield();
            }
            p.drumLaneMode = ! p.drumLaneMode;
            p.stopAllPlayback();
            p.clearAllAudioSources();
        }
        // With everything stopped and cleared the audio thread goes quiet.
        EXPECT_TRUE (waitForBlockAfter (p.lastBlockTicks.load(), 0.0f)); });
    EXPECT_FALSE (p.isPlaying);
    EXPECT_EQ (rig.render (2048).getMagnitude (0, 2048), 0.0f);
}
