// A library scan of 1000 projects (700 full mixes, 300 drum loops), each with
// an analysis file of realistic shape (hit lists and envelopes), its uploaded
// audio, a waveform thumbnail and a cover marker:
//   Cold:       no index and no previous rows: every analysis file is
//               parsed, every audio file opened, every thumbnail decoded.
//   FirstScan:  as cold, and no thumbnail or cover marker yet: each is made.
//   Warm:       the index is valid and the previous rows are handed in, as on
//               every later start and rescan.

#include "library/LibraryScanner.h"
#include "library/WaveformGenerator.h"

#include <juce_audio_formats/juce_audio_formats.h>

#include <benchmark/benchmark.h>

namespace
{
// Projects 0 to 699 go under Full_Mixes and 700 to 999 under Isolated_Drums. The row checks in the
// cold and warm runs compare against these same constants.
constexpr int kFullMixes = 700, kDrumLoops = 300;

juce::var numbers (int count, double step)
{
    juce::Array<juce::var> a;
    for (int i = 0; i < count; ++i)
        a.add (i * step);
    return a;
}

// The tempo depends on the index and repeats every 60 projects: project 0 gets 90.37, project 59
// gets 149.37 and project 60 gets 90.37 again. Nine instruments with 120 peaks and 400 onset
// values each make 4680 numbers to parse per file.
juce::String analysisText (int i)
{
    auto* o = new juce::DynamicObject();
    o->setProperty ("bpm", 90.0 + (i % 60) + 0.37);
    o->setProperty ("key", "A minor");
    for (auto* name : {"kick", "snare", "hihats", "toms", "openhats", "ride", "claps", "crash", "shaker"})
    {
        o->setProperty (juce::String (name) + "_peaks", numbers (120, 0.5));
        o->setProperty (juce::String (name) + "_onset", numbers (400, 0.001));
    }
    // The var takes a counted reference to the object, so the raw pointer needs no delete.
    return juce::JSON::toString (juce::var (o), true);
}

bool writeWav (const juce::File& file, const juce::AudioBuffer<float>& buffer)
{
    file.deleteFile();
    auto stream = std::make_unique<juce::FileOutputStream> (file);
    std::unique_ptr<juce::AudioFormatWriter> writer (juce::WavAudioFormat().createWriterFor (stream.get(), 8000.0, 1, 16, {}, 0));
    if (writer == nullptr)
        return false;
    // The writer owns the stream from here on, so the unique_ptr has to let go or the stream would
    // be deleted twice. When no writer was made, the early return leaves it with the unique_ptr,
    // which frees it.
    stream.release();
    return writer->writeFromAudioSampleBuffer (buffer, 0, buffer.getNumSamples());
}

// Built once per run in the temporary folder.
const juce::File& library()
{
    // The static initialiser runs on the first call and later calls only return the path. Each
    // benchmark therefore calls library() before its loop, which keeps the building out of the
    // measured time.
    static const juce::File root = []
    {
        const auto r = juce::File::getSpecialLocation (juce::File::tempDirectory).getChildFile ("tamril_library_bench/TAMRIL_Library");
        // Clears what an interrupted run may have left, so the row counts start from an empty
        // folder.
        r.deleteRecursively();
        juce::AudioBuffer<float> audio (1, 4000);
        // A decaying tone of half a second at 8 kHz, falling from a peak level of 0.5 to about
        // 0.07 at the last sample.
        for (int s = 0; s < audio.getNumSamples(); ++s)
            audio.setSample (0, s, 0.5f * std::sin (0.05f * (float)s) * std::exp (-0.0005f * (float)s));
        juce::MemoryBlock thumbnail;
        for (int i = 0; i < kFullMixes + kDrumLoops; ++i)
        {
            const auto song = "Song " + juce::String (i);
            const auto project = r.getChildFile (i < kFullMixes ? "Full_Mixes" : "Isolated_Drums").getChildFile (song).getChildFile ("Whole_Song");
            project.createDirectory();
            project.getChildFile ("analysis_data.json").replaceWithText (analysisText (i));
            writeWav (project.getChildFile (song + ".wav"), audio);
            // Every project holds the same audio, so one picture is rendered for the first and its
            // bytes are copied to the rest, which saves 999 renderings.
            if (thumbnail.isEmpty())
            {
                WaveformGenerator::generateWaveformPng (project);
                project.getChildFile ("waveform.png").loadFileAsData (thumbnail);
            }
            project.getChildFile ("waveform.png").replaceWithData (thumbnail.getData(), thumbnail.getSize());
            project.getChildFile ("no_cover.flag").create();
        }
        return r;
    }();
    return root;
}

// Lists only the direct subfolders of each category. The callback gets the Whole_Song folder
// inside a song, so deleting files there leaves the listed song folders alone.
void forEachProject (const std::function<void (const juce::File&)>& fn)
{
    for (auto* category : {"Full_Mixes", "Isolated_Drums"})
        for (const auto& song : juce::RangedDirectoryIterator (library().getChildFile (category), false, "*", juce::File::findDirectories))
            fn (song.getFile().getChildFile ("Whole_Song"));
}

// A null pointer means no previous rows, and two empty lists are passed. Otherwise both lists are
// copied on each call, and the warm run's time includes that copy.
std::optional<LibraryScanRows> scan (const LibraryScanRows* cached)
{
    return runLibraryScan (library(), false, cached ? cached->fullMixes : std::vector<LibraryEntry>(),
                           cached ? cached->isolatedDrums : std::vector<LibraryEntry>(), []
                           { return true; });
}

void BM_LibraryScanCold (benchmark::State& state)
{
    library();
    for (auto _ : state)
    {
        state.PauseTiming();
        // The index is removed before each pass, outside the timing, so that a pass cannot profit
        // from the one before it.
        library().getChildFile ("library_index.json").deleteFile();
        state.ResumeTiming();
        auto rows = scan (nullptr);
        benchmark::DoNotOptimize (rows);
        if (!rows || rows->fullMixes.size() + rows->isolatedDrums.size() != kFullMixes + kDrumLoops)
            state.SkipWithError ("wrong row count");
    }
}

void BM_LibraryScanFirstScan (benchmark::State& state)
{
    library();
    for (auto _ : state)
    {
        state.PauseTiming();
        library().getChildFile ("library_index.json").deleteFile();
        // Both files have to go again before every pass, because the scan of the previous pass
        // makes them anew.
        forEachProject ([] (const juce::File& p)
                        {
            p.getChildFile ("waveform.png").deleteFile();
            p.getChildFile ("no_cover.flag").deleteFile(); });
        state.ResumeTiming();
        auto rows = scan (nullptr);
        benchmark::DoNotOptimize (rows);
    }
}

void BM_LibraryScanWarm (benchmark::State& state)
{
    library();
    // This untimed scan supplies the previous rows and brings the index up to date, whichever
    // benchmark ran before or if none did.
    const auto previous = scan (nullptr);
    for (auto _ : state)
    {
        auto rows = scan (&*previous);
        benchmark::DoNotOptimize (rows);
        if (!rows || rows->fullMixes.size() != (size_t)kFullMixes)
            state.SkipWithError ("wrong row count");
    }
}
} // namespace

// Fixed iteration counts keep the total run short: the library would otherwise choose its own
// count from the timed part alone, without regard to the untimed deletions.
BENCHMARK (BM_LibraryScanCold)->Unit (benchmark::kMillisecond)->Iterations (3);
BENCHMARK (BM_LibraryScanFirstScan)->Unit (benchmark::kMillisecond)->Iterations (2);
BENCHMARK (BM_LibraryScanWarm)->Unit (benchmark::kMillisecond)->Iterations (10);

int main (int argc, char** argv)
{
    juce::ScopedJuceInitialiser_GUI juce;
    benchmark::Initialize (&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    // Removes the parent folder, and with it the whole generated library, once no benchmark needs
    // it.
    juce::File::getSpecialLocation (juce::File::tempDirectory).getChildFile ("tamril_library_bench").deleteRecursively();
    return 0;
}
