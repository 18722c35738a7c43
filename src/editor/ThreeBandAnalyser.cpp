/*
 * Reduces audio to a list of points, each holding the peak level of a low, a middle and a high
 * band and of the full mono signal. analyseFile opens a reader, analyseReader feeds it block by
 * block into process, and finish hands over the points. Filter states, running peaks and the
 * sample count carry over between calls to process, so block borders leave no trace in the result,
 * but the samples have to arrive in order. An analyser therefore serves one signal.
 */
#include "editor/ThreeBandAnalyser.h"

#include "platform/AudioFormats.h"

#include <algorithm>
#include <cmath>

namespace
{
inline float clampLevel (float v) noexcept
{
    // The levels are peaks of absolute values and so never negative, which is why the upper limit
    // is enough.
    return std::min (v, 1.0f);
}
} // namespace

double ThreeBandAnalyser::crossoverFor (double wantedHz, double sampleRate)
{
    const double nyquistGuard = 0.49 * sampleRate;
    // The upper limit is applied again last so that it wins over the floor of 10 Hz: at a rate of
    // 20 the result is 9.8. At 8000 a wanted 5000 becomes 3920. Staying below half the rate keeps
    // the sine in the filter formulas positive, which they need for a stable filter.
    return std::min (std::max (10.0, std::min (wantedHz, nyquistGuard)), nyquistGuard);
}

ThreeBandAnalyser::Biquad ThreeBandAnalyser::makeLowPass (double f, double fs)
{
    const double w0 = 6.283185307179586 * f / fs;
    const double c = std::cos (w0);
    // The divisor is twice a Q of about 0.7071, which gives a second-order Butterworth response
    // without a peak at the crossover.
    const double alpha = std::sin (w0) / 1.4142;
    const double a0 = 1.0 + alpha;
    Biquad b;
    // All coefficients are divided by a0, so the filter needs no a0 of its own. The numerator sums
    // to the same value as the denominator at zero frequency, so a constant signal passes at gain
    // 1.
    b.b0 = b.b2 = (float)((1.0 - c) / 2.0 / a0);
    b.b1 = (float)((1.0 - c) / a0);
    b.a1 = (float)(-2.0 * c / a0);
    b.a2 = (float)((1.0 - alpha) / a0);
    return b;
}

ThreeBandAnalyser::Biquad ThreeBandAnalyser::makeHighPass (double f, double fs)
{
    const double w0 = 6.283185307179586 * f / fs;
    const double c = std::cos (w0);
    const double alpha = std::sin (w0) / 1.4142;
    const double a0 = 1.0 + alpha;
    Biquad b;
    // Here the three numerator terms cancel at zero frequency, so a constant offset in the audio
    // does not show in the bands behind this filter.
    b.b0 = b.b2 = (float)((1.0 + c) / 2.0 / a0);
    b.b1 = (float)(-(1.0 + c) / a0);
    b.a1 = (float)(-2.0 * c / a0);
    b.a2 = (float)((1.0 - alpha) / a0);
    return b;
}

ThreeBandAnalyser::ThreeBandAnalyser (double sampleRate)
{
    const double f1 = crossoverFor (lowCrossoverHz, sampleRate);
    const double f2 = crossoverFor (highCrossoverHz, sampleRate);
    lowPass1 = makeLowPass (f1, sampleRate);
    highPass1 = makeHighPass (f1, sampleRate);
    lowPass2 = makeLowPass (f2, sampleRate);
    highPass2 = makeHighPass (f2, sampleRate);
}

void ThreeBandAnalyser::reserveFor (juce::int64 numSamples)
{
    // Rounded up to leave room for the partial point finish may add: at 100 samples per point, 250
    // samples would reserve 3.
    if (numSamples > 0)
        points.reserve ((size_t)((numSamples + samplesPerPoint - 1) / samplesPerPoint));
}

void ThreeBandAnalyser::process (const float* left, const float* right, int numSamples)
{
    // The four filters' states live in locals for the loop, so the compiler
    // keeps them in registers; the two filters of each stage are independent
    // and interleave.
    auto lp1 = lowPass1, hp1 = highPass1, lp2 = lowPass2, hp2 = highPass2;
    float mLow = maxLow, mMid = maxMid, mHigh = maxHigh, mFull = maxFull;
    int count = samplesInPoint;

    for (int i = 0; i < numSamples; ++i)
    {
        // For mono material both pointers may be the same, and the average is then the sample
        // itself.
        const float x = (left[i] + right[i]) / 2.0f;

        // Low and high pass at the low crossover on x; the mid band is the
        // high-passed signal low-passed at the high crossover, the top band x
        // high-passed at the high crossover.
        const float yl = lp1.process (x);
        const float yh = hp1.process (x);
        const float ym = lp2.process (yh);
        const float yt = hp2.process (x);

        mLow = std::max (mLow, std::abs (yl));
        mMid = std::max (mMid, std::abs (ym));
        mHigh = std::max (mHigh, std::abs (yt));
        mFull = std::max (mFull, std::abs (x));

        // A point can fill up anywhere inside a block. The peaks start again from zero, but the
        // filters run on, as resetting them would put a false jump at each point border.
        if (++count == samplesPerPoint)
        {
            points.push_back ({clampLevel (mLow), clampLevel (mMid), clampLevel (mHigh), clampLevel (mFull)});
            mLow = mMid = mHigh = mFull = 0.0f;
            count = 0;
        }
    }

    // Without writing these back, the next block would filter from an old state and lose the peaks
    // of the unfinished point.
    lowPass1 = lp1;
    highPass1 = hp1;
    lowPass2 = lp2;
    highPass2 = hp2;
    maxLow = mLow;
    maxMid = mMid;
    maxHigh = mHigh;
    maxFull = mFull;
    samplesInPoint = count;
}

std::vector<ThreeBandPoint> ThreeBandAnalyser::finish()
{
    // Samples left over after the last full point still become a point, taken from fewer samples.
    if (samplesInPoint > 0)
    {
        points.push_back ({clampLevel (maxLow), clampLevel (maxMid), clampLevel (maxHigh), clampLevel (maxFull)});
        maxLow = maxMid = maxHigh = maxFull = 0.0f;
        samplesInPoint = 0;
    }
    return std::move (points);
}

ThreeBandAnalyser::Analysis ThreeBandAnalyser::analyseReader (juce::AudioFormatReader& reader, const BeforeBlock& beforeBlock)
{
    Analysis result;
    const double fs = reader.sampleRate;
    const juce::int64 total = reader.lengthInSamples;
    const int channels = (int)reader.numChannels;
    // Unusable readers return the result with its default status and no points. The negated test
    // also catches a rate that is not a number.
    if (!(fs > 0.0) || total <= 0 || channels <= 0)
        return result;

    ThreeBandAnalyser analyser (fs);
    analyser.reserveFor (total);

    // Only the first two channels make up the mono signal.
    const int readChannels = std::min (channels, 2);
    juce::AudioBuffer<float> buffer (readChannels, readBlockSamples);

    for (juce::int64 pos = 0; pos < total; pos += readBlockSamples)
    {
        // Asked before each read with the position about to be read; an empty callback means never
        // stop. On a stop the points gathered so far are dropped, since the result receives them
        // only at the end.
        if (beforeBlock && !beforeBlock (pos))
        {
            result.status = Status::stopped;
            return result;
        }

        // The minimum is taken in 64 bits and narrowed afterwards, so a long file cannot overflow
        // the int. The last block is usually shorter than the buffer.
        const int n = (int)std::min<juce::int64> (readBlockSamples, total - pos);
        // A damaged stretch that cannot be read counts as silence.
        if (!reader.read (buffer.getArrayOfWritePointers(), readChannels, pos, n))
            buffer.clear();

        const float* left = buffer.getReadPointer (0);
        // A mono reader has one buffer channel, so it serves as both left and right.
        const float* right = buffer.getReadPointer (readChannels > 1 ? 1 : 0);
        analyser.process (left, right, n);
    }

    result.status = Status::done;
    result.points = analyser.finish();
    result.sampleRate = fs;
    result.samplesPerPoint = samplesPerPoint;
    return result;
}

ThreeBandAnalyser::Analysis ThreeBandAnalyser::analyseFile (const juce::File& file, const BeforeBlock& beforeBlock)
{
    juce::AudioFormatManager formats;
    tamril::platform::registerAudioFormats (formats);
    // The reader is owned here and lives until the analysis returns. A file that no registered
    // format can open gives a null reader and so a default result.
    std::unique_ptr<juce::AudioFormatReader> reader (formats.createReaderFor (file));
    if (reader == nullptr)
        return {};
    return analyseReader (*reader, beforeBlock);
}
