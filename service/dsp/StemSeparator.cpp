/*
 * Splits a mix into drums, bass, vocals and a remainder by weighting its spectrum, in two passes.
 * analyse builds a magnitude spectrogram, derives a percussive mask from running medians and
 * gathers the chroma and the low-bin and band magnitudes. synthesise transforms the same mix
 * again, merges the mask with whatever drum shares it is given into one drum mask per frame, and
 * resynthesises the weighted spectra. Parallel slices write to separate rows, columns or slots;
 * overlap-adding stays on the calling thread, in frame order.
 */
#include "dsp/StemSeparator.h"

#include "dsp/HugePages.h"
#include "dsp/Parallel.h"
#include "dsp/Stft.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <mutex>

namespace tamril::service
{
using tamril::drums::numInstruments;

namespace
{
// Centred running median over count values read with a stride (the window
// shrinks at the ends), kept as a sorted window so each step costs one
// removal and one insertion.
void runningMedian (const float* data, int count, size_t stride, int length, float* out, size_t outStride, std::vector<float>& window)
{
    const int h = length / 2;
    window.clear();
    // Holds the first h values up front, since step k adds only the value at k + h. With length 5,
    // step 0 sees values 0 to 2 and step 2 sees 0 to 4.
    for (int i = 0; i <= std::min (count - 1, h - 1); ++i)
        window.insert (std::upper_bound (window.begin(), window.end(), data[(size_t)i * stride]), data[(size_t)i * stride]);
    for (int k = 0; k < count; ++k)
    {
        // Which of several equal values is removed makes no difference, as the window holds values
        // without their positions.
        if (k - h - 1 >= 0)
            window.erase (std::lower_bound (window.begin(), window.end(), data[(size_t)(k - h - 1) * stride]));
        if (k + h < count)
        {
            const float v = data[(size_t)(k + h) * stride];
            window.insert (std::upper_bound (window.begin(), window.end(), v), v);
        }
        // A window of even size at the ends yields the upper of its two middle values.
        out[(size_t)k * outStride] = window[window.size() / 2];
    }
}

// Rises from 0 at edge0 to 1 at edge1 with flat ends; edge0 must be the smaller. Between 120 and
// 260, an x of 190 gives 0.5.
float smoothStep (float edge0, float edge1, float x)
{
    const float t = std::clamp ((x - edge0) / (edge1 - edge0), 0.0f, 1.0f);
    return t * t * (3.0f - 2.0f * t);
}

// How much a component must stand out to count as percussive: above 1 a
// component that is as strong both ways leans to the harmonic side, which
// keeps sustained sounds out of the drums where transients brush them.
constexpr float kMargin = 2.0f;

// How much the banded factorisation's drum share weighs against the
// percussive split and the sounding-drums opinion together (0.5 and 1 were worse on
// the accuracy benchmark's full mixes).
constexpr float kBandShareWeight = 0.75f;

// An odd length gives a median window the same reach on both sides: 8 becomes 9, and 8.6 rounds to
// 9.
int oddAtLeast3 (double v)
{
    int n = std::max (3, (int)std::lround (v));
    return (n % 2 == 0) ? n + 1 : n;
}
} // namespace

// Picks the smallest power of two that covers 46 ms, within orders 8 to 15. At 44100 Hz that is
// 2028.6 samples, so order 11; at 48000 Hz it is 2208, so order 12.
int StemSeparator::fftOrderFor (double sampleRate)
{
    int order = 8;
    while ((1 << order) < sampleRate * 0.046 && order < 15)
        ++order;
    return order;
}

// A cancelled run returns early with frames and bins already set but the mask still empty, so the
// result is complete only if the call ran to its end. An empty mix leaves frames as they were
// constructed.
StemSeparator::Analysis StemSeparator::analyse (const juce::AudioBuffer<float>& mix, double sampleRate,
                                                const std::function<void (double)>& progress,
                                                const std::atomic<bool>* cancelled)
{
    const int numChannels = mix.getNumChannels();
    const juce::int64 n = mix.getNumSamples();
    Analysis result;
    result.sampleRate = sampleRate;
    result.fftOrder = fftOrderFor (sampleRate);
    if (numChannels == 0 || n == 0)
        return result;

    auto isCancelled = [cancelled]
    { return cancelled != nullptr && cancelled->load(); };
    auto report = [&progress] (double v)
    { if (progress) progress (v); };

    const Stft stft (result.fftOrder);
    const int size = stft.getSize(), hop = stft.getHop(), bins = stft.getNumBins();
    const auto frames = (int)stft.numFramesFor (n);
    const double binHz = sampleRate / size;
    result.frames = frames;
    result.bins = bins;

    // Pass 1: magnitude spectrogram, the RMS over the channels (a plain
    // channel average would cancel what is out of phase between them).
    auto mag = hugeVector<float> ((size_t)frames * (size_t)bins);
    // Each worker writes only the rows of its own frames, so no lock is needed.
    parallelFor (frames, [&] (int begin, int end)
                 {
        std::vector<Stft::Complex> spec ((size_t) bins);
        for (int k = begin; k < end; ++k)
        {
            float* row = mag.data() + (size_t) k * (size_t) bins;
            for (int c = 0; c < numChannels; ++c)
            {
                stft.analyse (mix.getReadPointer (c), n, k, spec.data());
                for (int f = 0; f < bins; ++f)
                    row[f] += std::norm (spec[(size_t) f]);
            }
            // Two channels in antiphase, each of magnitude 1, give sqrt (2 / 2) = 1 here where
            // their average would give 0.
            for (int f = 0; f < bins; ++f)
                row[f] = std::sqrt (row[f] / (float) numChannels);
        } });
    report (0.5);
    if (isCancelled())
        return result;

    // Harmonic energy is steady across time, percussive energy spread across
    // frequency: a median across about 0.2 s and one across about 400 Hz.
    const int timeLength = oddAtLeast3 (0.2 * sampleRate / hop);
    // At 44100 Hz with a size of 2048 and a hop of 1024, the windows come to 9 frames and 19 bins.
    const int freqLength = oddAtLeast3 (400.0 / binHz);

    auto mask = hugeVector<float> ((size_t)frames * (size_t)bins); // first the time medians, then the percussive mask
    // Slices go over bins here: each median walks down one column, with bins as its stride, and
    // writes the same column of mask.
    parallelFor (bins, [&] (int begin, int end)
                 {
        std::vector<float> scratch;
        for (int f = begin; f < end; ++f)
            runningMedian (mag.data() + f, frames, (size_t) bins, timeLength, mask.data() + f, (size_t) bins, scratch); });
    report (0.8);
    if (isCancelled())
        return result;

    // Kicks, toms and snare bodies ring tonally below a few hundred hertz, and
    // a plain median split calls their tails harmonic. There the percussive
    // part is also what rises above the level the bin holds most of the time
    // (a median across about a second).
    const int lowBins = std::min (bins, (int)std::ceil (500.0 / binHz) + 1);
    // About 43 frames with the numbers above, long enough that a single drum hit hardly moves the
    // median.
    const int longLength = oddAtLeast3 (1.0 * sampleRate / hop);
    std::vector<float> longMedian ((size_t)frames * (size_t)lowBins);
    parallelFor (lowBins, [&] (int begin, int end)
                 {
        std::vector<float> scratch;
        for (int f = begin; f < end; ++f)
            runningMedian (mag.data() + f, frames, (size_t) bins, longLength, longMedian.data() + f, (size_t) lowBins, scratch); });

    // Workers add up their own chroma and take the lock once, at the end of their slice.
    std::mutex chromaLock;
    parallelFor (frames, [&] (int begin, int end)
                 {
        std::vector<float> scratch, percussive ((size_t) bins);
        std::array<double, 12> chroma {};
        for (int k = begin; k < end; ++k)
        {
            const float* row = mag.data() + (size_t) k * (size_t) bins;
            float* m = mask.data() + (size_t) k * (size_t) bins;
            runningMedian (row, bins, 1, freqLength, percussive.data(), 1, scratch);
            for (int f = 0; f < bins; ++f)
            {
                const float p2 = percussive[(size_t) f] * percussive[(size_t) f];
                // m[f] still holds the time median here and is overwritten with the mask two lines
                // on, so it must be read first. Equal medians give 1 / (1 + 4) = 0.2; the
                // percussive one must be twice as strong to reach 0.5.
                const float h2 = kMargin * kMargin * m[f] * m[f];
                const float denom = p2 + h2;
                // A silent bin gets 0.5, which counts as undecided when synthesise weighs it
                // against another share.
                m[f] = denom > 1.0e-20f ? p2 / denom : 0.5f;
                if (f < lowBins)
                {
                    const float floorLevel = longMedian[(size_t) k * (size_t) lowBins + (size_t) f];
                    // A level of 5 over a floor of 1 gives an excess of 4 and a risen value of 16
                    // / (16 + 4) = 0.8.
                    const float excess = std::max (0.0f, row[f] - floorLevel);
                    const float e2 = excess * excess, f2 = kMargin * kMargin * floorLevel * floorLevel;
                    const float risen = e2 + f2 > 1.0e-20f ? e2 / (e2 + f2) : 0.0f;
                    const float weight = 1.0f - smoothStep (300.0f, 500.0f, (float) (f * binHz));
                    // Taking the maximum means the low-frequency rule can only raise the mask; its
                    // weight is full up to 300 Hz and gone at 500 Hz.
                    m[f] = std::max (m[f], weight * risen);
                }

                const double hz = f * binHz;
                if (hz >= 55.0 && hz <= 5000.0)
                {
                    // Uses the finished mask, so percussive bins count for little in the chroma.
                    const double harmonic = row[f] * (1.0f - m[f]);
                    const double midi = 69.0 + 12.0 * std::log2 (hz / 440.0);
                    // Pitch classes start at C, as KeyEstimator expects: 440 Hz is note 69, and 69
                    // mod 12 is 9, the A.
                    const int pc = ((int) std::lround (midi) % 12 + 12) % 12;
                    chroma[(size_t) pc] += harmonic * harmonic;
                }
            }
        }
        std::lock_guard<std::mutex> l (chromaLock);
        for (size_t i = 0; i < 12; ++i)
            result.chroma[i] += chroma[i]; });
    // The low bins are copied into rows of their own, lowBins wide, so they are indexed
    // differently from the mask.
    result.lowBins = std::min (bins, (int)std::ceil (lowHz / binHz) + 1);
    result.lowMagnitude.resize ((size_t)frames * (size_t)result.lowBins);
    for (int k = 0; k < frames; ++k)
        std::copy (mag.begin() + (std::ptrdiff_t) ((size_t)k * (size_t)bins), mag.begin() + (std::ptrdiff_t) ((size_t)k * (size_t)bins + (size_t)result.lowBins),
                   result.lowMagnitude.begin() + (std::ptrdiff_t) ((size_t)k * (size_t)result.lowBins));
    // Bands of a sixth of an octave from 150 Hz up, for the factorisation of the whole range.
    result.bandOfBin.assign ((size_t)bins, -1);
    {
        int band = -1;
        double edge = 150.0;
        for (int f = 0; f < bins; ++f)
        {
            const double hz = f * binHz;
            if (hz < 150.0)
                continue;
            if (band < 0 || hz >= edge)
            {
                ++band;
                // The second term makes a band at least one and a half bins wide, so that narrow
                // low bands are not left with no bin. With bins 21.5 Hz apart, bin 7 (150.7 Hz)
                // opens band 0 and sets the edge to 183.0; bin 8 (172.3 Hz) still belongs to it
                // and bin 9 (193.8 Hz) opens band 1.
                edge = std::max (edge * std::pow (2.0, 1.0 / 6.0), hz + 1.5 * binHz);
            }
            result.bandOfBin[(size_t)f] = band;
        }
        result.numBands = band + 1;
    }
    // Magnitudes are summed, not averaged, so wide bands weigh more. Bins below 150 Hz have band
    // -1 and are left out.
    result.bandMagnitude.assign ((size_t)frames * (size_t)result.numBands, 0.0f);
    for (int k = 0; k < frames; ++k)
        for (int f = 0; f < bins; ++f)
            if (result.bandOfBin[(size_t)f] >= 0)
                result.bandMagnitude[(size_t)k * (size_t)result.numBands + (size_t)result.bandOfBin[(size_t)f]] += mag[(size_t)k * (size_t)bins + (size_t)f];
    mag = {};
    result.mask = std::move (mask);
    report (1.0);
    return result;
}

// Gives the middle of the frame in seconds, which together with frameStep fits the time axis
// GatedDrumFactorisation::drumShare takes.
double StemSeparator::Analysis::frameCentre (int frame) const
{
    const Stft stft (fftOrder);
    return (double)(stft.frameStart (frame) + stft.getSize() / 2) / sampleRate;
}

// Takes the hop to be half the transform size, which must agree with the hop Stft uses.
double StemSeparator::Analysis::frameStep() const
{
    return (double)((1 << fftOrder) / 2) / sampleRate;
}

// The mix must be the one that was analysed, as the mask and shares are looked up by its frame
// numbers. A null or empty low or band share is passed over. drumShare and the split are called
// from several threads at once and must allow that. A cancelled run returns without finish, so
// samples still held in the overlap-add do not reach the sinks.
void StemSeparator::synthesise (const Analysis& a, const juce::AudioBuffer<float>& mix, const DrumShare& drumShare,
                                const std::vector<float>* lowDrumShare, const std::vector<float>* bandDrumShare, const Sink& sink, const std::function<void (double)>& progress,
                                const std::atomic<bool>* cancelled, const NineStems* nineStems)
{
    const int numChannels = mix.getNumChannels();
    const juce::int64 n = mix.getNumSamples();
    if (numChannels == 0 || n == 0 || a.frames == 0)
        return;
    auto isCancelled = [cancelled]
    { return cancelled != nullptr && cancelled->load(); };
    auto report = [&progress] (double v)
    { if (progress) progress (v); };
    const Stft stft (a.fftOrder);
    const int size = stft.getSize(), hop = stft.getHop(), bins = stft.getNumBins();
    const int frames = a.frames;
    const double sampleRate = a.sampleRate;
    const double binHz = sampleRate / size;
    const auto& mask = a.mask;

    // Frequency weights of the harmonic split.
    std::vector<float> bassWeight ((size_t)bins), vocalBand ((size_t)bins);
    for (int f = 0; f < bins; ++f)
    {
        const auto hz = (float)(f * binHz);
        // The bass keeps everything up to 120 Hz and nothing from 260 Hz; the vocal band opens
        // between 150 and 300 Hz and closes between 4 and 8 kHz.
        bassWeight[(size_t)f] = 1.0f - smoothStep (120.0f, 260.0f, hz);
        vocalBand[(size_t)f] = smoothStep (150.0f, 300.0f, hz) * (1.0f - smoothStep (4000.0f, 8000.0f, hz));
    }

    // The low share decides the bins below 150 Hz and fades out towards lowHz.
    std::vector<float> lowWeight ((size_t)std::max (0, a.lowBins));
    for (int f = 0; f < a.lowBins; ++f)
        lowWeight[(size_t)f] = 1.0f - smoothStep (150.0f, (float)lowHz, (float)(f * binHz));

    // Pass 2: masks applied to every channel; drums, bass and vocals are
    // synthesised, other is the mix minus those three.
    const int outChannels = 3 * numChannels;
    std::vector<float> otherScratch;
    OverlapAdd ola (outChannels, size, hop, n, [&] (const float* const* ch, juce::int64 start, int count)
                    {
        std::vector<const float*> all ((size_t) numStems * (size_t) numChannels);
        // The buffer is used again for each stretch, so the pointers handed to the sink hold only
        // during the call.
        otherScratch.resize ((size_t) count * (size_t) numChannels);
        for (int c = 0; c < numChannels; ++c)
        {
            const float* d = ch[0 * numChannels + c];
            const float* b = ch[1 * numChannels + c];
            const float* v = ch[2 * numChannels + c];
            const float* x = mix.getReadPointer (c) + start;
            float* o = otherScratch.data() + (size_t) c * (size_t) count;
            // As a remainder, other also takes what the vocal weights turn away, and the four
            // stems add up to the mix but for rounding.
            for (int i = 0; i < count; ++i)
                o[i] = x[i] - d[i] - b[i] - v[i];
            all[(size_t) (drums * numChannels + c)] = d;
            all[(size_t) (bass * numChannels + c)] = b;
            all[(size_t) (other * numChannels + c)] = o;
            all[(size_t) (vocals * numChannels + c)] = v;
        }
        sink (all.data(), start, count); });

    // The nine drum stems: each instrument's share of the drum stem's bins.
    const bool splitDrums = nineStems != nullptr && nineStems->split != nullptr && nineStems->split->getNumBins() == bins;
    // Zero when the drums are not split, which makes the nine-stem buffers below empty.
    const int nineChannels = splitDrums ? numInstruments * numChannels : 0;
    std::unique_ptr<OverlapAdd> nineOla;
    if (splitDrums)
        nineOla = std::make_unique<OverlapAdd> (nineChannels, size, hop, n, nineStems->sink);

    // Frames are synthesised a block at a time on every core, then added up in
    // order. The staging buffers are left uninitialised: every slot that is
    // read was written, and a page never written (an instrument that never
    // sounds) is never mapped, which costs more here than the arithmetic.
    constexpr int block = 48;
    // Frame j of a block and output channel ch own the size samples from slot j * outChannels +
    // ch.
    std::unique_ptr<float[]> synth (new float[(size_t)block * (size_t)outChannels * (size_t)size]);
    std::unique_ptr<float[]> nineSynth (new float[(size_t)block * (size_t)nineChannels * (size_t)size]);
    adviseHugePages (synth.get(), (size_t)block * (size_t)outChannels * (size_t)size * sizeof (float));
    adviseHugePages (nineSynth.get(), (size_t)block * (size_t)nineChannels * (size_t)size * sizeof (float));
    // Marks the slots written in this block; the others hold uninitialised samples or those of an
    // earlier block. One char per slot lets threads set neighbouring flags, which the packed bits
    // of a vector of bool would not allow.
    std::vector<char> nineWritten ((size_t)block * (size_t)nineChannels);
    for (int blockStart = 0; blockStart < frames; blockStart += block)
    {
        if (isCancelled())
            return;
        const int count = std::min (block, frames - blockStart);
        std::fill (nineWritten.begin(), nineWritten.end(), 0);
        // parallelFor wants sixteen frames per thread, so a full block of 48 is split into at most
        // three slices. Each frame writes only its own slots, and the call returns once all slices
        // are done.
        parallelFor (count, [&] (int begin, int end)
                     {
            std::vector<std::vector<Stft::Complex>> spec ((size_t) numChannels, std::vector<Stft::Complex> ((size_t) bins));
            std::vector<Stft::Complex> out ((size_t) bins);
            // With a single channel centre stays at 1, so the vocals are then limited by their
            // band alone.
            std::vector<float> centre ((size_t) bins, 1.0f), share ((size_t) bins, 1.0f), drumMask ((size_t) bins);
            std::vector<float> instrumentShares (splitDrums ? (size_t) numInstruments * (size_t) bins : 0);
            for (int j = begin; j < end; ++j)
            {
                const int k = blockStart + j;
                for (int c = 0; c < numChannels; ++c)
                    stft.analyse (mix.getReadPointer (c), n, k, spec[(size_t) c].data());

                if (numChannels >= 2)
                {
                    // 1 for a component identical in both channels, 0.5 for one
                    // in a single channel; vocals are taken from the centre.
                    for (int f = 0; f < bins; ++f)
                    {
                        // Only the first two channels are compared, and the result is applied to
                        // all channels.
                        const auto l = spec[0][(size_t) f], r = spec[1][(size_t) f];
                        const float e = std::norm (l) + std::norm (r);
                        const float c = e > 1.0e-20f ? std::norm (l + r) / (2.0f * e) : 0.0f;
                        // A likeness of 0.7 or less gives nothing; 0.85 gives w = 0.5 and a centre
                        // weight of 0.25.
                        const float w = std::clamp ((c - 0.7f) / 0.3f, 0.0f, 1.0f);
                        centre[(size_t) f] = w * w;
                    }
                }

                // The percussive share and the model's drum share, as two
                // independent opinions on whether a bin is drums.
                const float* percussive = mask.data() + (size_t) k * (size_t) bins;
                // Fills this worker's share buffer with one value per bin for the time at the
                // middle of the frame.
                if (drumShare)
                    drumShare ((stft.frameStart (k) + size / 2) / sampleRate, binHz, share.data());
                for (int f = 0; f < bins; ++f)
                {
                    const float p = percussive[f], q = share[(size_t) f];
                    // Agreement strengthens and 0.5 is neutral: 0.8 with 0.8 gives 0.64 / 0.68,
                    // about 0.94, while 0.8 with 0.5 stays 0.8. Flat contradiction, 1 against 0,
                    // leaves both products at zero, and the percussive share decides.
                    const float yes = p * q, no = (1.0f - p) * (1.0f - q);
                    drumMask[(size_t) f] = yes + no > 1.0e-12f ? yes / (yes + no) : p;
                }
                if (bandDrumShare != nullptr && ! bandDrumShare->empty())
                {
                    const float* mid = bandDrumShare->data() + (size_t) k * (size_t) a.numBands;
                    for (int f = 0; f < bins; ++f)
                        if (a.bandOfBin[(size_t) f] >= 0)
                        {
                            const float s = mid[a.bandOfBin[(size_t) f]];
                            // A band share of 1 over a mask of 0.2 gives 0.75 + 0.05 = 0.8.
                            drumMask[(size_t) f] = kBandShareWeight * s + (1.0f - kBandShareWeight) * drumMask[(size_t) f];
                        }
                }
                if (lowDrumShare != nullptr && ! lowDrumShare->empty())
                {
                    const float* low = lowDrumShare->data() + (size_t) k * (size_t) a.lowBins;
                    for (int f = 0; f < a.lowBins; ++f)
                    {
                        // Applied after the band share, so that where both cover a bin the low
                        // share has the last word; with w at 1 it replaces the mask altogether.
                        const float w = lowWeight[(size_t) f];
                        drumMask[(size_t) f] = w * low[f] + (1.0f - w) * drumMask[(size_t) f];
                    }
                }
                const float* m = drumMask.data();
                bool open[numInstruments] = {};
                // Called once per frame, before the channel loop, so all channels use the same
                // instrument shares.
                const bool anyOpen = splitDrums && nineStems->split->shares (k, instrumentShares.data(), open);
                for (int c = 0; c < numChannels; ++c)
                {
                    for (int i = 0; anyOpen && i < numInstruments; ++i)
                    {
                        if (! open[i])
                            continue;
                        const auto& x = spec[(size_t) c];
                        const float* w = instrumentShares.data() + (size_t) i * (size_t) bins;
                        // Each instrument gets a fraction of the drum mask, so shares that add up
                        // to 1 in a bin add up to the drum stem there.
                        for (int f = 0; f < bins; ++f)
                            out[(size_t) f] = x[(size_t) f] * (m[f] * w[f]);
                        const size_t slot = (size_t) j * (size_t) nineChannels + (size_t) (i * numChannels + c);
                        stft.synthesise (out.data(), nineSynth.get() + slot * (size_t) size);
                        nineWritten[slot] = 1;
                    }
                    const auto& x = spec[(size_t) c];
                    for (int stem = 0; stem < 3; ++stem)
                    {
                        for (int f = 0; f < bins; ++f)
                        {
                            // The three weights never exceed 1 together, and what they leave goes
                            // to other. At 190 Hz with p = 0.2, drums take 0.2, bass 0.4 and
                            // vocals some part of the remaining 0.4.
                            const float p = m[f];
                            float w;
                            if (stem == 0)
                                w = p;
                            else if (stem == 1)
                                w = (1.0f - p) * bassWeight[(size_t) f];
                            else
                                w = (1.0f - p) * (1.0f - bassWeight[(size_t) f]) * vocalBand[(size_t) f] * centre[(size_t) f];
                            // The weight is real, so each stem keeps the phase of the mix.
                            out[(size_t) f] = x[(size_t) f] * w;
                        }
                        stft.synthesise (out.data(), synth.get() + ((size_t) j * (size_t) outChannels + (size_t) (stem * numChannels + c)) * (size_t) size);
                    }
                }
            } });
        // Runs after the workers have finished, because OverlapAdd has no lock and needs its
        // frames in order.
        for (int j = 0; j < count; ++j)
        {
            for (int ch = 0; ch < outChannels; ++ch)
                ola.addFrame (ch, blockStart + j, synth.get() + ((size_t)j * (size_t)outChannels + (size_t)ch) * (size_t)size);
            // Must follow the frame's last channel, as it hands on samples that later additions
            // could no longer reach.
            ola.endFrame (blockStart + j);
            if (nineOla != nullptr)
            {
                for (int ch = 0; ch < nineChannels; ++ch)
                {
                    const size_t slot = (size_t)j * (size_t)nineChannels + (size_t)ch;
                    // Skipping an unwritten slot amounts to adding silence.
                    if (nineWritten[slot])
                        nineOla->addFrame (ch, blockStart + j, nineSynth.get() + slot * (size_t)size);
                }
                // Called even when no instrument sounded, so that the nine stems keep pace with
                // the others.
                nineOla->endFrame (blockStart + j);
            }
        }
        report ((blockStart + count) / (double)frames);
    }
    // The end of the signal is still held after the last frame and goes out only here.
    ola.finish();
    if (nineOla != nullptr)
        nineOla->finish();
}
} // namespace tamril::service
