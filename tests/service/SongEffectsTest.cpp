// The recording chain of training songs moves no sound in time: labels are
// taken before it, so rate conversion and coding must add no delay, and the
// equaliser's short cut through silence must change nothing.

#include "service/SongEffects.h"

#include <gtest/gtest.h>

#include <cmath>

namespace
{
using namespace tamril::test;

// Clicks (single full-scale samples) at the given times on both channels.
juce::AudioBuffer<float> clicks (const std::vector<double>& times, double seconds, double rate)
{
    juce::AudioBuffer<float> b (2, (int)std::lround (seconds * rate));
    b.clear();
    for (const double t : times)
        for (int c = 0; c < 2; ++c)
            b.setSample (c, (int)std::lround (t * rate), 1.0f);
    return b;
}

// Where the largest magnitude lies within 20 ms of a time (seconds).
double peakNear (const juce::AudioBuffer<float>& b, double rate, double t)
{
    const int from = std::max (0, (int)((t - 0.02) * rate)), to = std::min (b.getNumSamples(), (int)((t + 0.02) * rate));
    int best = from;
    for (int i = from; i < to; ++i)
        if (std::abs (b.getSample (0, i)) > std::abs (b.getSample (0, best)))
            best = i;
    return best / rate;
}
} // namespace

TEST (SongEffects, RateConversionsKeepEveryClickInPlace)
{
    const std::vector<double> times{0.1, 0.2503, 0.61, 0.9};
    const struct
    {
        double made, delivered;
    } cases[] = {{22050.0, 44100.0}, {24000.0, 44100.0}, {32000.0, 44100.0}, {48000.0, 44100.0}, {44100.0, 22050.0}};
    for (const auto& c : cases)
    {
        const auto in = clicks (times, 1.0, c.made);
        const auto out = resampleAudio (in, c.made, c.delivered, (int)std::lround (c.delivered));
        for (const double t : times)
            EXPECT_NEAR (peakNear (out, c.delivered, t), t, 1.0 / std::min (c.made, c.delivered))
                << c.made << " Hz to " << c.delivered << " Hz, click at " << t;
        // Nothing runs ahead of a click by more than the kernel's reach.
        EXPECT_LT (std::abs (out.getSample (0, (int)((times[0] - 0.003) * c.delivered))), 1.0e-3f);
    }
}

TEST (SongEffects, OggVorbisCodingAddsNoDelay)
{
    const double rate = 44100.0;
    const std::vector<double> times{0.2, 0.5517, 1.1, 1.6};
    for (const int quality : {0, 4})
    {
        auto audio = clicks (times, 2.0, rate);
        // A click alone codes badly; a short decaying burst is what drums give.
        for (int c = 0; c < 2; ++c)
        {
            float* d = audio.getWritePointer (c);
            for (int i = audio.getNumSamples() - 1; i >= 0; --i)
                if (d[i] == 1.0f)
                    for (int k = 0; k < 400 && i + k < audio.getNumSamples(); ++k)
                        d[i + k] = 0.8f * std::exp (-k / 60.0f) * (k % 2 == 0 ? 1.0f : -1.0f);
        }
        ASSERT_TRUE (vorbisRoundTrip (audio, rate, quality));
        ASSERT_EQ (audio.getNumSamples(), (int)(2.0 * rate));
        for (const double t : times)
            EXPECT_NEAR (peakNear (audio, rate, t), t, 0.0005) << "quality " << quality << ", burst at " << t;
    }
}

TEST (SongEffects, AnEqualiserSkippingSilenceSoundsAsOneThatDoesNot)
{
    const double rate = 44100.0;
    // Sparse hits: a stem that is mostly silence, and a low resonance that rings.
    auto stem = clicks ({0.05, 0.3, 0.30005, 0.8}, 1.0, rate);
    const std::vector<Biquad> tone{Biquad::lowShelf (rate, 200.0, 6.0), Biquad::peak (rate, 90.0, 8.0, 9.0),
                                   Biquad::highPass (rate, 40.0)};
    auto reference = stem;
    for (const auto& q : tone)
        q.process (reference);
    processCascade (tone, stem);
    float worst = 0.0f;
    for (int c = 0; c < 2; ++c)
        for (int i = 0; i < stem.getNumSamples(); ++i)
            worst = std::max (worst, std::abs (stem.getSample (c, i) - reference.getSample (c, i)));
    EXPECT_LT (worst, 1.0e-5f);
    // The resonance still rings a quarter of a second after the first hit.
    EXPECT_GT (std::abs (stem.getSample (0, (int)(0.25 * rate))), 1.0e-5f);
}
