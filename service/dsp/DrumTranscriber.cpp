#include "dsp/DrumTranscriber.h"
#include "dsp/DrumClasses.h"

#include "dsp/FamilyOnsets.h"
#include "dsp/Parallel.h"
#include "dsp/Stft.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <numeric>

namespace tamril::service
{
namespace
{
using namespace tamril::drums;

constexpr int kBands = DrumModel::numBands;
constexpr int kClasses = numInstruments;
// Slowly changing parts that are not drums (a bass line, chords, ringing
// that stays): they may use only the bands below kBackgroundTopHz, so the
// noise of hats and cymbals is never taken for them.
constexpr int kBackground = 3;
constexpr int kComponents = kClasses + kBackground;
constexpr float kBackgroundTopHz = 5000.0f;
constexpr double kBackgroundSmoothSeconds = 0.25;
constexpr int kIterations = 30;

constexpr double fps = DrumTranscriber::frameRate;
constexpr float kSureShaker = 4.0f;           // detector score of a shaker that is not taken for a hat
constexpr double kSameHit = 0.03;             // seconds within which two findings are one hit
constexpr float kDoubtful = 1.0f;             // detector score under which a hit needs a moment of its own
constexpr float kSureHigh = 0.5f;             // detector score at which the model relabels a hit of the high band
constexpr float kHighMargin = 0.0f;           // ... when also this much surer than of the family onsets' class
constexpr float kNoOpinion = -1.0e8f;         // below this the model found no candidate of a class
constexpr float kTomClick = 0.0f;             // tom score at which a dull click in the high band is the tom's stick
constexpr float kMidVeto = 1.0f;              // detector score a snare or clap of the family onsets needs at a kick or tom
constexpr float kMidVetoAlone = 0.2f;         // ... and with no kick or tom struck at that moment
constexpr float kSureSnare = 6.0f;            // detector score of a snare the family onsets did not keep
constexpr float kSnareUnderSpill = 3.0f;      // ... or took for a louder family's spill only because the mids were never heard alone
constexpr float kClapMargin = 4.0f;           // how much surer of a clap than of a snare the model must be to relabel one
constexpr float kClapWithSnare = 1.0f;        // detector score of a clap struck together with a snare
constexpr float kClapUnderSnare = 3.0f;       // ... which may be this much less sure than of the snare
constexpr float kClapFlamsDb = 10.0f;         // ... or whose bursts rise again this far over the snare's wires (flamRiseDb)
constexpr float kLoneClapFlamsDb = 12.0f;     // a mid-band rise the model hears as neither snare nor clap is a clap whose bursts rise this far
constexpr float kFaintMid = 0.1f;             // a mid-band rise under this share of the song's loud backbeats is spill, not a stroke
constexpr float kFaintMidAtKick = 0.3f;       // ... and under this share where the model hears a kick struck with it
constexpr float kKickOverSnare = 3.0f;        // how much surer of a kick than of a snare or clap struck with it the model may be
constexpr float kLowVeto = 0.0f;              // detector score a tom of the family onsets needs
constexpr float kSnareBodyDown = 1.0f;        // detector score of a snare that a tom of the family onsets the model rejects is taken for
constexpr float kTomOverKick = 2.0f;          // detector score of a tom that relabels a kick of the family onsets the model rejects
constexpr float kFaintTom = 0.125f;           // a tom only the model hears, under this share of the song's loud kicks and toms, is a bass note
constexpr float kTomMidsDb = -12.0f;          // how far under its rise down low a tom's rise in the mids may be
constexpr double kFillSeconds = 0.3;          // a tom this close to another one kept is a stroke of the same fill
constexpr float kKickVeto = 0.0f;             // detector score a kick of the family onsets needs
constexpr float kFaintKick = 0.3f;            // ... or, where the model found no kick at all, this share of the song's loud kicks and toms
constexpr int kWiresFrames = 10;              // when after a hit's start the snare's wires are listened for (~53 ms)
constexpr float kHatTopRiseDb = 1.0f;         // least rise above 8.8 kHz for a hat only the model hears
constexpr float kWiresDb = -12.0f;            // wires above this against the body: a snare rings there
constexpr float kNoWiresDb = -18.0f;          // wires under this: no snare rings there
constexpr float kBareTomDb = -24.0f;          // wires under this at a tom: the snare's band heard only the tom's stroke
constexpr float kRingingWiresDb = -6.0f;      // wires above this: a snare or clap rings there, whatever the model heard
constexpr float kSnareWiresDb = 0.0f;         // wires above this: a snare, even right next to a tom fill's strokes
constexpr float kKickUnderTom = 1.0f;         // detector score of a kick at which a tom rising no higher than a kick's body is that kick
constexpr float kKickBodyTopHz = 120.0f;      // a kick's body (and a bass note played with it) lies under this
constexpr float kTomBodyTopHz = 260.0f;       // ... and a tom's body over it, under this
constexpr float kWiresRingDb = -18.0f;        // in a full mix, wires ringing on over this at a tom (wiresRingDb): a snare sounded there
constexpr float kLoudWiresRingDb = -6.0f;     // ... and alone, over this where the model hears a snare too and the wires are not silent
constexpr float kDoubtedTom = -1.0f;          // detector score over which a tom the model rejects may still be one whose body rings on
constexpr float kBodyRingsDb = -12.0f;        // ... when its body, 100 and 200 ms after its peak, is still above this against it
constexpr int kBodyRingFrames[2] = {19, 37};  // ~100 and ~200 ms
constexpr float kStruckBodyRingsDb = -20.0f;  // ... read on the kept lows of a full mix, which let a body go once it stops falling steadily
constexpr float kTomOverKickRingsDb = -15.0f; // a body ringing on above a kick's over this against the kick (bodyOverKickRingDb): a tom struck with it
constexpr float kTomOverUsualKick = 4.0f;     // ... or a tom score this far over the song's usual one at a kick
constexpr float kRingOverUsualKickDb = 9.0f;  // ... with a body ringing on this far over the song's usual kick's
constexpr float kNoTomLean = -10.0f;          // tom scores under this (or no candidate at all) count as this
constexpr float kStrokeJumpDb = 8.0f;         // in a full mix, a tom whose body band and mids both jump less than this (strokeJumpDb) is a swell, no stroke

// Frames the pair features look at after a hit's peak.
constexpr int kDecayFrames[4] = {5, 12, 28, 56};

float dB (float ratio)
{
    return std::clamp (20.0f * std::log10 (std::max (ratio, 1.0e-6f)), -60.0f, 20.0f);
}

float percentile (std::vector<float> v, double q)
{
    if (v.empty())
        return 0.0f;
    const auto idx = (size_t)std::clamp ((double)(v.size() - 1) * q, 0.0, (double)(v.size() - 1));
    std::nth_element (v.begin(), v.begin() + (std::ptrdiff_t)idx, v.end());
    return v[idx];
}

struct Factorisation
{
    int frames = 0;
    std::array<std::array<float, kBands>, kComponents> w{};
    std::vector<float> h; // kComponents x frames

    float* row (int k) { return h.data() + (size_t)k * (size_t)frames; }
    const float* row (int k) const { return h.data() + (size_t)k * (size_t)frames; }

    float modelAt (int t, int b) const
    {
        float s = 0.0f;
        for (int k = 0; k < kComponents; ++k)
            s += w[(size_t)k][(size_t)b] * row (k)[t];
        return s;
    }
};

// Box smoothing of a row over a window of 2 * half + 1 frames.
void smoothRow (float* v, int n, int half, std::vector<double>& prefix)
{
    prefix.assign ((size_t)n + 1, 0.0);
    for (int i = 0; i < n; ++i)
        prefix[(size_t)i + 1] = prefix[(size_t)i] + v[i];
    for (int i = 0; i < n; ++i)
    {
        const int a = std::max (0, i - half), b = std::min (n, i + half + 1);
        v[i] = (float)((prefix[(size_t)b] - prefix[(size_t)a]) / (b - a));
    }
}

// The factorisation with every template of every class (the model's
// dictionary) and the background; then each class's templates are summed
// into one class activation and one class template (weighted by how much each
// was used), which is all the rest needs.
Factorisation factorise (const std::vector<float>& v, int frames, const DrumModel& model)
{
    constexpr int perClass = DrumModel::templatesPerClass;
    constexpr int drumParts = kClasses * perClass;
    constexpr int parts = drumParts + kBackground;
    std::array<std::array<float, kBands>, parts> w{};
    std::vector<float> h ((size_t)parts * (size_t)frames, 0.0f);
    auto row = [&h, frames] (int k)
    { return h.data() + (size_t)k * (size_t)frames; };
    const auto& edges = DrumModel::bandEdges();

    // Templates: the fitted drums; the background from the song's mean spectrum
    // below its top band, tilted low, flat and tilted high.
    std::array<double, kBands> mean{};
    for (int t = 0; t < frames; ++t)
        for (int b = 0; b < kBands; ++b)
            mean[(size_t)b] += v[(size_t)t * kBands + (size_t)b];
    for (int c = 0; c < kClasses; ++c)
        for (int j = 0; j < perClass; ++j)
            w[(size_t)(c * perClass + j)] = model.templates[(size_t)c][(size_t)j];
    for (int j = 0; j < kBackground; ++j)
    {
        auto& wb = w[(size_t)(drumParts + j)];
        for (int b = 0; b < kBands; ++b)
        {
            const double x = b / (double)(kBands - 1);
            const double tilt = j == 0 ? 1.5 - x : j == 1 ? 1.0
                                                          : 0.5 + x;
            wb[(size_t)b] = edges[(size_t)b] < kBackgroundTopHz ? (float)((mean[(size_t)b] + 1.0e-9) * tilt) : 0.0f;
        }
    }
    std::array<float, parts> colSum{};
    for (int k = 0; k < parts; ++k)
    {
        auto& wk = w[(size_t)k];
        const float sum = std::accumulate (wk.begin(), wk.end(), 0.0f);
        for (auto& x : wk)
            x = sum > 0 ? x / sum : 1.0f / kBands;
        colSum[(size_t)k] = 1.0f;
    }
    for (int t = 0; t < frames; ++t)
    {
        float total = 0.0f;
        for (int b = 0; b < kBands; ++b)
            total += v[(size_t)t * kBands + (size_t)b];
        for (int k = 0; k < parts; ++k)
            row (k)[t] = total / parts + 1.0e-9f;
    }

    // Multiplicative updates of the activations (Kullback-Leibler), each frame on its own.
    const int smoothHalf = std::max (1, (int)std::lround (kBackgroundSmoothSeconds * fps));
    constexpr float eps = 1.0e-9f;
    std::vector<double> prefix;
    for (int it = 0; it < kIterations; ++it)
    {
        parallelFor (frames, [&] (int begin, int end)
                     {
            std::array<float, kBands> ratio {};
            std::array<float, parts> ht {};
            for (int t = begin; t < end; ++t)
            {
                const float* vt = v.data() + (size_t) t * kBands;
                for (int k = 0; k < parts; ++k)
                    ht[(size_t) k] = row (k)[t];
                for (int b = 0; b < kBands; ++b)
                {
                    float m = eps;
                    for (int k = 0; k < parts; ++k)
                        m += w[(size_t) k][(size_t) b] * ht[(size_t) k];
                    ratio[(size_t) b] = vt[b] / m;
                }
                for (int k = 0; k < parts; ++k)
                {
                    float acc = 0.0f;
                    const auto& wk = w[(size_t) k];
                    for (int b = 0; b < kBands; ++b)
                        acc += wk[(size_t) b] * ratio[(size_t) b];
                    row (k)[t] = ht[(size_t) k] * acc / colSum[(size_t) k];
                }
            } });
        // The background changes slowly.
        for (int j = 0; j < kBackground; ++j)
            smoothRow (row (drumParts + j), frames, smoothHalf, prefix);
    }

    Factorisation f;
    f.frames = frames;
    f.h.assign ((size_t)kComponents * (size_t)frames, 0.0f);
    for (int c = 0; c < kClasses; ++c)
    {
        std::array<double, kBands> wc{};
        double used = 0;
        for (int j = 0; j < perClass; ++j)
        {
            const float* hj = row (c * perClass + j);
            double total = 0;
            for (int t = 0; t < frames; ++t)
                total += hj[t];
            for (int b = 0; b < kBands; ++b)
                wc[(size_t)b] += total * w[(size_t)(c * perClass + j)][(size_t)b];
            used += total;
            float* out = f.row (c);
            for (int t = 0; t < frames; ++t)
                out[t] += hj[t];
        }
        for (int b = 0; b < kBands; ++b)
            f.w[(size_t)c][(size_t)b] = used > 0 ? (float)(wc[(size_t)b] / used) : model.templates[(size_t)c][0][(size_t)b];
    }
    for (int j = 0; j < kBackground; ++j)
    {
        f.w[(size_t)(kClasses + j)] = w[(size_t)(drumParts + j)];
        std::copy (row (drumParts + j), row (drumParts + j) + frames, f.row (kClasses + j));
    }
    return f;
}

// A peak of one class's activation.
struct Peak
{
    int frame = 0;      // the activation's peak
    int onsetFrame = 0; // where its rise starts in earnest
    float rise = 0;
    int cls = 0;
};

// Peaks of a class's activation that rise above what came just before.
std::vector<Peak> pickPeaks (const float* a, int n, int cls)
{
    std::vector<Peak> out;
    constexpr int half = 7, back = 12;
    for (int t = 1; t < n - 1; ++t)
    {
        bool isMax = true;
        for (int i = std::max (0, t - half); i <= std::min (n - 1, t + half) && isMax; ++i)
            if (a[i] > a[t] || (i < t && a[i] == a[t]))
                isMax = false;
        if (!isMax)
            continue;
        // The rise starts at the lowest point before the peak; the onset is
        // where it has climbed a fifth of the way (a slow attack must not
        // place it late).
        int lowest = t;
        for (int i = t - 1; i >= std::max (0, t - back); --i)
            if (a[i] <= a[lowest])
                lowest = i;
        const float floor = a[lowest];
        const float rise = a[t] - floor;
        int onset = lowest;
        while (onset < t && a[onset] < floor + 0.2f * rise)
            ++onset;
        if (rise > 0.0f)
            out.push_back ({t, onset, rise, cls});
    }
    return out;
}

// Everything the candidate features are computed from.
struct Scene
{
    const std::vector<float>& v; // observed band spectrogram, frames x bands
    const Factorisation& f;
    const std::vector<float>& background; // frames x bands
    const DrumModel& model;
    int frames = 0;
    std::array<std::vector<Peak>, kClasses> peaks;
    std::array<float, kClasses> reference{}; // a loud hit's rise per class
    std::array<float, kClasses> fluxReference{};
    std::array<float, kClasses> pairReference{};
    std::array<std::array<float, kClasses>, kClasses> similarity{};
    float loudest = 0.0f;

    float totalAt (int t, int b) const
    {
        float s = background[(size_t)t * kBands + (size_t)b];
        for (int k = 0; k < kClasses; ++k)
            s += f.w[(size_t)k][(size_t)b] * f.row (k)[t];
        return s;
    }

    // The observed level rise in a class's bands (weighted by its template).
    float flux (int cls, int t) const
    {
        if (t < 2 || t >= frames)
            return 0.0f;
        float s = 0.0f;
        const auto& w = f.w[(size_t)cls];
        for (int b = 0; b < kBands; ++b)
            s += w[(size_t)b] * std::max (0.0f, v[(size_t)t * kBands + (size_t)b] - v[(size_t)(t - 2) * kBands + (size_t)b]);
        return s;
    }
};

Scene makeScene (const std::vector<float>& v, const Factorisation& f, const std::vector<float>& background, const DrumModel& model)
{
    Scene s{v, f, background, model, f.frames, {}, {}, {}, {}, {}, 0.0f};
    for (int c = 0; c < kClasses; ++c)
    {
        s.peaks[(size_t)c] = pickPeaks (f.row (c), f.frames, c);
        std::vector<float> rises, fluxes, pairs;
        const int partner = model.detectors[(size_t)c].partner;
        for (const auto& p : s.peaks[(size_t)c])
        {
            rises.push_back (p.rise);
            fluxes.push_back (s.flux (c, p.onsetFrame));
            pairs.push_back (f.row (c)[p.frame] + f.row (partner)[p.frame]);
        }
        s.reference[(size_t)c] = percentile (rises, 0.98);
        s.fluxReference[(size_t)c] = percentile (fluxes, 0.98);
        s.pairReference[(size_t)c] = percentile (pairs, 0.98);
        s.loudest = std::max (s.loudest, s.reference[(size_t)c]);
    }
    for (int a = 0; a < kClasses; ++a)
        for (int b = 0; b < kClasses; ++b)
        {
            double ab = 0, aa = 0, bb = 0;
            for (int k = 0; k < kBands; ++k)
            {
                ab += f.w[(size_t)a][(size_t)k] * f.w[(size_t)b][(size_t)k];
                aa += f.w[(size_t)a][(size_t)k] * f.w[(size_t)a][(size_t)k];
                bb += f.w[(size_t)b][(size_t)k] * f.w[(size_t)b][(size_t)k];
            }
            s.similarity[(size_t)a][(size_t)b] = (float)(ab / std::sqrt (aa * bb + 1.0e-30));
        }
    return s;
}

std::array<float, DrumModel::numFeatures> candidateFeatures (const Scene& s, const Peak& p, double gapBefore)
{
    std::array<float, DrumModel::numFeatures> out{};
    const int c = p.cls, partner = s.model.detectors[(size_t)c].partner;
    const int n = s.frames, t = p.frame;
    const float* a = s.f.row (c);
    const float* b = s.f.row (partner);
    const float tiny = 1.0e-9f;

    out[0] = dB (p.rise / std::max (s.reference[(size_t)c], tiny));
    out[1] = dB (p.rise / std::max (s.loudest, tiny));
    // The strongest rise of another class at the same moment, as much as it resembles this one.
    float competitor = 0.0f;
    for (int o = 0; o < kClasses; ++o)
    {
        if (o == c)
            continue;
        for (const auto& q : s.peaks[(size_t)o])
            if (std::abs (q.frame - t) <= 2)
                competitor = std::max (competitor, q.rise * s.similarity[(size_t)c][(size_t)o]);
    }
    out[2] = dB (p.rise / std::max (competitor, p.rise * 0.01f));
    // How much of what is heard in this class's bands the model gives to it.
    float mine = 0.0f, heard = 0.0f;
    for (int band = 0; band < kBands; ++band)
    {
        const float w = s.f.w[(size_t)c][(size_t)band];
        mine += w * w * a[t];
        heard += w * s.v[(size_t)t * kBands + (size_t)band];
    }
    out[3] = dB (mine / std::max (heard, tiny));
    out[4] = dB (s.flux (c, p.onsetFrame) / std::max (s.fluxReference[(size_t)c], tiny));
    // Against the class's level around it.
    {
        std::vector<float> around;
        for (int i = std::max (0, t - 94); i <= std::min (n - 1, t + 94); i += 4)
            around.push_back (a[i]);
        out[5] = dB (a[t] / std::max (percentile (around, 0.5), tiny));
    }
    out[6] = dB (p.rise / std::max (a[t], tiny));

    // The decay of the class and its partner together (the factorisation may
    // split one sound between them), up to the pair's next hit.
    auto e = [&] (int i)
    { i = std::clamp (i, 0, n - 1); return a[i] + b[i]; };
    const float peak = std::max (e (t), tiny);
    int next = std::min (n - 1, t + kDecayFrames[3] + 1);
    float low = peak;
    for (int i = t + 2; i <= std::min (n - 1, t + kDecayFrames[3]); ++i)
    {
        low = std::min (low, e (i - 1));
        if (e (i) > low + 0.3f * peak && e (i) > e (i - 1))
        {
            next = i - 1;
            break;
        }
    }
    for (int i = 0; i < 4; ++i)
        out[(size_t)(7 + i)] = dB (e (std::min (t + kDecayFrames[i], next)) / peak);
    out[11] = dB ((a[t] + tiny) / (b[t] + tiny));

    // The pair's share of the observed attack spectrum.
    std::array<float, kBands> share{};
    for (int i = std::max (0, t - 1); i <= std::min (n - 1, t + 2); ++i)
        for (int band = 0; band < kBands; ++band)
        {
            const float m = s.f.w[(size_t)c][(size_t)band] * a[i] + (partner != c ? s.f.w[(size_t)partner][(size_t)band] * b[i] : 0.0f);
            share[(size_t)band] += s.v[(size_t)i * kBands + (size_t)band] * m / (s.totalAt (i, band) + tiny);
        }
    const auto& edges = DrumModel::bandEdges();
    double total = 0, weighted = 0, lowPart = 0, upperMid = 0, top = 0;
    for (int band = 0; band < kBands; ++band)
    {
        const double centre = std::sqrt ((double)edges[(size_t)band] * edges[(size_t)band + 1]);
        total += share[(size_t)band];
        weighted += share[(size_t)band] * std::log2 (centre);
        if (edges[(size_t)band + 1] <= 400.0f)
            lowPart += share[(size_t)band];
        if (edges[(size_t)band] >= 2000.0f && edges[(size_t)band + 1] <= 5300.0f)
            upperMid += share[(size_t)band];
        if (edges[(size_t)band] >= 5000.0f)
            top += share[(size_t)band];
    }
    out[12] = total > 0 ? (float)(weighted / total) - 10.0f : 0.0f;
    out[13] = dB ((float)((lowPart + 1.0e-9) / (total + 1.0e-9)));
    out[14] = dB ((float)((upperMid + 1.0e-9) / (top + 1.0e-9)));
    out[15] = (float)std::clamp (std::log2 (std::max (gapBefore, 1.0e-3)), -4.0, 1.0);
    out[16] = dB (peak / std::max (s.pairReference[(size_t)c], tiny));
    return out;
}

// The energy of frame i (clamped to the song) in the bands that lie wholly
// within lo..hi Hz.
float bandEnergy (const std::vector<float>& v, int frames, int i, float lo, float hi)
{
    const auto& edges = DrumModel::bandEdges();
    i = std::clamp (i, 0, frames - 1);
    float e = 0.0f;
    for (int b = 0; b < kBands; ++b)
        if (edges[(size_t)b] >= lo && edges[(size_t)b + 1] <= hi)
            e += v[(size_t)i * kBands + (size_t)b] * v[(size_t)i * kBands + (size_t)b];
    return e;
}

// How much the mids rise against the lows as a hit starts at frame t (dB):
// the largest level within 4 frames from t against the smallest of the 5
// frames before t - 1, in each range. A stick on a drum sounds across the
// mids; a bass note's onset rises down low alone.
float midsAgainstLows (const std::vector<float>& v, int frames, int t)
{
    auto energy = [&] (int i, float lo, float hi)
    { return bandEnergy (v, frames, i, lo, hi); };
    auto rise = [&] (float lo, float hi)
    {
        float peak = 0.0f, floor = std::numeric_limits<float>::max();
        for (int i = std::max (0, t); i <= std::min (frames - 1, t + 4); ++i)
            peak = std::max (peak, energy (i, lo, hi));
        for (int i = std::max (0, t - 6); i <= std::min (frames - 1, t - 2); ++i)
            floor = std::min (floor, energy (i, lo, hi));
        return floor == std::numeric_limits<float>::max() ? peak : std::max (0.0f, peak - floor);
    };
    const float low = rise (0.0f, 400.0f), mids = rise (390.0f, 5300.0f);
    if (mids <= 0.0f)
        return -100.0f;
    return 10.0f * std::log10 (mids / std::max (low, 1.0e-20f));
}

// How much a hit's rise down low lies under a tom's body, as it starts at
// frame t (dB, 30-120 Hz against 120-260 Hz; in each band the largest level
// within 4 frames from t against the smallest of the 5 frames before t - 1):
// a kick's body sits down there, and so does a bass note played with it; a
// tom struck with the kick adds its own body above.
float kickBodyAgainstTomsDb (const std::vector<float>& v, int frames, int t)
{
    const auto& edges = DrumModel::bandEdges();
    float below = 0.0f, above = 0.0f;
    for (int b = 0; b < kBands; ++b)
    {
        const bool low = edges[(size_t)b + 1] <= kKickBodyTopHz;
        if (!low && (edges[(size_t)b] < kKickBodyTopHz || edges[(size_t)b + 1] > kTomBodyTopHz))
            continue;
        float peak = 0.0f, floor = std::numeric_limits<float>::max();
        for (int i = std::max (0, t); i <= std::min (frames - 1, t + 4); ++i)
            peak = std::max (peak, v[(size_t)i * kBands + (size_t)b] * v[(size_t)i * kBands + (size_t)b]);
        for (int i = std::max (0, t - 6); i <= std::min (frames - 1, t - 2); ++i)
            floor = std::min (floor, v[(size_t)i * kBands + (size_t)b] * v[(size_t)i * kBands + (size_t)b]);
        const float rise = floor == std::numeric_limits<float>::max() ? peak : std::max (0.0f, peak - floor);
        (low ? below : above) += rise;
    }
    return 10.0f * std::log10 (std::max (below, 1.0e-20f) / std::max (above, 1.0e-20f));
}

// How far a stick's attack lifts the sound as a hit starts at frame t (dB):
// the larger jump of the drums' body band (kKickBodyTopHz-390 Hz) and the
// mids (390-5300 Hz), each its loudest of the 5 frames from t against its
// quietest of the 5 frames before t - 1. A stroke rises at once over what
// rang before; a note swelling in what already sounds rises by a few dB.
float strokeJumpDb (const std::vector<float>& v, int frames, int t)
{
    auto jump = [&] (float lo, float hi)
    {
        float peak = 0.0f, floor = std::numeric_limits<float>::max();
        for (int i = t; i <= t + 4; ++i)
            peak = std::max (peak, bandEnergy (v, frames, i, lo, hi));
        for (int i = t - 6; i <= t - 2; ++i)
            floor = std::min (floor, bandEnergy (v, frames, i, lo, hi));
        return 10.0f * std::log10 (std::max (peak, 1.0e-20f) / std::max (floor, 1.0e-20f));
    };
    return std::max (jump (kKickBodyTopHz, 400.0f), jump (390.0f, 5300.0f));
}

// How loud the snare's wires band still rings about 50 ms after a hit
// starts at frame t, against how far it rose at the stroke (dB, both over
// its level just before the hit, 1.9-5.3 kHz): a snare's wires ring on with
// its body where a tom's stick noise has died away. A band that did not
// rise at all reads 0 dB: no stick struck a drum there.
float wiresRingDb (const std::vector<float>& v, int frames, int t)
{
    auto wires = [&] (int i)
    { return bandEnergy (v, frames, i, 1890.0f, 5300.0f); };
    float floor = std::numeric_limits<float>::max(), peak = 0.0f;
    for (int i = t - 6; i <= t - 2; ++i)
        floor = std::min (floor, wires (i));
    for (int i = t; i <= t + 4; ++i)
        peak = std::max (peak, wires (i));
    if (peak <= floor)
        return 0.0f;
    return 10.0f * std::log10 (std::max (wires (t + kWiresFrames) - floor, 1.0e-20f) / (peak - floor));
}

// How far the band above 8.8 kHz rises at a hit starting at frame t (dB,
// its loudest of the hit's first frames against its quietest shortly
// before): a hat's chick lifts it at once, a kick's beater or a snare's
// body hardly.
float topRise (const std::vector<float>& v, int frames, int t)
{
    auto top = [&] (int i)
    { return std::max (bandEnergy (v, frames, i, 8800.0f, std::numeric_limits<float>::max()), 1.0e-20f); };
    float before = std::numeric_limits<float>::max(), now = 0.0f;
    for (int i = t - 6; i <= t - 2; ++i)
        before = std::min (before, top (i));
    for (int i = t; i <= t + 2; ++i)
        now = std::max (now, top (i));
    return 10.0f * std::log10 (now / before);
}

// How loud a snare's wires still buzz against the drum's body about 50 ms
// after a hit starts at frame t (dB, 1.9-5.3 kHz against 30-390 Hz): a
// tom's stick noise has died away by then while its body rings on; a
// snare's wires ring with its body.
float wiresAgainstBody (const std::vector<float>& v, int frames, int t)
{
    const float wires = bandEnergy (v, frames, t + kWiresFrames, 1890.0f, 5300.0f);
    const float body = bandEnergy (v, frames, t + kWiresFrames, 0.0f, 400.0f);
    return 10.0f * std::log10 (std::max (wires, 1.0e-20f) / std::max (body, 1.0e-20f));
}

// How long a drum's body rings on (dB): the lesser of its level down low
// (75-390 Hz) about 100 and 200 ms after its peak, against that peak (the
// loudest of the first 6 frames from t). A tom's pitched body rings on for
// hundreds of milliseconds; a snare's body and a stick on a hat or cymbal
// are gone by then.
float bodyRingDb (const std::vector<float>& v, int frames, int t)
{
    auto body = [&] (int i)
    { return bandEnergy (v, frames, i, 70.0f, 400.0f); };
    float peak = 0.0f;
    int at = t;
    for (int i = t; i <= t + 5; ++i)
        if (body (i) > peak)
        {
            peak = body (i);
            at = i;
        }
    float rest = std::numeric_limits<float>::max();
    for (const int d : kBodyRingFrames)
        rest = std::min (rest, body (at + d));
    return 10.0f * std::log10 (std::max (rest, 1.0e-20f) / std::max (peak, 1.0e-20f));
}

// How long a second body rings on above a kick's (dB): the lesser of the
// level over kKickBodyTopHz up to 390 Hz about 100 and 200 ms after the
// hit's peak there (the loudest of the first 6 frames from t), against the
// peak of the kick's own body below kKickBodyTopHz. A kick's body sits low
// and dies fast; a tom struck with it rings on higher up (so does a bass
// note played with the kick, which is why a full mix is not judged by it).
float bodyOverKickRingDb (const std::vector<float>& v, int frames, int t)
{
    auto band = [&] (int i, float lo, float hi)
    { return bandEnergy (v, frames, i, lo, hi); };
    float peak = 0.0f, kick = 0.0f;
    int at = t;
    for (int i = t; i <= t + 5; ++i)
    {
        kick = std::max (kick, band (i, 0.0f, kKickBodyTopHz));
        if (band (i, kKickBodyTopHz, 400.0f) > peak)
        {
            peak = band (i, kKickBodyTopHz, 400.0f);
            at = i;
        }
    }
    float rest = std::numeric_limits<float>::max();
    for (const int d : kBodyRingFrames)
        rest = std::min (rest, band (at + d, kKickBodyTopHz, 400.0f));
    return 10.0f * std::log10 (std::max (rest, 1.0e-20f) / std::max (kick, 1.0e-20f));
}

// A hand clap is a few noise bursts a dozen milliseconds apart; a snare
// sounds once and its wires decay from there. How far the 1-3 kHz band
// (2 ms blocks) rises again within kFlamSeconds after the hit's first burst,
// out of the dip after it, back to near that burst's level (dB): a clap
// layered on a snare still shows its later bursts above the snare's wires.
constexpr double kFlamBlockSeconds = 0.002;
constexpr double kFlamSeconds = 0.05;
constexpr float kFlamNearDb = 6.0f; // a later burst counts when it comes this close to the first

struct Biquad
{
    float b0 = 1, b1 = 0, b2 = 0, a1 = 0, a2 = 0, z1 = 0, z2 = 0;

    static Biquad make (double hz, double sr, bool highPass)
    {
        const double w = 2.0 * juce::MathConstants<double>::pi * hz / sr, c = std::cos (w), alpha = std::sin (w) / std::sqrt (2.0);
        const double a0 = 1.0 + alpha;
        Biquad q;
        q.b0 = (float)((highPass ? 1.0 + c : 1.0 - c) / 2.0 / a0);
        q.b1 = (float)((highPass ? -(1.0 + c) : 1.0 - c) / a0);
        q.b2 = q.b0;
        q.a1 = (float)(-2.0 * c / a0);
        q.a2 = (float)((1.0 - alpha) / a0);
        return q;
    }

    float process (float v)
    {
        const float y = b0 * v + z1;
        z1 = b1 * v - a1 * y + z2;
        z2 = b2 * v - a2 * y;
        return y;
    }
};

float flamRiseDb (const float* x, juce::int64 n, double sr, double seconds)
{
    const int block = std::max (1, (int)std::lround (kFlamBlockSeconds * sr));
    // From well before the hit, so the filters have settled by its start.
    const auto onset = (juce::int64)std::llround (seconds * sr);
    const auto from = std::max<juce::int64> (0, onset - 12 * block);
    const auto to = std::min<juce::int64> (n, onset + (juce::int64)std::llround (kFlamSeconds * sr) + block);
    std::array<Biquad, 4> chain{Biquad::make (1000.0, sr, true), Biquad::make (1000.0, sr, true), Biquad::make (3000.0, sr, false),
                                Biquad::make (3000.0, sr, false)};
    std::vector<float> level;
    float acc = 0.0f;
    int count = 0;
    for (auto i = from; i < to; ++i)
    {
        float y = x[i];
        for (auto& q : chain)
            y = q.process (y);
        acc += y * y;
        if (++count == block)
        {
            level.push_back (10.0f * std::log10 (acc + 1.0e-14f));
            acc = 0.0f;
            count = 0;
        }
    }
    // The hit's first burst is the loudest block near its start; a hit
    // placed on the noise well before a clap (nothing near the loudest
    // level until late) is none.
    const int start = (int)((onset - from) / block), flamBlocks = (int)std::lround (kFlamSeconds / kFlamBlockSeconds);
    const int lo = std::max (0, start - 4), hi = std::min ((int)level.size(), start + flamBlocks);
    if (lo >= std::min (hi, start + 4))
        return 0.0f;
    const float loudest = *std::max_element (level.begin() + lo, level.begin() + hi);
    const int peak = (int)(std::max_element (level.begin() + lo, level.begin() + std::min (hi, start + 4)) - level.begin());
    if (level[(size_t)peak] < loudest - kFlamNearDb)
        return 0.0f;
    float dip = level[(size_t)peak], best = 0.0f;
    for (int i = peak + 1; i < hi; ++i)
    {
        dip = std::min (dip, level[(size_t)i]);
        if (i - peak >= 2 && level[(size_t)i] >= level[(size_t)peak] - kFlamNearDb)
            best = std::max (best, level[(size_t)i] - dip);
    }
    return best;
}

// Every candidate hit of every class with its features, ascending per class.
std::vector<DrumTranscriber::Candidate> candidatesOf (const Scene& s)
{
    std::vector<DrumTranscriber::Candidate> out;
    for (int c = 0; c < kClasses; ++c)
    {
        const int partner = s.model.detectors[(size_t)c].partner;
        // Earlier clear peaks of the class or its partner, for the gap before each candidate.
        std::vector<int> clear;
        for (const int k : {c, partner})
            for (const auto& p : s.peaks[(size_t)k])
                if (p.rise >= 0.1f * s.reference[(size_t)k])
                    clear.push_back (p.onsetFrame);
        std::sort (clear.begin(), clear.end());
        for (const auto& p : s.peaks[(size_t)c])
        {
            // Faint wiggles are not worth a look.
            if (p.rise < 0.02f * s.reference[(size_t)c] || p.rise < 0.002f * s.loudest)
                continue;
            const auto it = std::lower_bound (clear.begin(), clear.end(), p.onsetFrame - 3);
            const double gap = it == clear.begin() ? 2.0 : (p.onsetFrame - *(it - 1)) / fps;
            DrumTranscriber::Candidate cand;
            cand.frame = p.onsetFrame;
            cand.instrument = c;
            cand.rise = p.rise / std::max (s.loudest, 1.0e-9f);
            cand.features = candidateFeatures (s, p, gap);
            out.push_back (cand);
        }
    }
    return out;
}

// The candidates, those of the toms replaced by the toms' candidates in
// another signal's bands (found by its own factorisation); every class
// stays in order.
std::vector<DrumTranscriber::Candidate> withTomsOf (const std::vector<DrumTranscriber::Candidate>& candidates, const std::vector<float>& v, int frames,
                                                    const DrumModel& model)
{
    const auto f = factorise (v, frames, model);
    std::vector<float> background ((size_t)frames * kBands, 0.0f);
    for (int t = 0; t < frames; ++t)
        for (int j = 0; j < kBackground; ++j)
            for (int b = 0; b < kBands; ++b)
                background[(size_t)t * kBands + (size_t)b] += f.w[(size_t)(kClasses + j)][(size_t)b] * f.row (kClasses + j)[t];
    std::vector<DrumTranscriber::Candidate> out;
    for (const auto& c : candidates)
        if (c.instrument != analysisToms)
            out.push_back (c);
    for (const auto& c : candidatesOf (makeScene (v, f, background, model)))
        if (c.instrument == analysisToms)
            out.push_back (c);
    std::stable_sort (out.begin(), out.end(), [] (const auto& a, const auto& b)
                      { return a.instrument < b.instrument; });
    return out;
}
} // namespace

namespace
{
// How long each class's gate stays open after a hit, and how fast it then
// closes (seconds; AnalysisInstrument order).
constexpr float kHold[kClasses] = {0.15f, 0.12f, 0.05f, 0.25f, 0.25f, 0.5f, 0.1f, 1.0f, 0.04f};
constexpr float kRelease[kClasses] = {0.15f, 0.12f, 0.05f, 0.2f, 0.2f, 0.5f, 0.1f, 0.8f, 0.04f};

float interpolate (const std::vector<float>& v, double seconds)
{
    if (v.empty())
        return 0.0f;
    const double x = std::clamp (seconds * DrumTranscriber::frameRate, 0.0, (double)(v.size() - 1));
    const auto i = (size_t)x;
    const float frac = (float)(x - (double)i);
    return v[i] + (i + 1 < v.size() ? (v[i + 1] - v[i]) * frac : 0.0f);
}
} // namespace

float DrumTranscriber::Model::classAt (int c, int b, double seconds) const
{
    if (!played[(size_t)c])
        return 0.0f;
    return templates[(size_t)c][(size_t)b] * interpolate (activations[(size_t)c], seconds) * interpolate (gates[(size_t)c], seconds);
}

float DrumTranscriber::Model::backgroundAt (int b, double seconds) const
{
    if (background.empty())
        return 0.0f;
    const int frames = (int)(background.size() / numBands);
    const auto i = (size_t)std::clamp ((int)std::lround (seconds * frameRate), 0, frames - 1);
    return background[i * numBands + (size_t)b];
}

int DrumTranscriber::Model::bandOf (double hz)
{
    const auto& edges = DrumModel::bandEdges();
    for (int b = 0; b < numBands; ++b)
        if (hz < edges[(size_t)b + 1])
            return b;
    return numBands - 1;
}

void DrumTranscriber::Model::drumShare (double seconds, double binHz, int bins, float* share) const
{
    std::array<float, numBands> band{};
    for (int b = 0; b < numBands; ++b)
    {
        float d = 0.0f;
        for (int c = 0; c < drums::numInstruments; ++c)
            d += classAt (c, b, seconds);
        const float bg = backgroundAt (b, seconds);
        band[(size_t)b] = d * d + bg * bg > 1.0e-20f ? d * d / (d * d + bg * bg) : 0.0f;
    }
    for (int f = 0; f < bins; ++f)
        share[f] = band[(size_t)bandOf (f * binHz)];
}

int DrumTranscriber::numFramesFor (double seconds)
{
    return std::max (1, (int)std::llround (seconds * frameRate));
}

std::vector<float> DrumTranscriber::bandSpectrogram (const float* x, juce::int64 n, double sr, int frames)
{
    std::vector<float> out ((size_t)frames * kBands, 0.0f);
    float peak = 0.0f;
    for (juce::int64 i = 0; i < n; ++i)
        peak = std::max (peak, std::abs (x[i]));
    if (peak < 1.0e-9f)
        return out;

    int order = 8;
    while ((1 << order) < sr * 0.023 && order < 14)
        ++order;
    const Stft fft (order);
    const int size = fft.getSize(), bins = fft.getNumBins();
    const double binHz = sr / size;
    std::vector<float> window ((size_t)size);
    for (int i = 0; i < size; ++i)
        window[(size_t)i] = 0.5f - 0.5f * (float)std::cos (2.0 * juce::MathConstants<double>::pi * i / size);
    const auto& edges = DrumModel::bandEdges();
    std::vector<int> bandOf ((size_t)bins, -1);
    for (int f = 1; f < bins; ++f)
    {
        const auto hz = (float)(f * binHz);
        for (int b = 0; b < kBands; ++b)
            if (hz >= edges[(size_t)b] && hz < edges[(size_t)b + 1])
                bandOf[(size_t)f] = b;
    }
    const float scale = 1.0f / (peak * size * 0.25f);
    parallelFor (frames, [&] (int begin, int end)
                 {
        std::vector<float> frame ((size_t) size);
        std::vector<Stft::Complex> spec ((size_t) bins);
        for (int k = begin; k < end; ++k)
        {
            const auto centre = (juce::int64) std::llround (k * sr / frameRate);
            const auto start = centre - size / 2;
            for (int i = 0; i < size; ++i)
            {
                const auto s = start + i;
                frame[(size_t) i] = (s >= 0 && s < n) ? x[s] * window[(size_t) i] : 0.0f;
            }
            fft.forward (frame.data(), spec.data());
            float* row = out.data() + (size_t) k * kBands;
            for (int f = 1; f < bins; ++f)
                if (bandOf[(size_t) f] >= 0)
                    row[bandOf[(size_t) f]] += std::norm (spec[(size_t) f]);
            for (int b = 0; b < kBands; ++b)
                row[b] = std::sqrt (row[b]) * scale;
        } });
    return out;
}

DrumTranscriber::Result DrumTranscriber::transcribe (const float* x, juce::int64 n, double sr, const float* ring, const float* struckLows)
{
    return transcribe (x, n, sr, DrumModel::fitted(), ring, struckLows);
}

DrumTranscriber::Result DrumTranscriber::transcribe (const float* x, juce::int64 n, double sr, const DrumModel& model, const float* ring,
                                                     const float* struckLows)
{
    Result result;
    result.numFrames = numFramesFor ((double)n / sr);
    const int frames = result.numFrames;
    result.onsetEnv.assign ((size_t)frames, 0.0f);
    for (auto& o : result.onsets)
        o.assign ((size_t)frames, 0.0f);
    result.model.numFrames = frames;
    for (auto& a : result.model.activations)
        a.assign ((size_t)frames, 0.0f);

    float peak = 0.0f;
    for (juce::int64 i = 0; i < n; ++i)
        peak = std::max (peak, std::abs (x[i]));
    if (peak < 1.0e-5f)
        return result;

    const auto spectrogram = bandSpectrogram (x, n, sr, frames);
    const auto f = factorise (spectrogram, frames, model);
    for (int c = 0; c < kClasses; ++c)
    {
        result.model.templates[(size_t)c] = f.w[(size_t)c];
        std::copy (f.row (c), f.row (c) + frames, result.model.activations[(size_t)c].begin());
    }
    result.model.background.assign ((size_t)frames * kBands, 0.0f);
    for (int t = 0; t < frames; ++t)
        for (int j = 0; j < kBackground; ++j)
            for (int b = 0; b < kBands; ++b)
                result.model.background[(size_t)t * kBands + (size_t)b] += f.w[(size_t)(kClasses + j)][(size_t)b] * f.row (kClasses + j)[t];

    const auto scene = makeScene (spectrogram, f, result.model.background, model);
    auto candidates = candidatesOf (scene);
    // The toms are judged on the signal that keeps their struck bodies (see
    // transcribe's struckLows): their candidates come from its own
    // factorisation, and their cues are read from its bands.
    const auto struckSpectrogram = struckLows != nullptr ? bandSpectrogram (struckLows, n, sr, frames) : std::vector<float>();
    const auto& tomBands = struckLows != nullptr ? struckSpectrogram : spectrogram;
    if (struckLows != nullptr)
        candidates = withTomsOf (candidates, struckSpectrogram, frames, model);
    result.candidates = candidates;

    // The detectors decide; of two accepted peaks of a class close together the likelier stays.
    std::array<std::vector<std::pair<DrumTranscriber::Candidate, float>>, kClasses> accepted;
    for (const auto& cand : candidates)
    {
        const float z = model.detectors[(size_t)cand.instrument].score (cand.features);
        if (z <= 0.0f)
            continue;
        auto& list = accepted[(size_t)cand.instrument];
        if (!list.empty() && cand.frame - list.back().first.frame < 6)
        {
            if (z > list.back().second)
                list.back() = {cand, z};
            continue;
        }
        list.push_back ({cand, z});
    }

    // Closed hats are far more common than shakers and sound alike: a shaker
    // the detector is not sure of, with no hat found with it, is a hat.
    {
        auto& shakers = accepted[analysisShaker];
        auto& hats = accepted[analysisHiHats];
        std::vector<std::pair<DrumTranscriber::Candidate, float>> keep;
        for (auto& s : shakers)
        {
            const bool withHat = std::any_of (hats.begin(), hats.end(), [&s] (const auto& h)
                                              { return std::abs (h.first.frame - s.first.frame) < 6; });
            if (s.second < kSureShaker && !withHat)
                hats.push_back ({s.first, s.second});
            else
                keep.push_back (s);
        }
        shakers = keep;
        std::sort (hats.begin(), hats.end(), [] (const auto& a, const auto& b)
                   { return a.first.frame < b.first.frame; });
    }

    std::vector<Hit> modelHits;
    std::vector<float> modelScores;
    for (int c = 0; c < kClasses; ++c)
        for (const auto& [cand, z] : accepted[(size_t)c])
        {
            Hit h;
            h.instrument = c;
            h.time = std::max (0.0, cand.frame / fps - model.onsetLag[(size_t)c]);
            h.strength = cand.rise;
            modelHits.push_back (h);
            modelScores.push_back (z);
        }

    // The family onsets place hits well on any kit and keep their classes;
    // the model adds the hits of a band that no family hit covers (a crash
    // over a kick, a tom or clap the family onsets took for spill...).
    auto familyOf = [] (int c)
    {
        return c == analysisKick || c == analysisToms ? 0 : c == analysisSnare || c == analysisClaps ? 1
                                                                                                     : 2;
    };
    std::vector<bool> used (modelHits.size(), false);
    std::vector<FamilyOnsets::Hit> family, midsUnderSpill, highsUnderSpill;
    for (const auto& fh : FamilyOnsets::detect (x, n, sr, ring))
    {
        if (fh.underSpill)
            midsUnderSpill.push_back (fh);
        else if (fh.highUnderSpill)
            highsUnderSpill.push_back (fh);
        else
            family.push_back (fh);
    }
    // Strengths on the family onsets' scale (their band's energy rise); the
    // model's (relative to the loudest drum) are brought onto it.
    float familyTop = 0.0f;
    for (const auto& fh : family)
        familyTop = std::max (familyTop, fh.strength);
    if (familyTop <= 0.0f)
        familyTop = 1.0f;
    for (auto& m : modelHits)
        m.strength *= familyTop;
    // The detectors' best opinion of each class near a moment, over every
    // candidate (accepted or not).
    std::array<std::vector<std::pair<double, float>>, kClasses> opinions;
    for (const auto& cand : candidates)
        opinions[(size_t)cand.instrument].push_back ({std::max (0.0, cand.frame / fps - model.onsetLag[(size_t)cand.instrument]),
                                                      model.detectors[(size_t)cand.instrument].score (cand.features)});
    auto opinionOf = [&opinions] (int c, double t)
    {
        float best = -1.0e9f;
        for (const auto& [time, z] : opinions[(size_t)c])
            if (std::abs (time - t) <= kSameHit)
                best = std::max (best, z);
        return best;
    };
    // A loud backbeat's rise in the mid band: of the snares and claps the
    // model hears as such (the 90th percentile, so a few accents do not set it).
    float loudMid = 0.0f;
    {
        std::vector<float> mids;
        for (const auto& fh : family)
            if ((fh.instrument == analysisSnare || fh.instrument == analysisClaps) && std::max (opinionOf (analysisSnare, fh.time), opinionOf (analysisClaps, fh.time)) >= kMidVeto)
                mids.push_back (fh.strength);
        loudMid = percentile (mids, 0.9);
    }
    // A loud kick's or tom's rise in the low band (the 90th percentile).
    float loudLow = 0.0f;
    {
        std::vector<float> lows;
        for (const auto& fh : family)
            if (familyOf (fh.instrument) == 0)
                lows.push_back (fh.strength);
        loudLow = percentile (lows, 0.9);
    }
    // A snare struck softly under a loud accompaniment rises in the mids
    // no more than the spill of the drums and cymbals around it, but its
    // wires ring on loud after the stroke, which spill never sets off: with
    // the model sure of a snare there, such a rise is a stroke however faint.
    auto softSnare = [&] (double t)
    {
        return opinionOf (analysisSnare, t) >= kSnareUnderSpill && wiresAgainstBody (spectrogram, frames, (int)std::lround (t * fps)) > kRingingWiresDb;
    };
    // The model knows some kits' toms too little: a stick on one whose
    // attack sounds flat across the mids scores like a hat's or a snare's,
    // while the band's onsets hear a snare or a tom there. Where the model
    // still leans little against a tom, hears no kick, the stick is heard
    // in the mids, no wires ring on after the stroke and the drum's body
    // rings on as only a tom's does, it is that tom (one far softer down
    // low than the song's kicks and toms is not). In a full mix the body is
    // read on the kept lows, which let it go once it stops falling
    // steadily and hold it 0.3 s at most: a tom's ring reads lower there.
    auto tomRise = [&] (double t)
    {
        float rise = 0.0f;
        for (const auto& cand : candidates)
            if (cand.instrument == analysisToms && std::abs (std::max (0.0, cand.frame / fps - model.onsetLag[(size_t)analysisToms]) - t) <= kSameHit)
                rise = std::max (rise, cand.rise * familyTop);
        return rise;
    };
    auto doubtedTomRingsOn = [&] (double t)
    {
        const float tom = opinionOf (analysisToms, t);
        const int k = (int)std::lround (t * fps);
        return tom > kDoubtedTom && tom <= kLowVeto && opinionOf (analysisKick, t) < kKickVeto && tomRise (t) >= kFaintTom * loudLow && midsAgainstLows (tomBands, frames, k) >= kTomMidsDb && wiresAgainstBody (tomBands, frames, k) < kWiresDb && bodyRingDb (tomBands, frames, k) > (struckLows != nullptr ? kStruckBodyRingsDb : kBodyRingsDb);
    };
    // A kit's kick alone may already sound a little like a tom to the
    // model, and its body may ring on high; a tom struck with it stands out
    // against the song's usual kick, both in how much the model leans to a
    // tom and in how long a body rings on above the kick's, while the
    // snare's wires buzz no louder against the drums' body than there (a
    // snare struck with the kick rings its body above the kick's too). The
    // song's usual kick: the medians over the kicks the band's onsets
    // heard, most of which are struck alone (only the drums alone are
    // judged so).
    float usualTomAtKick = 0.0f, usualRingOverKick = 0.0f, usualWiresAtKick = 0.0f;
    if (ring == nullptr)
    {
        std::vector<float> toms, rings, wires;
        for (const auto& fh : family)
            if (fh.instrument == analysisKick)
            {
                toms.push_back (std::max (opinionOf (analysisToms, fh.time), kNoTomLean));
                rings.push_back (bodyOverKickRingDb (spectrogram, frames, (int)std::lround (fh.time * fps)));
                wires.push_back (wiresAgainstBody (spectrogram, frames, (int)std::lround (fh.time * fps)));
            }
        usualTomAtKick = percentile (toms, 0.5);
        usualRingOverKick = percentile (rings, 0.5);
        usualWiresAtKick = percentile (wires, 0.5);
    }
    // Alone, the drums' cues hold for a tom the model hardly knows even
    // where it leans far to a snare: a stroke the mid band's onsets heard
    // as loud as a snare's, with the model's tom candidate rising as loud
    // as a stroke there, no kick, the stick in the mids, quiet wires and a
    // body that rings on, is that tom. (In a full mix a bass note under a
    // snare rings on there as well.)
    auto unknownTomRingsOn = [&] (const FamilyOnsets::Hit& fh)
    {
        const int k = (int)std::lround (fh.time * fps);
        return ring == nullptr && fh.strength >= kFaintMid * loudMid && opinionOf (analysisKick, fh.time) < kKickVeto && tomRise (fh.time) >= kFaintTom * loudLow && midsAgainstLows (spectrogram, frames, k) >= kTomMidsDb && wiresAgainstBody (spectrogram, frames, k) < kWiresDb && bodyRingDb (spectrogram, frames, k) > kBodyRingsDb;
    };
    // A tom struck together with a kick: the low band's onsets hear the
    // kick alone, and the model's tom there is taken for the same hit.
    // Where the model leans to a tom there and a second body rings on above
    // the kick's, or both stand out that way against the song's usual kick,
    // the tom was struck too. Only the drums alone are judged so: in a full
    // mix the bass note played with the kick rings on there.
    auto tomWithKick = [&] (double t)
    {
        if (ring != nullptr)
            return false;
        const int k = (int)std::lround (t * fps);
        const float tom = opinionOf (analysisToms, t), body = bodyOverKickRingDb (spectrogram, frames, k);
        if (tom >= kLowVeto && body > kTomOverKickRingsDb)
            return true;
        const bool standsOut = std::max (tom, kNoTomLean) > usualTomAtKick + kTomOverUsualKick && body > usualRingOverKick + kRingOverUsualKickDb;
        return standsOut && wiresAgainstBody (spectrogram, frames, k) < usualWiresAtKick;
    };
    std::vector<Hit> kickedToms;
    // Moments where the mids rose with a kick but no snare or clap was kept.
    std::vector<double> spillInTheMids;
    // Claps heard by their bursts alone, kept apart until the family onsets'
    // hits have been weighed against the model's.
    std::vector<Hit> flamClaps;
    for (const auto& fh : family)
    {
        Hit h;
        h.instrument = fh.instrument;
        h.time = fh.time;
        h.strength = fh.strength;
        // A tom struck hard sounds across the mids, and the band's onsets
        // may hear it there alone: where the model hears a tom, no wires
        // ring on after the stroke and no low-band hit was heard with it,
        // the drum was a tom, not a snare.
        const bool tomInMids = fh.instrument == analysisSnare && fh.strength >= kFaintMid * loudMid && opinionOf (analysisToms, fh.time) > kLowVeto && std::none_of (family.begin(), family.end(), [&fh, &familyOf] (const FamilyOnsets::Hit& o)
                                                                                                                                                                     { return familyOf (o.instrument) == 0 && std::abs (o.time - fh.time) <= kSameHit; }) &&
                               opinionOf (analysisClaps, fh.time) < kClapWithSnare && wiresAgainstBody (spectrogram, frames, (int)std::lround (fh.time * fps)) < kNoWiresDb;
        if (tomInMids || (fh.instrument == analysisSnare && (doubtedTomRingsOn (fh.time) || unknownTomRingsOn (fh))))
            h.instrument = analysisToms;
        // A rise in the snare's band at a kick and a hat, a ringing cymbal or
        // a tom is no snare: the model must hear a snare or clap there. With
        // no kick or tom struck there, a snare the model is less sure of (one
        // under a pad or a ringing crash) is still a snare; a low-band rise
        // the model hears as neither kick nor tom is the snare's own body.
        else if (fh.instrument == analysisSnare || fh.instrument == analysisClaps)
        {
            const float snare = opinionOf (analysisSnare, fh.time), clap = opinionOf (analysisClaps, fh.time);
            const bool withLow = std::any_of (family.begin(), family.end(), [&fh] (const FamilyOnsets::Hit& o)
                                              { return (o.instrument == analysisKick || o.instrument == analysisToms) && std::abs (o.time - fh.time) <= kSameHit; }) &&
                                 (opinionOf (analysisKick, fh.time) >= kKickVeto || opinionOf (analysisToms, fh.time) >= kLowVeto);
            if (std::max (snare, clap) < (withLow ? kMidVeto : kMidVetoAlone))
            {
                // ... unless its bursts are a clap's: the model may know
                // this kit's clap too little to hear it at all.
                if (!withLow && fh.strength >= kFaintMid * loudMid && flamRiseDb (x, n, sr, fh.time) >= kLoneClapFlamsDb)
                {
                    h.instrument = analysisClaps;
                    flamClaps.push_back (h);
                }
                continue;
            }
            // A rise far under the song's loud backbeats is what a kick, a hat
            // or a cymbal puts into the snare's band (a kick sets the wires
            // buzzing): ghost notes are that soft too, but never struck with a
            // kick, and those alone are left to the model. A snare struck
            // with a kick is a backbeat or an accent, never a faint one.
            const bool atKick = opinionOf (analysisKick, fh.time) >= kKickVeto;
            if (fh.strength < (atKick ? kFaintMidAtKick : kFaintMid) * loudMid && (atKick || !softSnare (fh.time)))
                continue;
            // A kick sets the wires buzzing and a cymbal struck with it
            // sounds across the mids. A snare struck with a kick still
            // sounds its body, which the model hears as a snare's or a
            // tom's; where it is far surer of the kick than of a snare or
            // clap and hears no drum body, the rise is the kick and its
            // cymbal, not a stroke of its own (still a stroke, for the
            // hats and cymbals the model hears there below).
            if (atKick && std::max (snare, clap) < opinionOf (analysisKick, fh.time) - kKickOverSnare && opinionOf (analysisToms, fh.time) < kLowVeto)
            {
                spillInTheMids.push_back (fh.time);
                continue;
            }
            // The band's onsets hear a clap only when it has no body at all;
            // the model tells them apart far better.
            if (fh.instrument == analysisSnare && clap > snare + kClapMargin)
                h.instrument = analysisClaps;
            else if (fh.instrument == analysisClaps && snare > clap + kClapMargin)
                h.instrument = analysisSnare;
            else if (fh.instrument == analysisSnare && ((clap >= kClapWithSnare && clap >= snare - kClapUnderSnare) || flamRiseDb (x, n, sr, fh.time) >= kClapFlamsDb))
            {
                Hit both = h;
                both.instrument = analysisClaps;
                result.hits.push_back (both);
            }
        }
        // A rise in the low band with a low body is a kick only when the
        // model hears one: in a full mix's percussive part a bass note's
        // pluck sets it off as well. Where the model found no kick at all (a
        // kick it merged into a louder neighbour), only a loud rise is one.
        // The band's onsets tell a kick from a tom by the pitch of its body
        // alone, and a low floor tom sits where kicks do: where the model
        // rejects a kick there and is sure of a tom, it is a tom.
        if (fh.instrument == analysisKick)
        {
            const float kick = opinionOf (analysisKick, fh.time);
            if (kick < kLowVeto && opinionOf (analysisToms, fh.time) >= kTomOverKick)
                h.instrument = analysisToms;
            else if (kick < kNoOpinion ? fh.strength < kFaintKick * loudLow : kick < kKickVeto)
                continue;
            if (h.instrument == analysisKick && tomWithKick (fh.time))
            {
                Hit tom = h;
                tom.instrument = analysisToms;
                kickedToms.push_back (tom);
            }
        }
        // A rise in the low band with a high body is a tom only when the
        // model hears one; a snare's body or a kick sets it off as well. A
        // snare's deep body may sound like a tom to the model too, but its
        // wires ring on after the stroke where a tom's stick noise has died.
        if (fh.instrument == analysisToms)
        {
            const float tom = opinionOf (analysisToms, fh.time), kick = opinionOf (analysisKick, fh.time);
            if (tom < kLowVeto && !doubtedTomRingsOn (fh.time))
            {
                // Where the model hears neither drum of the low band, it
                // may be a snare's body heard down low.
                if (kick >= kLowVeto)
                    h.instrument = analysisKick;
                else if (opinionOf (analysisSnare, fh.time) >= kSnareBodyDown)
                    h.instrument = analysisSnare;
                else
                    continue;
            }
            else if (wiresAgainstBody (spectrogram, frames, (int)std::lround (fh.time * fps)) > kWiresDb)
                h.instrument = analysisSnare;
        }
        for (size_t i = 0; i < modelHits.size(); ++i)
            if (std::abs (modelHits[i].time - fh.time) <= kSameHit && familyOf (modelHits[i].instrument) == familyOf (fh.instrument))
                used[i] = true;
        // A dull click in the high band where the model hears a tom, surer
        // of it than of a kick or snare, is the tom's stick: no hat (nor one
        // the model hears there).
        if (fh.instrument == analysisHiHats && fh.dullClick && opinionOf (analysisToms, fh.time) >= kTomClick && opinionOf (analysisToms, fh.time) > std::max (opinionOf (analysisKick, fh.time), opinionOf (analysisSnare, fh.time)))
            continue;
        // The family onsets tell the high band's classes apart by decay
        // alone; where the model is sure of another one than they chose, and
        // surer than of their choice, the model decides. A ride or crash they
        // chose by its long ring stays when the model heard nothing of that
        // class there to weigh against.
        const float own = opinionOf (fh.instrument, fh.time);
        const bool ringing = fh.instrument == analysisRide || fh.instrument == analysisCrash;
        // A crash's ring heard starting there is a crash whatever the model says.
        if (familyOf (fh.instrument) == 2 && fh.instrument != analysisShaker && !fh.crashRing && !(ringing && own < kNoOpinion))
        {
            int best = fh.instrument;
            float bestScore = own;
            for (const int c : {analysisRide, analysisCrash})
            {
                const float z = opinionOf (c, fh.time);
                // No crash rings as briefly as a hit whose band fell away at
                // once, nor leaves a ride's steady ring where it was.
                if (c == analysisCrash && (fh.fallsAway || fh.steadyRide))
                    continue;
                if (c != fh.instrument && z >= kSureHigh && z > bestScore + kHighMargin)
                {
                    best = c;
                    bestScore = z;
                }
            }
            h.instrument = best;
        }
        result.hits.push_back (h);
    }
    // A snare always struck with the ride or a kick, whose ghost notes an
    // accompaniment masks, is never heard alone in the mids; the band's
    // onsets then take its rises for the louder family's spill. Where one
    // of those rises was as loud as a stroke and the model is sure of a
    // snare there, it is that snare.
    for (const auto& fh : midsUnderSpill)
    {
        if ((fh.strength < kFaintMid * loudMid && !softSnare (fh.time)) || opinionOf (analysisSnare, fh.time) < kSnareUnderSpill)
            continue;
        Hit h;
        h.instrument = analysisSnare;
        h.time = fh.time;
        h.strength = fh.strength;
        for (size_t i = 0; i < modelHits.size(); ++i)
            if (std::abs (modelHits[i].time - fh.time) <= kSameHit && familyOf (modelHits[i].instrument) == 1)
                used[i] = true;
        result.hits.push_back (h);
    }
    const std::vector<Hit> familyHits = result.hits;
    auto spillInTheMidsAt = [&spillInTheMids] (double t)
    {
        return std::any_of (spillInTheMids.begin(), spillInTheMids.end(), [t] (double s)
                            { return std::abs (s - t) <= kSameHit; });
    };
    // The high band rose there, but its onsets took the rise for the spill
    // of a rise in a lower band that no kept hit stands for (a hat's own
    // noise down in the mids, a bass note's pluck in a full mix's
    // percussive part): a hat the model hears there is no cymbal's ring.
    // A tom's stick noise reaches the high band too, and the model hears it
    // as a hat: not where the model hears a tom.
    auto hatUnderSpillAt = [&] (double t)
    {
        return opinionOf (analysisToms, t) < kLowVeto && std::any_of (highsUnderSpill.begin(), highsUnderSpill.end(), [t] (const FamilyOnsets::Hit& f)
                                                                      { return std::abs (f.time - t) <= kSameHit; });
    };
    result.hits.insert (result.hits.end(), flamClaps.begin(), flamClaps.end());
    // Toms the model hears that the rules below drop only as too faint, too
    // doubtful, ringing on like a snare or unheard by the band's onsets; a
    // fill's strokes follow each other faster than those judge them alone.
    std::vector<Hit> fillToms;
    for (size_t i = 0; i < modelHits.size(); ++i)
    {
        const auto& h = modelHits[i];
        // A snare the band's onsets missed or dropped stays when the model is
        // sure of it.
        if (used[i] || h.instrument == analysisKick || (h.instrument == analysisSnare && modelScores[i] < kSureSnare))
            continue;
        // A closed hat struck with a kick or snare is often lost to the high
        // band's onsets: that drum's own rise up there is taken for all of
        // the band's rise, where the model hears the hat apart from it.
        // Elsewhere a hat only the model hears is mostly a cymbal's ring.
        if (h.instrument == analysisHiHats && std::none_of (familyHits.begin(), familyHits.end(), [&h, &familyOf] (const Hit& f)
                                                            { return familyOf (f.instrument) < 2 && std::abs (f.time - h.time) <= kSameHit; }) &&
            !spillInTheMidsAt (h.time) && !hatUnderSpillAt (h.time))
            continue;
        // Where the very top of the spectrum does not rise, the model heard
        // the kick or snare struck there as a hat.
        if (h.instrument == analysisHiHats && topRise (spectrogram, frames, (int)std::lround (h.time * fps)) < kHatTopRiseDb)
            continue;
        // A cymbal rings on: the model finds it again in its own tail. A
        // cymbal hit where the family onsets kept no hit at all is such a
        // ring, not a stroke (the faint rises its noise makes in the snare's
        // band were dropped above).
        if ((h.instrument == analysisRide || h.instrument == analysisCrash || h.instrument == analysisOpenHats) && std::none_of (familyHits.begin(), familyHits.end(), [&h] (const Hit& f)
                                                                                                                                 { return std::abs (f.time - h.time) <= kSameHit; }) &&
            !spillInTheMidsAt (h.time))
            continue;
        // A loud snare's noise reaches into the crash's bands: a crash only
        // the model hears, at a snare it is surer of, is that snare.
        if (h.instrument == analysisCrash && opinionOf (analysisSnare, h.time) > modelScores[i])
        {
            const auto snareThere = [&h] (const Hit& f)
            { return f.instrument == analysisSnare && std::abs (f.time - h.time) <= kSameHit; };
            if (std::any_of (familyHits.begin(), familyHits.end(), snareThere))
                continue;
        }
        // A tom that only the model hears, whose start has next to nothing in
        // the mids, is a bass note (its pluck in a full mix's percussive
        // part), not a stick on a drum.
        if (h.instrument == analysisToms && midsAgainstLows (tomBands, frames, (int)std::lround (h.time * fps)) < kTomMidsDb)
            continue;
        // So is one after which a snare's wires or a clap's noise ring on
        // loud: the model heard that drum's body as a tom.
        if (h.instrument == analysisToms)
        {
            const float wires = wiresAgainstBody (tomBands, frames, (int)std::lround (h.time * fps));
            if (wires > kRingingWiresDb)
            {
                // (Wires buzzing as loud as the body are a snare's, even amid a fill.)
                if (wires <= kSnareWiresDb)
                    fillToms.push_back (h);
                continue;
            }
        }
        // So is one far softer than the song's kicks and toms: a stick on a
        // drum the band's onsets did not hear is still a loud hit there.
        if (h.instrument == analysisToms && h.strength < kFaintTom * loudLow)
        {
            fillToms.push_back (h);
            continue;
        }
        // A doubtful tom, clap or open hat at a kick, snare or hat is most likely that hit heard in its band.
        if ((h.instrument == analysisToms || h.instrument == analysisClaps || h.instrument == analysisOpenHats) && modelScores[i] < kDoubtful && std::any_of (familyHits.begin(), familyHits.end(), [&h] (const Hit& f)
                                                                                                                                                              { return std::abs (f.time - h.time) <= kSameHit; }))
        {
            if (h.instrument == analysisToms)
                fillToms.push_back (h);
            continue;
        }
        // The stick strikes either the ride or the crash: the likelier stays
        // (a rival a high-band onset took over was judged with that onset).
        if (h.instrument == analysisRide || h.instrument == analysisCrash)
        {
            const int other = h.instrument == analysisRide ? analysisCrash : analysisRide;
            bool beaten = false;
            for (size_t j = 0; j < modelHits.size(); ++j)
                if (!used[j] && modelHits[j].instrument == other && std::abs (modelHits[j].time - h.time) <= kSameHit && modelScores[j] > modelScores[i])
                    beaten = true;
            if (beaten)
                continue;
        }
        result.hits.push_back (h);
    }
    // A crash rings broadly: the start of its ring lifts the mids above the
    // song's loud backbeats, with a noise the model hears as a clap's. A clap
    // struck with a crash where the model hears no snare, that loud, is that
    // ring, unless the band's onsets heard it rise with no body at all.
    auto crashInTheMids = [&] (const Hit& h)
    {
        if (h.instrument != analysisClaps || opinionOf (analysisSnare, h.time) >= kMidVeto || h.strength < loudMid)
            return false;
        const bool bodiless = std::any_of (family.begin(), family.end(), [&h] (const FamilyOnsets::Hit& f)
                                           { return f.instrument == analysisClaps && std::abs (f.time - h.time) <= kSameHit; });
        const bool atCrash = std::any_of (result.hits.begin(), result.hits.end(), [&h] (const Hit& o)
                                          { return o.instrument == analysisCrash && std::abs (o.time - h.time) <= kSameHit; });
        return atCrash && !bodiless;
    };
    // A tom struck with a snare is most often the snare's body: it stays
    // only when the model is surer of the tom and no wires ring on after
    // the stroke. Where the wires are all but silent after the stroke, the
    // snare's band heard only the tom (a loud tom sounds across the mids):
    // the tom stays and the snare goes (the snare goes as well where only
    // the model heard that tom). A tom that neither the low band's
    // nor the mids' onsets heard rise (a stick on a drum sounds in both) is
    // a bass note, a kick's tail or a cymbal the model heard in the toms'
    // range.
    auto bareTom = [&] (double t, const std::vector<float>& bands)
    { return wiresAgainstBody (bands, frames, (int)std::lround (t * fps)) < kBareTomDb; };
    // In a full mix the percussive part keeps little of what rings on: a
    // stick on a tom rises there at once, in the drum's body band or across
    // the mids. What a bass note or a chord leaks into it (most of all in
    // the tail of a kick struck with the bass) swells by a few dB over what
    // rang just before: a tom heard in such a swell is no stroke.
    auto swellNotStroke = [&] (double t)
    { return ring != nullptr && strokeJumpDb (tomBands, frames, (int)std::lround (t * fps)) < kStrokeJumpDb; };
    auto tomAt = [&] (double t)
    {
        return opinionOf (analysisToms, t) >= kLowVeto || std::any_of (result.hits.begin(), result.hits.end(), [t] (const Hit& o)
                                                                       { return o.instrument == analysisToms && std::abs (o.time - t) <= kSameHit; });
    };
    {
        std::vector<Hit> kept;
        for (const auto& h : result.hits)
        {
            if (h.instrument == analysisSnare && bareTom (h.time, spectrogram) && tomAt (h.time))
                continue;
            if (h.instrument == analysisToms && swellNotStroke (h.time))
                continue;
            if (h.instrument == analysisToms && std::none_of (family.begin(), family.end(), [&] (const FamilyOnsets::Hit& f)
                                                              { return familyOf (f.instrument) <= 1 && std::abs (f.time - h.time) <= kSameHit; }))
            {
                fillToms.push_back (h);
                continue;
            }
            // A bass note played with a kick lifts its body's pitch: the
            // band's onsets and the model may hear a tom there. Where the
            // model hears a kick and what rose down low lies mostly under
            // a tom's body, it is that kick.
            if (h.instrument == analysisToms && opinionOf (analysisKick, h.time) >= kKickUnderTom && kickBodyAgainstTomsDb (tomBands, frames, (int)std::lround (h.time * fps)) >= 0.0f)
            {
                Hit kick = h;
                kick.instrument = analysisKick;
                kept.push_back (kick);
                continue;
            }
            if (h.instrument == analysisToms && bareTom (h.time, tomBands))
            {
                kept.push_back (h);
                continue;
            }
            // In a full mix the accompaniment keeps the drums' body band
            // busy: a snare's wires read low against it, and its body may
            // pass for a tom's. Where the wires band still rings on after a
            // tom that is not bare, a snare sounded there: the snare the
            // model hears, or no drum of its own. (Alone, a tom's overtones
            // may ring on in that band over its silence before the stroke.)
            if (h.instrument == analysisToms && ring != nullptr && wiresRingDb (tomBands, frames, (int)std::lround (h.time * fps)) > kWiresRingDb)
            {
                if (opinionOf (analysisSnare, h.time) >= kSnareBodyDown)
                {
                    Hit snare = h;
                    snare.instrument = analysisSnare;
                    kept.push_back (snare);
                }
                continue;
            }
            // Alone, a tom's overtones may ring on in the wires band as
            // well; wires ringing on near the level they rose to, after a
            // drum the model also hears as a snare and whose wires are not
            // silent, are that snare's.
            if (h.instrument == analysisToms && ring == nullptr && opinionOf (analysisSnare, h.time) >= kSnareBodyDown && wiresAgainstBody (spectrogram, frames, (int)std::lround (h.time * fps)) > kNoWiresDb && wiresRingDb (spectrogram, frames, (int)std::lround (h.time * fps)) > kLoudWiresRingDb)
            {
                Hit snare = h;
                snare.instrument = analysisSnare;
                kept.push_back (snare);
                continue;
            }
            if (h.instrument == analysisToms && std::any_of (result.hits.begin(), result.hits.end(), [&h] (const Hit& o)
                                                             { return o.instrument == analysisSnare && std::abs (o.time - h.time) <= kSameHit; }) &&
                (opinionOf (analysisToms, h.time) < opinionOf (analysisSnare, h.time) || wiresAgainstBody (tomBands, frames, (int)std::lround (h.time * fps)) > kWiresDb))
                continue;
            if (crashInTheMids (h))
                continue;
            kept.push_back (h);
        }
        // A tom fill runs over the drums stroke after stroke, softer and
        // louder, each ringing into the next: a tom the model hears right
        // next to one kept is a stroke of that fill, where a bass note or a
        // drum's body the model took for a tom stands alone.
        kept.insert (kept.end(), kickedToms.begin(), kickedToms.end());
        const auto judged = kept;
        for (const auto& h : fillToms)
            if (!swellNotStroke (h.time) && std::any_of (judged.begin(), judged.end(), [&h] (const Hit& o)
                                                         { return o.instrument == analysisToms && std::abs (o.time - h.time) > kSameHit && std::abs (o.time - h.time) <= kFillSeconds; }))
                kept.push_back (h);
        result.hits = std::move (kept);
    }
    std::sort (result.hits.begin(), result.hits.end(), [] (const Hit& a, const Hit& b)
               { return a.time < b.time; });
    // One hit per class and moment.
    std::vector<Hit> unique;
    for (const auto& h : result.hits)
        if (std::none_of (unique.begin(), unique.end(), [&h] (const Hit& u)
                          { return u.instrument == h.instrument && std::abs (u.time - h.time) <= kSameHit; }))
            unique.push_back (h);
    result.hits = std::move (unique);
    for (const auto& h : result.hits)
        result.model.played[(size_t)h.instrument] = true;
    std::sort (result.hits.begin(), result.hits.end(), [] (const Hit& a, const Hit& b)
               { return a.time < b.time; });

    for (auto& g : result.model.gates)
        g.assign ((size_t)frames, 0.0f);
    for (const auto& h : result.hits)
    {
        auto& g = result.model.gates[(size_t)h.instrument];
        const float hold = kHold[h.instrument], release = kRelease[h.instrument];
        const int first = std::max (0, (int)std::floor ((h.time - 0.015) * fps));
        const int last = std::min (frames - 1, (int)std::ceil ((h.time + hold + 6.0 * release) * fps));
        for (int k = first; k <= last; ++k)
        {
            const double dt = k / fps - h.time;
            const float v = dt < -0.005 ? (float)((dt + 0.015) / 0.01) : dt <= hold ? 1.0f
                                                                                    : (float)std::exp (-(dt - hold) / release);
            g[(size_t)k] = std::max (g[(size_t)k], std::clamp (v, 0.0f, 1.0f));
        }
    }

    // Onset envelopes: a short pulse at each hit, as strong as the hit against
    // its class's loudest; the drum mix's envelope sums the classes.
    std::array<float, kClasses> loudestOf{};
    for (const auto& h : result.hits)
        loudestOf[(size_t)h.instrument] = std::max (loudestOf[(size_t)h.instrument], h.strength);
    for (const auto& h : result.hits)
    {
        auto& env = result.onsets[(size_t)h.instrument];
        const int k = (int)std::lround (h.time * fps);
        const float v = loudestOf[(size_t)h.instrument] > 0.0f ? h.strength / loudestOf[(size_t)h.instrument] : 0.0f;
        float pulse = 0.5f * v;
        for (int j = k - 1; j <= k + 6; ++j, pulse = j == k ? v : pulse * 0.6f)
            if (j >= 0 && j < frames)
                env[(size_t)j] = std::max (env[(size_t)j], pulse);
    }
    auto normalise = [] (std::vector<float>& v)
    {
        const float top = v.empty() ? 0.0f : *std::max_element (v.begin(), v.end());
        if (top > 0.0f && std::isfinite (top))
            for (auto& s : v)
                s = std::isfinite (s) ? s / top : 0.0f;
        else
            std::fill (v.begin(), v.end(), 0.0f);
    };
    for (auto& o : result.onsets)
    {
        normalise (o);
        for (int j = 0; j < frames; ++j)
            result.onsetEnv[(size_t)j] += o[(size_t)j];
    }
    normalise (result.onsetEnv);

    for (const auto& h : result.hits)
    {
        auto& p = result.peaks[(size_t)h.instrument];
        if (p.empty() || h.time > p.back())
            p.push_back (h.time);
        if (result.rawPeaks.empty() || h.time - result.rawPeaks.back() > 0.015)
            result.rawPeaks.push_back (h.time);
    }
    return result;
}
} // namespace tamril::service
