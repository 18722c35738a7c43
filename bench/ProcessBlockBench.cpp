// processBlock at 44.1 kHz in 512-sample blocks:
//   StemsPlaying      four stems playing;
//   FullLoad          nine gated lanes (stem 0 as silent master), the sequencer
//                     with nine one-shots and all 32 voices of every lane busy,
//                     the metronome and a one-shot preview;
//   PlainSum*         the same number of buffers simply added together, the
//                     floor the engine is compared with.
// "share_of_block_%" is the time per block as a share of the block's 11.61 ms.
#include "app/PluginProcessor.h"
#include "drums/DrumInstruments.h"

#include <benchmark/benchmark.h>

#include <cmath>

namespace
{
constexpr double kRate = 44100.0;
constexpr int kBlock = 512;
constexpr double kBlockSeconds = kBlock / kRate;

juce::File benchFolder()
{
    auto dir = juce::File::getSpecialLocation (juce::File::tempDirectory).getChildFile ("tamril_bench_audio");
    dir.createDirectory();
    return dir;
}

juce::AudioBuffer<float> noise (int channels, int samples, float level, int seed)
{
    juce::Random r (seed);
    juce::AudioBuffer<float> b (channels, samples);
    for (int c = 0; c < channels; ++c)
        for (int i = 0; i < samples; ++i)
            b.setSample (c, i, (r.nextFloat() * 2.0f - 1.0f) * level);
    return b;
}

juce::String writeFile (const juce::String& name, int seed)
{
    const auto f = benchFolder().getChildFile (name);
    if (!f.existsAsFile())
    {
        const auto b = noise (2, (int)(10.0 * kRate), 0.1f, seed);
        juce::WavAudioFormat wav;
        std::unique_ptr<juce::AudioFormatWriter> w (wav.createWriterFor (new juce::FileOutputStream (f), kRate, 2, 32, {}, 0));
        w->writeFromAudioSampleBuffer (b, 0, b.getNumSamples());
    }
    return f.getFullPathName();
}

void prepare (VexlorAudioProcessor& p)
{
    p.setRateAndBufferSizeDetails (kRate, kBlock);
    p.prepareToPlay (kRate, kBlock);
}

void loopForever (VexlorAudioProcessor& p)
{
    p.loopStartSeconds = 1.0;
    p.loopEndSeconds = 9.0;
    p.loopEnabled = true;
}

// Times the benchmark loop itself and reports microseconds per block and the
// share of the block period they take.
class BlockTimer
{
public:
    explicit BlockTimer (benchmark::State& s)
        : state (s), start (juce::Time::getHighResolutionTicks()) {}

    ~BlockTimer()
    {
        const double seconds = juce::Time::highResolutionTicksToSeconds (juce::Time::getHighResolutionTicks() - start);
        const double perBlock = state.iterations() > 0 ? seconds / (double)state.iterations() : 0.0;
        state.counters["us_per_block"] = perBlock * 1.0e6;
        state.counters["share_of_block_%"] = perBlock / kBlockSeconds * 100.0;
    }

private:
    benchmark::State& state;
    juce::int64 start;
};

void render (VexlorAudioProcessor& p, juce::AudioBuffer<float>& out, juce::MidiBuffer& midi, double seconds)
{
    for (int i = 0; i < (int)(seconds / kBlockSeconds); ++i)
        p.processBlock (out, midi);
}

//==============================================================================
void StemsPlaying (benchmark::State& state)
{
    VexlorAudioProcessor p;
    prepare (p);
    p.loadStemFiles (writeFile ("s0.wav", 1), writeFile ("s1.wav", 2), writeFile ("s2.wav", 3), writeFile ("s3.wav", 4));
    loopForever (p);
    p.setPlaybackState (true);

    juce::AudioBuffer<float> out (2, kBlock);
    juce::MidiBuffer midi;
    render (p, out, midi, 0.5);
    BlockTimer timer (state);
    for (auto _ : state)
    {
        p.processBlock (out, midi);
        benchmark::DoNotOptimize (out.getReadPointer (0));
    }
}

void FullLoad (benchmark::State& state)
{
    VexlorAudioProcessor p;
    prepare (p);
    p.loadAudioFile (writeFile ("s0.wav", 1));
    juce::StringArray lanes;
    for (int i = 0; i < 9; ++i)
        lanes.add (writeFile ("lane" + juce::String (i) + ".wav", 10 + i));
    p.loadDrumStems (lanes);

    // Envelopes with a hit every 100 ms, so every gate keeps opening and closing.
    for (int i = 0; i < 9; ++i)
    {
        juce::Array<double> env;
        for (int k = 0; k < 2000; ++k)
            env.add (k % 19 == i ? 1.0 : 0.01);
        const auto lane = tamril::drums::orderAt<tamril::drums::AnalysisInstrument> (i);
        p.setLaneEnvelope (lane, env, 1.0f);
        p.laneAttackMs[lane] = 10.0f;
    }

    // One-second one-shots triggered 40 times a second (five hits in every
    // step at 120 BPM): all 32 voices of every lane are busy.
    for (int l = 0; l < 9; ++l)
        p.rawSampleBuffers[tamril::drums::kSeqInstNames[tamril::drums::orderAt<tamril::drums::SequencerRow> (l)]] = noise (2, (int)kRate, 0.01f, 100 + l);
    VexlorAudioProcessor::SequencerPattern hits{};
    for (auto& row : hits)
        row.fill (5);
    p.setSequencerPattern (hits);
    p.setSequencerPlaying (true);

    p.metronomeOn = true;
    const auto preview = noise (1, (int)(5.0 * kRate), 0.05f, 99);
    p.playPreviewBuffer (preview, true);

    p.drumLaneMode = true;
    loopForever (p);
    p.setPlaybackState (true);

    juce::AudioBuffer<float> out (2, kBlock);
    juce::MidiBuffer midi;
    render (p, out, midi, 2.0);
    int busy = 0;
    for (auto& lane : p.sequencerLanes)
        for (auto& v : lane.voicePos)
            busy += v.load() >= 0 ? 1 : 0;
    if (busy != 9 * 32)
        state.SkipWithError ("not every voice is busy");

    BlockTimer timer (state);
    for (auto _ : state)
    {
        p.processBlock (out, midi);
        benchmark::DoNotOptimize (out.getReadPointer (0));
        if (p.previewPosition.load (std::memory_order_relaxed) < 0)
            p.previewPosition = 0; // keep the preview sounding
    }
}

//==============================================================================
// The floor: the same buffers simply added into one output. Each stream
// (stem or lane) is a 10 s stereo buffer read block by block; each voice reads
// its lane's 3 s one-shot at its own offset; clicks and the preview are mono.
void plainSum (benchmark::State& state, int streams, int voiceLanes, int voicesPerLane, int monoSources)
{
    std::vector<juce::AudioBuffer<float>> streamData, oneShots, mono;
    for (int i = 0; i < streams; ++i)
        streamData.push_back (noise (2, (int)(10.0 * kRate), 0.01f, 500 + i));
    for (int i = 0; i < voiceLanes; ++i)
        oneShots.push_back (noise (2, (int)kRate, 0.01f, 600 + i));
    for (int i = 0; i < monoSources; ++i)
        mono.push_back (noise (1, (int)(5.0 * kRate), 0.01f, 700 + i));

    juce::AudioBuffer<float> out (2, kBlock);
    int pos = 0;
    auto add = [&out] (const juce::AudioBuffer<float>& s, int at)
    {
        juce::FloatVectorOperations::add (out.getWritePointer (0), s.getReadPointer (0, at), kBlock);
        juce::FloatVectorOperations::add (out.getWritePointer (1), s.getReadPointer (s.getNumChannels() - 1, at), kBlock);
    };
    BlockTimer timer (state);
    for (auto _ : state)
    {
        out.clear();
        for (auto& s : streamData)
            add (s, pos % (s.getNumSamples() - kBlock));
        for (auto& s : oneShots)
            for (int v = 0; v < voicesPerLane; ++v)
                add (s, (pos + v * 1378) % (s.getNumSamples() - kBlock));
        for (auto& s : mono)
            add (s, pos % (s.getNumSamples() - kBlock));
        pos += kBlock;
        benchmark::DoNotOptimize (out.getReadPointer (0));
    }
}

// Four stems.
void PlainSumStems (benchmark::State& state)
{
    plainSum (state, 4, 0, 0, 0);
}
// Stem 0 and nine lanes, 9 x 32 voices, two clicks and the preview.
void PlainSumFullLoad (benchmark::State& state)
{
    plainSum (state, 10, 9, 32, 3);
}
} // namespace

BENCHMARK (StemsPlaying)->Unit (benchmark::kMicrosecond);
BENCHMARK (PlainSumStems)->Unit (benchmark::kMicrosecond);
BENCHMARK (FullLoad)->Unit (benchmark::kMicrosecond);
BENCHMARK (PlainSumFullLoad)->Unit (benchmark::kMicrosecond);

int main (int argc, char** argv)
{
    juce::ScopedJuceInitialiser_GUI juce;
    benchmark::Initialize (&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
