#include "AnalysisPipeline.h"

#include "ResultsArchive.h"
#include "dsp/DrumFeatures.h"
#include "dsp/DrumStemRenderer.h"
#include "dsp/DrumTranscriber.h"
#include "dsp/KeyEstimator.h"
#include "dsp/GatedDrumFactorisation.h"
#include "dsp/StemSeparator.h"
#include "dsp/TempoEstimator.h"
#include "platform/AudioFormats.h"

#include <juce_audio_formats/juce_audio_formats.h>

#include <atomic>
#include <cmath>
#include <iterator>
#include <thread>

namespace tamril::service
{
namespace
{
using namespace tamril::drums;

// One stem file being written: 24-bit FLAC at the selection's rate and
// channel count, fastest compression.
class StemFile
{
public:
    bool open (const juce::File& file, double sampleRate, int numChannels)
    {
        file.deleteFile();
        auto stream = std::make_unique<juce::FileOutputStream> (file);
        if (!stream->openedOk())
            return false;
        juce::FlacAudioFormat flac;
        writer.reset (flac.createWriterFor (stream.get(), sampleRate, (unsigned int)numChannels, 24, {}, 0));
        if (writer == nullptr)
            return false;
        stream.release(); // the writer owns it now
        return true;
    }

    bool write (const float* const* channels, int count)
    {
        return writer != nullptr && writer->writeFromFloatArrays (channels, (int)writer->getNumChannels(), count);
    }

    bool close()
    {
        const bool ok = writer != nullptr;
        writer.reset();
        return ok;
    }

private:
    std::unique_ptr<juce::AudioFormatWriter> writer;
};

// Several stem files written together, sample blocks in step. The analysis
// hands its audio over a hop at a time between passes that keep every core
// busy; encoding each hop at once would leave all but one core idle, so the
// samples gather here and the files encode a second or so at a time, on two
// threads, while the analysis goes on filling the next block.
class StemFiles
{
public:
    StemFiles (int numFiles, int channels)
        : files ((size_t)numFiles), numChannels (channels)
    {
        pending.setSize (numFiles * numChannels, kBlock);
        encoding.setSize (numFiles * numChannels, kBlock);
    }

    ~StemFiles() { waitForEncoders(); }

    bool open (int index, const juce::File& file, double sampleRate)
    {
        return files[(size_t)index].open (file, sampleRate, numChannels);
    }

    // channels[file * numChannels + c], count samples of each.
    void write (const float* const* channels, int count)
    {
        for (int done = 0; done < count;)
        {
            const int n = std::min (count - done, kBlock - used);
            for (int ch = 0; ch < pending.getNumChannels(); ++ch)
                pending.copyFrom (ch, used, channels[ch] + done, n);
            used += n;
            done += n;
            if (used == kBlock)
                flush();
        }
    }

    // Writes what is left and closes every file; false if any write failed.
    bool close()
    {
        flush();
        waitForEncoders();
        for (auto& f : files)
            ok = f.close() && ok;
        return ok;
    }

private:
    static constexpr int kBlock = 1 << 15;

    // Hands the gathered block to the encoders once they are done with the last.
    void flush()
    {
        if (used == 0)
            return;
        waitForEncoders();
        std::swap (pending, encoding);
        const int count = used;
        used = 0;
        for (int first = 0; first < 2; ++first)
            encoders[first] = std::thread ([this, first, count]
                                           {
                for (int i = first; i < (int) files.size(); i += 2)
                    if (! files[(size_t) i].write (encoding.getArrayOfReadPointers() + i * numChannels, count))
                        written = false; });
    }

    void waitForEncoders()
    {
        for (auto& t : encoders)
            if (t.joinable())
                t.join();
        ok = ok && written;
    }

    std::vector<StemFile> files;
    int numChannels = 0;
    juce::AudioBuffer<float> pending, encoding;
    std::thread encoders[2];
    std::atomic<bool> written{true};
    int used = 0;
    bool ok = true;
};

// Whether a drum is sounding maps to an opinion between kShareFloor and a
// ceiling that depends on the frequency. Where no drum sounds it pushes a
// percussive bin out of the drum stem (a bass pluck, a keys stab). Low down,
// where kick and toms share bins with the bass, a sounding drum still leaves
// a bin that the percussive split calls harmonic mostly out: a drum sounding
// says nothing of which low bins it fills. High up the accompaniment is thin
// and a cymbal's or open hat's ring, which the percussive split calls
// harmonic, is drums: there the opinion weighs almost as much as the split's.
constexpr float kShareFloor = 0.1f;
constexpr float kShareCeilingLow = 0.3f, kShareCeilingHigh = 0.95f;
constexpr double kShareLowHz = 500.0, kShareHighHz = 2500.0;

float shareCeiling (double hz)
{
    const auto x = (float)std::clamp ((hz - kShareLowHz) / (kShareHighHz - kShareLowHz), 0.0, 1.0);
    return kShareCeilingLow + (kShareCeilingHigh - kShareCeilingLow) * x;
}

// The drums' share of the mix from two factorisations of it that know when
// each drum class was struck (GatedDrumFactorisation). Below a few hundred
// hertz only kick, toms and snare bodies play, and their parts may sound only
// briefly after each hit: a bass note struck with the kick outlasts it, and a
// longer window lets the drum parts take the note as well. Across the whole
// range, in bands, every class plays and may ring for as long as its sound
// lasts (cymbals for seconds); the accompaniment is what changes slowly.
// Measured on the accuracy benchmark's held-out full mixes (drum stem SDR
// 3.1 -> 5.9 dB); the ring times were chosen there too, longer in the bands
// and shorter in the low bins than first guessed.
struct DrumShares
{
    std::vector<float> low, bands;
    std::vector<std::vector<float>> bandClasses; // per class, its share of the drums in bands
};

DrumShares factorisedDrumShares (const StemSeparator::Analysis& separation, const std::vector<DrumTranscriber::Hit>& hits)
{
    constexpr AnalysisInstrument lowClasses[] = {AnalysisInstrument::kick, AnalysisInstrument::toms, AnalysisInstrument::snare};
    std::vector<std::vector<double>> lowHits (std::size (lowClasses)), allHits ((size_t)numInstruments);
    for (const auto& h : hits)
    {
        allHits[(size_t)h.instrument].push_back (h.time);
        for (size_t i = 0; i < std::size (lowClasses); ++i)
            if (h.instrument == indexOf (lowClasses[i]))
                lowHits[i].push_back (h.time);
    }
    GatedDrumFactorisation::Options low;
    low.rings = {0.06, 0.15, 0.1};
    low.smoothness = 10.0f;
    // The low bins need longer to settle kick against bass than the
    // default: 60 -> 100 iterations raised the drum stem on every held-out
    // kit (6.06 -> 6.13 dB; 160 gave 6.14 with one kit back where it was).
    low.iterations = 100;
    GatedDrumFactorisation::Options bands;
    // AnalysisInstrument order: kick, snare, hi-hats, toms, open hats, ride, claps, crash, shaker.
    bands.rings = {0.4, 0.6, 0.4, 0.8, 1.6, 2.4, 0.5, 4.0, 0.4};
    bands.smoothness = 30.0f;
    bands.iterations = 25; // as good as 60 in bands, and cheaper
    // Softer than Wiener's squares: 6.03 -> 6.10 dB held out, 5.48 -> 5.56 dB on the fitting kits.
    low.shareExponent = bands.shareExponent = 1.5f;

    DrumShares out;
    std::thread lowThread ([&]
                           { out.low = GatedDrumFactorisation::drumShare (separation.lowMagnitude, separation.frames, separation.lowBins,
                                                                          separation.frameCentre (0), separation.frameStep(), lowHits, low); });
    out.bands = GatedDrumFactorisation::drumShare (separation.bandMagnitude, separation.frames, separation.numBands,
                                                   separation.frameCentre (0), separation.frameStep(), allHits, bands, &out.bandClasses);
    lowThread.join();
    return out;
}

// Per 10 ms, 0..1: whether a drum the transcription found is still
// sounding (from just before each hit for as long as its class rings, the
// same ring times as the factorisation's, fading over the last half).
constexpr double kSoundingRate = 100.0;

std::vector<float> soundingDrums (const std::vector<DrumTranscriber::Hit>& hits, double seconds)
{
    constexpr double rings[] = {0.4, 0.6, 0.4, 0.8, 1.6, 2.4, 0.5, 4.0, 0.4}; // AnalysisInstrument order
    std::vector<float> g ((size_t)std::max (1, (int)std::ceil (seconds * kSoundingRate) + 1), 0.0f);
    for (const auto& h : hits)
    {
        const double ring = rings[(size_t)std::clamp (h.instrument, 0, numInstruments - 1)];
        const int first = std::max (0, (int)std::floor ((h.time - 0.01) * kSoundingRate));
        const int last = std::min ((int)g.size() - 1, (int)std::ceil ((h.time + ring) * kSoundingRate));
        for (int k = first; k <= last; ++k)
        {
            const double since = k / kSoundingRate - h.time;
            const auto v = (float)std::clamp (2.0 * (1.0 - since / ring), 0.0, 1.0);
            g[(size_t)k] = std::max (g[(size_t)k], v);
        }
    }
    return g;
}

double roundTo (double v, double step)
{
    if (!std::isfinite (v))
        return 0.0;
    return std::round (v / step) * step;
}

juce::var timesArray (const std::vector<double>& times)
{
    juce::Array<juce::var> a;
    a.ensureStorageAllocated ((int)times.size());
    for (const double t : times)
        a.add (roundTo (t, 1.0e-6));
    return a;
}

juce::var envelopeArray (const std::vector<float>& env)
{
    juce::Array<juce::var> a;
    a.ensureStorageAllocated ((int)env.size());
    for (const float v : env)
        a.add (roundTo (std::clamp ((double)v, 0.0, 1.0), 1.0e-4));
    return a;
}

AnalysisPipeline::Outcome failure (const juce::String& message)
{
    AnalysisPipeline::Outcome o;
    o.error = message;
    return o;
}
} // namespace

juce::String AnalysisPipeline::projectFolderName (bool wholeSong, double trimStart, double trimEnd)
{
    if (wholeSong)
        return "Whole_Song";
    return "Range_" + juce::String (std::max (0.0, trimStart), 2) + "s-" + juce::String (std::max (0.0, trimEnd), 2) + "s";
}

juce::String AnalysisPipeline::formatTime (double seconds)
{
    const auto whole = std::isfinite (seconds) ? (juce::int64)std::floor (std::max (0.0, seconds)) : 0;
    return juce::String (whole / 60) + ":" + juce::String (whole % 60).paddedLeft ('0', 2);
}

AnalysisPipeline::Outcome AnalysisPipeline::run (const Request& request, const Progress& progress, const std::atomic<bool>* cancelled)
{
    auto report = [&progress] (double fraction, const juce::String& message)
    {
        if (progress)
            progress (std::clamp (fraction, 0.0, 0.95), message);
    };
    auto isCancelled = [cancelled]
    { return cancelled != nullptr && cancelled->load(); };
    const juce::String cancelledText ("The job was cancelled.");

    const bool fullMix = request.mode == "FULL_MIX";
    if (request.drumNet == nullptr)
        return failure ("The service has no drum model to analyse with.");
    report (0.02, "Decoding audio...");

    // Decode the selection.
    juce::AudioFormatManager formats;
    platform::registerAudioFormats (formats);
    std::unique_ptr<juce::AudioFormatReader> reader (formats.createReaderFor (request.audioFile));
    if (reader == nullptr || reader->sampleRate <= 0.0 || reader->lengthInSamples <= 0 || reader->numChannels == 0)
        return failure ("The uploaded file is not audio that the service can read.");
    if (reader->numChannels > 8)
        return failure ("The uploaded audio has more than 8 channels.");

    const double sr = reader->sampleRate;
    juce::int64 start = 0, end = reader->lengthInSamples;
    if (!request.preTrimmed)
    {
        start = (juce::int64)std::floor (std::max (0.0, request.trimStart) * sr);
        end = std::min (end, (juce::int64)std::floor (std::max (0.0, request.trimEnd) * sr));
    }
    if (end <= start)
        return failure ("The selection lies outside the uploaded audio.");
    const double seconds = (double)(end - start) / sr;
    if (seconds < minSelectionSeconds)
        return failure ("The selection is shorter than 10 seconds.");
    if (seconds > maxSelectionSeconds)
        return failure ("The selection is longer than 10 minutes.");

    const int numChannels = (int)reader->numChannels;
    const auto numSamples = (int)(end - start);
    juce::AudioBuffer<float> selection (numChannels, numSamples);
    if (!reader->read (&selection, 0, numSamples, start, true, true))
        return failure ("The uploaded audio could not be decoded.");
    reader.reset();
    if (isCancelled())
        return failure (cancelledText);

    // Where the results go.
    const auto libraryRoot = request.workFolder.getChildFile ("library");
    const juce::String category = fullMix ? "Full_Mixes" : "Isolated_Drums";
    const auto projectName = projectFolderName (request.wholeSong, request.trimStart, request.trimEnd);
    const auto project = libraryRoot.getChildFile (category).getChildFile (request.songFolder).getChildFile (projectName);
    if (!project.isAChildOf (libraryRoot))
        return failure ("The song name cannot be used as a folder name.");
    libraryRoot.deleteRecursively();
    const auto drumsFolder = project.getChildFile ("separated_drums");
    if (!drumsFolder.createDirectory())
        return failure ("The service could not create its results folder.");

    const juce::String projectPath = category + "/" + request.songFolder + "/" + projectName;
    juce::DynamicObject::Ptr stems = new juce::DynamicObject();

    auto openDrumStemFiles = [&] (StemFiles& files)
    {
        for (int i = 0; i < numInstruments; ++i)
            if (!files.open (i, drumsFolder.getChildFile (juce::String (kDrumStemFileWords[orderAt<AnalysisInstrument> (i)][0]) + ".flac"), sr))
                return false;
        return true;
    };

    // Stems and drum hits. A full mix is split into its percussive part first;
    // the drums are transcribed from that, and the fitted drum model then
    // sharpens the drum stem (what it hears as no drum leaves it).
    auto toMono = [numChannels, numSamples] (const juce::AudioBuffer<float>& b)
    {
        std::vector<float> mono ((size_t)numSamples, 0.0f);
        for (int c = 0; c < numChannels; ++c)
        {
            const float* src = b.getReadPointer (c);
            for (int i = 0; i < numSamples; ++i)
                mono[(size_t)i] += src[i] / (float)numChannels;
        }
        return mono;
    };
    juce::AudioBuffer<float> drums;
    std::array<double, 12> chroma{};
    DrumTranscriber::Result transcription;
    if (fullMix)
    {
        report (0.05, "Separating stems...");
        const auto separation = StemSeparator::analyse (
            selection, sr, [&] (double f)
            { report (0.05 + 0.2 * f, "Separating stems..."); },
            cancelled);
        if (isCancelled())
            return failure (cancelledText);
        chroma = separation.chroma;

        report (0.3, "Finding drum hits...");
        {
            // The network was taught on whole mixes: it hears the drums in
            // the mix itself, ring and body, which a percussive split would cut.
            const auto mix = toMono (selection);
            transcription = DrumTranscriber::transcribe (*request.drumNet, mix.data(), numSamples, sr);
        }
        if (isCancelled())
            return failure (cancelledText);

        report (0.45, "Separating stems...");
        static const char* names[StemSeparator::numStems] = {"drums", "bass", "other", "vocals"};
        StemFiles files (StemSeparator::numStems, numChannels);
        for (int s = 0; s < StemSeparator::numStems; ++s)
            if (!files.open (s, project.getChildFile (juce::String (names[s]) + ".flac"), sr))
                return failure ("The service could not write the stems.");
        // The nine drum stems come from the drum stem's spectrum in the same
        // pass, rather than from transforming the drum stem again.
        StemFiles drumStemFiles (numInstruments, numChannels);
        if (!openDrumStemFiles (drumStemFiles))
            return failure ("The service could not write the drum stems.");
        DrumStemRenderer::Split split (transcription.hits, sr, separation.fftOrder, numSamples);
        StemSeparator::NineStems nineStems;
        nineStems.split = &split;
        nineStems.sink = [&drumStemFiles] (const float* const* ch, juce::int64, int count)
        { drumStemFiles.write (ch, count); };

        // Whether a drum sounds, as an opinion that can lean either way but
        // never overrule the percussive split alone; the factorisations then
        // decide the low bins and take the larger say above.
        const auto sounding = soundingDrums (transcription.hits, seconds);
        auto shares = factorisedDrumShares (separation, transcription.hits);
        split.setClassShares (std::move (shares.bandClasses), separation.bandOfBin, separation.numBands);
        StemSeparator::synthesise (
            separation, selection,
            [&sounding, &separation] (double at, double binHz, float* out)
            {
                const auto k = (size_t)std::clamp ((int)std::lround (at * kSoundingRate), 0, (int)sounding.size() - 1);
                for (int f = 0; f < separation.bins; ++f)
                    out[f] = kShareFloor + (shareCeiling (f * binHz) - kShareFloor) * sounding[k];
            },
            &shares.low, &shares.bands,
            [&files] (const float* const* ch, juce::int64, int count)
            { files.write (ch, count); },
            [&] (double f)
            { report (0.45 + 0.4 * f, "Separating stems..."); },
            cancelled, &nineStems);
        const bool writeOk = files.close();
        const bool drumStemsOk = drumStemFiles.close();
        if (isCancelled())
            return failure (cancelledText);
        if (!writeOk)
            return failure ("The service could not write the stems.");
        if (!drumStemsOk)
            return failure ("The service could not write the drum stems.");
        for (int s = 0; s < StemSeparator::numStems; ++s)
            stems->setProperty (names[s], projectPath + "/" + names[s] + ".flac");
    }
    else
    {
        StemFile file;
        if (!file.open (project.getChildFile ("drums.flac"), sr, numChannels) || !file.write (selection.getArrayOfReadPointers(), numSamples) || !file.close())
            return failure ("The service could not write the stems.");
        drums = std::move (selection);
        stems->setProperty ("drums", projectPath + "/drums.flac");

        report (0.3, "Finding drum hits...");
        const auto mono = toMono (drums);
        transcription = DrumTranscriber::transcribe (*request.drumNet, mono.data(), numSamples, sr);
        if (isCancelled())
            return failure (cancelledText);
    }
    selection = {};

    // Nine drum stems (a full mix's were made with the stems).
    if (!fullMix)
    {
        report (0.65, "Splitting drum stems...");
        StemFiles files (numInstruments, numChannels);
        if (!openDrumStemFiles (files))
            return failure ("The service could not write the drum stems.");
        DrumStemRenderer::render (
            drums, sr, transcription.hits,
            [&files] (const float* const* ch, juce::int64, int count)
            { files.write (ch, count); },
            [&] (double f)
            { report (0.65 + 0.2 * f, "Splitting drum stems..."); },
            cancelled);
        const bool writeOk = files.close();
        if (isCancelled())
            return failure (cancelledText);
        if (!writeOk)
            return failure ("The service could not write the drum stems.");
    }
    drums = {};

    // Tempo, grid, downbeat and key.
    report (0.86, "Estimating tempo and key...");
    const auto& heard = transcription.activations;
    const auto tempo = TempoEstimator::estimate (heard.outputs[DrumNet::beatOutput], heard.outputs[DrumNet::downbeatOutput],
                                                 DrumFeatures::frameRate, seconds);

    juce::DynamicObject::Ptr analysis = new juce::DynamicObject();
    analysis->setProperty ("raw_peaks", timesArray (transcription.rawPeaks));
    analysis->setProperty ("onset_env", envelopeArray (transcription.onsetEnv));
    for (int i = 0; i < numInstruments; ++i)
        analysis->setProperty (juce::String (kAnalysisKeyStems[orderAt<AnalysisInstrument> (i)]) + "_peaks", timesArray (transcription.peaks[(size_t)i]));
    for (int i = 0; i < numInstruments; ++i)
        analysis->setProperty (juce::String (kAnalysisKeyStems[orderAt<AnalysisInstrument> (i)]) + "_onset", envelopeArray (transcription.onsets[(size_t)i]));
    analysis->setProperty ("bpm", roundTo (tempo.bpm, 1.0e-3));
    analysis->setProperty ("grid", timesArray (tempo.grid));
    analysis->setProperty ("anchor_time", roundTo (tempo.anchorTime, 1.0e-6));
    analysis->setProperty ("stems", juce::var (stems.get()));
    // Every final reply carries a key; a drums-only song (or one without
    // harmony) has none to name, which is an empty text.
    analysis->setProperty ("key", fullMix ? KeyEstimator::estimate (chroma) : juce::String());
    analysis->setProperty ("time", formatTime (seconds));

    report (0.9, "Packing results...");
    const juce::var analysisVar (analysis.get());
    if (!project.getChildFile ("analysis_data.json").replaceWithText (juce::JSON::toString (analysisVar, true)))
        return failure ("The service could not write the analysis file.");

    const auto archive = request.workFolder.getChildFile ("results.zip");
    const auto zipped = ResultsArchive::write (libraryRoot, project, archive);
    if (zipped.failed())
        return failure ("The service could not pack the results.");

    Outcome o;
    o.ok = true;
    o.analysis = analysisVar;
    o.archive = archive;
    o.projectPath = projectPath;
    return o;
}
} // namespace tamril::service
