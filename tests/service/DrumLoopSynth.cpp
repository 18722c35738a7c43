/*
 * Synthesises a drum loop whose hit times are known exactly. Each drum sound is computed as a mono
 * vector, then added at its time into the drum buffer, and that time is noted in the list for its
 * kind. Bass and pad are optional and go into buffers of their own. The mix is summed last, so it
 * equals the three parts added together.
 */
#include "service/DrumLoopSynth.h"

#include <cmath>
#include <random>

namespace tamril::test
{
namespace
{
constexpr double twoPi = 6.283185307179586;

// Adds on top of what the buffer holds, so overlapping sounds sum. Samples that fall before the
// start or past the end are dropped, which lets a hit ring over the loop's edge.
void addMono (juce::AudioBuffer<float>& buffer, const std::vector<float>& sound, double time, double sampleRate,
              float gainLeft, float gainRight)
{
    const auto start = (int)std::llround (time * sampleRate);
    for (int c = 0; c < buffer.getNumChannels(); ++c)
    {
        const float g = (c == 0 || buffer.getNumChannels() == 1) ? gainLeft : gainRight;
        auto* d = buffer.getWritePointer (c);
        for (size_t i = 0; i < sound.size() && start + (int)i < buffer.getNumSamples(); ++i)
            if (start + (int)i >= 0)
                d[start + (int)i] += g * sound[i];
    }
}

std::vector<float> kickSound (double sr, std::mt19937& rng)
{
    std::uniform_real_distribution<float> noise (-1.0f, 1.0f);
    std::vector<float> s ((size_t)(0.5 * sr));
    double phase = 0;
    for (size_t i = 0; i < s.size(); ++i)
    {
        const double t = i / sr;
        // The pitch drops from 160 Hz towards 50 Hz; after 30 ms it is about 90 Hz.
        const double f = 50.0 + 110.0 * std::exp (-t / 0.03);
        // Summing the phase step by step keeps the sine continuous while its frequency changes.
        phase += twoPi * f / sr;
        float v = (float)(std::sin (phase) * std::exp (-t / 0.18));
        if (t < 0.003)
            v += 0.3f * noise (rng) * (float)(1.0 - t / 0.003);
        s[i] = 0.8f * v;
    }
    return s;
}

std::vector<float> snareSound (double sr, std::mt19937& rng)
{
    std::uniform_real_distribution<float> noise (-1.0f, 1.0f);
    std::vector<float> s ((size_t)(0.4 * sr));
    // Noise band-limited to the snare wires' range by two one-pole filters.
    float hp = 0, lpState = 0, prev = 0;
    // Filter coefficients for a high-pass near 900 Hz and a low-pass near 9 kHz.
    const float a = (float)std::exp (-twoPi * 900.0 / sr);
    const float b = (float)std::exp (-twoPi * 9000.0 / sr);
    for (size_t i = 0; i < s.size(); ++i)
    {
        const double t = i / sr;
        const float n = noise (rng);
        hp = a * (hp + n - prev);
        prev = n;
        lpState = (1.0f - b) * hp + b * lpState;
        const float body = (float)(std::sin (twoPi * 190.0 * t) * std::exp (-t / 0.07));
        const float wires = (float)(lpState * std::exp (-t / 0.1));
        s[i] = 0.35f * body + 0.9f * wires;
    }
    return s;
}

std::vector<float> hatSound (double sr, std::mt19937& rng)
{
    std::uniform_real_distribution<float> noise (-1.0f, 1.0f);
    std::vector<float> s ((size_t)(0.15 * sr));
    // State of two identical high-pass stages in series, which cut the lows more steeply than one.
    float hp1 = 0, hp2 = 0, p1 = 0, p2 = 0;
    const float a = (float)std::exp (-twoPi * 7000.0 / sr);
    for (size_t i = 0; i < s.size(); ++i)
    {
        const double t = i / sr;
        const float n = noise (rng);
        hp1 = a * (hp1 + n - p1);
        p1 = n;
        hp2 = a * (hp2 + hp1 - p2);
        p2 = hp1;
        s[i] = 0.9f * hp2 * (float)std::exp (-t / 0.025);
    }
    return s;
}
} // namespace

DrumLoop synthesiseDrumLoop (const DrumLoopOptions& o)
{
    DrumLoop loop;
    loop.sampleRate = o.sampleRate;
    loop.bpm = o.bpm;
    loop.firstBeat = o.firstBeat;
    const int n = (int)std::llround (o.seconds * o.sampleRate);
    for (auto* b : {&loop.drums, &loop.bass, &loop.pad, &loop.mix})
    {
        b->setSize (o.channels, n);
        b->clear();
    }

    // The fixed seed makes every run draw the same noise. Kick, hats and snares share this one
    // generator, so changing the order of the calls changes the sounds that follow.
    std::mt19937 rng (1234);
    const auto kick = kickSound (o.sampleRate, rng);
    // Needs a positive tempo: the loops below end only because t grows with i. At 120 bpm a beat
    // is 0.5 s and the hats fall every 0.25 s.
    const double beat = 60.0 / o.bpm;
    for (int i = 0;; ++i)
    {
        const double t = o.firstBeat + i * beat / 2.0;
        if (t >= o.seconds - 0.05)
            break;
        // Every eighth note a hat with a fresh noise burst and a little level variation.
        addMono (loop.drums, hatSound (o.sampleRate, rng), t, o.sampleRate, (i % 2 == 0) ? 0.9f : 0.7f, (i % 2 == 0) ? 0.8f : 0.65f);
        loop.hats.push_back (t);
        if (i % 2 != 0)
            continue;
        // i counts eighths and is even here: 0, 2, 4, 6 give beats 0, 1, 2, 3, so kick, snare,
        // kick, snare, and 8 starts the next bar.
        const int beatInBar = (i / 2) % 4;
        if (beatInBar == 0 || beatInBar == 2)
        {
            addMono (loop.drums, kick, t, o.sampleRate, 1.0f, 1.0f);
            loop.kicks.push_back (t);
        }
        else
        {
            addMono (loop.drums, snareSound (o.sampleRate, rng), t, o.sampleRate, 0.9f, 0.9f);
            loop.snares.push_back (t);
        }
    }

    if (o.withBassAndPad)
    {
        // Bass: a root note on every beat with a soft pluck, changing every bar.
        const double roots[4] = {55.0, 65.41, 49.0, 41.2};
        for (int i = 0;; ++i)
        {
            const double t = o.firstBeat + i * beat;
            if (t >= o.seconds)
                break;
            // Four beats to a bar: beats 0 to 3 take the first root, 4 to 7 the second, and beat
            // 16 returns to the first.
            const double f = roots[(i / 4) % 4];
            std::vector<float> note ((size_t)(beat * 0.9 * o.sampleRate));
            for (size_t k = 0; k < note.size(); ++k)
            {
                const double tt = k / o.sampleRate;
                // A 10 ms rise, an exponential decay and a 20 ms linear fade at the end, so the
                // note neither starts nor stops with a click.
                const double env = std::min (1.0, tt / 0.01) * std::exp (-tt / 0.6) * std::min (1.0, (note.size() - k) / (0.02 * o.sampleRate));
                note[k] = (float)(0.3 * env * (std::sin (twoPi * f * tt) + 0.4 * std::sin (twoPi * 2 * f * tt)));
            }
            addMono (loop.bass, note, t, o.sampleRate, 1.0f, 1.0f);
        }

        // Pad: a sustained minor chord that swells in, slightly different per side.
        const double chord[4] = {220.0, 261.63, 329.63, 440.0};
        for (int c = 0; c < o.channels; ++c)
        {
            auto* d = loop.pad.getWritePointer (c);
            // The second channel runs 0.3 % sharp, 220 Hz becoming 220.66 Hz, and the + c below
            // also shifts its phase by one radian.
            const double detune = (c == 0) ? 1.0 : 1.003;
            for (int k = 0; k < n; ++k)
            {
                const double t = k / o.sampleRate;
                double v = 0;
                for (const double f : chord)
                    v += std::sin (twoPi * f * detune * t + c);
                d[k] = (float)(0.06 * v * std::min (1.0, t / 0.8));
            }
        }
    }

    // Without bass and pad those buffers are still silent from the clear above, so the mix is then
    // just the drums. No level is scaled or limited here.
    for (int c = 0; c < o.channels; ++c)
    {
        loop.mix.copyFrom (c, 0, loop.drums, c, 0, n);
        loop.mix.addFrom (c, 0, loop.bass, c, 0, n);
        loop.mix.addFrom (c, 0, loop.pad, c, 0, n);
    }
    return loop;
}
} // namespace tamril::test
