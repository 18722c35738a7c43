// Importing a 4-minute stereo 44.1 kHz song, from the call to the loaded
// state: VexlorAudioProcessor::loadAudioFile on a processor prepared like a
// 44.1 kHz device, in each format a user drops (WAV, FLAC, MP3, M4A, ADTS
// AAC). This is the time the window stands still while a file is imported.
//
// The song is written once in the temp folder ("tamril_import_bench", kept for
// later runs); MP3, M4A and AAC are encoded from it with the ffmpeg command
// (those cases are skipped when it is missing).
//
// A second set times the whole decode of each file by each reader that can
// read it, so the choice of MP3 decoder stays backed by a figure.

#include "app/AudioDecoding.h"
#include "app/PluginProcessor.h"
#include "platform/AudioFormats.h"

#include <juce_audio_formats/juce_audio_formats.h>

#include <benchmark/benchmark.h>

#include <cmath>
#include <map>

namespace
{
constexpr double kSampleRate = 44100.0;
constexpr int kSeconds = 240;

// Drum-like bursts, a bass line, a lead and noise, not quite the same on
// both sides.
juce::AudioBuffer<float> makeSong()
{
    const int n = (int)(kSeconds * kSampleRate);
    juce::AudioBuffer<float> b (2, n);
    juce::Random random (240);
    const double twoPi = juce::MathConstants<double>::twoPi;
    for (int i = 0; i < n; ++i)
    {
        const double t = i / kSampleRate;
        const double inBeat = std::fmod (t, 0.5);
        const double noise = random.nextDouble() * 2.0 - 1.0;
        const double v = 0.5 * std::exp (-inBeat * 18.0) * std::sin (twoPi * 60.0 * inBeat) + 0.2 * std::sin (twoPi * 55.0 * t) + 0.1 * std::sin (twoPi * 880.0 * t) + 0.05 * noise;
        b.setSample (0, i, (float)v);
        b.setSample (1, i, (float)(0.9 * v + 0.03 * noise));
    }
    return b;
}

juce::File benchFolder()
{
    return juce::File::getSpecialLocation (juce::File::tempDirectory).getChildFile ("tamril_import_bench");
}

bool writeWith (juce::AudioFormat& format, const juce::File& file, const juce::AudioBuffer<float>& song)
{
    file.deleteFile();
    auto stream = std::make_unique<juce::FileOutputStream> (file);
    if (stream->failedToOpen())
        return false;
    std::unique_ptr<juce::AudioFormatWriter> writer (format.createWriterFor (stream.get(), kSampleRate, 2, 16, {}, 0));
    if (writer == nullptr)
        return false;
    stream.release();
    return writer->writeFromAudioSampleBuffer (song, 0, song.getNumSamples());
}

bool encodeWithFfmpeg (const juce::File& wav, const juce::File& out, const juce::StringArray& codecArgs)
{
    out.deleteFile();
    juce::StringArray cmd{"ffmpeg", "-nostdin", "-y", "-loglevel", "error", "-i", wav.getFullPathName()};
    cmd.addArray (codecArgs);
    cmd.add (out.getFullPathName());
    juce::ChildProcess process;
    if (!process.start (cmd))
        return false;
    process.readAllProcessOutput();
    return process.getExitCode() == 0 && out.existsAsFile();
}

// The song in one format, written on first use; an empty File when it could
// not be made.
juce::File songFile (const juce::String& extension)
{
    static std::map<juce::String, juce::File> files;
    if (auto it = files.find (extension); it != files.end())
        return it->second;

    const auto folder = benchFolder();
    folder.createDirectory();
    const auto wav = folder.getChildFile ("song.wav");
    auto file = folder.getChildFile ("song." + extension);
    // Written by an earlier run: the song is always the same.
    if (file.existsAsFile() && file.getSize() > 100000)
        return files[extension] = file;

    static const auto song = makeSong();
    if (!wav.existsAsFile())
    {
        juce::WavAudioFormat format;
        writeWith (format, wav, song);
    }

    bool made = false;
    if (extension == "wav")
    {
        made = wav.existsAsFile();
    }
    else if (extension == "flac")
    {
        juce::FlacAudioFormat format;
        made = writeWith (format, file, song);
    }
    else if (extension == "mp3")
    {
        made = encodeWithFfmpeg (wav, file, {"-c:a", "libmp3lame", "-b:a", "192k"});
    }
    else if (extension == "m4a" || extension == "aac")
    {
        made = encodeWithFfmpeg (wav, file, {"-c:a", "aac", "-b:a", "192k"});
    }
    files[extension] = made ? file : juce::File();
    return files[extension];
}

void runImport (benchmark::State& state, const char* extension)
{
    const auto file = songFile (extension);
    if (!file.existsAsFile())
    {
        state.SkipWithError ("the song could not be written in this format");
        return;
    }

    VexlorAudioProcessor processor;
    processor.setRateAndBufferSizeDetails (kSampleRate, 512);
    processor.prepareToPlay (kSampleRate, 512);

    for (auto _ : state)
    {
        const bool loaded = processor.loadAudioFile (file.getFullPathName());
        benchmark::DoNotOptimize (loaded);
        if (!loaded || processor.memoryBuffers[0].getNumSamples() == 0)
        {
            state.SkipWithError ("the file did not load");
            break;
        }
        state.PauseTiming();
        processor.clearAllAudioSources();
        state.ResumeTiming();
    }
}

void ImportWav (benchmark::State& state)
{
    runImport (state, "wav");
}
void ImportFlac (benchmark::State& state)
{
    runImport (state, "flac");
}
void ImportMp3 (benchmark::State& state)
{
    runImport (state, "mp3");
}
void ImportM4a (benchmark::State& state)
{
    runImport (state, "m4a");
}
void ImportAac (benchmark::State& state)
{
    runImport (state, "aac");
}
BENCHMARK (ImportWav)->Unit (benchmark::kMillisecond)->UseRealTime();
BENCHMARK (ImportFlac)->Unit (benchmark::kMillisecond)->UseRealTime();
BENCHMARK (ImportMp3)->Unit (benchmark::kMillisecond)->UseRealTime();
BENCHMARK (ImportM4a)->Unit (benchmark::kMillisecond)->UseRealTime();
BENCHMARK (ImportAac)->Unit (benchmark::kMillisecond)->UseRealTime();

// The whole file decoded by one format's reader, with nothing else.
void runDecode (benchmark::State& state, const char* extension, bool programFormats)
{
    const auto file = songFile (extension);
    if (!file.existsAsFile())
    {
        state.SkipWithError ("the song could not be written in this format");
        return;
    }
    juce::AudioFormatManager formats;
    if (programFormats)
        tamril::platform::registerAudioFormats (formats);
    else
        formats.registerBasicFormats();

    // One destination for every run, touched once before timing: the
    // decoders are compared, not the first touch of 85 MB of fresh memory
    // (which costs as much again on a loaded machine).
    juce::AudioBuffer<float> decoded (2, (int)(kSeconds * kSampleRate) + 8192);
    decoded.clear();
    for (auto _ : state)
    {
        std::unique_ptr<juce::AudioFormatReader> reader (formats.createReaderFor (file));
        if (reader == nullptr)
        {
            state.SkipWithError ("no reader");
            break;
        }
        tamril::engine::readAndResampleBuffer (*reader, decoded, 0.0);
        benchmark::DoNotOptimize (decoded.getReadPointer (0));
        state.SetLabel (reader->getFormatName().toStdString());
    }
}

void DecodeMp3Juce (benchmark::State& state)
{
    runDecode (state, "mp3", false);
}
void DecodeMp3Program (benchmark::State& state)
{
    runDecode (state, "mp3", true);
}
BENCHMARK (DecodeMp3Juce)->Unit (benchmark::kMillisecond)->UseRealTime();
BENCHMARK (DecodeMp3Program)->Unit (benchmark::kMillisecond)->UseRealTime();
} // namespace

int main (int argc, char** argv)
{
    juce::ScopedJuceInitialiser_GUI juce;
    // A private HOME: the processor looks for its library's metronome clicks.
    const auto home = juce::File::getSpecialLocation (juce::File::tempDirectory).getNonexistentChildFile ("tamril_import_bench_home", {}, false);
    home.getChildFile (".config").createDirectory();
    ::setenv ("HOME", home.getFullPathName().toRawUTF8(), 1);
    ::unsetenv ("XDG_CONFIG_HOME");

    benchmark::Initialize (&argc, argv);
    if (benchmark::ReportUnrecognizedArguments (argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    home.deleteRecursively();
    return 0;
}
