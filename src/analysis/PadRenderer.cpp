/*
 * Turns one cached drum sample and a pad's settings into a finished buffer. renderPadAudio picks
 * the source, limits the settings, and passes one buffer by reference through the stages, which
 * edit it in place; the crop takes a copy first, so the caches stay untouched. The order matters:
 * makeStereo must come before widen and applyGainAndPan, which address channels 0 and 1 directly,
 * and the envelope runs last because widen may lengthen the buffer. The stages keep no state
 * between calls and lean on withinControlRanges for sane values.
 */
#include "analysis/PadRenderer.h"
#include "drums/DrumInstruments.h"

#include <cmath>

namespace tamril::analysis
{
namespace
{
constexpr double kFallbackRate = 44100.0;
constexpr double kPi = juce::MathConstants<double>::pi;

// Each key is tried completely, version then raw hit, before the next one, so a raw hit under an
// earlier key wins over a version under a later key. The result points into the maps and is valid
// only while they stay unchanged.
const juce::AudioBuffer<float>* findSource (const PadVersionMap& padVersions, const RawSampleMap& rawSamples,
                                            const juce::String& instrumentName, int versionIndex)
{
    for (const auto& key : sourceKeysFor (instrumentName))
    {
        if (versionIndex >= 0)
            if (auto v = padVersions.find (key); v != padVersions.end() && v->second.size() > versionIndex && v->second.getReference (versionIndex).getNumSamples() > 0)
                return &v->second.getReference (versionIndex);
        // A version that was not made falls back to the raw hit of the key.
        if (auto r = rawSamples.find (key); r != rawSamples.end() && r->second.getNumSamples() > 0 && r->second.getNumChannels() > 0)
            return &r->second;
    }
    return nullptr;
}

double dbToGain (double db)
{
    return db <= -100.0 ? 0.0 : std::pow (10.0, db / 20.0);
}

//==============================================================================
juce::AudioBuffer<float> crop (const juce::AudioBuffer<float>& source, const PadSettings& s)
{
    const auto n = (juce::int64)source.getNumSamples();
    // Start and end refer to the sound as heard, but the reversal happens after the crop, so the
    // window is mirrored here. With 1000 samples, start 25 and length 50, reverse takes 500 to
    // 750; once reversed, that is positions 250 to 500 of the backwards sample.
    const auto a = s.reverse ? (juce::int64) ((double)n * (1.0 - s.length / 100.0)) : (juce::int64) ((double)n * s.start / 100.0);
    const auto b = s.reverse ? (juce::int64) ((double)n * (1.0 - s.start / 100.0)) : (juce::int64) ((double)n * s.length / 100.0);
    // A start of 100 percent gives a == n, which is pulled back to the last sample. The limit
    // needs n >= 1, which findSource ensures.
    const auto first = juce::jlimit ((juce::int64)0, n - 1, a);
    // An end at or before the start still leaves one sample, so later stages never get an empty
    // buffer.
    auto count = juce::jmax ((juce::int64)1, b - a);
    if (first + count > n)
        count = n - first;

    juce::AudioBuffer<float> out (source.getNumChannels(), (int)count);
    for (int ch = 0; ch < source.getNumChannels(); ++ch)
        out.copyFrom (ch, 0, source, ch, (int)first, (int)count);
    return out;
}

// Two overlapping read heads sweep through the sample at the pitch ratio and
// cross-fade with Hann weights, keeping the length.
void shiftPitch (juce::AudioBuffer<float>& buffer, double ratio, double sampleRate)
{
    const int m = buffer.getNumSamples();
    // The sweep lasts 40 ms, 1920 samples at 48 kHz, but at most half the buffer, and never 0
    // because it is used as a divisor.
    const int W = juce::jmax (1, juce::jmin ((int)(0.04 * sampleRate), m / 2));
    std::vector<float> input ((size_t)m);

    auto tap = [&] (int i, int p, double& weight)
    {
        // The weight is set before the early return, so a head that is out of range still counts
        // in the caller's division, as silence.
        weight = (1.0 - std::cos (2.0 * kPi * p / W)) / 2.0;
        // i - p is where this sweep began and p * ratio how far it has read since. At ratio 2, 100
        // samples into a sweep begun at 1920, it reads at 2120. The jump back at p = 0 falls where
        // the weight is 0, so it isn't heard.
        const double pos = p * ratio + (double)(i - p);
        // Interpolation reads k + 1, so the position must stay below m - 1. When pitching down,
        // the second head starts before the buffer and is silent there.
        if (!(pos >= 0.0) || pos >= (double)(m - 1))
            return 0.0;
        const int k = (int)pos;
        const double frac = pos - k;
        return input[(size_t)k] + frac * (input[(size_t)k + 1] - input[(size_t)k]);
    };

    for (int ch = 0; ch < buffer.getNumChannels(); ++ch)
    {
        float* x = buffer.getWritePointer (ch);
        // The heads read behind and ahead of i, so they need a copy that the writes to x don't
        // disturb.
        std::copy (x, x + m, input.begin());
        for (int i = 0; i < m; ++i)
        {
            double g1, g2;
            const double t1 = tap (i, i % W, g1);
            const double t2 = tap (i, (i + W / 2) % W, g2);
            // The two weights sum to 1 when W is even; the division evens out an odd W, and the
            // small constant keeps it finite when W is 1 and both weights are 0.
            x[i] = (float)((t1 * g1 + t2 * g2) / (g1 + g2 + 1e-6));
        }
    }
}

void equalise (juce::AudioBuffer<float>& buffer, const PadSettings& s, double sampleRate)
{
    const struct
    {
        EqBand band;
        float freq, gain;
    } bands[] = {{EqBand::lowShelf, s.eqLowFreq, s.eqLowGain},
                 {EqBand::peak, s.eqMidFreq, s.eqMidGain},
                 {EqBand::highShelf, s.eqHighFreq, s.eqHighGain}};

    // The bands run in series, each filtering the result of the one before.
    for (const auto& band : bands)
    {
        if (band.gain == 0.0f)
            continue; // a band at 0 dB passes the signal unchanged
        const auto c = makeEqCoefficients (band.band, sampleRate, band.freq, band.gain);
        for (int ch = 0; ch < buffer.getNumChannels(); ++ch)
        {
            float* x = buffer.getWritePointer (ch);
            double z1 = 0.0, z2 = 0.0; // transposed direct form II, fresh per channel
            for (int i = 0; i < buffer.getNumSamples(); ++i)
            {
                const double in = x[i];
                const double out = c.b0 * in + z1;
                z1 = c.b1 * in - c.a1 * out + z2;
                z2 = c.b2 * in - c.a2 * out;
                x[i] = (float)out;
            }
        }
    }
}

// Tilts the spectrum about 1 kHz: one side boosted up to 5x, the other
// lowered to a quarter.
void tilt (juce::AudioBuffer<float>& buffer, double tone, double sampleRate)
{
    const double t = tone / 50.0;
    if (std::abs (t) <= 0.01)
        return;
    const double w = 2.0 * kPi * 1000.0 / sampleRate;
    const double k = std::abs (std::cos (w) - 1.0 + std::sin (w));
    // k / (k + 1) stays between 0 and 1, which keeps the one-pole low-pass stable. At 48 kHz, k is
    // about 0.122 and c about 0.109.
    const double c = k / (k + 1.0);
    // Tone 25 gives t = 0.5, so highs are multiplied by 3 and lows by 0.625; tone -25 swaps the
    // two.
    const double gHigh = t > 0 ? 1.0 + 4.0 * t : 1.0 - 0.75 * -t;
    const double gLow = t > 0 ? 1.0 - 0.75 * t : 1.0 + 4.0 * -t;

    for (int ch = 0; ch < buffer.getNumChannels(); ++ch)
    {
        float* x = buffer.getWritePointer (ch);
        double low = 0.0;
        for (int i = 0; i < buffer.getNumSamples(); ++i)
        {
            low = c * x[i] + (1.0 - c) * low;
            const double high = x[i] - low;
            x[i] = (float)(low * gLow + high * gHigh);
        }
    }
}

void addPunch (juce::AudioBuffer<float>& buffer, double punch, double sampleRate)
{
    const double p = punch / 100.0;
    if (p <= 0.001)
        return;
    for (int i = 0; i < buffer.getNumSamples(); ++i)
    {
        // The boost starts at 1 + 4p and dies away from the cropped start: at full punch it is 5x
        // at first and about 1.2x after 20 ms.
        const auto boost = (float)(1.0 + 4.0 * p * std::exp (-150.0 * i / sampleRate));
        for (int ch = 0; ch < buffer.getNumChannels(); ++ch)
            buffer.getWritePointer (ch)[i] *= boost;
    }
}

void addDrive (juce::AudioBuffer<float>& buffer, double drive)
{
    const double d = drive / 100.0;
    if (d <= 0.001)
        return;
    const double k = 1.0 + 9.0 * d;
    // Full drive gives k = 10: quiet samples rise about 3.16 times, while loud ones flatten out
    // near 0.316.
    const double makeUp = 1.0 / std::sqrt (k);
    for (int ch = 0; ch < buffer.getNumChannels(); ++ch)
    {
        float* x = buffer.getWritePointer (ch);
        for (int i = 0; i < buffer.getNumSamples(); ++i)
            x[i] = (float)(std::tanh (k * x[i]) * makeUp);
    }
}

void makeStereo (juce::AudioBuffer<float>& buffer)
{
    if (buffer.getNumChannels() != 1)
        return;
    // The resize must keep the existing content, since channel 0 is the source of the copy below.
    buffer.setSize (2, buffer.getNumSamples(), true, false, false);
    buffer.copyFrom (1, 0, buffer, 0, 0, buffer.getNumSamples());
}

// Scales the side signal; beyond normal width the right channel also lags by
// up to 12 ms (the buffer grows by that much).
void widen (juce::AudioBuffer<float>& buffer, double width, double sampleRate)
{
    const double w = width / 100.0;
    if (std::abs (w - 0.5) <= 0.01)
        return;

    const int n = buffer.getNumSamples();
    float* L = buffer.getWritePointer (0);
    float* R = buffer.getWritePointer (1);
    for (int i = 0; i < n; ++i)
    {
        const double mid = (L[i] + R[i]) / 2.0;
        // Width 50 gives w = 0.5 and leaves the side signal as it was, 0 removes it, and 100
        // doubles it: L 0.8 and R 0.4 become 1.0 and 0.2. Identical channels have no side signal,
        // so only the lag below can widen them.
        const double side = (L[i] - R[i]) / 2.0 * 2.0 * w;
        L[i] = (float)(mid + side);
        R[i] = (float)(mid - side);
    }

    if (w <= 0.5)
        return;
    const int delay = (int)((w - 0.5) * 2.0 * 12.0 / 1000.0 * sampleRate);
    if (delay <= 0)
        return;
    buffer.setSize (buffer.getNumChannels(), n + delay, true, true, false);
    // The resize may move the samples, so L and R must not be used after it.
    float* right = buffer.getWritePointer (1);
    // Source and destination overlap, so copying from the end avoids overwriting samples not yet
    // moved.
    std::copy_backward (right, right + n, right + n + delay);
    std::fill (right, right + delay, 0.0f);
}

void applyGainAndPan (juce::AudioBuffer<float>& buffer, double gainDb, double pan)
{
    const double g = dbToGain (gainDb);
    // Constant-power pan: the centre gives both channels a gain of 1, and hard left gives the left
    // about 1.414 and the right 0.
    const double angle = (pan / 100.0 + 1.0) * kPi / 4.0;
    buffer.applyGain (0, 0, buffer.getNumSamples(), (float)(std::sqrt (2.0) * std::cos (angle) * g));
    buffer.applyGain (1, 0, buffer.getNumSamples(), (float)(std::sqrt (2.0) * std::sin (angle) * g));
}

// Delay, linear attack, hold, decay towards the sustain level, then a cubic
// release to silence; the sustain level itself is never held.
void applyEnvelope (juce::AudioBuffer<float>& buffer, const PadSettings& s, double sampleRate)
{
    auto samples = [sampleRate] (double ms)
    { return (juce::int64) (ms / 1000.0 * sampleRate); };
    const juce::int64 D = samples (s.delay), At = samples (s.attack), H = samples (s.hold), Dc = samples (s.decay),
                      R = samples (s.release);
    const double sustain = s.sustain / 100.0;
    // The ends are cumulative. With the default settings at 48 kHz they are 24, 4824, 5064 and
    // 5544, so everything after 115.5 ms is silent, though the buffer keeps its length.
    const juce::int64 attackEnd = D + At, holdEnd = attackEnd + H, decayEnd = holdEnd + Dc, releaseEnd = decayEnd + R;

    for (int i = 0; i < buffer.getNumSamples(); ++i)
    {
        double level;
        // A stage of zero length is never entered, as its end equals its start, so none of the
        // divisions below can be by zero.
        if (i < D)
            level = 0.0;
        else if (i < attackEnd)
            level = (double)(i - D) / (double)At;
        else if (i < holdEnd)
            level = 1.0;
        else if (i < decayEnd)
            level = 1.0 - (double)(i - holdEnd) / (double)Dc * (1.0 - sustain);
        else if (i < releaseEnd)
            level = sustain * std::pow (1.0 - (double)(i - decayEnd) / (double)R, 3.0);
        else
            level = 0.0;

        const auto v = (float)juce::jlimit (0.0, 1.0, level);
        for (int ch = 0; ch < buffer.getNumChannels(); ++ch)
            buffer.getWritePointer (ch)[i] *= v;
    }
}
} // namespace

juce::StringArray sourceKeysFor (const juce::String& instrumentName)
{
    // The first instrument whose word the name contains decides; the open
    // hat is tried before the closed one.
    tamril::drums::SequencerRow row{};
    // A name with no known word serves as its own only key.
    if (!tamril::drums::rowForNameWords (instrumentName.toRawUTF8(), tamril::drums::kCacheKeyOrder, row))
        return {instrumentName};
    juce::StringArray keys;
    for (const char* key : tamril::drums::kCacheKeys[row])
        if (key != nullptr)
            keys.add (key);
    return keys;
}

BiquadCoefficients makeEqCoefficients (EqBand band, double sampleRate, double frequency, double gainDb)
{
    // Below half the sample rate sin w stays positive, which the formulas need. At 22050 Hz, a 20
    // kHz band is moved to 9922.5 Hz.
    const double f = juce::jmax (2.0, juce::jmin (frequency, 0.45 * sampleRate));
    const double w = 2.0 * kPi * f / sampleRate;
    const double cosw = std::cos (w), sinw = std::sin (w);
    // A is the square root of the linear gain because the formulas apply it twice: a gain of 4
    // gives A = 2. The floor keeps sinw / A finite.
    const double A = std::sqrt (juce::jmax (dbToGain (gainDb), 1e-15));

    double b0, b1, b2, a0, a1, a2;
    if (band == EqBand::peak)
    {
        b0 = 1.0 + sinw * A;
        b1 = -2.0 * cosw;
        b2 = 1.0 - sinw * A;
        a0 = 1.0 + sinw / A;
        a1 = -2.0 * cosw;
        a2 = 1.0 - sinw / A;
    }
    else
    {
        const double beta = 2.0 * std::sqrt (A) * sinw;
        const double sign = band == EqBand::lowShelf ? 1.0 : -1.0;
        // The high shelf is the low shelf with cos w negated in place.
        const double c = sign * cosw;
        b0 = A * ((A + 1) - (A - 1) * c + beta);
        b1 = sign * 2.0 * A * ((A - 1) - (A + 1) * c);
        b2 = A * ((A + 1) - (A - 1) * c - beta);
        a0 = (A + 1) + (A - 1) * c + beta;
        a1 = sign * -2.0 * ((A - 1) + (A + 1) * c);
        a2 = (A + 1) + (A - 1) * c - beta;
    }
    return {b0 / a0, b1 / a0, b2 / a0, a1 / a0, a2 / a0};
}

juce::AudioBuffer<float> renderPadAudio (const PadVersionMap& padVersions,
                                         const RawSampleMap& rawSamples,
                                         const juce::String& instrumentName,
                                         int versionIndex,
                                         const PadSettings& requested,
                                         double sampleRate)
{
    const auto* source = findSource (padVersions, rawSamples, instrumentName, versionIndex);
    if (source == nullptr)
        return {};

    const double sr = sampleRate > 0.0 && std::isfinite (sampleRate) ? sampleRate : kFallbackRate;
    const PadSettings s = withinControlRanges (requested);

    auto out = crop (*source, s);
    // Must follow the crop, which has already mirrored its window.
    if (s.reverse)
        out.reverse (0, out.getNumSamples());

    // Pitch 7 and fine 50 make 7.5 semitones, a ratio of about 1.542. Shifts under about 1.7 cents
    // are skipped below.
    const double ratio = std::pow (2.0, (s.pitch + s.fine / 100.0) / 12.0);
    if (out.getNumSamples() > 2 && std::abs (ratio - 1.0) > 0.001)
        shiftPitch (out, ratio, sr);

    equalise (out, s, sr);
    tilt (out, s.tone, sr);
    addPunch (out, s.punch, sr);
    // Drive follows punch, so the boosted attack is pushed harder into the saturation.
    addDrive (out, s.drive);
    makeStereo (out);
    widen (out, s.width, sr);
    applyGainAndPan (out, s.gain, s.pan);
    applyEnvelope (out, s, sr);
    return out;
}
} // namespace tamril::analysis
