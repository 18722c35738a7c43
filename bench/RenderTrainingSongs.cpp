// Renders training songs into WAV files, each with a JSON file of its ground
// truth, so that they can be listened to and inspected; prints the CPU time
// each song took.
//
//   render_training_songs --groups 0,1 --mode mix --seed 7 --count 5 --seconds 20 --out DIR
//
// Options: --groups (default 0,1,2), --mode drums|mix, --seed (the first
// song's; the others count up), --count, --seconds, --out (no files without
// it), --threads (default 3), --kit NAME (one catalogue kit), --dry (no
// recording chain), --check (renders each song's kick alone once more and
// measures where each kick starts in that audio against its label), --list
// (prints the kit catalogue and the melodic sounds, and renders nothing).

#include "drums/DrumInstruments.h"
#include "service/TrainingSong.h"

#include <juce_audio_formats/juce_audio_formats.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <cmath>
#include <cstdio>
#include <ctime>
#include <iostream>
#include <mutex>
#include <thread>

namespace
{
using namespace tamril::test;

// Adds up the whole seconds and the nanoseconds of the calling thread's own CPU clock: 2 s and
// 500000000 ns give 2.5. Only differences between two calls on the same thread mean anything, and
// other workers running meanwhile do not inflate them.
double threadCpuSeconds()
{
    timespec ts{};
    clock_gettime (CLOCK_THREAD_CPUTIME_ID, &ts);
    return ts.tv_sec + ts.tv_nsec * 1.0e-9;
}

juce::String className (int c)
{
    // The cast needs the drum class numbers and AnalysisInstrument to run in the same order, and c
    // to be a class index below kNumDrumClasses.
    return tamril::drums::kAnalysisKeyStems[(tamril::drums::AnalysisInstrument)c];
}

juce::var times (const std::vector<double>& t)
{
    juce::Array<juce::var> a;
    // Rounds to whole microseconds to keep the JSON short: 1.23456789 is written as 1.234568.
    for (const double x : t)
        a.add (std::round (x * 1.0e6) / 1.0e6);
    return a;
}

// Goes through the kits once, printing each and counting it into its group, then prints totals for
// the kits, the melodic sounds and the packages. Group numbers index the arrays directly, so they
// must lie in 0 to kNumKitGroups - 1.
void listCatalogue()
{
    auto& library = SoundFontLibrary::shared();
    const auto& kits = kitCatalogue (library);
    std::array<int, kNumKitGroups> perGroup{}, electronic{};
    for (const auto& k : kits)
    {
        ++perGroup[(size_t)k.group];
        electronic[(size_t)k.group] += k.electronic ? 1 : 0;
        std::cout << "group " << k.group << (k.electronic ? " electronic " : " acoustic   ") << k.kit.name << "  [" << k.package << "]\n";
        // Only the kit's first source is described, so a kit needs at least one. A source with a
        // file map names its sounds by file; one without is looked up in its sound font.
        const auto& src = k.kit.sources[0];
        const SoundFont* font = src.files.empty() ? library.get (src.font) : nullptr;
        auto describe = [&] (int key)
        {
            juce::String text (key);
            // With neither a font nor a file for the key, the text stays the bare key number.
            if (font != nullptr)
                text << " " << font->soundNames (src.bank, src.program, key, 100).joinIntoString (" + ");
            else if (src.files.count (key) != 0)
                for (const auto& f : src.files.at (key))
                    text << " " << juce::File (f).getFileNameWithoutExtension();
            return text;
        };
        // Runs one step past the last class: that extra turn prints the kit's other percussion,
        // which has no class index of its own.
        for (int c = 0; c <= kNumDrumClasses; ++c)
        {
            const auto& keys = c < kNumDrumClasses ? k.kit.pieces[(size_t)c].keys : k.kit.others.keys;
            juce::StringArray parts;
            for (const int key : keys)
                parts.add (describe (key));
            std::cout << "    " << (c < kNumDrumClasses ? className (c) : juce::String ("other")).paddedRight (' ', 9) << ": "
                      << (parts.isEmpty() ? juce::String ("-") : parts.joinIntoString (" | ")) << "\n";
        }
    }
    for (int g = 0; g < kNumKitGroups; ++g)
        std::cout << "group " << g << ": " << perGroup[(size_t)g] << " kits, " << electronic[(size_t)g] << " electronic\n";
    std::array<std::array<int, 5>, kNumKitGroups> parts{};
    // The part's number picks the column, and the print below reads columns 0 to 4 as bass, keys,
    // pad, guitar and lead. A new or reordered part needs both the array size and that print
    // changed.
    for (const auto& m : melodicCatalogue (library))
        ++parts[(size_t)m.group][(size_t)m.part];
    for (int g = 0; g < kNumKitGroups; ++g)
        std::cout << "group " << g << " melodic sounds: bass " << parts[(size_t)g][0] << ", keys " << parts[(size_t)g][1] << ", pad "
                  << parts[(size_t)g][2] << ", guitar " << parts[(size_t)g][3] << ", lead " << parts[(size_t)g][4] << "\n";
    for (const auto& p : soundPackages())
        std::cout << (isInstalled (p) ? "installed     " : "not installed ") << p.name << " (group " << p.group << ")"
                  << (p.plays ? "" : ", holds nothing a song can use") << "\n";
}

// Hits of one class that start within 2 ms of their labels.
struct StartCheck
{
    int measured = 0, within2ms = 0;
    // In seconds and with its sign, so that the report can tell which way the largest deviation
    // went.
    double worst = 0.0;
};

// Sums up the start errors of a song rendered with one class only. Errors of 0.001, -0.004 and
// 0.003 s give measured 3, within2ms 1 and worst -0.004. With no errors all fields stay zero,
// which the callers read as nothing measured.
StartCheck checkStarts (const RenderedSong& alone, int drumClass)
{
    StartCheck c;
    for (const double e : startErrors (alone, drumClass))
    {
        ++c.measured;
        c.within2ms += std::abs (e) <= 0.002 ? 1 : 0;
        if (std::abs (e) > std::abs (c.worst))
            c.worst = e;
    }
    return c;
}

void writeSong (const juce::File& outDir, const SongSpec& spec, const RenderedSong& song)
{
    // The seed alone names both files, so another run with the same seed and directory replaces
    // them, whatever its other options were.
    const auto stem = juce::String::formatted ("song_%u", spec.seed);
    juce::WavAudioFormat wav;
    auto file = outDir.getChildFile (stem + ".wav");
    // A JUCE file output stream appends to an existing file, so the old one has to go first or the
    // new audio would land behind it.
    file.deleteFile();
    if (auto stream = file.createOutputStream())
    {
        std::unique_ptr<juce::AudioFormatWriter> writer (wav.createWriterFor (stream.get(), song.sampleRate, 2, 24, {}, 0));
        if (writer != nullptr)
        {
            // Once created, the writer owns the stream, so the unique_ptr must let go or it would
            // be deleted twice. If no writer came back, the unique_ptr still frees it. The writer
            // completes the WAV header when it is destroyed at the end of this scope.
            stream.release();
            writer->writeFromAudioSampleBuffer (song.audio, 0, song.audio.getNumSamples());
        }
    }
    // The object is reference counted: the juce::var made around it in the last statement takes it
    // over and frees it.
    auto* o = new juce::DynamicObject();
    // Widened to 64 bits because a seed above 2147483647 would not fit a signed int.
    o->setProperty ("seed", (juce::int64)spec.seed);
    o->setProperty ("kit", song.kit);
    o->setProperty ("group", song.group);
    o->setProperty ("electronic", song.electronic);
    o->setProperty ("mode", song.fullMix ? "FULL_MIX" : "DRUMS_ONLY");
    o->setProperty ("bpm", song.bpm);
    o->setProperty ("sample_rate", song.sampleRate);
    o->setProperty ("seconds", song.audio.getNumSamples() / song.sampleRate);
    o->setProperty ("description", song.description);
    o->setProperty ("beats", times (song.beats));
    o->setProperty ("downbeats", times (song.downbeats));
    auto* hits = new juce::DynamicObject();
    auto* ghosts = new juce::DynamicObject();
    for (int c = 0; c < kNumDrumClasses; ++c)
    {
        // Each class gets an entry even when it has no hits, so a reader finds the same keys in
        // each song's file.
        hits->setProperty (className (c), times (song.hits[(size_t)c]));
        ghosts->setProperty (className (c), times (song.ghosts[(size_t)c]));
    }
    o->setProperty ("hits", juce::var (hits));
    o->setProperty ("ghosts", juce::var (ghosts));
    outDir.getChildFile (stem + ".json").replaceWithText (juce::JSON::toString (juce::var (o)));
}
} // namespace

// Parses the options into a base spec, loads the catalogue, lets a pool of threads render the
// songs and prints the timing and check totals. Returns 0 on success, 1 if a song failed or its
// labels differed, and 2 for an unknown option.
int main (int argc, char** argv)
{
    SongSpec base;
    int count = 1, threads = 3;
    juce::File outDir;
    bool check = false;
    for (int i = 1; i < argc; ++i)
    {
        const juce::String arg (argv[i]);
        // Read ahead for whichever option needs it; the branches that use it step i once more so
        // that it is not taken for an option itself. After the last argument it is empty.
        const juce::String value = i + 1 < argc ? juce::String (argv[i + 1]) : juce::String();
        // Acts at once, so options after it are not even parsed.
        if (arg == "--list")
        {
            listCatalogue();
            return 0;
        }
        if (arg == "--check")
            check = true;
        else if (arg == "--dry")
            base.production = false;
        else if (arg == "--groups")
        {
            base.groups.clear();
            for (const auto& g : juce::StringArray::fromTokens (value, ",", ""))
                base.groups.push_back (g.getIntValue());
            ++i;
        }
        else if (arg == "--mode")
        {
            // Any value other than mix selects drums only.
            base.fullMix = value == "mix";
            ++i;
        }
        else if (arg == "--seed")
        {
            // Parsed as 64 bits so that seeds in the upper half of the unsigned range survive.
            base.seed = (unsigned int)value.getLargeIntValue();
            ++i;
        }
        else if (arg == "--count")
        {
            // At least one song, because the summary divides by count and reads the last element
            // of the sorted times.
            count = std::max (1, value.getIntValue());
            ++i;
        }
        else if (arg == "--seconds")
        {
            base.seconds = std::max (1.0, value.getDoubleValue());
            ++i;
        }
        else if (arg == "--threads")
        {
            threads = std::max (1, value.getIntValue());
            ++i;
        }
        else if (arg == "--kit")
        {
            base.kit = value;
            ++i;
        }
        else if (arg == "--out")
        {
            outDir = juce::File::getCurrentWorkingDirectory().getChildFile (value);
            ++i;
        }
        else
        {
            std::cerr << "unknown option " << arg << "\n";
            return 2;
        }
    }
    if (outDir != juce::File())
        outDir.createDirectory();

    // Load the catalogue first, so that the times below are the songs' own.
    const auto loadStart = juce::Time::getMillisecondCounterHiRes();
    const auto kits = kitCatalogue();
    std::cout << kits.size() << " kits in the catalogue (" << (juce::Time::getMillisecondCounterHiRes() - loadStart) / 1000.0 << " s)\n";

    // The next song to hand out. Each worker takes a number by incrementing it, so no song is
    // rendered twice, and a worker stops at the first number that is not below count.
    std::atomic<int> next{0};
    std::mutex printLock;
    // One slot per song, sized beforehand: workers write different elements, so this needs no
    // lock. The totals below are shared and are touched only under printLock.
    std::vector<double> cpu ((size_t)count, 0.0);
    std::atomic<int> failures{0};
    std::array<StartCheck, kNumDrumClasses> totals;
    const auto wallStart = juce::Time::getMillisecondCounterHiRes();
    auto worker = [&]
    {
        for (int i = next++; i < count; i = next++)
        {
            auto spec = base;
            // Depends on the song's index and not on the thread that takes it, so the thread count
            // does not change which seeds are rendered. With --seed 7 and --count 3 they are 7, 8
            // and 9.
            spec.seed = base.seed + (unsigned int)i;
            RenderedSong song;
            juce::String error;
            const double c0 = threadCpuSeconds();
            const bool ok = renderSong (spec, song, &error);
            // Taken before the check renders and the file writing, so that neither counts towards
            // the song's time.
            cpu[(size_t)i] = threadCpuSeconds() - c0;
            // Each class alone: the same hits, now measurable one by one.
            std::array<StartCheck, kNumDrumClasses> checks;
            juce::StringArray differing;
            for (int c = 0; ok && check && c < kNumDrumClasses; ++c)
            {
                // A class the song does not play keeps measured at 0 and is left out of the
                // report.
                if (song.hits[(size_t)c].empty())
                    continue;
                auto one = spec;
                one.classes.fill (false);
                one.classes[(size_t)c] = true;
                // Other percussion is not one of the classes, so it has to be switched off
                // separately or it would sound along with the class being measured.
                one.otherPercussion = false;
                RenderedSong alone;
                if (!renderSong (one, alone, &error))
                    continue;
                checks[(size_t)c] = checkStarts (alone, c);
                // Compares the times exactly: muting the other classes must not move a single hit,
                // otherwise the errors measured here would say nothing about the full song.
                if (alone.hits[(size_t)c] != song.hits[(size_t)c])
                    differing.add (className (c));
            }
            if (ok && outDir != juce::File())
                writeSong (outDir, spec, song);

            // Held to the end of this turn, also through the continue below. It keeps a song's
            // lines together and guards the totals; the rendering above runs without it.
            const std::lock_guard<std::mutex> guard (printLock);
            if (!ok)
            {
                ++failures;
                std::cout << "seed " << spec.seed << ": " << error << "\n";
                continue;
            }
            std::cout << "seed " << spec.seed << juce::String::formatted (": %.3f s CPU; ", cpu[(size_t)i]) << song.description << "\n";
            if (check)
            {
                juce::StringArray parts;
                for (int c = 0; c < kNumDrumClasses; ++c)
                {
                    const auto& kc = checks[(size_t)c];
                    if (kc.measured == 0)
                        continue;
                    // The worst error is added only when some hit missed the limit: 38 of 40 with
                    // a worst of 0.00275 s reads 38/40 (worst +2.75 ms).
                    parts.add (className (c) + juce::String::formatted (" %d/%d", kc.within2ms, kc.measured) + (kc.within2ms < kc.measured ? juce::String::formatted (" (worst %+.2f ms)", 1000.0 * kc.worst) : juce::String()));
                    auto& t = totals[(size_t)c];
                    t.measured += kc.measured;
                    t.within2ms += kc.within2ms;
                    if (std::abs (kc.worst) > std::abs (t.worst))
                        t.worst = kc.worst;
                }
                std::cout << "    starts within 2 ms of their labels: " << parts.joinIntoString (", ")
                          << (differing.isEmpty() ? juce::String() : "; LABELS DIFFER for " + differing.joinIntoString (", ")) << "\n";
                // Differing labels make the run fail, while hits that start too far from their
                // labels are only reported.
                if (!differing.isEmpty())
                    ++failures;
            }
        }
    };
    std::vector<std::thread> pool;
    // More threads than songs would find nothing to do.
    for (int t = 0; t < std::min (threads, count); ++t)
        pool.emplace_back (worker);
    for (auto& t : pool)
        t.join();
    const double wall = (juce::Time::getMillisecondCounterHiRes() - wallStart) / 1000.0;
    auto sorted = cpu;
    // Sorted for the median and the maximum. With an even count the median is the upper of the two
    // middle values: of four songs, the third.
    std::sort (sorted.begin(), sorted.end());
    double sum = 0.0;
    for (const double c : cpu)
        sum += c;
    std::cout << juce::String::formatted ("%d songs of %.0f s on %d threads: %.2f s wall; CPU per song mean %.3f s, median %.3f s, max %.3f s",
                                          count, base.seconds, std::min (threads, count), wall, sum / count, sorted[sorted.size() / 2], sorted.back())
              << "\n";
    if (check)
        for (int c = 0; c < kNumDrumClasses; ++c)
            if (totals[(size_t)c].measured > 0)
                std::cout << juce::String::formatted ("  %-9s %5d of %5d clear hits start within 2 ms of their labels (worst %+.2f ms)\n",
                                                      className (c).toRawUTF8(), totals[(size_t)c].within2ms, totals[(size_t)c].measured,
                                                      1000.0 * totals[(size_t)c].worst);
    return failures > 0 ? 1 : 0;
}
