/*
 * Processes whole audio buffers offline: filtering, compression, saturation, reverberation,
 * resampling, a Vorbis encode and decode, and level measurement. The Biquad factories turn a
 * frequency and a gain or Q into coefficients, which process or processCascade then run over each
 * channel. Filter, envelope and reverb state starts afresh in every call, so a signal must be
 * passed whole, not in blocks. Scratch memory comes from a per-thread stack of buffers that
 * WorkBuffers objects borrow from and give back by scope.
 */
#include "service/SongEffects.h"

#include <juce_audio_formats/juce_audio_formats.h>

#include <cmath>
#include <deque>
#include <vector>

namespace tamril::test
{
namespace
{
constexpr double kPi = juce::MathConstants<double>::pi;

// Dividing by a0 makes the current output's own coefficient 1, so the recursion needs no division
// per sample.
Biquad normalised (double b0, double b1, double b2, double a0, double a1, double a2)
{
    Biquad q;
    q.b0 = b0 / a0;
    q.b1 = b1 / a0;
    q.b2 = b2 / a0;
    q.a1 = a1 / a0;
    q.a2 = a2 / a0;
    return q;
}

// Keeps w strictly between 0 and pi, where sin (w) is positive; at 48 kHz the ceiling is 21600 Hz.
double clampHz (double hz, double sampleRate)
{
    return std::clamp (hz, 10.0, 0.45 * sampleRate);
}
} // namespace

Biquad Biquad::peak (double sampleRate, double hz, double q, double db)
{
    // a is the square root of the linear gain, because numerator and denominator each contribute a
    // factor of it at the centre: +6 dB gives a = 1.41 and a gain of about 2. At 0 dB the two
    // halves are equal and the signal passes unchanged.
    const double a = std::pow (10.0, db / 40.0), w = 2.0 * kPi * clampHz (hz, sampleRate) / sampleRate;
    const double alpha = std::sin (w) / (2.0 * q), c = std::cos (w);
    return normalised (1.0 + alpha * a, -2.0 * c, 1.0 - alpha * a, 1.0 + alpha / a, -2.0 * c, 1.0 - alpha / a);
}

Biquad Biquad::lowShelf (double sampleRate, double hz, double db)
{
    const double a = std::pow (10.0, db / 40.0), w = 2.0 * kPi * clampHz (hz, sampleRate) / sampleRate;
    // The sqrt (2.0) fixes the slope. The gain is a * a, the full db, at zero frequency and 1 at
    // the top; highShelf mirrors this by flipping the signs of the cosine terms.
    const double c = std::cos (w), alpha = std::sin (w) / 2.0 * std::sqrt (2.0), sa = 2.0 * std::sqrt (a) * alpha;
    return normalised (a * ((a + 1) - (a - 1) * c + sa), 2 * a * ((a - 1) - (a + 1) * c), a * ((a + 1) - (a - 1) * c - sa),
                       (a + 1) + (a - 1) * c + sa, -2 * ((a - 1) + (a + 1) * c), (a + 1) + (a - 1) * c - sa);
}

Biquad Biquad::highShelf (double sampleRate, double hz, double db)
{
    const double a = std::pow (10.0, db / 40.0), w = 2.0 * kPi * clampHz (hz, sampleRate) / sampleRate;
    const double c = std::cos (w), alpha = std::sin (w) / 2.0 * std::sqrt (2.0), sa = 2.0 * std::sqrt (a) * alpha;
    return normalised (a * ((a + 1) + (a - 1) * c + sa), -2 * a * ((a - 1) + (a + 1) * c), a * ((a + 1) + (a - 1) * c - sa),
                       (a + 1) - (a - 1) * c + sa, 2 * ((a - 1) - (a + 1) * c), (a + 1) - (a - 1) * c - sa);
}

Biquad Biquad::highPass (double sampleRate, double hz, double q)
{
    const double w = 2.0 * kPi * clampHz (hz, sampleRate) / sampleRate, alpha = std::sin (w) / (2.0 * q), c = std::cos (w);
    // The numerator terms sum to zero, so a constant offset is removed completely.
    return normalised ((1 + c) / 2, -(1 + c), (1 + c) / 2, 1 + alpha, -2 * c, 1 - alpha);
}

Biquad Biquad::lowPass (double sampleRate, double hz, double q)
{
    const double w = 2.0 * kPi * clampHz (hz, sampleRate) / sampleRate, alpha = std::sin (w) / (2.0 * q), c = std::cos (w);
    return normalised ((1 - c) / 2, 1 - c, (1 - c) / 2, 1 + alpha, -2 * c, 1 - alpha);
}

void Biquad::process (juce::AudioBuffer<float>& buffer, int channel) const
{
    float* d = buffer.getWritePointer (channel);
    // Low cut-offs put the poles close to 1, where rounding the state to float would add audible
    // noise.
    double x1 = 0, x2 = 0, y1 = 0, y2 = 0;
    for (int i = 0, n = buffer.getNumSamples(); i < n; ++i)
    {
        const double x = d[i];
        const double y = b0 * x + b1 * x1 + b2 * x2 - a1 * y1 - a2 * y2;
        x2 = x1;
        x1 = x;
        y2 = y1;
        // Denormals would slow the long silent stretches of a stem.
        y1 = std::abs (y) < 1.0e-20 ? 0.0 : y;
        d[i] = (float)y;
    }
}

void Biquad::process (juce::AudioBuffer<float>& buffer) const
{
    for (int c = 0; c < buffer.getNumChannels(); ++c)
        process (buffer, c);
}

// Runs each sample through all the sections in turn, in double throughout, where separate process
// calls would round to float after each section.
void processCascade (const std::vector<Biquad>& sections, juce::AudioBuffer<float>& buffer)
{
    if (sections.empty())
        return;
    constexpr int kBlock = 64;
    const int n = buffer.getNumSamples();
    const size_t count = sections.size();
    std::vector<double> state (4 * count);
    for (int c = 0; c < buffer.getNumChannels(); ++c)
    {
        std::fill (state.begin(), state.end(), 0.0);
        float* d = buffer.getWritePointer (c);
        for (int start = 0; start < n; start += kBlock)
        {
            const int len = std::min (kBlock, n - start);
            // Silence in, and the filters rung out: silence out.
            bool quiet = true;
            // Silent input isn't enough to skip a block: a section that still rings has output to
            // give, and skipping would cut it off.
            for (const double v : state)
                quiet = quiet && std::abs (v) < 1.0e-12;
            if (quiet)
            {
                bool silent = true;
                for (int i = 0; i < len && silent; ++i)
                    silent = d[start + i] == 0.0f;
                if (silent)
                    continue;
            }
            for (int i = start; i < start + len; ++i)
            {
                double x = d[i];
                for (size_t k = 0; k < count; ++k)
                {
                    const auto& q = sections[k];
                    double* st = state.data() + 4 * k; // x1, x2, y1, y2
                    const double y = q.b0 * x + q.b1 * st[0] + q.b2 * st[1] - q.a1 * st[2] - q.a2 * st[3];
                    st[1] = st[0];
                    st[0] = x;
                    st[3] = st[2];
                    st[2] = std::abs (y) < 1.0e-20 ? 0.0 : y;
                    x = y;
                }
                d[i] = (float)x;
            }
        }
    }
}

namespace
{
// A stack: buffers below used are lent out, the others are free. Growing a deque at its end leaves
// references from take valid, which a vector would not.
struct BufferPool
{
    std::deque<juce::AudioBuffer<float>> buffers;
    size_t used = 0;
};
BufferPool& threadPool()
{
    // One pool per thread needs no locking, but a WorkBuffers must be destroyed on the thread that
    // made it.
    thread_local BufferPool pool;
    return pool;
}
} // namespace

WorkBuffers::WorkBuffers()
    : start (threadPool().used) {}

WorkBuffers::~WorkBuffers()
{
    // Releases everything taken since construction at once, so scopes must nest, and references
    // from take must not be used afterwards.
    threadPool().used = start;
}

juce::AudioBuffer<float>& WorkBuffers::take (int channels, int samples)
{
    auto& pool = threadPool();
    if (pool.used == pool.buffers.size())
        pool.buffers.emplace_back();
    auto& b = pool.buffers[pool.used++];
    // Keeps the old allocation when it is big enough, so leftovers of earlier use remain until
    // clear.
    b.setSize (channels, samples, false, false, true);
    b.clear();
    return b;
}

void Compressor::process (juce::AudioBuffer<float>& buffer, double sampleRate) const
{
    const int n = buffer.getNumSamples(), channels = buffer.getNumChannels();
    // Gain in dB computed every few samples on the peak level, smoothed with
    // the attack and release, then ramped linearly between updates.
    constexpr int kStep = 16;
    // The envelope moves once per 16 samples, hence kStep in the exponent: 5 ms at 48 kHz gives
    // exp (-16 / 240), so about 0.94 of the old value is kept.
    const double attack = std::exp (-kStep / (std::max (1.0e-4, attackSeconds) * sampleRate));
    const double release = std::exp (-kStep / (std::max (1.0e-3, releaseSeconds) * sampleRate));
    double envelopeDb = -120.0, gainLinear = std::pow (10.0, makeUpDb / 20.0);
    for (int start = 0; start < n; start += kStep)
    {
        const int len = std::min (kStep, n - start);
        float peakLevel = 0.0f;
        // The loudest channel sets one gain for all of them, so the stereo balance doesn't shift.
        for (int c = 0; c < channels; ++c)
            peakLevel = std::max (peakLevel, buffer.getMagnitude (c, start, len));
        const double levelDb = 20.0 * std::log10 (std::max (1.0e-6f, peakLevel));
        envelopeDb = levelDb > envelopeDb ? attack * envelopeDb + (1.0 - attack) * levelDb
                                          : release * envelopeDb + (1.0 - release) * levelDb;
        const double over = envelopeDb - thresholdDb;
        double reduction = 0.0;
        // Threshold -20, ratio 4 and envelope -8 give over = 12 and a reduction of 12 * 0.75 = 9
        // dB. Within a knee of 6 the parabola rises from 0 at over = -3 to 2.25 at +3, where the
        // straight line also gives 2.25, so the curve has no jump.
        if (over > kneeDb / 2.0)
            reduction = over * (1.0 - 1.0 / ratio);
        else if (over > -kneeDb / 2.0)
            reduction = (1.0 - 1.0 / ratio) * (over + kneeDb / 2.0) * (over + kneeDb / 2.0) / (2.0 * std::max (1.0e-3, kneeDb));
        const double target = std::pow (10.0, (makeUpDb - reduction) / 20.0);
        for (int c = 0; c < channels; ++c)
            buffer.applyGainRamp (c, start, len, (float)gainLinear, (float)target);
        gainLinear = target;
    }
}

void Room::process (const juce::AudioBuffer<float>& send, juce::AudioBuffer<float>& out, double sampleRate, float wet) const
{
    const int n = send.getNumSamples();
    const int delay = (int)std::lround (preDelaySeconds * sampleRate);
    WorkBuffers work;
    auto& tail = work.take (2, n);
    // A pre-delay as long as the buffer or longer leaves nothing to copy, and tail stays silent.
    if (delay < n)
        for (int c = 0; c < 2; ++c)
        {
            tail.copyFrom (c, delay, send, 0, 0, n - delay);
            // A stereo send is averaged; a mono one is added to itself and halved, which leaves it
            // as it was. Both sides start out identical.
            tail.addFrom (c, delay, send, std::min (1, send.getNumChannels() - 1), 0, n - delay);
            tail.applyGain (c, 0, n, 0.5f);
        }
    juce::Reverb reverb;
    reverb.setSampleRate (sampleRate);
    juce::Reverb::Parameters p;
    p.roomSize = size;
    p.damping = damping;
    p.width = width;
    p.wetLevel = 1.0f;
    p.dryLevel = 0.0f;
    reverb.setParameters (p);
    reverb.reset();
    constexpr int kBlock = 4096;
    for (int start = 0; start < n; start += kBlock)
        reverb.processStereo (tail.getWritePointer (0, start), tail.getWritePointer (1, start), std::min (kBlock, n - start));
    for (int c = 0; c < 2; ++c)
        out.addFrom (c, 0, tail, c, 0, std::min (n, out.getNumSamples()), wet);
}

juce::AudioBuffer<float> resampleAudio (const juce::AudioBuffer<float>& in, double inRate, double outRate, int outLength)
{
    juce::AudioBuffer<float> out (in.getNumChannels(), outLength);
    out.clear();
    // A Kaiser-windowed sinc reaching 16 zero crossings each side at the
    // lower rate, tabulated for 1024 fractional positions (the nearest is
    // used: a thousandth of a sample is far below what anyone hears).
    constexpr int kCrossings = 16, kPhases = 1024;
    // The lower rate limits the band, so content that would alias is filtered out. 44.1 to 48 kHz
    // gives half = ceil (16.67) = 17 and 34 taps; 96 to 48 kHz gives half = 34 and 68 taps.
    const double cutoff = std::min (1.0, outRate / inRate) * 0.96;
    const int half = (int)std::ceil (kCrossings / cutoff), taps = 2 * half;
    auto besselI0 = [] (double x)
    {
        double sum = 1.0, term = 1.0;
        for (int k = 1; k < 30; ++k)
        {
            term *= (x / (2.0 * k)) * (x / (2.0 * k));
            sum += term;
        }
        return sum;
    };
    constexpr double beta = 8.6;
    const double norm = besselI0 (beta);
    std::vector<float> table ((size_t)((kPhases + 1) * taps));
    // One row more than kPhases, because a fraction such as 0.9996 rounds up to 1024 below.
    for (int p = 0; p <= kPhases; ++p)
        for (int t = 0; t < taps; ++t)
        {
            // Tap t weighs input sample (i0 - half + 1 + t) for an output at i0 + p / kPhases.
            const double d = (double)p / kPhases - (double)(t - half + 1);
            const double u = d * cutoff;
            const double sinc = u == 0.0 ? 1.0 : std::sin (kPi * u) / (kPi * u);
            const double r = std::abs (d) / half;
            const double window = r >= 1.0 ? 0.0 : besselI0 (beta * std::sqrt (1.0 - r * r)) / norm;
            table[(size_t)(p * taps + t)] = (float)(cutoff * sinc * window);
        }
    const double ratio = inRate / outRate;
    const int inLength = in.getNumSamples();
    // Silence on both sides lets the taps overrun the input's ends without a test in the inner
    // loop.
    std::vector<float> padded ((size_t)(inLength + 2 * taps + 2), 0.0f);
    for (int c = 0; c < in.getNumChannels(); ++c)
    {
        std::copy (in.getReadPointer (c), in.getReadPointer (c) + inLength, padded.begin() + taps);
        float* dst = out.getWritePointer (c);
        for (int j = 0; j < outLength; ++j)
        {
            const double x = j * ratio;
            int i0 = (int)x;
            int p = (int)std::lround ((x - i0) * kPhases);
            // From here on the taps would lie wholly in the trailing silence. The rest keeps its
            // zeros, and src never runs off the end of padded.
            if (i0 - half + 1 + taps > inLength + taps)
                break;
            const float* src = padded.data() + taps + i0 - half + 1;
            const float* h = table.data() + (size_t)p * (size_t)taps;
            float sum = 0.0f;
            for (int t = 0; t < taps; ++t)
                sum += src[t] * h[t];
            dst[j] = sum;
        }
    }
    return out;
}

bool vorbisRoundTrip (juce::AudioBuffer<float>& audio, double sampleRate, int quality)
{
    juce::OggVorbisAudioFormat ogg;
    juce::MemoryBlock coded;
    {
        // A created writer owns the stream; if creation fails it must be deleted here. The inner
        // scope matters, since destroying the writer finishes the Ogg stream, and coded is
        // incomplete until then.
        auto* stream = new juce::MemoryOutputStream (coded, false);
        std::unique_ptr<juce::AudioFormatWriter> writer (ogg.createWriterFor (stream, sampleRate, (unsigned int)audio.getNumChannels(), 16, {}, quality));
        if (writer == nullptr)
        {
            delete stream;
            return false;
        }
        writer->writeFromAudioSampleBuffer (audio, 0, audio.getNumSamples());
    }
    // The input stream reads coded in place, so coded has to outlive the reader.
    std::unique_ptr<juce::AudioFormatReader> reader (ogg.createReaderFor (new juce::MemoryInputStream (coded, false), true));
    if (reader == nullptr)
        return false;
    juce::AudioBuffer<float> decoded (audio.getNumChannels(), audio.getNumSamples());
    // If the decoder returns fewer samples, the end stays silent and audio keeps its length.
    decoded.clear();
    reader->read (&decoded, 0, (int)std::min<juce::int64> (reader->lengthInSamples, audio.getNumSamples()), 0, true, true);
    audio = std::move (decoded);
    return true;
}

void saturate (juce::AudioBuffer<float>& audio, float drive)
{
    // Keeps full scale at full scale: with drive 2 an input of 0.5 gives tanh (1) / tanh (2),
    // about 0.79. drive must not be 0, which would make norm infinite.
    const float norm = 1.0f / std::tanh (drive);
    for (int c = 0; c < audio.getNumChannels(); ++c)
    {
        float* d = audio.getWritePointer (c);
        for (int i = 0; i < audio.getNumSamples(); ++i)
            d[i] = std::tanh (d[i] * drive) * norm;
    }
}

double rmsOf (const juce::AudioBuffer<float>& b)
{
    double sum = 0.0;
    for (int c = 0; c < b.getNumChannels(); ++c)
    {
        const float* d = b.getReadPointer (c);
        for (int i = 0; i < b.getNumSamples(); ++i)
            sum += (double)d[i] * d[i];
    }
    // All channels are pooled, so a stereo buffer with one silent side reads 0.71 of the other
    // side's level. An empty buffer gives 0.
    return std::sqrt (sum / std::max (1, b.getNumChannels() * b.getNumSamples()));
}
} // namespace tamril::test
