#include "dsp/FamilyOnsets.h"
#include "dsp/DrumClasses.h"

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

enum Family
{
    lowFamily = 0,
    midFamily,
    highFamily,
    numFamilies
};
constexpr float kFamilyLo[numFamilies] = {30.0f, 400.0f, 5000.0f};
constexpr float kFamilyHi[numFamilies] = {400.0f, 5000.0f, 16000.0f};

// Sub-bands of each family whose level rises make up the family's onset
// strength; summing energy over several bins first keeps the flux of a noisy
// tail (a snare's wires, a ringing cymbal) steady, so quieter hits stand out.
constexpr int kSubBands = 5;
constexpr float kSubEdges[numFamilies][kSubBands + 1] = {
    {30, 60, 100, 150, 250, 400},
    {400, 700, 1200, 2000, 3200, 5000},
    {5000, 6500, 8000, 10000, 12500, 16000},
};

// Finer bands for the character of a hit.
constexpr int kNumFine = 12;
constexpr float kFineEdges[kNumFine + 1] = {30, 60, 100, 150, 250, 400, 800, 1500, 3000, 5000, 8000, 12000, 20000};

// How much energy an instrument of the row family typically puts into the
// column family's band, relative to its own band; used when a track gives no
// hits of that family alone to measure it from.
constexpr float kSpillPrior[numFamilies][numFamilies] = {
    {1.0f, 0.02f, 0.001f}, // low (kick, toms) into mid, high
    {2.0f, 1.0f, 0.7f},    // mid (snare, claps) into low, high
    {0.001f, 0.1f, 1.0f},  // high (hats, cymbals) into low, mid
};

// Hits of different families this close (frames) count as struck together.
constexpr int kCoincidence = 4;

// Gaps between an onset and the frame where the flux peaks, in frames: the
// flux compares frames two apart through a centred window.
constexpr int kFluxLag = 2;

struct Candidate
{
    int frame = 0;
    float flux = 0;
    int family = 0;
    bool keep = true;
    float rise = 0;
    bool underLoudDrums = false; // a high-band hit that only the hats' own level keeps (see loneHighReference)
};

float percentile (std::vector<float> v, double q)
{
    if (v.empty())
        return 0.0f;
    auto idx = (size_t)std::clamp ((double)(v.size() - 1) * q, 0.0, (double)(v.size() - 1));
    std::nth_element (v.begin(), v.begin() + (std::ptrdiff_t)idx, v.end());
    return v[idx];
}

float medianOf (std::vector<float> v)
{
    return percentile (std::move (v), 0.5);
}

struct Features
{
    int frames = 0;
    std::array<std::vector<float>, numFamilies> flux, energy;
    std::array<std::vector<float>, kNumFine> fine;
    bool topBand = false; // the sample rate reaches the top fine band's upper edge

    // Energy rise of a band series at frame k: the peak shortly after against the floor just before.
    static float rise (const std::vector<float>& e, int k)
    {
        const auto [peak, floor] = peakAndFloor (e, k);
        return std::max (0.0f, peak - floor);
    }

    // The same rise in dB over the floor.
    static float riseDb (const std::vector<float>& e, int k)
    {
        const auto [peak, floor] = peakAndFloor (e, k);
        return 10.0f * std::log10 (std::max (peak, 1.0e-20f) / std::max (floor, 1.0e-20f));
    }

    static std::pair<float, float> peakAndFloor (const std::vector<float>& e, int k)
    {
        const int n = (int)e.size();
        float peak = 0.0f, floor = std::numeric_limits<float>::max();
        for (int i = std::max (0, k - 1); i <= std::min (n - 1, k + 4); ++i)
            peak = std::max (peak, e[(size_t)i]);
        for (int i = std::max (0, k - 8); i <= std::max (0, k - 3); ++i)
            floor = std::min (floor, e[(size_t)i]);
        if (floor == std::numeric_limits<float>::max())
            floor = 0.0f;
        return {peak, floor};
    }
};

Features computeFeatures (const float* x, juce::int64 n, double sr, int frames, float scale)
{
    int order = 8;
    while ((1 << order) < sr * 0.023 && order < 14)
        ++order;
    const Stft fft (order);
    const int size = fft.getSize(), bins = fft.getNumBins();
    const double binHz = sr / size;
    // A plain Hann window: its smooth rise places onsets consistently.
    std::vector<float> window ((size_t)size);
    for (int i = 0; i < size; ++i)
        window[(size_t)i] = 0.5f - 0.5f * (float)std::cos (2.0 * juce::MathConstants<double>::pi * i / size);

    std::vector<int> binFamily ((size_t)bins, -1), binFine ((size_t)bins, -1), binSub ((size_t)bins, -1);
    for (int f = 0; f < bins; ++f)
    {
        const auto hz = (float)(f * binHz);
        for (int b = 0; b < numFamilies; ++b)
            if (hz >= kFamilyLo[b] && hz < kFamilyHi[b])
            {
                binFamily[(size_t)f] = b;
                for (int j = 0; j < kSubBands; ++j)
                    if (hz >= kSubEdges[b][j] && hz < kSubEdges[b][j + 1])
                        binSub[(size_t)f] = b * kSubBands + j;
            }
        for (int j = 0; j < kNumFine; ++j)
            if (hz >= kFineEdges[j] && hz < kFineEdges[j + 1])
                binFine[(size_t)f] = j;
    }

    Features out;
    out.frames = frames;
    out.topBand = sr >= 2.0 * kFineEdges[kNumFine];
    for (auto& v : out.flux)
        v.assign ((size_t)frames, 0.0f);
    for (auto& v : out.energy)
        v.assign ((size_t)frames, 0.0f);
    for (auto& v : out.fine)
        v.assign ((size_t)frames, 0.0f);

    const float magScale = scale / (size * 0.25f);
    constexpr int numSub = numFamilies * kSubBands;

    // Sub-band energies of every frame first; the flux needs the level two frames back.
    std::vector<float> sub ((size_t)frames * numSub, 0.0f);
    parallelFor (frames, [&] (int begin, int end)
                 {
        std::vector<float> frame ((size_t) size);
        std::vector<Stft::Complex> spec ((size_t) bins);
        for (int k = begin; k < end; ++k)
        {
            const auto centre = (juce::int64) std::llround (k * sr / FamilyOnsets::frameRate);
            const auto start = centre - size / 2;
            for (int i = 0; i < size; ++i)
            {
                const auto s = start + i;
                frame[(size_t) i] = (s >= 0 && s < n) ? x[s] * window[(size_t) i] : 0.0f;
            }
            fft.forward (frame.data(), spec.data());
            std::array<float, numFamilies> energy {};
            std::array<float, kNumFine> fine {};
            float* subRow = sub.data() + (size_t) k * numSub;
            for (int f = 0; f < bins; ++f)
            {
                const float a = std::abs (spec[(size_t) f]) * magScale;
                const float e = a * a;
                if (binFamily[(size_t) f] >= 0)
                    energy[(size_t) binFamily[(size_t) f]] += e;
                if (binSub[(size_t) f] >= 0)
                    subRow[binSub[(size_t) f]] += e;
                if (binFine[(size_t) f] >= 0)
                    fine[(size_t) binFine[(size_t) f]] += e;
            }
            for (int b = 0; b < numFamilies; ++b)
                out.energy[(size_t) b][(size_t) k] = energy[(size_t) b];
            for (int j = 0; j < kNumFine; ++j)
                out.fine[(size_t) j][(size_t) k] = fine[(size_t) j];
        } });

    // Level rises in dB, counted from a floor 50 dB under the sub-band's loudest frame.
    std::vector<float> floorOf (numSub, 0.0f);
    for (int j = 0; j < numSub; ++j)
    {
        float top = 0.0f;
        for (int k = 0; k < frames; ++k)
            top = std::max (top, sub[(size_t)k * numSub + (size_t)j]);
        floorOf[(size_t)j] = std::max (top * 1.0e-5f, 1.0e-12f);
    }
    for (int k = 0; k < frames; ++k)
        for (int b = 0; b < numFamilies; ++b)
        {
            float rise = 0.0f;
            for (int j = b * kSubBands; j < (b + 1) * kSubBands; ++j)
            {
                const float now = 10.0f * std::log10 (sub[(size_t)k * numSub + (size_t)j] + floorOf[(size_t)j]);
                const float before = k >= kFluxLag ? 10.0f * std::log10 (sub[(size_t)(k - kFluxLag) * numSub + (size_t)j] + floorOf[(size_t)j])
                                                   : 10.0f * std::log10 (floorOf[(size_t)j]);
                rise += std::max (0.0f, now - before);
            }
            out.flux[(size_t)b][(size_t)k] = rise / kSubBands;
        }
    return out;
}

std::vector<Candidate> pickPeaks (const Features& features, int family)
{
    const auto& flux = features.flux[(size_t)family];
    const auto& energy = features.energy[(size_t)family];
    const int n = (int)flux.size();
    std::vector<Candidate> found;
    const float top = percentile (flux, 0.995);
    const float loudest = *std::max_element (energy.begin(), energy.end());
    if (top <= 1.0e-6f || loudest <= 0.0f)
        return found;

    // A kick's falling pitch crosses the low sub-bands one after another;
    // its later rises must not count as hits of their own.
    const int localMax = family == lowFamily ? 15 : 5;
    constexpr int meanWindow = 20;
    for (int k = 1; k < n - 1; ++k)
    {
        const float v = flux[(size_t)k] / top;
        if (v < 0.1f)
            continue;
        bool isMax = true;
        for (int i = std::max (0, k - localMax); i <= std::min (n - 1, k + localMax) && isMax; ++i)
            if (flux[(size_t)i] > flux[(size_t)k] || (i < k && flux[(size_t)i] == flux[(size_t)k]))
                isMax = false;
        if (!isMax)
            continue;
        double sum = 0;
        int count = 0;
        for (int i = std::max (0, k - meanWindow); i <= std::min (n - 1, k + meanWindow); ++i, ++count)
            sum += flux[(size_t)i];
        if (v < (float)(sum / std::max (1, count)) / top + 0.06f)
            continue;
        // Ignore rises in a band that is nearly silent next to its loudest moment.
        float e = 0.0f;
        for (int i = k; i <= std::min (n - 1, k + 4); ++i)
            e = std::max (e, energy[(size_t)i]);
        if (e < loudest * 1.0e-4f)
            continue;
        found.push_back ({k, flux[(size_t)k], family, true, Features::rise (energy, k)});
    }
    if (family == lowFamily)
    {
        // The tail of a kick (its pitch still falling) is no new hit.
        for (size_t i = 1; i < found.size(); ++i)
            for (size_t j = i; j-- > 0 && found[i].frame - found[j].frame <= 28;)
                if (found[j].keep && found[j].rise > 4.0f * found[i].rise)
                    found[i].keep = false;
        found.erase (std::remove_if (found.begin(), found.end(), [] (const Candidate& c)
                                     { return !c.keep; }),
                     found.end());
    }
    return found;
}

// A kick's click or a snare's crack can reach far louder into the high band
// than the hats do on their own (a soft hat under a bright kick); the loud
// high-band rises that set the bar for faint ones are then those drums, and
// every hat struck alone falls under it. A high-band rise with no low or mid
// hit at that moment is judged against the hats' own level instead: what
// the band rises by at such moments, once enough of them show it.
constexpr int kLoneHighHits = 8;

bool highHitAlone (const std::array<std::vector<Candidate>, numFamilies>& families, const Candidate& c)
{
    for (const int o : {lowFamily, midFamily})
        for (const auto& d : families[(size_t)o])
            if (std::abs (d.frame - c.frame) <= kCoincidence)
                return false;
    return true;
}

float loneHighReference (const std::array<std::vector<Candidate>, numFamilies>& families)
{
    std::vector<float> lone;
    for (const auto& c : families[highFamily])
        if (highHitAlone (families, c))
            lone.push_back (c.rise);
    return (int)lone.size() >= kLoneHighHits ? percentile (lone, 0.98) : std::numeric_limits<float>::max();
}

// A high-band rise under the bar the loud strokes set (see removeSpill)
// that still stands this far over the band's level just before it: a hat
// struck softly into a quiet band, where a shaker or loud cymbals set that bar.
constexpr float kQuietStrokeDb = 10.0f;

// How far over the spill a family never heard alone must rise in a combined
// hit, and how far one heard alone elsewhere need rise.
constexpr float kUnheardOverSpill = 2.5f;
constexpr float kHeardOverSpill = 0.3f;

// Drops hits that are only another family's hit heard in this family's band.
// In a combined hit the family that stands out most against its own usual
// hits is taken as real; each other family must rise above what the stronger
// ones spill into its band. quietHigh receives the high-band rises dropped
// as too faint that stand kQuietStrokeDb out of the band; midUnderSpill the
// mid-band rises dropped only because the mids were never heard alone (a
// snare always struck with the ride or a kick, under an accompaniment that
// masks its ghost notes), which would have stood if they had been;
// highUnderSpill every high-band rise dropped as spill.
void removeSpill (const Features& features, std::array<std::vector<Candidate>, numFamilies>& families, std::vector<Candidate>& quietHigh,
                  std::vector<Candidate>& midUnderSpill, std::vector<Candidate>& highUnderSpill)
{
    // Spill-sized rises next to a family's real hits are not hits of their own.
    for (auto& list : families)
    {
        std::vector<float> rises;
        for (const auto& c : list)
            rises.push_back (c.rise);
        const float strong = percentile (rises, 0.98);
        // Cymbals and hats ring on under louder hits and rise only a little above
        // them; in the low band, small rises are mostly bass notes.
        const float share = list.empty() ? 0.0f : (list.front().family == lowFamily ? 0.05f : list.front().family == midFamily ? 0.03f
                                                                                                                               : 0.01f);
        // The low and mid families come first, so a high-band hit's company is known.
        const bool high = !list.empty() && list.front().family == highFamily;
        const float hatsOwn = high ? std::min (strong, loneHighReference (families)) : strong;
        for (auto& c : list)
        {
            c.underLoudDrums = c.rise < share * strong;
            c.keep = c.rise >= share * (high && highHitAlone (families, c) ? hatsOwn : strong);
            if (high && !c.keep && Features::riseDb (features.energy[highFamily], c.frame) >= kQuietStrokeDb)
                quietHigh.push_back (c);
        }
        list.erase (std::remove_if (list.begin(), list.end(), [] (const Candidate& c)
                                    { return !c.keep; }),
                    list.end());
    }

    auto nearest = [&] (int frame, int family) -> const Candidate*
    {
        const Candidate* best = nullptr;
        for (const auto& c : families[(size_t)family])
            if (std::abs (c.frame - frame) <= kCoincidence && (best == nullptr || c.rise > best->rise))
                best = &c;
        return best;
    };
    auto isAlone = [&] (const Candidate& c, int family)
    {
        for (int o = 0; o < numFamilies; ++o)
            if (o != family && nearest (c.frame, o) != nullptr)
                return false;
        return true;
    };

    std::array<float, numFamilies> typical{};
    std::array<int, numFamilies> aloneCount{};
    float spill[numFamilies][numFamilies];
    for (int b = 0; b < numFamilies; ++b)
    {
        std::vector<float> rises;
        std::vector<const Candidate*> aloneHits;
        for (const auto& c : families[(size_t)b])
            rises.push_back (c.rise);
        typical[(size_t)b] = std::max (1.0e-12f, percentile (rises, 0.98));
        // Hits of its own say what a family spills into the others; only
        // clear ones show that the family is really played in this track.
        for (const auto& c : families[(size_t)b])
            if (isAlone (c, b))
            {
                aloneHits.push_back (&c);
                if (c.rise >= 0.1f * typical[(size_t)b])
                    ++aloneCount[(size_t)b];
            }

        // How much of its own rise a family's lone hits put into the other bands.
        for (int a = 0; a < numFamilies; ++a)
        {
            spill[b][a] = kSpillPrior[b][a];
            if (a == b || aloneHits.size() < 3)
                continue;
            std::vector<float> ratios;
            // Hats far under the other drums' spill say nothing of what
            // those drums spill into the other bands.
            for (const auto* c : aloneHits)
                if (c->rise > 0.0f && !c->underLoudDrums)
                    ratios.push_back (Features::rise (features.energy[(size_t)a], c->frame) / c->rise);
            if (ratios.size() >= 3)
                spill[b][a] = medianOf (ratios);
        }
    }

    for (int a = 0; a < numFamilies; ++a)
    {
        // A family heard alone elsewhere in the track is plausible in a
        // combined hit too; one never heard alone must clearly exceed the spill.
        const bool heardAlone = aloneCount[(size_t)a] >= 3;
        const float factor = heardAlone ? kHeardOverSpill : kUnheardOverSpill;
        for (auto& c : families[(size_t)a])
        {
            const float standing = c.rise / typical[(size_t)a];
            float expected = 0.0f;
            for (int b = 0; b < numFamilies; ++b)
            {
                if (b == a)
                    continue;
                const auto* other = nearest (c.frame, b);
                if (other == nullptr || other->rise / typical[(size_t)b] <= standing)
                    continue;
                expected += spill[b][a] * Features::rise (features.energy[(size_t)b], c.frame);
            }
            if (expected > 0.0f && c.rise <= factor * expected)
            {
                c.keep = false;
                if (a == midFamily && !heardAlone && c.rise > kHeardOverSpill * expected)
                    midUnderSpill.push_back (c);
                if (a == highFamily)
                    highUnderSpill.push_back (c);
            }
        }
    }

    for (auto& list : families)
        list.erase (std::remove_if (list.begin(), list.end(), [] (const Candidate& c)
                                    { return !c.keep; }),
                    list.end());
}

float toDb (float power)
{
    return 10.0f * std::log10 (std::max (power, 1.0e-12f));
}

int classifyLow (const Features& f, int k)
{
    // The pitch of the body after the attack: a kick sits low, toms higher.
    constexpr float centres[5] = {45, 80, 125, 200, 320};
    double weighted = 0, total = 0;
    for (int i = k + 2; i <= std::min (f.frames - 1, k + 12); ++i)
        for (int j = 0; j < 5; ++j)
        {
            const float e = f.fine[(size_t)j][(size_t)i];
            weighted += e * centres[j];
            total += e;
        }
    const double centroid = total > 0 ? weighted / total : 0.0;
    return centroid < 135.0 ? analysisKick : analysisToms;
}

int classifyMid (const Features& f, int k)
{
    // A snare has a pitched body under its noise; a clap is noise alone.
    const float body = Features::rise (f.fine[3], k) + Features::rise (f.fine[4], k);
    float noise = 0.0f;
    for (int j = 6; j <= 8; ++j)
        noise += Features::rise (f.fine[(size_t)j], k);
    return (noise > 0.0f && body < 0.03f * noise) ? analysisClaps : analysisSnare;
}

// A high-band hit whose level falls slower than this over the gap to the
// next one (at least this long) is a cymbal that rings on (a closed hat
// struck in another cymbal's ring is told apart below, by how soon the band
// falls back to that ring).
constexpr float kRingFallDbPerSecond = 70.0f;
constexpr double kRingMinSeconds = 0.08;
// ... and that rose less than this above the band's level just before it.
constexpr float kRingRiseDb = 50.0f;

// A stroke in a ringing band whose own rise above the level just before it
// has fallen under kHeldShare (in energy) kHeldSeconds after its peak was a
// closed hat, not the ride.
constexpr double kHeldSeconds = 0.08;
constexpr float kHeldShare = 0.04f;

// A short stroke whose band rings on, at the next stroke, this far above
// its level before the stroke is no ride struck over its own ring; it is an
// open hat when it has fallen less than kOpenFallDb kOpenSeconds after its peak.
constexpr float kRingGrownDb = 10.0f;
constexpr double kOpenSeconds = 0.1;
constexpr float kOpenFallDb = 12.0f;

// A stroke that would be an open hat is the ride struck again over its own
// ring when the band was ringing before it (at kSteadyRingDb or more of the
// song's loud high-band level), is back within kSteadyDb of that level at
// the next stroke, and its wash is dark at the top: over kDarkTailSeconds
// after the stroke, 12-20 kHz stays kDarkTopDb or more under 5-8 kHz (an
// open hat's sizzle reaches up there).
constexpr float kSteadyRingDb = -30.0f;
constexpr float kSteadyDb = 5.0f;
constexpr double kDarkTailSeconds = 0.3;
constexpr float kDarkTopDb = -8.0f;

// A high-band hit that has fallen (as measured below) within this is a closed hat or shaker.
constexpr double kClosedSeconds = 0.1;
// A slower hit that has fallen this far this long after its peak (or by the
// next stroke, if sooner) was a closed hat.
constexpr double kGoneSeconds = 0.2;
constexpr float kGoneDb = 20.0f;

// A stroke whose band has fallen within kGrainSeconds and whose rise in
// the upper mids (1.5-5 kHz) is under kGrainMidsShare of its rise above
// 5 kHz is a shaker's grain; a hat's chick sounds longer, and its stick and
// cymbal reach down into the upper mids.
constexpr double kGrainSeconds = 0.012;
constexpr float kGrainMidsShare = 0.2f;

bool shakerGrain (double decay, float midsRise, float highRise)
{
    return decay >= 0.0 && decay <= kGrainSeconds && midsRise < kGrainMidsShare * highRise;
}

// Whether a high-band stroke's wash, from shortly after its peak to
// kDarkTailSeconds (or the last frame before the next stroke), is dark at
// the top.
bool darkTail (const Features& ring, int peakFrame, int lastFrame)
{
    if (!ring.topBand)
        return false;
    const int last = std::min (lastFrame, peakFrame + (int)std::lround (kDarkTailSeconds * FamilyOnsets::frameRate));
    double top = 0, wash = 0;
    for (int i = peakFrame + 4; i <= last; ++i)
    {
        top += ring.fine[11][(size_t)i];
        wash += ring.fine[9][(size_t)i];
    }
    return wash > 0.0 && toDb ((float)top) - toDb ((float)wash) <= kDarkTopDb;
}

// A stroke whose band has fallen kClickFallDb kClickSeconds after its peak,
// with under kClickTopShare of its rise above 8 kHz, is a dull click: a
// drum's stick can reach into the high band so, and a closed hat's chick
// mostly sounds longer and brighter (a small kit's dark hats aside).
constexpr double kClickSeconds = 0.04;
constexpr float kClickFallDb = 18.0f;
constexpr float kClickTopShare = 0.5f;

// struckKind, when given, receives the class of the stroke itself (closed
// hat or shaker) when a short stroke is taken for the ride or an open hat
// by the ring it is struck in or starts, else -1; dullClick whether the
// stroke is a dull click (see kClickSeconds).
int classifyHigh (const Features& f, const Features& ring, int k, int nextFrame, bool coincidentMid, float ringBeforeDb, int* struckKind = nullptr,
                  bool* dullClick = nullptr)
{
    // How long the band takes to fall 12 dB (or half-way to the level before
    // the hit) tells closed hats, open hats and long cymbals apart.
    // When a snare or clap rings underneath, take away its share of the band
    // (its own ratio of high to mid energy, the smallest seen after the hit).
    const int n = f.frames;
    const int lastFrame = std::min (n - 1, std::min (nextFrame - 2, k + (int)(1.5 * FamilyOnsets::frameRate)));
    if (struckKind != nullptr)
        *struckKind = -1;
    const auto& high = ring.energy[highFamily];
    const auto& mid = ring.energy[midFamily];
    float ratio = std::numeric_limits<float>::max();
    for (int i = k + 1; i <= lastFrame; ++i)
        if (mid[(size_t)i] > 0.0f)
            ratio = std::min (ratio, high[(size_t)i] / mid[(size_t)i]);
    if (!coincidentMid || ratio == std::numeric_limits<float>::max())
        ratio = 0.0f;
    std::vector<float> e ((size_t)n, 0.0f);
    for (int i = std::max (0, k - 8); i <= lastFrame; ++i)
        e[(size_t)i] = std::max (high[(size_t)i] - ratio * mid[(size_t)i], high[(size_t)i] * 1.0e-4f);

    int peakFrame = k;
    for (int i = k; i <= std::min (n - 1, k + 3); ++i)
        if (e[(size_t)i] > e[(size_t)peakFrame])
            peakFrame = i;
    float floor = std::numeric_limits<float>::max();
    for (int i = std::max (0, k - 8); i <= std::max (0, k - 3); ++i)
        floor = std::min (floor, e[(size_t)i]);
    const float peakDb = toDb (e[(size_t)peakFrame]);
    const float floorDb = floor == std::numeric_limits<float>::max() ? peakDb - 60.0f : toDb (floor);
    const float drop = std::min (12.0f, 0.5f * (peakDb - floorDb));

    double decay = -1.0;
    for (int i = peakFrame + 1; i <= lastFrame; ++i)
        if (toDb (e[(size_t)i]) <= peakDb - drop)
        {
            decay = (i - peakFrame) / FamilyOnsets::frameRate;
            break;
        }
    const double window = std::max (0, lastFrame - peakFrame) / FamilyOnsets::frameRate;

    const float top = Features::rise (f.fine[10], k) + Features::rise (f.fine[11], k);
    const float low = Features::rise (f.fine[9], k);
    const float midBand = Features::rise (f.fine[7], k) + Features::rise (f.fine[8], k);

    auto shortKind = [&]
    {
        // Shakers sit lower and softer than hats, and a shaker's grain is
        // brief and barely reaches into the upper mids.
        return ((top > 0.0f && top < 0.15f * low) || shakerGrain (decay, midBand, top + low)) ? analysisShaker : analysisHiHats;
    };

    // A ride struck over its own ring rises only a little above it, so the
    // half-way fall above is soon reached; but the band then holds its level
    // until the next stroke, where a closed hat's falls away. How fast the
    // level falls over the whole gap to the next hit tells them apart, when
    // the band was already sounding before the stroke (a snare's wires
    // under a hat struck out of silence can hold the band up as well).
    // Both are measured on the band itself: taking a snare's share away
    // takes the ride's own ring in the mids with it, which leaves next to
    // nothing of the band before a ride stroke struck with a snare and at
    // the end of its gap.
    float rawFloor = std::numeric_limits<float>::max();
    for (int i = std::max (0, k - 8); i <= std::max (0, k - 3); ++i)
        rawFloor = std::min (rawFloor, high[(size_t)i]);
    const float rawPeakDb = toDb (high[(size_t)peakFrame]);
    const float rawRiseDb = rawFloor == std::numeric_limits<float>::max() ? 60.0f : rawPeakDb - toDb (rawFloor);
    float rawEndDb = -200.0f;
    for (int i = std::max (peakFrame + 1, lastFrame - 2); i <= lastFrame; ++i)
        rawEndDb = std::max (rawEndDb, toDb (high[(size_t)i]));
    const bool ringsOn = window >= kRingMinSeconds && rawPeakDb - rawEndDb < kRingFallDbPerSecond * window && rawRiseDb < kRingRiseDb;

    // Under a snare the measured decay of a closed hat still runs long.
    const double closedLimit = coincidentMid ? 0.25 : kClosedSeconds;
    const double measured = decay >= 0.0 ? decay : window;
    auto fallAt = [&] (double seconds)
    {
        const int i = std::min (lastFrame, peakFrame + (int)std::lround (seconds * FamilyOnsets::frameRate));
        return i <= peakFrame ? 0.0f : peakDb - toDb (e[(size_t)i]);
    };
    if (dullClick != nullptr)
        *dullClick = fallAt (kClickSeconds) >= kClickFallDb && top < kClickTopShare * (top + low);
    // A cymbal struck again while it rings, in a steady pattern, is a ride.
    if (measured < closedLimit)
    {
        // A closed hat struck in another cymbal's ring (a crash's, an open
        // hat's it chokes) lets the band fall back to that ring within a few
        // tens of milliseconds; a ride struck again is still heard above its
        // ring well after the stroke.
        if (ringsOn)
        {
            const int q = peakFrame + (int)std::lround (kHeldSeconds * FamilyOnsets::frameRate);
            if (q <= lastFrame && rawFloor != std::numeric_limits<float>::max() && high[(size_t)q] - rawFloor < kHeldShare * std::max (high[(size_t)peakFrame] - rawFloor, 1.0e-12f))
                return shortKind();
        }
        // A ride struck again over its own ring leaves the band, by its next
        // stroke, near where it was before this one; a ring that stands well
        // above that level started with this stroke: an open hat when it has
        // hardly fallen soon after, else a closed hat that something else
        // rings up after.
        if (ringsOn && rawFloor != std::numeric_limits<float>::max() && rawEndDb - toDb (rawFloor) >= kRingGrownDb)
        {
            if (fallAt (kOpenSeconds) >= kOpenFallDb)
                return shortKind();
            if (struckKind != nullptr)
                *struckKind = shortKind();
            return analysisOpenHats;
        }
        if (ringsOn && struckKind != nullptr)
            *struckKind = shortKind();
        return ringsOn ? analysisRide : shortKind();
    }
    if (measured < 0.4)
    {
        // A closed hat in a room or struck hard can take a while to fall
        // its first 12 dB, but soon after it is gone where an open hat still
        // sounds.
        if (fallAt (kGoneSeconds) >= kGoneDb)
            return shortKind();
        if (ringBeforeDb >= kSteadyRingDb && rawFloor != std::numeric_limits<float>::max() && rawEndDb - toDb (rawFloor) <= kSteadyDb && darkTail (ring, peakFrame, lastFrame))
            return analysisRide;
        return analysisOpenHats;
    }
    // Long: a crash spreads into the upper mids, a ride rings mostly up high.
    return midBand >= 0.35f * (top + low) ? analysisCrash : analysisRide;
}
// A crash is mostly struck with a kick and a closed hat, which the band's
// onset and its decay are taken for; but its broadband ring then holds the
// high band up over the following strokes, where the hats alone fall back
// between them. A high-band hit starts such a ring when the band's lowest
// level from kCrashRingFrom to kCrashRingTo after it is within kCrashRingDb
// of the song's loud high-band level, kCrashRingGainDb over its lowest level
// just before the hit, already there right after the hit (within
// kCrashRingGapDb), and when no later hit in that time rose out of a lower
// level (the ring then started there).
constexpr double kCrashRingFrom = 0.3, kCrashRingTo = 0.9;
constexpr float kCrashRingDb = -25.0f;
constexpr float kCrashRingGainDb = 10.0f;
constexpr float kCrashRingGapDb = 3.0f;
constexpr float kCrashLaterDb = 10.0f;
// ... and when the ring's upper mids (3-5 kHz) are within this of its top
// (a crash rings broadly; a ride struck once rings mostly up high).
constexpr float kCrashRingMidsDb = -15.0f;
// A crash struck into a band that already rings (a ride, open hats) lifts
// the band's top little above that ring, but its upper mids, where a ride
// hardly rings, by this much or more over their lowest level just before.
constexpr float kCrashMidsGainDb = 7.0f;

// A high-band hit whose band has fallen kAwayDb under its peak kAwaySeconds
// after it (or by the next hit, if sooner) was no crash: a crash rings far
// longer.
constexpr double kAwaySeconds = 0.2;
constexpr float kAwayDb = 30.0f;

bool fallsAway (const Features& ring, int k, int nextFrame)
{
    const auto& e = ring.energy[highFamily];
    const int n = ring.frames;
    int peak = k;
    for (int i = k; i <= std::min (n - 1, k + 3); ++i)
        if (e[(size_t)i] > e[(size_t)peak])
            peak = i;
    const int at = std::min ({n - 1, nextFrame - 2, peak + (int)std::lround (kAwaySeconds * FamilyOnsets::frameRate)});
    return at > peak && toDb (e[(size_t)peak]) - toDb (e[(size_t)at]) >= kAwayDb;
}

// Whether a high-band hit was struck over a steady ring: the band rang at
// kSteadyRingDb or more of the song's loud level before it and is back
// within kSteadyDb of its level before the hit by the next one. A crash
// lifts the band far above such a ring for long.
bool overSteadyRing (const Features& ring, int k, int nextFrame, float ringBeforeDb)
{
    const auto& e = ring.energy[highFamily];
    const int n = ring.frames;
    const int last = std::min ({n - 1, nextFrame - 2, k + (int)(1.5 * FamilyOnsets::frameRate)});
    if (ringBeforeDb < kSteadyRingDb || k < 3 || last <= k)
        return false;
    float before = std::numeric_limits<float>::max(), end = 0.0f;
    for (int i = std::max (0, k - 8); i <= k - 3; ++i)
        before = std::min (before, e[(size_t)i]);
    for (int i = std::max (k + 1, last - 2); i <= last; ++i)
        end = std::max (end, e[(size_t)i]);
    return toDb (end) - toDb (before) <= kSteadyDb;
}

// A high-band hit within kRideGapSeconds of a ride stroke, struck while the
// band still rings at kRideRingDb of the song's loud level, is the ride again.
constexpr double kRideGapSeconds = 1.0;
constexpr float kRideRingDb = -25.0f;

// A short stroke taken for the ride within kSectionRingSeconds after a
// crash's ring starts is weighed against the strokes from
// kSectionAfterCrash[0] to [1] seconds after the crash.
constexpr double kSectionRingSeconds = 2.0;
constexpr double kSectionAfterCrash[2] = {1.5, 3.0};

// A player keeps to one cymbal through a pattern: a closed hat, or a short
// stroke taken for the ride by its ring, whose kPatternStrokes strokes on
// either side (each within kPatternGapSeconds of the one before) were all
// the other cymbal by their own sound is that cymbal struck a little softer
// or harder than its neighbours.
constexpr int kPatternStrokes = 2;
constexpr double kPatternGapSeconds = 0.5;

// Per high-band hit (frames ascending), the class its pattern (see
// kPatternStrokes) gives it in place of the closed hat or ride it was taken
// for, else -1. own: the class each hit's own sound gave; struck: the class
// of the stroke itself where a short stroke was taken for the ride by its
// ring, else -1; now: the class each hit has been given.
std::vector<int> patternClasses (const std::vector<Candidate>& hits, const std::vector<bool>& crashStarts, const std::vector<int>& own,
                                 const std::vector<int>& struck, const std::vector<int>& now)
{
    const auto n = hits.size();
    const auto side = (size_t)kPatternStrokes;
    const int gap = (int)std::lround (kPatternGapSeconds * FamilyOnsets::frameRate);
    std::vector<int> out (n, -1);
    for (size_t i = side; i + side < n; ++i)
    {
        const bool hat = own[i] == analysisHiHats && now[i] == analysisHiHats;
        const bool ride = own[i] == analysisRide && struck[i] == analysisHiHats && now[i] == analysisRide;
        if (crashStarts[i] || !(hat || ride))
            continue;
        const int other = hat ? analysisRide : analysisHiHats;
        bool all = true;
        for (size_t j = i - side; j <= i + side && all; ++j)
            if (j != i)
                all = !crashStarts[j] && own[j] == other && std::abs (hits[j].frame - hits[j < i ? j + 1 : j - 1].frame) <= gap;
        if (all)
            out[i] = other;
    }
    return out;
}

struct RingLevels
{
    float before = 0, after = 0, soon = 0; // dB against the song's loud high-band level
};

RingLevels ringLevels (const Features& ring, int k, float loud)
{
    const auto& e = ring.energy[highFamily];
    const int n = ring.frames;
    auto lowest = [&] (double from, double to)
    {
        float m = std::numeric_limits<float>::max();
        const int first = std::max (0, k + (int)std::lround (from * FamilyOnsets::frameRate));
        const int last = std::min (n - 1, k + (int)std::lround (to * FamilyOnsets::frameRate));
        for (int i = first; i <= last; ++i)
            m = std::min (m, e[(size_t)i]);
        return m == std::numeric_limits<float>::max() ? 0.0f : m;
    };
    return {toDb (lowest (-0.15, -0.02) / loud), toDb (lowest (kCrashRingFrom, kCrashRingTo) / loud), toDb (lowest (0.06, kCrashRingFrom) / loud)};
}

// The ring levels around each high-band hit (frames ascending).
std::vector<RingLevels> ringLevelsOf (const Features& ring, const std::vector<Candidate>& hits)
{
    std::vector<RingLevels> levels;
    const float loud = std::max (percentile (ring.energy[highFamily], 0.99), 1.0e-12f);
    for (const auto& c : hits)
        levels.push_back (ringLevels (ring, c.frame, loud));
    return levels;
}

// How far the upper mids' (3-5 kHz) lowest level over a crash's ring after
// frame k stands above their lowest level just before it, in dB.
float ringGainInTheMids (const Features& ring, int k)
{
    auto lowest = [&] (double from, double to)
    {
        float m = std::numeric_limits<float>::max();
        const int first = std::max (0, k + (int)std::lround (from * FamilyOnsets::frameRate));
        const int last = std::min (ring.frames - 1, k + (int)std::lround (to * FamilyOnsets::frameRate));
        for (int i = first; i <= last; ++i)
            m = std::min (m, ring.fine[8][(size_t)i]);
        return m == std::numeric_limits<float>::max() ? 0.0f : m;
    };
    return toDb (lowest (kCrashRingFrom, kCrashRingTo)) - toDb (lowest (-0.15, -0.02));
}

// Per high-band hit (frames ascending), whether a crash's ring starts there.
std::vector<bool> crashRingStarts (const Features& ring, const std::vector<Candidate>& hits, const std::vector<RingLevels>& levels)
{
    std::vector<bool> out (hits.size(), false);
    const int reach = (int)std::lround (kCrashRingTo * FamilyOnsets::frameRate);
    for (size_t i = 0; i < hits.size(); ++i)
    {
        const auto& l = levels[i];
        // The ring must fit in the song.
        if (hits[i].frame + (int)std::lround (kCrashRingFrom * FamilyOnsets::frameRate) >= ring.frames)
            continue;
        if (l.after < kCrashRingDb || l.soon < l.after - kCrashRingGapDb)
            continue;
        if (l.after - l.before < kCrashRingGainDb && ringGainInTheMids (ring, hits[i].frame) < kCrashMidsGainDb)
            continue;
        // A crash's ring is broad: its upper mids ring with its top.
        {
            const int from = hits[i].frame + (int)std::lround (kCrashRingFrom * FamilyOnsets::frameRate);
            const int to = std::min (ring.frames - 1, hits[i].frame + reach);
            double mids = 0, top = 0;
            for (int q = from; q <= to; ++q)
            {
                mids += ring.fine[8][(size_t)q];
                top += ring.fine[9][(size_t)q] + ring.fine[10][(size_t)q] + ring.fine[11][(size_t)q];
            }
            if (toDb ((float)mids) - toDb ((float)top) < kCrashRingMidsDb)
                continue;
        }
        bool later = false;
        for (size_t j = i + 1; j < hits.size() && hits[j].frame - hits[i].frame <= reach; ++j)
            later = later || levels[j].before < l.after - kCrashLaterDb;
        out[i] = !later;
    }
    return out;
}

// Energy per millisecond of the drum signal filtered to each family's range,
// to place onsets more finely than the analysis frames do.
struct Envelope
{
    double blockSeconds = 0.001;
    std::vector<float> energy;
};

std::array<Envelope, numFamilies> familyEnvelopes (const float* x, juce::int64 n, double sr)
{
    const int block = std::max (1, (int)std::lround (sr * 0.001));
    std::array<Envelope, numFamilies> out;
    for (auto& e : out)
    {
        e.blockSeconds = block / sr;
        e.energy.assign ((size_t)(n / block + 1), 0.0f);
    }
    auto coefficient = [sr] (double hz)
    { return (float)std::exp (-2.0 * juce::MathConstants<double>::pi * hz / sr); };
    const float lpLow = coefficient (200.0), hpMid = coefficient (400.0), lpMid = coefficient (5000.0), hpHigh = coefficient (5000.0);
    float l1 = 0, l2 = 0, m1 = 0, mPrev = 0, m2 = 0, h1 = 0, h1Prev = 0, h2 = 0, hPrev = 0;
    for (juce::int64 i = 0; i < n; ++i)
    {
        const float v = x[i];
        l1 = (1.0f - lpLow) * v + lpLow * l1;
        l2 = (1.0f - lpLow) * l1 + lpLow * l2;
        m1 = hpMid * (m1 + v - mPrev);
        mPrev = v;
        m2 = (1.0f - lpMid) * m1 + lpMid * m2;
        h1 = hpHigh * (h1 + v - hPrev);
        hPrev = v;
        h2 = hpHigh * (h2 + h1 - h1Prev);
        h1Prev = h1;
        const auto b = (size_t)(i / block);
        out[lowFamily].energy[b] += l2 * l2;
        out[midFamily].energy[b] += m2 * m2;
        out[highFamily].energy[b] += h2 * h2;
    }
    return out;
}

// The onset near a frame time: where the band's energy first climbs a fifth
// of the way from the level before to the peak just after.
double refineOnset (const Envelope& e, double frameTime)
{
    const int count = (int)e.energy.size();
    const int centre = (int)std::lround (frameTime / e.blockSeconds);
    const int from = std::clamp (centre - 30, 0, count - 1), to = std::clamp (centre + 25, 0, count - 1);
    int peak = from;
    for (int m = from; m <= to; ++m)
        if (e.energy[(size_t)m] > e.energy[(size_t)peak])
            peak = m;
    float floor = e.energy[(size_t)peak];
    for (int m = std::max (0, from - 15); m <= from; ++m)
        floor = std::min (floor, e.energy[(size_t)m]);
    const float threshold = floor + 0.2f * (e.energy[(size_t)peak] - floor);
    int onset = peak;
    while (onset > from && e.energy[(size_t)onset - 1] >= threshold)
        --onset;
    return std::max (0.0, onset * e.blockSeconds);
}

// The quiet high-band rises (see removeSpill) struck with no other hit kept
// in any family whose decay and sound are a closed hat's, as hats. They
// are judged on their own, the gap to the next kept high-band hit as theirs:
// the kept hits' classes, set by the gaps and rings between them, stay.
std::vector<FamilyOnsets::Hit> quietHatStrokes (const Features& features, const Features& ring, const std::array<std::vector<Candidate>, numFamilies>& families,
                                                const std::vector<Candidate>& quietHigh, const Envelope& envelope)
{
    std::vector<FamilyOnsets::Hit> out;
    const float loud = std::max (percentile (ring.energy[highFamily], 0.99), 1.0e-12f);
    for (const auto& q : quietHigh)
    {
        const bool struckWithAnother = std::any_of (families.begin(), families.end(), [&q] (const std::vector<Candidate>& list)
                                                    { return std::any_of (list.begin(), list.end(), [&q] (const Candidate& c)
                                                                          { return std::abs (c.frame - q.frame) <= kCoincidence; }); });
        if (struckWithAnother)
            continue;
        int next = features.frames;
        for (const auto* list : {&families[highFamily], &quietHigh})
            for (const auto& c : *list)
                if (c.frame > q.frame)
                {
                    next = std::min (next, c.frame);
                    break;
                }
        const int kind = classifyHigh (features, ring, q.frame, next, false, ringLevels (ring, q.frame, loud).before);
        if (kind != analysisHiHats)
            continue;
        FamilyOnsets::Hit h;
        h.time = refineOnset (envelope, q.frame / FamilyOnsets::frameRate);
        h.strength = Features::rise (features.energy[highFamily], q.frame);
        h.instrument = kind;
        h.fallsAway = fallsAway (ring, q.frame, next);
        out.push_back (h);
    }
    return out;
}
} // namespace

std::vector<FamilyOnsets::Hit> FamilyOnsets::detect (const float* x, juce::int64 n, double sr, const float* ring)
{
    std::vector<Hit> hits;
    const int frames = std::max (1, (int)std::llround ((double)n / sr * frameRate));

    float peak = 0.0f;
    for (juce::int64 i = 0; i < n; ++i)
        peak = std::max (peak, std::abs (x[i]));
    if (peak < 1.0e-5f)
        return hits;

    const auto features = computeFeatures (x, n, sr, frames, 1.0f / peak);
    Features ringFeatures;
    if (ring != nullptr)
    {
        float ringPeak = 0.0f;
        for (juce::int64 i = 0; i < n; ++i)
            ringPeak = std::max (ringPeak, std::abs (ring[i]));
        if (ringPeak >= 1.0e-5f)
            ringFeatures = computeFeatures (ring, n, sr, frames, 1.0f / ringPeak);
    }
    const Features& decayFeatures = ringFeatures.frames > 0 ? ringFeatures : features;
    const auto envelopes = familyEnvelopes (x, n, sr);

    std::array<std::vector<Candidate>, numFamilies> families;
    for (int b = 0; b < numFamilies; ++b)
        families[(size_t)b] = pickPeaks (features, b);
    std::vector<Candidate> quietHigh, midUnderSpill, highUnderSpill;
    removeSpill (features, families, quietHigh, midUnderSpill, highUnderSpill);

    const auto highLevels = ringLevelsOf (decayFeatures, families[highFamily]);
    const auto crashStarts = crashRingStarts (decayFeatures, families[highFamily], highLevels);
    int previousHigh = -1, previousFrame = 0;
    // Per high-band hit: its place in hits, the class of the stroke itself
    // when a short stroke was taken for the ride by its ring, and the class
    // the stroke's own sound gave.
    struct HighStroke
    {
        size_t hit = 0;
        int struck = -1, own = -1;
    };
    std::vector<HighStroke> highStrokes;
    for (int b = 0; b < numFamilies; ++b)
    {
        const auto& list = families[(size_t)b];
        for (size_t i = 0; i < list.size(); ++i)
        {
            const int k = list[i].frame;
            int instrument = analysisKick;
            int struck = -1;
            bool dullClick = false;
            if (b == lowFamily)
                instrument = classifyLow (features, k);
            else if (b == midFamily)
                instrument = classifyMid (features, k);
            else
            {
                bool withMid = false;
                for (const auto& c : families[midFamily])
                    withMid = withMid || std::abs (c.frame - k) <= kCoincidence;
                instrument = classifyHigh (features, decayFeatures, k, i + 1 < list.size() ? list[i + 1].frame : frames, withMid,
                                           highLevels[i].before, &struck, &dullClick);
                highStrokes.push_back ({0, struck, instrument});
                // A ride struck again while it rings falls no faster than an
                // open hat over the short gap to its next stroke; an open hat
                // struck out of a ride's ring is such a ride stroke.
                if (instrument == analysisOpenHats && previousHigh == analysisRide && k - previousFrame <= (int)(kRideGapSeconds * frameRate) && highLevels[i].before >= kRideRingDb)
                    instrument = analysisRide;
                previousHigh = instrument;
                previousFrame = k;
            }

            Hit h;
            h.time = refineOnset (envelopes[(size_t)b], k / frameRate);
            h.strength = Features::rise (features.energy[(size_t)b], k);
            h.instrument = instrument;
            if (b == highFamily)
            {
                const int next = i + 1 < list.size() ? list[i + 1].frame : frames;
                h.fallsAway = fallsAway (decayFeatures, k, next);
                h.steadyRide = instrument == analysisRide && overSteadyRing (decayFeatures, k, next, highLevels[i].before);
                h.dullClick = dullClick;
            }
            // A crash's ring: a long ring taken for a ride or an open hat was
            // the crash; a closed hat struck with it is heard as well. A
            // short stroke taken for the ride or an open hat by the ring it
            // starts was such a hat: the band did not ring before it.
            if (b == highFamily && crashStarts[i])
            {
                if ((instrument == analysisRide || instrument == analysisOpenHats) && struck >= 0)
                    h.instrument = instrument = struck;
                if (instrument == analysisRide || instrument == analysisOpenHats || instrument == analysisCrash)
                {
                    h.instrument = analysisCrash;
                    h.crashRing = true;
                }
                else
                {
                    Hit crash = h;
                    crash.instrument = analysisCrash;
                    crash.crashRing = true;
                    hits.push_back (crash);
                }
            }
            if (b == highFamily)
                highStrokes.back().hit = hits.size();
            hits.push_back (h);
        }
    }

    // A player keeps to one cymbal through a section: short strokes in a
    // crash's ring taken for the ride are the hats that the strokes after
    // the ring has faded are, when most of those are hats.
    const auto& highList = families[highFamily];
    const int ringFrom = (int)std::lround (kSectionAfterCrash[0] * frameRate), ringTo = (int)std::lround (kSectionAfterCrash[1] * frameRate);
    const int inRing = (int)std::lround (kSectionRingSeconds * frameRate), early = (int)std::lround (0.02 * frameRate);
    int crashFrame = -1;
    size_t crashIndex = 0;
    for (size_t i = 0; i < highList.size(); ++i)
    {
        const int k = highList[i].frame;
        for (size_t c = crashIndex; c < highList.size() && highList[c].frame <= k + early; ++c)
            if (crashStarts[c])
            {
                crashFrame = highList[c].frame;
                crashIndex = c + 1;
            }
        auto& s = highStrokes[i];
        if (crashStarts[i] || s.struck < 0 || hits[s.hit].instrument != analysisRide || crashFrame < 0 || k - crashFrame >= inRing)
            continue;
        int hats = 0, rides = 0;
        for (size_t j = 0; j < highList.size(); ++j)
        {
            const int d = highList[j].frame - crashFrame;
            if (d < ringFrom || d > ringTo || crashStarts[j])
                continue;
            hats += highStrokes[j].own == analysisHiHats ? 1 : 0;
            rides += highStrokes[j].own == analysisRide ? 1 : 0;
        }
        if (hats > rides)
            hits[s.hit].instrument = s.struck;
    }
    {
        std::vector<int> own, struck, now;
        for (const auto& s : highStrokes)
        {
            own.push_back (s.own);
            struck.push_back (s.struck);
            now.push_back (hits[s.hit].instrument);
        }
        const auto pattern = patternClasses (highList, crashStarts, own, struck, now);
        for (size_t i = 0; i < highList.size(); ++i)
            if (pattern[i] >= 0)
                hits[highStrokes[i].hit].instrument = pattern[i];
    }
    for (const auto& h : quietHatStrokes (features, decayFeatures, families, quietHigh, envelopes[highFamily]))
        hits.push_back (h);
    for (const auto& c : midUnderSpill)
    {
        Hit h;
        h.time = refineOnset (envelopes[midFamily], c.frame / frameRate);
        h.strength = Features::rise (features.energy[midFamily], c.frame);
        h.instrument = classifyMid (features, c.frame);
        h.underSpill = true;
        hits.push_back (h);
    }
    for (const auto& c : highUnderSpill)
    {
        Hit h;
        h.time = refineOnset (envelopes[highFamily], c.frame / frameRate);
        h.strength = Features::rise (features.energy[highFamily], c.frame);
        h.instrument = analysisHiHats;
        h.highUnderSpill = true;
        hits.push_back (h);
    }
    std::sort (hits.begin(), hits.end(), [] (const Hit& a, const Hit& b)
               { return a.time < b.time; });
    return hits;
}
} // namespace tamril::service
