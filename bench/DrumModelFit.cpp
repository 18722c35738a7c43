// Fits the analysis service's drum model (service/dsp/DrumModelTable.h) on
// material it renders itself from the fitting kits of the system's sound
// fonts (never the kits the accuracy benchmark holds out):
//  1. a few spectral templates per drum class: k-means over the band spectra
//     of the first 50 ms of single hits at several velocities and tunings;
//  2. the delay between a hit and where the transcription places it;
//  3. per class, a small detector that tells its real hits among the
//     candidates the transcription finds in drum performances (with
//     --with-mixes also in their percussive part under an accompaniment,
//     which is what it hears in full mixes).
// Run by bench/fit_drum_model.sh; writes the table to the path given.
//
//     drum_model_fit OUTPUT_HEADER [--songs N] [--with-mixes]

#include "dsp/DrumTranscriber.h"
#include "dsp/StemSeparator.h"
#include "service/DrumPerformance.h"

#include <cmath>
#include <cstdio>
#include <random>

using namespace tamril::test;
using tamril::service::DrumModel;
using tamril::service::DrumTranscriber;
using tamril::service::StemSeparator;

namespace
{
constexpr int kBands = DrumModel::numBands;
const char* const kClassNames[kNumDrumClasses] = {"kick", "snare", "hihats", "toms", "openhats", "ride", "claps", "crash", "shaker"};

std::vector<float> monoOf (const juce::AudioBuffer<float>& b)
{
    std::vector<float> m ((size_t)b.getNumSamples(), 0.0f);
    for (int c = 0; c < b.getNumChannels(); ++c)
        for (int i = 0; i < b.getNumSamples(); ++i)
            m[(size_t)i] += b.getSample (c, i) / (float)b.getNumChannels();
    return m;
}

// A few kinds per class: k-means (Hellinger distance) over the normalised
// spectra of single hits, started from the hit nearest the mean and then
// from the hits farthest from the kinds chosen so far.
void clusterSpectra (const std::vector<std::array<double, kBands>>& spectra, std::array<std::array<float, kBands>, DrumModel::templatesPerClass>& out)
{
    constexpr int k = DrumModel::templatesPerClass;
    auto distance = [] (const std::array<double, kBands>& a, const std::array<double, kBands>& b)
    {
        double d = 0;
        for (int i = 0; i < kBands; ++i)
        {
            const double x = std::sqrt (a[(size_t)i]) - std::sqrt (b[(size_t)i]);
            d += x * x;
        }
        return d;
    };
    std::array<double, kBands> mean{};
    for (const auto& sp : spectra)
        for (int i = 0; i < kBands; ++i)
            mean[(size_t)i] += sp[(size_t)i] / (double)spectra.size();
    std::vector<std::array<double, kBands>> centres;
    size_t first = 0;
    for (size_t i = 1; i < spectra.size(); ++i)
        if (distance (spectra[i], mean) < distance (spectra[first], mean))
            first = i;
    centres.push_back (spectra[first]);
    while ((int)centres.size() < k)
    {
        size_t far = 0;
        double farthest = -1;
        for (size_t i = 0; i < spectra.size(); ++i)
        {
            double nearest = 1.0e30;
            for (const auto& c : centres)
                nearest = std::min (nearest, distance (spectra[i], c));
            if (nearest > farthest)
            {
                farthest = nearest;
                far = i;
            }
        }
        centres.push_back (spectra[far]);
    }
    for (int it = 0; it < 30; ++it)
    {
        std::vector<std::array<double, kBands>> sums ((size_t)k);
        std::vector<int> counts ((size_t)k, 0);
        for (const auto& sp : spectra)
        {
            int best = 0;
            for (int c = 1; c < k; ++c)
                if (distance (sp, centres[(size_t)c]) < distance (sp, centres[(size_t)best]))
                    best = c;
            for (int i = 0; i < kBands; ++i)
                sums[(size_t)best][(size_t)i] += sp[(size_t)i];
            ++counts[(size_t)best];
        }
        for (int c = 0; c < k; ++c)
            if (counts[(size_t)c] > 0)
                for (int i = 0; i < kBands; ++i)
                    centres[(size_t)c][(size_t)i] = sums[(size_t)c][(size_t)i] / counts[(size_t)c];
    }
    for (int c = 0; c < k; ++c)
    {
        double total = 0;
        for (int i = 0; i < kBands; ++i)
            total += centres[(size_t)c][(size_t)i] + 1.0e-4;
        for (int i = 0; i < kBands; ++i)
            out[(size_t)c][(size_t)i] = (float)((centres[(size_t)c][(size_t)i] + 1.0e-4) / total);
    }
}

bool fitTemplates (SoundFontLibrary& fonts, DrumModel& model)
{
    const double rate = 44100.0;
    std::array<std::vector<std::array<double, kBands>>, kNumDrumClasses> spectra;
    for (const auto& kit : fittingKits())
        for (int c = 0; c < kNumDrumClasses; ++c)
            for (int key = 0; key < (int)kit.pieces[(size_t)c].keys.size(); ++key)
                for (const int velocity : {50, 85, 120})
                    for (const double cents : {-100.0, 0.0, 100.0})
                    {
                        std::vector<DrumEvent> events{{0.2, c, velocity, key, cents}};
                        Performance p;
                        juce::String error;
                        if (!renderEvents (kit, events, 1.0, rate, fonts, p, &error))
                        {
                            std::fprintf (stderr, "%s\n", error.toRawUTF8());
                            return false;
                        }
                        const auto mono = monoOf (p.drums);
                        const int frames = DrumTranscriber::numFramesFor (1.0);
                        const auto v = DrumTranscriber::bandSpectrogram (mono.data(), (juce::int64)mono.size(), rate, frames);
                        const int onset = (int)std::lround (0.2 * DrumTranscriber::frameRate);
                        std::array<double, kBands> t{};
                        double total = 0;
                        for (int k = onset - 1; k <= onset + 9; ++k)
                            for (int b = 0; b < kBands; ++b)
                            {
                                t[(size_t)b] += v[(size_t)k * kBands + (size_t)b];
                                total += v[(size_t)k * kBands + (size_t)b];
                            }
                        if (total <= 0)
                            continue;
                        for (auto& x : t)
                            x /= total;
                        spectra[(size_t)c].push_back (t);
                    }
    for (int c = 0; c < kNumDrumClasses; ++c)
    {
        clusterSpectra (spectra[(size_t)c], model.templates[(size_t)c]);
        std::printf ("templates %-8s from %zu hits\n", kClassNames[c], spectra[(size_t)c].size());
    }
    return true;
}

struct Song
{
    Performance performance;
    std::vector<float> mono;
};

std::vector<Song> fittingSongs (SoundFontLibrary& fonts, int perKit, bool withMixes)
{
    std::vector<Song> songs;
    const auto kits = fittingKits();
    for (size_t k = 0; k < kits.size(); ++k)
        for (int i = 0; i < perKit; ++i)
        {
            PerformanceOptions o;
            o.seed = 50000u + (unsigned int)(k * 100 + (size_t)i);
            o.bpm = 70.0 + std::fmod ((double)(k * 31 + (size_t)i * 53), 110.0);
            o.swing = i % 3 == 1 ? 0.64 : 0.5;
            o.swingSixteenths = o.swing > 0.5 && o.bpm < 100;
            o.seconds = 30.0;
            o.firstBeat = 0.2 + 0.1 * i;
            // Each performance alone and, when asked, its percussive part
            // under an accompaniment, as the service hears full mixes.
            for (const bool mix : {false, true})
            {
                if (mix && !withMixes)
                    continue;
                o.accompaniment = mix;
                Song s;
                if (!makePerformance (kits[k], o, fonts, s.performance))
                    continue;
                if (mix)
                {
                    const auto separation = StemSeparator::analyse (s.performance.mix, s.performance.sampleRate);
                    s.mono = StemSeparator::percussiveMono (separation, s.performance.mix);
                }
                else
                    s.mono = monoOf (s.performance.drums);
                // Only the mono signal and the truth are used from here on;
                // the rendered buffers would hold gigabytes across a fit's songs.
                for (auto& stem : s.performance.stems)
                    stem = {};
                s.performance.drums = s.performance.accompaniment = s.performance.mix = {};
                songs.push_back (std::move (s));
            }
        }
    return songs;
}

// Per class, the median gap between the hits the model's detectors accept
// (at the current lags) and the hits played. Only the model's own findings
// count: hits placed by the family onsets do not move with the lags.
std::array<double, kNumDrumClasses> medianOffsets (const std::vector<Song>& songs, const DrumModel& model)
{
    std::array<std::vector<double>, kNumDrumClasses> offsets;
    for (const auto& s : songs)
    {
        const auto r = DrumTranscriber::transcribe (s.mono.data(), (juce::int64)s.mono.size(), s.performance.sampleRate, model);
        for (const auto& cand : r.candidates)
        {
            const int c = cand.instrument;
            if (model.detectors[(size_t)c].score (cand.features) <= 0.0f)
                continue;
            const double time = cand.frame / DrumTranscriber::frameRate - model.onsetLag[(size_t)c];
            double best = 1.0;
            for (const double t : s.performance.hits[(size_t)c])
                if (std::abs (time - t) < std::abs (best))
                    best = time - t;
            if (std::abs (best) < 0.04)
                offsets[(size_t)c].push_back (best);
        }
    }
    std::array<double, kNumDrumClasses> out{};
    for (int c = 0; c < kNumDrumClasses; ++c)
    {
        auto& o = offsets[(size_t)c];
        if (o.empty())
            continue;
        std::nth_element (o.begin(), o.begin() + (std::ptrdiff_t)o.size() / 2, o.end());
        out[(size_t)c] = o[o.size() / 2];
    }
    return out;
}

struct Sample
{
    std::array<float, DrumModel::numFeatures> x{};
    bool positive = false;
};

// A one-hidden-layer network on standardised features, trained with Adam on
// the cross-entropy; positives weigh three times as much, since a missed hit
// costs as much as a false one but most candidates are crosstalk.
void fitDetector (const std::vector<Sample>& data, DrumModel::Detector& d, unsigned int seed)
{
    constexpr int nf = DrumModel::numFeatures, nh = DrumModel::numHidden;
    if (data.size() < 10)
        return;
    for (int i = 0; i < nf; ++i)
    {
        double m = 0, v = 0;
        for (const auto& s : data)
            m += s.x[(size_t)i];
        m /= (double)data.size();
        for (const auto& s : data)
            v += (s.x[(size_t)i] - m) * (s.x[(size_t)i] - m);
        d.mean[(size_t)i] = (float)m;
        d.scale[(size_t)i] = (float)std::max (1.0e-3, std::sqrt (v / (double)data.size()));
    }
    const size_t count = data.size();
    std::vector<double> z (count * nf);
    for (size_t k = 0; k < count; ++k)
        for (int i = 0; i < nf; ++i)
            z[k * nf + (size_t)i] = (data[k].x[(size_t)i] - d.mean[(size_t)i]) / d.scale[(size_t)i];

    // Parameters in one vector: hidden weights, hidden biases, output weights, output bias.
    const size_t nW1 = (size_t)nh * nf, nP = nW1 + 2 * (size_t)nh + 1;
    std::vector<double> p (nP, 0.0), m (nP, 0.0), v (nP, 0.0), g (nP);
    std::mt19937 rng (seed);
    std::normal_distribution<double> init (0.0, 0.3);
    for (size_t i = 0; i < nW1; ++i)
        p[i] = init (rng);
    for (size_t i = nW1 + nh; i < nW1 + 2 * nh; ++i)
        p[i] = init (rng);
    constexpr double positiveWeight = 3.0, decay = 1.0e-3, rate = 0.01;
    std::vector<double> hiddenOut ((size_t)nh);
    for (int it = 1; it <= 1500; ++it)
    {
        std::fill (g.begin(), g.end(), 0.0);
        double weightSum = 0;
        for (size_t k = 0; k < count; ++k)
        {
            const double* x = z.data() + k * nf;
            double y = p[nP - 1];
            for (int h = 0; h < nh; ++h)
            {
                double a = p[nW1 + (size_t)h];
                for (int i = 0; i < nf; ++i)
                    a += p[(size_t)h * nf + (size_t)i] * x[i];
                hiddenOut[(size_t)h] = std::tanh (a);
                y += p[nW1 + nh + (size_t)h] * hiddenOut[(size_t)h];
            }
            const double prob = 1.0 / (1.0 + std::exp (-y));
            const double weight = data[k].positive ? positiveWeight : 1.0;
            const double err = (prob - (data[k].positive ? 1.0 : 0.0)) * weight;
            weightSum += weight;
            g[nP - 1] += err;
            for (int h = 0; h < nh; ++h)
            {
                g[nW1 + nh + (size_t)h] += err * hiddenOut[(size_t)h];
                const double back = err * p[nW1 + nh + (size_t)h] * (1.0 - hiddenOut[(size_t)h] * hiddenOut[(size_t)h]);
                g[nW1 + (size_t)h] += back;
                for (int i = 0; i < nf; ++i)
                    g[(size_t)h * nf + (size_t)i] += back * x[i];
            }
        }
        for (size_t i = 0; i < nP; ++i)
        {
            const double grad = g[i] / weightSum + decay * p[i];
            m[i] = 0.9 * m[i] + 0.1 * grad;
            v[i] = 0.999 * v[i] + 0.001 * grad * grad;
            const double mh = m[i] / (1.0 - std::pow (0.9, it)), vh = v[i] / (1.0 - std::pow (0.999, it));
            p[i] -= rate * mh / (std::sqrt (vh) + 1.0e-8);
        }
    }
    for (int h = 0; h < nh; ++h)
    {
        for (int i = 0; i < nf; ++i)
            d.hidden[(size_t)h][(size_t)i] = (float)p[(size_t)h * nf + (size_t)i];
        d.hiddenBias[(size_t)h] = (float)p[nW1 + (size_t)h];
        d.output[(size_t)h] = (float)p[nW1 + nh + (size_t)h];
    }
    d.bias = (float)p[nP - 1];
}

void fitDetectors (const std::vector<Song>& songs, DrumModel& model)
{
    std::array<std::vector<Sample>, kNumDrumClasses> data;
    const double fps = DrumTranscriber::frameRate;
    for (const auto& s : songs)
    {
        const auto r = DrumTranscriber::transcribe (s.mono.data(), (juce::int64)s.mono.size(), s.performance.sampleRate, model);
        for (int c = 0; c < kNumDrumClasses; ++c)
        {
            // Each hit played is claimed by the nearest candidate of its class within 30 ms.
            const auto& truth = s.performance.hits[(size_t)c];
            std::vector<const DrumTranscriber::Candidate*> cands;
            for (const auto& cand : r.candidates)
                if (cand.instrument == c)
                    cands.push_back (&cand);
            std::vector<bool> positive (cands.size(), false);
            for (const double t : truth)
            {
                int best = -1;
                double gap = 0.03;
                for (size_t i = 0; i < cands.size(); ++i)
                {
                    const double ct = cands[i]->frame / fps - model.onsetLag[(size_t)c];
                    if (!positive[i] && std::abs (ct - t) <= gap)
                    {
                        gap = std::abs (ct - t);
                        best = (int)i;
                    }
                }
                if (best >= 0)
                    positive[(size_t)best] = true;
            }
            for (size_t i = 0; i < cands.size(); ++i)
                data[(size_t)c].push_back ({cands[i]->features, positive[i]});
        }
    }
    for (int c = 0; c < kNumDrumClasses; ++c)
    {
        auto& d = model.detectors[(size_t)c];
        fitDetector (data[(size_t)c], d, 17u + (unsigned int)c);
        int tp = 0, fp = 0, fn = 0;
        for (const auto& s : data[(size_t)c])
        {
            const bool yes = d.score (s.x) > 0.0f;
            tp += yes && s.positive ? 1 : 0;
            fp += yes && !s.positive ? 1 : 0;
            fn += !yes && s.positive ? 1 : 0;
        }
        std::printf ("detector %-8s: %zu candidates, %d hits; on the fitting songs F %.3f (precision %.3f, recall %.3f)\n",
                     kClassNames[c], data[(size_t)c].size(), tp + fn, tp > 0 ? 2.0 * tp / (2.0 * tp + fp + fn) : 0.0,
                     tp + fp > 0 ? tp / (double)(tp + fp) : 0.0, tp + fn > 0 ? tp / (double)(tp + fn) : 0.0);
    }
}

juce::String numbers (const float* v, int n, int decimals)
{
    juce::StringArray parts;
    for (int i = 0; i < n; ++i)
        parts.add (juce::String (v[i], decimals) + "f");
    return parts.joinIntoString (", ");
}

juce::String tableText (const DrumModel& model)
{
    juce::String s;
    s << "// The drum model fitted by bench/fit_drum_model.sh; do not edit by hand.\n"
      << "// Fitted on the kits: ";
    juce::StringArray names;
    for (const auto& k : fittingKits())
        names.add (k.name);
    s << names.joinIntoString (", ") << ".\n// clang-format off\nnamespace table\n{\n";
    s << "// Seconds between a hit and where the transcription first places it, per class.\n";
    s << "constexpr float onsetLag[" << kNumDrumClasses << "] = { " << numbers (model.onsetLag.data(), kNumDrumClasses, 4) << " };\n\n";
    s << "// Templates per class (AnalysisInstrument order), one value per band (each sums to 1).\n";
    s << "constexpr float templates[" << kNumDrumClasses << "][" << DrumModel::templatesPerClass << "][" << kBands << "] = {\n";
    for (int c = 0; c < kNumDrumClasses; ++c)
    {
        s << "    { // " << kClassNames[c] << "\n";
        for (int j = 0; j < DrumModel::templatesPerClass; ++j)
            s << "      { " << numbers (model.templates[(size_t)c][(size_t)j].data(), kBands, 5) << " },\n";
        s << "    },\n";
    }
    s << "};\n\nstruct DetectorRow\n{\n    int partner;\n    float mean[" << DrumModel::numFeatures << "], scale["
      << DrumModel::numFeatures << "];\n    float hidden[" << DrumModel::numHidden << "][" << DrumModel::numFeatures
      << "];\n    float hiddenBias[" << DrumModel::numHidden << "], output[" << DrumModel::numHidden << "];\n    float bias;\n};\n\n";
    s << "// Features: level against the class's loud hits and the loudest drum; against coincident rises of\n"
      << "// similar classes; the model's share of its bands; observed rise; contrast; sharpness (all dB);\n"
      << "// decay after 27, 64, 150, 300 ms (dB); vote against the partner (dB); log2 centroid - 10;\n"
      << "// share below 400 Hz, 2-5 kHz over 5-20 kHz (dB); log2 seconds since the pair's previous peak;\n"
      << "// the pair's level against its loud hits (dB).\n";
    s << "constexpr DetectorRow detectors[" << kNumDrumClasses << "] = {\n";
    for (int c = 0; c < kNumDrumClasses; ++c)
    {
        const auto& d = model.detectors[(size_t)c];
        s << "    { " << d.partner << ", // " << kClassNames[c] << " (partner " << kClassNames[d.partner] << ")\n"
          << "      { " << numbers (d.mean.data(), DrumModel::numFeatures, 4) << " },\n"
          << "      { " << numbers (d.scale.data(), DrumModel::numFeatures, 4) << " },\n      {\n";
        for (int h = 0; h < DrumModel::numHidden; ++h)
            s << "        { " << numbers (d.hidden[(size_t)h].data(), DrumModel::numFeatures, 4) << " },\n";
        s << "      },\n"
          << "      { " << numbers (d.hiddenBias.data(), DrumModel::numHidden, 4) << " },\n"
          << "      { " << numbers (d.output.data(), DrumModel::numHidden, 4) << " },\n"
          << "      " << juce::String (d.bias, 4) << "f },\n";
    }
    s << "};\n} // namespace table\n// clang-format on\n";
    return s;
}
} // namespace

int main (int argc, char** argv)
{
    if (argc < 2)
    {
        std::fprintf (stderr, "usage: drum_model_fit OUTPUT_HEADER [--songs N]\n");
        return 2;
    }
    const juce::File output (juce::File::getCurrentWorkingDirectory().getChildFile (argv[1]));
    int perKit = 4;
    bool withMixes = false;
    for (int i = 2; i < argc; ++i)
    {
        if (juce::String (argv[i]) == "--songs" && i + 1 < argc)
            perKit = juce::String (argv[i + 1]).getIntValue();
        if (juce::String (argv[i]) == "--with-mixes")
            withMixes = true;
    }

    SoundFontLibrary fonts;
    DrumModel model = DrumModel::fitted();
    if (!fitTemplates (fonts, model))
        return 1;
    const auto songs = fittingSongs (fonts, perKit, withMixes);
    std::printf ("%zu fitting songs\n", songs.size());
    // The detectors first (candidates do not depend on them), then the lags of what they find.
    fitDetectors (songs, model);
    for (int pass = 0; pass < 2; ++pass)
    {
        const auto offsets = medianOffsets (songs, model);
        for (int c = 0; c < kNumDrumClasses; ++c)
            model.onsetLag[(size_t)c] += (float)offsets[(size_t)c];
    }
    for (int c = 0; c < kNumDrumClasses; ++c)
        std::printf ("onset lag %-8s %.4f s\n", kClassNames[c], model.onsetLag[(size_t)c]);
    if (!output.replaceWithText (tableText (model)))
    {
        std::fprintf (stderr, "cannot write %s\n", output.getFullPathName().toRawUTF8());
        return 1;
    }
    std::printf ("wrote %s\n", output.getFullPathName().toRawUTF8());
    return 0;
}
