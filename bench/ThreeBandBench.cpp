// The three-band analysis of a 10-minute stereo 44.1 kHz song: from samples
// already in memory (the filters and peaks alone), and from a file on disk
// (opening, decoding and analysing, as the editor's worker does).

#include "editor/ThreeBandAnalyser.h"
#include "platform/AudioFormats.h"

#include <juce_audio_formats/juce_audio_formats.h>

#include <benchmark/benchmark.h>

#include <cmath>
#include <map>

namespace
{
constexpr double kSampleRate = 44100.0;
// At 44.1 kHz, 600 s is 26,460,000 samples per channel, so the stereo float buffer below takes
// about 212 MB and stays allocated until the process ends.
constexpr int kSeconds = 600;

// Drum-like bursts, a bass line, a pad and noise: every band busy.
const juce::AudioBuffer<float>& song()
{
    // Built by the first call and shared by every later one. The benchmarks reach it before their
    // timed loops, so the synthesis is not measured.
    static const juce::AudioBuffer<float> buffer = []
    {
        const int n = (int)(kSeconds * kSampleRate);
        juce::AudioBuffer<float> b (2, n);
        // A fixed seed gives the same noise on each run, so timings from different runs are for
        // the same samples.
        juce::Random random (600);
        const double twoPi = juce::MathConstants<double>::twoPi;
        for (int i = 0; i < n; ++i)
        {
            const double t = i / kSampleRate;
            // Seconds since the last beat, at two beats a second: t = 1.3 gives 0.3. Envelope and
            // 60 Hz phase restart together, and by the next beat the burst has decayed to exp(-9),
            // about 0.0001.
            const double inBeat = std::fmod (t, 0.5);
            const double noise = random.nextDouble() * 2.0 - 1.0;
            // The four weights add up to 1.0, so v stays within full scale and the 16-bit files
            // are not clipped. The right channel reaches at most 0.9 + 0.05 = 0.95.
            const double v = 0.6 * std::exp (-inBeat * 18.0) * std::sin (twoPi * 60.0 * inBeat) + 0.2 * std::sin (twoPi * 55.0 * t) + 0.1 * std::sin (twoPi * 880.0 * t) + 0.1 * noise;
            b.setSample (0, i, (float)v);
            b.setSample (1, i, (float)(0.9 * v + 0.05 * noise));
        }
        return b;
    }();
    return buffer;
}

// The song written once per run, as 16-bit WAV or FLAC, in the temp folder.
const juce::File& songFile (const juce::String& extension)
{
    static std::map<juce::String, juce::File> files;
    // A new extension gets an empty File here, which the test below takes as "not written yet".
    // The returned reference stays valid when another extension is added, because std::map does
    // not move its entries.
    auto& file = files[extension];
    if (file == juce::File())
    {
        file = juce::File::getSpecialLocation (juce::File::tempDirectory).getChildFile ("tamril_threeband_bench." + extension);
        // FileOutputStream continues at the end of an existing file, so a leftover of the same
        // name has to go first.
        file.deleteFile();
        std::unique_ptr<juce::AudioFormat> format;
        if (extension == "flac")
            format = std::make_unique<juce::FlacAudioFormat>();
        else
            format = std::make_unique<juce::WavAudioFormat>();
        auto stream = std::make_unique<juce::FileOutputStream> (file);
        // The writer owns the stream only when it was created, hence the release() below; on
        // failure the unique_ptr still frees it. The writer's destruction at the end of the block
        // completes and closes the file before anyone reads it.
        std::unique_ptr<juce::AudioFormatWriter> writer (format->createWriterFor (stream.get(), kSampleRate, 2, 16, {}, 0));
        if (writer != nullptr)
        {
            stream.release();
            writer->writeFromAudioSampleBuffer (song(), 0, song().getNumSamples());
        }
    }
    return file;
}

// Feeds the song from memory in the block size used for files, so the gap to the decoding variants
// is the cost of the file.
void BM_ThreeBandWithoutDecode (benchmark::State& state)
{
    const auto& b = song();
    for (auto _ : state)
    {
        // A new analyser for each iteration, as finish() ends an analysis; construction and
        // reservation are therefore part of the time.
        ThreeBandAnalyser analyser (kSampleRate);
        analyser.reserveFor (b.getNumSamples());
        for (int pos = 0; pos < b.getNumSamples(); pos += ThreeBandAnalyser::readBlockSamples)
        {
            // The last block is shorter: with 16384-sample blocks the song takes 1614 full ones
            // and a rest of 16,224.
            const int n = std::min (ThreeBandAnalyser::readBlockSamples, b.getNumSamples() - pos);
            analyser.process (b.getReadPointer (0, pos), b.getReadPointer (1, pos), n);
        }
        auto points = analyser.finish();
        benchmark::DoNotOptimize (points.data());
    }
    // An item is one stereo frame, so items per second divided by 44,100 is the speed relative to
    // real time.
    state.SetItemsProcessed (state.iterations() * song().getNumSamples());
}

// The file is written before the loop, so encoding is not timed; opening, decoding and analysing
// are repeated in each iteration.
void BM_ThreeBandWithDecode (benchmark::State& state, const char* extension)
{
    const auto& file = songFile (extension);
    for (auto _ : state)
    {
        auto analysis = ThreeBandAnalyser::analyseFile (file);
        if (analysis.status != ThreeBandAnalyser::Status::done)
        {
            // SkipWithError only marks the run as failed and does not leave the loop, so the break
            // is needed.
            state.SkipWithError ("the song could not be analysed");
            break;
        }
        benchmark::DoNotOptimize (analysis.points.data());
    }
    state.SetItemsProcessed (state.iterations() * song().getNumSamples());
}
// Decoding alone, in the worker's 16384-sample blocks, for comparison.
void BM_DecodeOnly (benchmark::State& state, const char* extension)
{
    const auto& file = songFile (extension);
    juce::AudioFormatManager formats;
    tamril::platform::registerAudioFormats (formats);
    for (auto _ : state)
    {
        // Opened inside the loop, so that opening counts here as it does in BM_ThreeBandWithDecode
        // and the two can be compared.
        std::unique_ptr<juce::AudioFormatReader> reader (formats.createReaderFor (file));
        if (reader == nullptr)
        {
            state.SkipWithError ("the song could not be opened");
            break;
        }
        juce::AudioBuffer<float> buffer (2, ThreeBandAnalyser::readBlockSamples);
        for (juce::int64 pos = 0; pos < reader->lengthInSamples; pos += ThreeBandAnalyser::readBlockSamples)
        {
            // The minimum is taken in 64 bits because the reader's length is 64-bit; the result is
            // at most one block, so the cast to int loses nothing.
            const int n = (int)std::min<juce::int64> (ThreeBandAnalyser::readBlockSamples, reader->lengthInSamples - pos);
            reader->read (buffer.getArrayOfWritePointers(), 2, pos, n);
        }
        benchmark::DoNotOptimize (buffer.getReadPointer (0));
    }
    state.SetItemsProcessed (state.iterations() * song().getNumSamples());
}
} // namespace

// Wall-clock time decides the iteration count and the rates, so waiting for the disk counts too.
BENCHMARK (BM_ThreeBandWithoutDecode)->Unit (benchmark::kMillisecond)->UseRealTime();
BENCHMARK_CAPTURE (BM_ThreeBandWithDecode, wav16, "wav")->Unit (benchmark::kMillisecond)->UseRealTime();
BENCHMARK_CAPTURE (BM_ThreeBandWithDecode, flac16, "flac")->Unit (benchmark::kMillisecond)->UseRealTime();
BENCHMARK_CAPTURE (BM_DecodeOnly, wav16, "wav")->Unit (benchmark::kMillisecond)->UseRealTime();
BENCHMARK_CAPTURE (BM_DecodeOnly, flac16, "flac")->Unit (benchmark::kMillisecond)->UseRealTime();

// Written out instead of BENCHMARK_MAIN so that the song files can be removed after the last
// benchmark. The names must match those in songFile; a file that a filtered run never wrote is
// simply not there to delete.
int main (int argc, char** argv)
{
    benchmark::Initialize (&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    for (auto* ext : {"wav", "flac"})
        juce::File::getSpecialLocation (juce::File::tempDirectory).getChildFile (juce::String ("tamril_threeband_bench.") + ext).deleteFile();
    return 0;
}
