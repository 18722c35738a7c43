#include "analysis/PadRenderer.h"

#include <juce_dsp/juce_dsp.h>

#include <gtest/gtest.h>

#include <cmath>

using namespace tamril::analysis;

namespace
{
constexpr double kRate = 44100.0;
const float kRoot2 = std::sqrt (2.0f);

juce::AudioBuffer<float> constant (float value, int n, int channels = 1)
{
    juce::AudioBuffer<float> b (channels, n);
    for (int ch = 0; ch < channels; ++ch)
        juce::FloatVectorOperations::fill (b.getWritePointer (ch), value, n);
    return b;
}

juce::AudioBuffer<float> ramp (int n)
{
    juce::AudioBuffer<float> b (1, n);
    for (int i = 0; i < n; ++i)
        b.setSample (0, i, (float)i);
    return b;
}

juce::AudioBuffer<float> sine (double hz, int n)
{
    juce::AudioBuffer<float> b (1, n);
    for (int i = 0; i < n; ++i)
        b.setSample (0, i, 0.5f * (float)std::sin (2.0 * juce::MathConstants<double>::pi * hz * i / kRate));
    return b;
}

// Everything but the chosen stage is transparent: a flat 5 s envelope.
PadSettings neutral()
{
    PadSettings s;
    s.attack = 0.0;
    s.hold = 5000.0;
    return s;
}

juce::AudioBuffer<float> renderRaw (const juce::AudioBuffer<float>& source, const PadSettings& s, double rate = kRate)
{
    RawSampleMap raw{{"Kick", source}};
    return renderPadAudio ({}, raw, "Kick", 0, s, rate);
}

int zeroCrossings (const float* x, int from, int to)
{
    int n = 0;
    for (int i = from + 1; i < to; ++i)
        n += (x[i] >= 0.0f) != (x[i - 1] >= 0.0f);
    return n;
}
} // namespace

// The plain default record adds only the stereo copy and its envelope:
// 0.5 ms attack, 100 ms hold, 5 ms decay to 70 %, 10 ms cubic release.
TEST (PadRenderer, DefaultSettingsAddStereoAndEnvelope)
{
    const auto out = renderRaw (constant (0.5f, 6000), PadSettings());
    ASSERT_EQ (out.getNumChannels(), 2);
    ASSERT_EQ (out.getNumSamples(), 6000);

    const struct
    {
        int index;
        double level;
    } points[] = {{0, 0.0}, {11, 0.5}, {21, 21.0 / 22.0}, {22, 1.0}, {4431, 1.0}, {4432, 1.0}, {4542, 0.85}, {4651, 1.0 - 219.0 / 220.0 * 0.3}, {4652, 0.7}, {4652 + 220, 0.7 * std::pow (1.0 - 220.0 / 441.0, 3.0)}, {5092, 0.7 * std::pow (1.0 / 441.0, 3.0)}, {5093, 0.0}, {5999, 0.0}};
    for (const auto& p : points)
    {
        EXPECT_NEAR (out.getSample (0, p.index), 0.5 * p.level, 1e-6) << p.index;
        EXPECT_EQ (out.getSample (1, p.index), out.getSample (0, p.index));
    }
}

// START and END pick the region in percent; REVERSE mirrors the markers and
// plays the region backwards; END below START still keeps one sample.
TEST (PadRenderer, CropAndReverse)
{
    const struct
    {
        double start, end;
        bool reverse;
        float first, last;
        int count;
    } cases[] = {
        {10, 50, false, 100, 499, 400},
        {10, 50, true, 899, 500, 400},
        {60, 20, false, 600, 600, 1},
        {0, 100, false, 0, 999, 1000},
        {0, 100, true, 999, 0, 1000},
        {100, 100, false, 999, 999, 1},
        {0, 0, true, 999, 999, 1},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (juce::String (c.start) + " " + juce::String (c.end) + (c.reverse ? " reversed" : ""));
        auto s = neutral();
        s.start = c.start;
        s.length = c.end;
        s.reverse = c.reverse;
        const auto out = renderRaw (ramp (1000), s);
        ASSERT_EQ (out.getNumSamples(), c.count);
        EXPECT_EQ (out.getSample (0, 0), c.first);
        EXPECT_EQ (out.getSample (1, c.count - 1), c.last);
    }
}

// Equal-power pan normalised to unity at the centre: the extremes silence
// one side and give the other sqrt(2) x the gain.
TEST (PadRenderer, GainAndPan)
{
    const struct
    {
        double pan, gainDb;
        float left, right;
    } cases[] = {
        {100, 0, 0.0f, 0.5f * kRoot2},
        {-100, 0, 0.5f * kRoot2, 0.0f},
        {0, 0, 0.5f, 0.5f},
        {100, 6, 0.0f, 0.5f * kRoot2 * 1.9952623f},
        {0, -24, 0.5f * 0.0630957f, 0.5f * 0.0630957f},
    };
    for (const auto& c : cases)
    {
        auto s = neutral();
        s.pan = c.pan;
        s.gain = c.gainDb;
        const auto out = renderRaw (constant (0.5f, 100), s);
        EXPECT_NEAR (out.getSample (0, 50), c.left, 1e-6) << c.pan << " " << c.gainDb;
        EXPECT_NEAR (out.getSample (1, 50), c.right, 1e-6) << c.pan << " " << c.gainDb;
    }
}

// Width above 50 % delays the right channel (12 ms at 100 %) and lengthens
// the one-shot by as much; width 0 folds it to mono.
TEST (PadRenderer, Width)
{
    const struct
    {
        double rate;
        int delay;
    } cases[] = {{44100, 529}, {48000, 576}, {0, 529}};
    for (const auto& c : cases)
    {
        auto s = neutral();
        s.width = 100;
        const auto out = renderRaw (ramp (1000), s, c.rate);
        ASSERT_EQ (out.getNumSamples(), 1000 + c.delay) << c.rate;
        EXPECT_EQ (out.getSample (1, c.delay - 1), 0.0f);
        EXPECT_EQ (out.getSample (1, c.delay + 10), 10.0f);
        EXPECT_EQ (out.getSample (0, 10), 10.0f);
        EXPECT_EQ (out.getSample (0, 1000), 0.0f);
    }

    juce::AudioBuffer<float> stereo (2, 100);
    juce::FloatVectorOperations::fill (stereo.getWritePointer (0), 0.8f, 100);
    juce::FloatVectorOperations::fill (stereo.getWritePointer (1), 0.2f, 100);
    auto s = neutral();
    s.width = 0;
    const auto mono = renderRaw (stereo, s);
    EXPECT_FLOAT_EQ (mono.getSample (0, 40), 0.5f);
    EXPECT_FLOAT_EQ (mono.getSample (1, 40), 0.5f);
}

// An octave up doubles the zero crossings at the same length; a shift within
// 0.001 of unity leaves the audio alone.
TEST (PadRenderer, Pitch)
{
    const auto source = sine (440.0, 44100);
    auto s = neutral();
    s.pitch = 12;
    const auto up = renderRaw (source, s);
    ASSERT_EQ (up.getNumSamples(), 44100);
    const double ratio = (double)zeroCrossings (up.getReadPointer (0), 2000, 40000) / zeroCrossings (source.getReadPointer (0), 2000, 40000);
    EXPECT_NEAR (ratio, 2.0, 0.06);

    s.pitch = 0;
    s.fine = 0.05;
    const auto same = renderRaw (source, s);
    for (int i = 0; i < 44100; i += 97)
        ASSERT_EQ (same.getSample (0, i), source.getSample (0, i));
}

// The equaliser's bands are the framework's shelf and peak filters at Q 0.5.
TEST (PadRenderer, EqualiserCoefficientsMatchTheFramework)
{
    using C = juce::dsp::IIR::Coefficients<double>;
    for (double rate : {44100.0, 96000.0})
        for (double f : {40.0, 1000.0, 8000.0})
            for (double db : {-15.0, 4.5, 15.0})
            {
                const double g = std::pow (10.0, db / 20.0);
                const std::pair<EqBand, C::Ptr> bands[] = {
                    {EqBand::lowShelf, C::makeLowShelf (rate, f, 0.5, g)},
                    {EqBand::peak, C::makePeakFilter (rate, f, 0.5, g)},
                    {EqBand::highShelf, C::makeHighShelf (rate, f, 0.5, g)},
                };
                for (const auto& [band, expected] : bands)
                {
                    const auto c = makeEqCoefficients (band, rate, f, db);
                    const double ours[] = {c.b0, c.b1, c.b2, c.a1, c.a2};
                    for (int i = 0; i < 5; ++i)
                        EXPECT_NEAR (ours[i], expected->coefficients[i], 1e-12) << rate << " Hz " << f << " " << db << " dB";
                }
            }
}

// The bands' frequencies have no ceiling of their own: at a 32 kHz device
// rate a 20 kHz high shelf used to lie above Nyquist and the filter blew up.
TEST (PadRenderer, EqualiserStaysStableAtLowDeviceRates)
{
    juce::Random random (1);
    juce::AudioBuffer<float> noise (1, 32000);
    for (int i = 0; i < 32000; ++i)
        noise.setSample (0, i, random.nextFloat() - 0.5f);

    for (double rate : {32000.0, 22050.0, 8000.0})
    {
        auto s = neutral();
        s.eqHighFreq = 20000.0f;
        s.eqHighGain = 15.0f;
        s.eqMidFreq = 18000.0f;
        s.eqMidGain = 15.0f;
        s.eqLowFreq = 15000.0f;
        s.eqLowGain = -15.0f;
        const auto out = renderRaw (noise, s, rate);
        for (int i = 0; i < out.getNumSamples(); ++i)
            ASSERT_TRUE (std::isfinite (out.getSample (0, i)));
        EXPECT_LT (out.getMagnitude (0, 0, out.getNumSamples()), 100.0f) << rate;
    }
}

// Tone, punch and drive on a constant 0.5, at points where each is known.
TEST (PadRenderer, CharacterStages)
{
    const struct
    {
        const char* name;
        double tone, punch, drive;
        int index;
        double value;
    } cases[] = {
        {"drive 100", 0, 0, 100, 100, std::tanh (5.0) / std::sqrt (10.0)},
        {"drive 50", 0, 0, 50, 100, std::tanh (5.5 * 0.5) / std::sqrt (5.5)},
        {"punch at the start", 0, 100, 0, 0, 2.5},
        {"punch after 10 ms", 0, 50, 0, 441, 0.5 * (1.0 + 2.0 * std::exp (-1.5))},
        {"tone bright, settled", 50, 0, 0, 20000, 0.5 * 0.25},
        {"tone dark, settled", -50, 0, 0, 20000, 0.5 * 5.0},
        {"tone within 0.01 of flat", 0.4, 0, 0, 0, 0.5},
    };
    for (const auto& c : cases)
    {
        auto s = neutral();
        s.tone = c.tone;
        s.punch = c.punch;
        s.drive = c.drive;
        const auto out = renderRaw (constant (0.5f, 22050), s);
        EXPECT_NEAR (out.getSample (0, c.index), c.value, 1e-5) << c.name;
    }
}

// Settings read back from a file can hold anything: each field is held to
// its control's range (not a number: the default). A huge width or envelope
// used to allocate without bound.
TEST (PadRenderer, SettingsHeldToControlRanges)
{
    auto wild = neutral();
    wild.width = 1e12;
    wild.delay = 1e15;
    wild.gain = 1e6;
    wild.pan = -1e9;
    wild.pitch = std::numeric_limits<double>::quiet_NaN();
    const auto out = renderRaw (constant (0.5f, 1000), wild);
    EXPECT_EQ (out.getNumSamples(), 1000 + 529);
    EXPECT_EQ (out.getMagnitude (0, out.getNumSamples()), 0.0f) << "the 5 s delay outlasts the sample";

    wild.delay = 0;
    const auto loud = renderRaw (constant (0.5f, 1000), wild);
    EXPECT_NEAR (loud.getSample (0, 100), 0.5 * std::sqrt (2.0) * std::pow (10.0, 48.0 / 20.0), 1e-2);
    EXPECT_EQ (loud.getSample (1, 600), 0.0f);

    const auto held = withinControlRanges (wild);
    EXPECT_EQ (held.width, 100.0);
    EXPECT_EQ (held.pan, -100.0);
    EXPECT_EQ (held.pitch, 0.0);
}

// Which cached buffer a pad plays: the version asked for under the first
// spelling that holds audio, else that spelling's raw hit; nothing at all
// gives an empty buffer.
TEST (PadRenderer, SourceLookup)
{
    PadVersionMap versions;
    versions["Hats"].add (constant (0.1f, 10));
    versions["Hats"].add (constant (0.2f, 10));
    versions["Snare"].add (juce::AudioBuffer<float>());
    RawSampleMap raw{{"Hats", constant (0.3f, 10)}, {"Open Hat", constant (0.4f, 10)}, {"SNARE", constant (0.5f, 10)}, {"Cowbell", constant (0.6f, 10)}};

    const struct
    {
        const char* name;
        int version;
        float value; // 0: nothing found
    } cases[] = {
        {"Hi-Hats", 1, 0.2f},
        {"C HAT 2", 0, 0.1f},
        {"hats", 2, 0.3f},
        {"Hi-Hats", -1, 0.3f},
        {"O HAT", 0, 0.4f},
        {"Open Hat", 1, 0.4f},
        {"Snare", 0, 0.5f},
        {"SNARE 1", 3, 0.5f},
        {"Cowbell", 0, 0.6f},
        {"Shaker", 0, 0.0f},
        {"Kick", 0, 0.0f},
    };
    auto s = neutral();
    for (const auto& c : cases)
    {
        const auto out = renderPadAudio (versions, raw, c.name, c.version, s, kRate);
        if (c.value == 0.0f)
        {
            EXPECT_EQ (out.getNumChannels(), 0) << c.name;
            EXPECT_EQ (out.getNumSamples(), 0) << c.name;
            continue;
        }
        ASSERT_EQ (out.getNumChannels(), 2) << c.name;
        EXPECT_FLOAT_EQ (out.getSample (1, 5), c.value) << c.name << " V" << c.version + 1;
    }

    // The spellings tried, in order: the first instrument whose word the name
    // contains decides (the hats before the clap); a name of none is its own key.
    EXPECT_EQ (sourceKeysFor ("o hat"), juce::StringArray ({"Open Hat", "Open_Hat", "OpenHat", "O HAT", "O. HAT"}));
    EXPECT_EQ (sourceKeysFor ("Clap Hat"),
               juce::StringArray ({"Hi-Hats", "Hats", "Hi-Hat", "HI-HAT", "HI-HATS", "HATS", "C HAT 1", "C HAT 2"}));
    EXPECT_EQ (sourceKeysFor ("TOM 3"), juce::StringArray ({"Toms", "Tom", "TOM", "TOMS"}));
    EXPECT_EQ (sourceKeysFor ("Cowbell"), juce::StringArray ({"Cowbell"}));
}
