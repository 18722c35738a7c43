// Trains the analysis service's drum network and writes its model file.
//
// It renders its own material: drum performances with exact ground truth on
// the kits of the chosen package groups, drums alone and under an
// accompaniment (tests/service's song renderer). Validation songs are played
// on kits of the same groups that training never plays; every choice the program makes (the epoch
// kept, each class's threshold) is made on them. Everything follows from the
// seed, so a run can be made again.
//
//     drum_model_train --out FILE [--groups 0,1,2] [--seed N] [--songs N]
//                      [--val-songs N] [--seconds S] [--epochs N] [--threads N]
//                      [--cache DIR] [--render-only]
//                      [--front N] [--width N] [--layers N] [--kernel N]
//                      [--batch N] [--crop S] [--lr X] [--pos-weight X]
//                      [--minutes N] [--report FILE]
//
// bench/train_drum_model.sh installs the sound fonts and runs it.

#include "TrainingSongs.h"

#include "dsp/ActivationPeaks.h"
#include "dsp/DrumFeatures.h"
#include "dsp/DrumModelFile.h"
#include "dsp/DrumNetModule.h"

#include <atomic>
#include <chrono>
#include <cstdio>
#include <random>
#include <sstream>
#include <thread>

using namespace tamril::service;

namespace
{
constexpr int kClasses = 9, kOutputs = DrumNetConfig::numOutputs;
constexpr double kTolerance = 0.03; // seconds, either side: a hit found that near a played one is right

struct Settings
{
    juce::File out;
    std::vector<int> groups{0, 1, 2};
    unsigned int seed = 1;
    int songs = 1200, valSongs = 40; // of each group
    double seconds = 24.0;
    int epochs = 40;
    int threads = (int)std::thread::hardware_concurrency(); // rendering songs
    int torchThreads = 0;                                   // training (0: as many as threads)
    DrumNetConfig net;
    int batch = 16;
    double cropSeconds = 6.0;
    double lr = 2e-3;
    double posWeight = 1.0;
    double minutes = 62.0; // training stops here whatever the epoch
    juce::File report;
    juce::File cache; // rendered songs kept here, one file each, and read back on later runs
    bool renderOnly = false;
};

struct Song
{
    int frames = 0;
    std::vector<float> features; // frames x bands
    std::vector<float> targets;  // kOutputs x frames
    std::array<std::vector<double>, kOutputs> truth;
    bool fullMix = false;
};

// Per output and frame: 1 on the frame of each event, 0.5 on its neighbours
// (an event between two frames belongs a little to both).
void setTargets (Song& s)
{
    s.targets.assign ((size_t)kOutputs * (size_t)s.frames, 0.0f);
    for (int o = 0; o < kOutputs; ++o)
    {
        float* t = s.targets.data() + (size_t)o * (size_t)s.frames;
        for (const double time : s.truth[(size_t)o])
        {
            const int k = (int)std::lround (time * DrumFeatures::frameRate);
            for (int d = -1; d <= 1; ++d)
                if (k + d >= 0 && k + d < s.frames)
                    t[k + d] = std::max (t[k + d], d == 0 ? 1.0f : 0.5f);
        }
    }
}

// A clip with no drum in it at all, so that the network learns to stay
// quiet where there is nothing to find: silence with a faint hiss, white or
// pink noise, held tones and chords that swell and fade, at any level.
void makeClipWithoutDrums (unsigned int seed, double seconds, tamril::test::TrainingSong& song)
{
    std::mt19937 rng (seed);
    auto uniform = [&rng] (double a, double b)
    { return std::uniform_real_distribution<double> (a, b) (rng); };
    song.sampleRate = 44100.0;
    song.mono.assign ((size_t)(seconds * song.sampleRate), 0.0f);
    const int kind = (int)(seed % 3);
    const auto level = (float)std::pow (10.0, uniform (-60.0, -3.0) / 20.0);
    std::normal_distribution<float> white (0.0f, 1.0f);
    if (kind == 0 || kind == 1)
    {
        float pink = 0.0f;
        for (auto& v : song.mono)
        {
            const float w = white (rng);
            pink = 0.98f * pink + 0.2f * w;
            v = level * 0.3f * (kind == 0 ? w : pink);
        }
        if (kind == 0 && uniform (0, 1) < 0.5)
            for (auto& v : song.mono)
                v *= 1.0e-3f; // next to silence
    }
    else
    {
        const int voices = 1 + (int)uniform (0, 4);
        for (int n = 0; n < voices; ++n)
        {
            const double hz = 55.0 * std::pow (2.0, uniform (0.0, 5.0));
            const double swell = uniform (0.5, seconds);
            for (size_t i = 0; i < song.mono.size(); ++i)
            {
                const double t = (double)i / song.sampleRate;
                const double env = std::min (1.0, t / swell) * std::min (1.0, (seconds - t) / swell);
                song.mono[i] += level / (float)voices * (float)(env * std::sin (2.0 * juce::MathConstants<double>::pi * hz * t));
            }
        }
    }
}

bool makeSong (const tamril::test::SongRequest& request, Song& out, juce::String& error)
{
    tamril::test::TrainingSong song;
    if (request.withoutDrums)
        makeClipWithoutDrums (request.seed, request.seconds, song);
    else if (!tamril::test::renderTrainingSong (request, song, &error))
        return false;
    out.features = DrumFeatures::compute (song.mono.data(), (juce::int64)song.mono.size(), song.sampleRate);
    out.frames = DrumFeatures::numFramesFor ((juce::int64)song.mono.size(), song.sampleRate);
    for (int c = 0; c < kClasses; ++c)
        out.truth[(size_t)c] = song.hits[(size_t)c];
    out.truth[9] = song.beats;
    out.truth[10] = song.downbeats;
    out.fullMix = request.fullMix;
    setTargets (out);
    return true;
}

// A song's features, targets and truth as one file of the cache (native
// byte order: the cache never leaves the machine that wrote it).
bool saveSong (const Song& song, const juce::File& file)
{
    const auto temp = file.getSiblingFile (file.getFileName() + ".part");
    {
        juce::FileOutputStream out (temp);
        if (!out.openedOk() || !out.setPosition (0) || !out.truncate().wasOk())
            return false;
        out.writeInt (song.frames);
        out.writeInt (DrumFeatures::numBands());
        out.writeBool (song.fullMix);
        out.write (song.features.data(), song.features.size() * sizeof (float));
        out.write (song.targets.data(), song.targets.size() * sizeof (float));
        for (const auto& t : song.truth)
        {
            out.writeInt ((int)t.size());
            out.write (t.data(), t.size() * sizeof (double));
        }
        out.flush();
        if (out.getStatus().failed())
            return false;
    }
    return temp.moveFileTo (file);
}

bool loadSong (const juce::File& file, Song& song)
{
    juce::FileInputStream in (file);
    if (!in.openedOk())
        return false;
    song.frames = in.readInt();
    if (in.readInt() != DrumFeatures::numBands() || song.frames <= 0 || song.frames > 100000)
        return false;
    song.fullMix = in.readBool();
    const auto bands = (size_t)DrumFeatures::numBands(), frames = (size_t)song.frames;
    song.features.resize (frames * bands);
    song.targets.resize ((size_t)kOutputs * frames);
    if (in.read (song.features.data(), (int)(song.features.size() * sizeof (float))) != (int)(song.features.size() * sizeof (float)) || in.read (song.targets.data(), (int)(song.targets.size() * sizeof (float))) != (int)(song.targets.size() * sizeof (float)))
        return false;
    for (auto& t : song.truth)
    {
        const int n = in.readInt();
        if (n < 0 || n > 100000)
            return false;
        t.resize ((size_t)n);
        if (in.read (t.data(), (int)(t.size() * sizeof (double))) != (int)(t.size() * sizeof (double)))
            return false;
    }
    return true;
}

// Songs of each chosen group in turn, `perGroup` of each: a song plays one
// group's kits, so a model trained on some groups can reuse the cache of
// another run on the same groups. A song's seed follows from the run's seed,
// its group and its index alone.
std::vector<Song> renderSongs (const Settings& s, int perGroup, bool validation)
{
    const int count = perGroup * (int)s.groups.size();
    std::vector<Song> songs ((size_t)count);
    std::atomic<int> next{0}, rendered{0};
    std::atomic<bool> failed{false};
    juce::String firstError;
    std::mutex errorLock;
    const auto start = std::chrono::steady_clock::now();
    std::vector<std::thread> pool;
    for (int t = 0; t < std::max (1, s.threads); ++t)
        pool.emplace_back ([&]
                           {
            for (int n; (n = next++) < count && ! failed;)
            {
                const int group = s.groups[(size_t) (n / perGroup)], i = n % perGroup;
                tamril::test::SongRequest r;
                r.seed = s.seed * 1000003u + (validation ? 500000u : 0u) + (unsigned int) group * 100000u + (unsigned int) i;
                r.groups = {group};
                r.fullMix = (i % 2) == 1;
                r.seconds = s.seconds;
                r.withoutDrums = i % 25 == 24;
                r.validation = validation;
                const auto file = s.cache.getChildFile (juce::String (validation ? "val" : "train") + "-" + juce::String (r.seed)
                                                        + "-" + juce::String (s.seconds, 1) + "s.song");
                auto& song = songs[(size_t) n];
                if (s.cache != juce::File() && file.existsAsFile() && loadSong (file, song))
                    continue;
                song = {};
                juce::String error;
                if (! makeSong (r, song, error))
                {
                    std::lock_guard<std::mutex> g (errorLock);
                    if (firstError.isEmpty())
                        firstError = error;
                    failed = true;
                    continue;
                }
                ++rendered;
                if (s.cache != juce::File() && ! saveSong (song, file))
                {
                    std::lock_guard<std::mutex> g (errorLock);
                    if (firstError.isEmpty())
                        firstError = "cannot write " + file.getFullPathName();
                    failed = true;
                }
            } });
    for (auto& t : pool)
        t.join();
    if (failed)
    {
        std::fprintf (stderr, "drum_model_train: %s\n", firstError.toRawUTF8());
        std::exit (1);
    }
    const double secs = std::chrono::duration<double> (std::chrono::steady_clock::now() - start).count();
    std::printf ("%d %s songs (%d rendered, the rest from the cache) in %.0f s\n", count, validation ? "validation" : "training",
                 rendered.load(), secs);
    std::fflush (stdout);
    return songs;
}

struct Counts
{
    int tp = 0, fp = 0, fn = 0;
    double f() const { return tp == 0 ? (fp + fn == 0 ? 1.0 : 0.0) : 2.0 * tp / (2.0 * tp + fp + fn); }
    double precision() const { return tp + fp == 0 ? 1.0 : (double)tp / (tp + fp); }
    double recall() const { return tp + fn == 0 ? 1.0 : (double)tp / (tp + fn); }
};

// Found events paired one to one with true ones within the tolerance.
int pairs (const std::vector<double>& found, const std::vector<double>& truth)
{
    int paired = 0;
    size_t j = 0;
    for (const double d : found)
    {
        while (j < truth.size() && truth[j] < d - kTolerance)
            ++j;
        if (j < truth.size() && truth[j] <= d + kTolerance)
        {
            ++paired;
            ++j;
        }
    }
    return paired;
}

struct Validation
{
    std::array<Counts, kOutputs> counts;
    std::array<float, kOutputs> thresholds{};
    double loss = 0;
    double score() const
    {
        double sum = 0;
        for (int c = 0; c < kClasses; ++c)
            sum += counts[(size_t)c].f();
        return sum / kClasses;
    }
};

// Per output the threshold with the best F over all validation songs (one
// grid for all, so the choice is cheap: peaks are picked once, low, and
// then counted at each threshold by their heights).
Validation validate (DrumNetModule& net, const std::vector<Song>& songs, double posWeight)
{
    net->eval();
    constexpr int kSteps = 37; // 0.05 .. 0.95
    auto thresholdAt = [] (int i)
    { return 0.05f + 0.025f * (float)i; };
    std::vector<std::array<std::array<Counts, kSteps>, kOutputs>> perSong (songs.size());
    std::vector<double> losses (songs.size());
    const int bands = DrumFeatures::numBands();
    for (size_t i = 0; i < songs.size(); ++i)
    {
        const auto& s = songs[i];
        torch::NoGradGuard noGrad;
        auto input = torch::from_blob (const_cast<float*> (s.features.data()), {1, s.frames, bands}, torch::kFloat32);
        auto logits = net->forward (input);
        auto target = torch::from_blob (const_cast<float*> (s.targets.data()), {1, kOutputs, s.frames}, torch::kFloat32);
        losses[i] = torch::binary_cross_entropy_with_logits (logits, target, {}, torch::full ({kOutputs, 1}, posWeight)).item<double>();
        auto p = torch::sigmoid (logits).contiguous();
        const float* a = p.data_ptr<float>();
        for (int o = 0; o < kOutputs; ++o)
        {
            const auto peaks = ActivationPeaks::pick (a + (size_t)o * (size_t)s.frames, s.frames, DrumFeatures::frameRate, thresholdAt (0));
            const auto& truth = s.truth[(size_t)o];
            for (int k = 0; k < kSteps; ++k)
            {
                std::vector<double> found;
                for (const auto& pk : peaks)
                    if (pk.height >= thresholdAt (k))
                        found.push_back (pk.time);
                auto& c = perSong[i][(size_t)o][(size_t)k];
                c.tp = pairs (found, truth);
                c.fp = (int)found.size() - c.tp;
                c.fn = (int)truth.size() - c.tp;
            }
        }
    }
    Validation v;
    for (const double l : losses)
        v.loss += l / (double)songs.size();
    for (int o = 0; o < kOutputs; ++o)
    {
        double best = -1;
        for (int k = 0; k < kSteps; ++k)
        {
            Counts sum;
            for (const auto& s : perSong)
            {
                sum.tp += s[(size_t)o][(size_t)k].tp;
                sum.fp += s[(size_t)o][(size_t)k].fp;
                sum.fn += s[(size_t)o][(size_t)k].fn;
            }
            if (sum.f() > best)
            {
                best = sum.f();
                v.counts[(size_t)o] = sum;
                v.thresholds[(size_t)o] = thresholdAt (k);
            }
        }
    }
    return v;
}

const char* const kOutputNames[kOutputs] = {"kick", "snare", "closed hat", "toms", "open hat", "ride", "clap", "crash", "shaker", "beat", "downbeat"};

juce::String describe (const Validation& v)
{
    juce::String s;
    for (int o = 0; o < kOutputs; ++o)
    {
        const auto& c = v.counts[(size_t)o];
        s << juce::String (kOutputNames[o]).paddedRight (' ', 11) << " F " << juce::String (c.f(), 3) << "  P " << juce::String (c.precision(), 3)
          << "  R " << juce::String (c.recall(), 3) << "  thr " << juce::String (v.thresholds[(size_t)o], 3) << "  (" << c.tp << "/" << c.fp
          << "/" << c.fn << ")\n";
    }
    return s;
}

std::vector<int> parseGroups (const juce::String& text)
{
    std::vector<int> g;
    for (const auto& t : juce::StringArray::fromTokens (text, ",", ""))
        g.push_back (t.getIntValue());
    return g;
}

bool parse (int argc, char** argv, Settings& s)
{
    for (int i = 1; i < argc; ++i)
    {
        const juce::String a (argv[i]);
        auto next = [&]
        { return i + 1 < argc ? juce::String (argv[++i]) : juce::String(); };
        if (a == "--out")
            s.out = juce::File::getCurrentWorkingDirectory().getChildFile (next());
        else if (a == "--groups")
            s.groups = parseGroups (next());
        else if (a == "--seed")
            s.seed = (unsigned int)next().getLargeIntValue();
        else if (a == "--songs")
            s.songs = next().getIntValue();
        else if (a == "--val-songs")
            s.valSongs = next().getIntValue();
        else if (a == "--seconds")
            s.seconds = next().getDoubleValue();
        else if (a == "--epochs")
            s.epochs = next().getIntValue();
        else if (a == "--threads")
            s.threads = next().getIntValue();
        else if (a == "--torch-threads")
            s.torchThreads = next().getIntValue();
        else if (a == "--front")
            s.net.frontChannels = next().getIntValue();
        else if (a == "--width")
            s.net.width = next().getIntValue();
        else if (a == "--layers")
            s.net.layers = next().getIntValue();
        else if (a == "--kernel")
            s.net.kernel = next().getIntValue();
        else if (a == "--dropout")
            s.net.dropout = next().getDoubleValue();
        else if (a == "--batch")
            s.batch = next().getIntValue();
        else if (a == "--crop")
            s.cropSeconds = next().getDoubleValue();
        else if (a == "--lr")
            s.lr = next().getDoubleValue();
        else if (a == "--pos-weight")
            s.posWeight = next().getDoubleValue();
        else if (a == "--minutes")
            s.minutes = next().getDoubleValue();
        else if (a == "--cache")
            s.cache = juce::File::getCurrentWorkingDirectory().getChildFile (next());
        else if (a == "--render-only")
            s.renderOnly = true;
        else if (a == "--report")
            s.report = juce::File::getCurrentWorkingDirectory().getChildFile (next());
        else
            return false;
    }
    return (s.out != juce::File() || s.renderOnly) && !s.groups.empty() && s.songs > 0 && s.valSongs > 0 && s.epochs > 0;
}
} // namespace

int main (int argc, char** argv)
{
    Settings s;
    s.net.numBands = DrumFeatures::numBands();
    // Eight channels in the spectrogram convolutions rather than sixteen
    // train about four times as many batches in the same time; on the
    // validation kits that did far more than the wider filters.
    s.net.frontChannels = 8;
    if (!parse (argc, argv, s) || !s.net.valid())
    {
        std::fprintf (stderr, "usage: drum_model_train --out FILE [--groups 0,1,2] [--seed N] [--songs N] [--val-songs N] "
                              "[--seconds S] [--epochs N] [--threads N] [--torch-threads N] [--front N] [--width N] [--layers N] [--kernel N] "
                              "[--dropout X] [--batch N] [--crop S] [--lr X] [--pos-weight X] [--minutes N] [--report FILE] "
                              "[--cache DIR] [--render-only]\n");
        return 2;
    }
    const auto started = std::chrono::steady_clock::now();
    auto minutesSince = [&]
    { return std::chrono::duration<double> (std::chrono::steady_clock::now() - started).count() / 60.0; };

    torch::manual_seed (s.seed);
    torch::set_num_threads (std::max (1, s.torchThreads > 0 ? s.torchThreads : s.threads));

    // Validation songs play kits that no training song plays, and never share a seed with one.
    std::printf ("training kits: %s\nvalidation kits: %s\n", tamril::test::kitsFor (s.groups, false).joinIntoString (", ").toRawUTF8(),
                 tamril::test::kitsFor (s.groups, true).joinIntoString (", ").toRawUTF8());
    if (s.cache != juce::File() && !s.cache.createDirectory())
    {
        std::fprintf (stderr, "drum_model_train: cannot create %s\n", s.cache.getFullPathName().toRawUTF8());
        return 1;
    }
    const auto train = renderSongs (s, s.songs, false);
    const auto val = renderSongs (s, s.valSongs, true);
    if (s.renderOnly)
        return 0;

    DrumNetModule net (s.net);
    size_t parameters = 0;
    for (const auto& p : net->parameters())
        parameters += (size_t)p.numel();
    std::printf ("network: %zu weights, front %d, width %d, %d layers, kernel %d\n", parameters, s.net.frontChannels, s.net.width,
                 s.net.layers, s.net.kernel);

    const int bands = DrumFeatures::numBands();
    const int crop = (int)std::lround (s.cropSeconds * DrumFeatures::frameRate);
    juce::int64 totalFrames = 0;
    std::vector<juce::int64> ends;
    for (const auto& song : train)
        ends.push_back (totalFrames += song.frames);
    const int stepsPerEpoch = std::max (1, (int)(totalFrames / ((juce::int64)crop * s.batch)));
    const int totalSteps = stepsPerEpoch * s.epochs;

    torch::optim::AdamW optimiser (net->parameters(), torch::optim::AdamWOptions (s.lr).weight_decay (1e-4));
    std::mt19937_64 rng (s.seed);
    std::uniform_int_distribution<juce::int64> anyFrame (0, totalFrames - 1);
    const auto posWeight = torch::full ({kOutputs, 1}, s.posWeight);

    std::stringstream best;
    Validation bestValidation;
    double bestScore = -1;
    int bestEpoch = 0, step = 0;
    juce::String log;
    for (int epoch = 1; epoch <= s.epochs && minutesSince() < s.minutes; ++epoch)
    {
        net->train();
        double lossSum = 0;
        for (int i = 0; i < stepsPerEpoch && minutesSince() < s.minutes; ++i, ++step)
        {
            // A cosine from the full rate down to a twentieth over the whole
            // run, whether the epochs or the time limit end it.
            const double progress = std::min (1.0, std::max ((double)step / totalSteps, minutesSince() / s.minutes));
            const double rate = s.lr * (0.05 + 0.95 * 0.5 * (1.0 + std::cos (juce::MathConstants<double>::pi * progress)));
            for (auto& group : optimiser.param_groups())
                static_cast<torch::optim::AdamWOptions&> (group.options()).lr (rate);

            auto x = torch::zeros ({s.batch, crop, bands});
            auto y = torch::zeros ({s.batch, kOutputs, crop});
            for (int b = 0; b < s.batch; ++b)
            {
                // A crop of a song chosen by its length; songs shorter than a
                // crop leave the rest silent and unmarked.
                const auto at = anyFrame (rng);
                const auto which = (size_t)(std::upper_bound (ends.begin(), ends.end(), at) - ends.begin());
                const auto& song = train[which];
                const int first = song.frames > crop ? (int)std::uniform_int_distribution<int> (0, song.frames - crop) (rng) : 0;
                const int length = std::min (crop, song.frames);
                std::memcpy (x[b].data_ptr<float>(), song.features.data() + (size_t)first * (size_t)bands, sizeof (float) * (size_t)length * (size_t)bands);
                auto yb = y[b];
                for (int o = 0; o < kOutputs; ++o)
                    std::memcpy (yb[o].data_ptr<float>(), song.targets.data() + (size_t)o * (size_t)song.frames + (size_t)first, sizeof (float) * (size_t)length);
            }
            optimiser.zero_grad();
            auto loss = torch::binary_cross_entropy_with_logits (net->forward (x), y, {}, posWeight);
            loss.backward();
            torch::nn::utils::clip_grad_norm_ (net->parameters(), 5.0);
            optimiser.step();
            lossSum += loss.item<double>();
        }
        const auto v = validate (net, val, s.posWeight);
        const double score = v.score();
        juce::String line;
        line << "epoch " << epoch << "  train loss " << juce::String (lossSum / stepsPerEpoch, 4) << "  validation loss "
             << juce::String (v.loss, 4) << "  mean drum F " << juce::String (score, 3) << "  (" << juce::String (minutesSince(), 1)
             << " min)\n";
        std::printf ("%s", line.toRawUTF8());
        std::fflush (stdout);
        log << line;
        if (score > bestScore)
        {
            bestScore = score;
            bestEpoch = epoch;
            bestValidation = v;
            best.str ({});
            torch::serialize::OutputArchive archive;
            net->save (archive);
            archive.save_to (best);
        }
    }

    DrumModelFile::Header header;
    header.config = s.net;
    header.thresholds = bestValidation.thresholds;
    juce::String groups;
    for (const int g : s.groups)
        groups << (groups.isEmpty() ? "" : ",") << g;
    header.description = "trained on groups " + groups + ", seed " + juce::String (s.seed) + ", " + juce::String (s.songs) + " songs of each group, " + juce::String (s.seconds, 1) + " s, epoch " + juce::String (bestEpoch) + " of " + juce::String (s.epochs) + ", validation mean drum F " + juce::String (bestScore, 3);
    juce::String error;
    if (!DrumModelFile::write (s.out, header, best.str(), error))
    {
        std::fprintf (stderr, "drum_model_train: %s\n", error.toRawUTF8());
        return 1;
    }
    const auto summary = header.description + "\n" + describe (bestValidation);
    std::printf ("%s", summary.toRawUTF8());
    if (s.report != juce::File())
        s.report.replaceWithText (log + summary);
    return 0;
}
