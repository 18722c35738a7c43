// The players for recorded sounds that are not sound fonts: GUS patches and
// plain audio files, on fixtures the tests write themselves.

#include "service/AudioSample.h"
#include "service/GusPatch.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>

namespace
{
using namespace tamril::test;

// One wave of a GUS patch written by the tests.
struct PatchWave
{
    std::vector<float> samples;
    bool eightBitUnsigned = false;
    int rate = 22050;
    // Hertz here; makePatch stores them as whole thousandths, so 220.0 becomes 220000.
    double lowHz = 20.0, highHz = 8000.0, rootHz = 220.0;
    int loopStart = 0, loopEnd = 0; // samples
    // Sixteenths of a byte, 0 to 15. Both share one header byte, start in the low half and end in
    // the high half, so a larger start would spill into the end.
    int loopStartFraction = 0, loopEndFraction = 0;
    int modes = 0;
    // The reader is expected to give (balance - 7) / 8: 7 is the centre, 15 gives 1 and 0 gives
    // -7/8.
    int balance = 7;
    // Six envelope stages. On the scale of gusEnvelopeDb an offset of 250 is about -2.2 dB and 0
    // is the silent floor; a rate of 63 is the fastest there is, over 65000 dB per second.
    std::array<int, 6> rates{63, 63, 63, 63, 63, 63}, offsets{250, 250, 250, 0, 0, 0};
};

// Writes the lowest byte first whatever the byte order of the machine. The four bytes from at must
// already exist, as the vector is not grown.
void put32 (std::vector<unsigned char>& b, size_t at, juce::uint32 v)
{
    for (int i = 0; i < 4; ++i)
        b[at + (size_t)i] = (unsigned char)(v >> (8 * i));
}
void put16 (std::vector<unsigned char>& b, size_t at, int v)
{
    b[at] = (unsigned char)(v & 255);
    b[at + 1] = (unsigned char)((v >> 8) & 255);
}

// Lays out a patch as three headers of 129, 63 and 47 bytes, then for each wave a 96-byte header
// followed directly by its data. The first wave header therefore starts at byte 239. The wave
// count is written twice, in the first and the third header, and both must agree.
std::vector<unsigned char> makePatch (const std::vector<PatchWave>& waves)
{
    std::vector<unsigned char> b (129 + 63 + 47, 0);
    // The length is given because the text holds a null in the middle, where a string copy would
    // stop; the 22 bytes include both nulls.
    std::memcpy (b.data(), "GF1PATCH110\0ID#000002\0", 22);
    b[82] = 1;
    put16 (b, 85, (int)waves.size());
    put16 (b, 87, 127);
    b[129 + 18 + 4] = 1;
    b[129 + 63 + 6] = (unsigned char)waves.size();
    for (const auto& w : waves)
    {
        const int width = w.eightBitUnsigned ? 1 : 2;
        std::vector<unsigned char> h (96, 0);
        h[7] = (unsigned char)(w.loopStartFraction | (w.loopEndFraction << 4));
        // Size and loop points are stored in bytes, so 16-bit waves double them: a loop start at
        // sample 100 is written as 200.
        put32 (h, 8, (juce::uint32) (w.samples.size() * (size_t)width));
        put32 (h, 12, (juce::uint32) (w.loopStart * width));
        put32 (h, 16, (juce::uint32) (w.loopEnd * width));
        put16 (h, 20, w.rate);
        put32 (h, 22, (juce::uint32)std::lround (w.lowHz * 1000.0));
        put32 (h, 26, (juce::uint32)std::lround (w.highHz * 1000.0));
        put32 (h, 30, (juce::uint32)std::lround (w.rootHz * 1000.0));
        h[36] = (unsigned char)w.balance;
        for (int k = 0; k < 6; ++k)
        {
            h[37 + (size_t)k] = (unsigned char)w.rates[(size_t)k];
            h[43 + (size_t)k] = (unsigned char)w.offsets[(size_t)k];
        }
        h[55] = (unsigned char)(w.modes | (w.eightBitUnsigned ? GusPatch::unsignedData : GusPatch::sixteenBit));
        put16 (h, 58, 1024);
        b.insert (b.end(), h.begin(), h.end());
        for (const float s : w.samples)
        {
            // Unsigned bytes centre on 128: 0.5 becomes 128 + 64 = 192, -0.5 becomes 64 and 1.0
            // becomes 255.
            if (w.eightBitUnsigned)
                b.push_back ((unsigned char)std::clamp (128 + (int)std::lround (s * 127.0f), 0, 255));
            else
            {
                // Going through a signed 16-bit value first gives negative samples their two's
                // complement form before the bytes are split, low byte first. Samples must lie
                // within -1 to 1, as this branch does not clamp.
                const auto v = (juce::uint16) (juce::int16)std::lround (s * 32767.0f);
                b.push_back ((unsigned char)(v & 255));
                b.push_back ((unsigned char)(v >> 8));
            }
        }
    }
    return b;
}

std::vector<float> sine (double hz, double seconds, double rate)
{
    std::vector<float> s ((size_t)std::lround (seconds * rate));
    for (size_t i = 0; i < s.size(); ++i)
        s[i] = 0.8f * (float)std::sin (2.0 * juce::MathConstants<double>::pi * hz * (double)i / rate);
    return s;
}

// Rising zero crossings per second of channel 0 between two times.
double frequencyOf (const juce::AudioBuffer<float>& b, double rate, double from, double to)
{
    // One crossing counts for 1 / (to - from) Hz, which sets the tolerances of the callers: a 0.04
    // s window resolves 25 Hz, a 0.3 s window about 3.3 Hz. The window must lie inside the buffer,
    // as nothing is clamped here.
    const float* d = b.getReadPointer (0);
    int crossings = 0;
    for (int i = (int)(from * rate) + 1; i < (int)(to * rate); ++i)
        crossings += d[i - 1] < 0.0f && d[i] >= 0.0f ? 1 : 0;
    return crossings / (to - from);
}

float peakBetween (const juce::AudioBuffer<float>& b, double rate, double from, double to)
{
    const int start = (int)(from * rate), end = std::min (b.getNumSamples(), (int)(to * rate));
    return end > start ? b.getMagnitude (0, start, end - start) : 0.0f;
}

SoundFont::Note noteAt (int key, double time, double seconds)
{
    SoundFont::Note n;
    n.key = key;
    n.velocity = 127;
    n.time = time;
    n.seconds = seconds;
    return n;
}
} // namespace

TEST (GusPatch, ReadsEveryWaveAsWritten)
{
    PatchWave a;
    a.samples = sine (220.0, 0.05, 22050.0);
    a.loopStart = 100;
    a.loopEnd = 900;
    a.loopStartFraction = 8;
    a.loopEndFraction = 4;
    a.modes = GusPatch::looping | GusPatch::sustain | GusPatch::envelope;
    a.balance = 15;
    // The second wave differs from the first in width, rate, key range and balance, so a reader
    // that steps over the wrong number of data bytes or mixes up the headers is caught.
    PatchWave b;
    b.samples = {0.0f, 0.5f, -0.5f, 1.0f};
    b.eightBitUnsigned = true;
    b.rate = 44100;
    b.lowHz = 300.0;
    b.highHz = 4000.0;
    b.rootHz = 440.0;
    b.balance = 0;
    const auto bytes = makePatch ({a, b});
    juce::String error;
    const auto patch = GusPatch::loadFromMemory (bytes.data(), bytes.size(), &error);
    ASSERT_NE (patch, nullptr) << error;
    ASSERT_EQ (patch->waves().size(), 2u);
    const auto& w0 = patch->waves()[0];
    EXPECT_EQ (w0.data.size(), a.samples.size());
    EXPECT_NEAR (w0.data[50], a.samples[50], 1.0e-4);
    EXPECT_DOUBLE_EQ (w0.sampleRate, 22050.0);
    EXPECT_DOUBLE_EQ (w0.rootHz, 220.0);
    // Loop points are bytes with sixteenths of a byte in the header: 16-bit samples halve both.
    EXPECT_DOUBLE_EQ (w0.loopStart, 100.0 + 8.0 / 16.0 / 2.0);
    // The end is written as 1800 bytes and 4 sixteenths, 1800.25 bytes, which is 900.125 samples.
    // The start is 200.5 bytes, or 100.25 samples.
    EXPECT_DOUBLE_EQ (w0.loopEnd, 900.0 + 4.0 / 16.0 / 2.0);
    EXPECT_NE (w0.modes & GusPatch::looping, 0);
    EXPECT_FLOAT_EQ (w0.balance, 1.0f);
    const auto& w1 = patch->waves()[1];
    ASSERT_EQ (w1.data.size(), 4u);
    // The tolerance is a little more than one 8-bit step, 1/128 or about 0.008.
    EXPECT_NEAR (w1.data[1], 0.5f, 0.01f); // unsigned 8-bit around 128
    EXPECT_NEAR (w1.data[2], -0.5f, 0.01f);
    EXPECT_DOUBLE_EQ (w1.lowHz, 300.0);
    EXPECT_DOUBLE_EQ (w1.highHz, 4000.0);
    EXPECT_FLOAT_EQ (w1.balance, -7.0f / 8.0f);
}

TEST (GusPatch, RefusesWhatIsNoWholePatch)
{
    PatchWave a;
    a.samples = sine (220.0, 0.01, 22050.0);
    const auto whole = makePatch ({a});
    auto magic = whole;
    magic[3] = 'X';
    const auto wrongMagic = magic;
    // Ten bytes short at the end: the headers are intact, but the last wave promises more data
    // than there is.
    const auto cut = std::vector<unsigned char> (whole.begin(), whole.end() - 10);
    // 200 bytes end inside the third header, which spans bytes 192 to 238, before the first wave
    // header begins.
    const auto headerOnly = std::vector<unsigned char> (whole.begin(), whole.begin() + 200);
    for (const auto* bytes : {&wrongMagic, &cut, &headerOnly})
    {
        juce::String error;
        EXPECT_EQ (GusPatch::loadFromMemory (bytes->data(), bytes->size(), &error), nullptr);
        EXPECT_TRUE (error.isNotEmpty());
    }
}

TEST (GusPatch, AMelodicNoteLoopsWhileHeldAtItsKeysPitchAndItsReleaseEndsIt)
{
    PatchWave a;
    a.samples = sine (220.0, 0.05, 22050.0);
    a.rootHz = 220.0;
    a.loopStart = 0;
    a.loopEnd = (int)a.samples.size(); // whole periods: 11 of them
    a.modes = GusPatch::looping | GusPatch::sustain | GusPatch::envelope;
    // Fast attack to the top, hold; release over roughly 0.15 s to silence.
    a.rates = {63, 63, 63, 0x80 | 20, 63, 63};
    // On the scales of gusEnvelopeDb and gusEnvelopeDbPerSecond, the release starts at -0.28 dB
    // and falls at about 324 dB per second (increment 20 << 3 = 160), reaching the -100 dB floor
    // in about 0.31 s. A key released at 0.5 s is thus silent near 0.81 s, before the last check
    // begins at 0.85 s.
    a.offsets = {255, 255, 255, 0, 0, 0};
    const auto bytes = makePatch ({a});
    const auto patch = GusPatch::loadFromMemory (bytes.data(), bytes.size());
    ASSERT_NE (patch, nullptr);
    const double rate = 44100.0;
    juce::AudioBuffer<float> out (1, (int)rate);
    out.clear();
    patch->render (noteAt (69, 0.1, 0.4), out, rate, false); // A4: an octave above the root
    EXPECT_LT (peakBetween (out, rate, 0.0, 0.099), 1.0e-6f);
    // The 50 ms sample sounds on through the loop while the key is down.
    EXPECT_GT (peakBetween (out, rate, 0.4, 0.48), 0.3f);
    // Played an octave up, one pass of the sample lasts 25 ms, so this window spans about twelve
    // loop joins. A join that breaks the wave would add or lose crossings and shift the result.
    EXPECT_NEAR (frequencyOf (out, rate, 0.15, 0.45), 440.0, 8.0);
    EXPECT_LT (peakBetween (out, rate, 0.85, 1.0), 1.0e-4f);
}

TEST (GusPatch, ADrumNotePlaysOnceAtItsRecordedPitch)
{
    PatchWave a;
    a.samples = sine (220.0, 0.05, 22050.0);
    a.loopEnd = (int)a.samples.size();
    a.modes = GusPatch::looping | GusPatch::sustain | GusPatch::envelope;
    const auto bytes = makePatch ({a});
    const auto patch = GusPatch::loadFromMemory (bytes.data(), bytes.size());
    ASSERT_NE (patch, nullptr);
    const double rate = 44100.0;
    juce::AudioBuffer<float> out (1, (int)(0.5 * rate));
    out.clear();
    // The last argument asks for a drum. Neither key 80 may change the pitch, nor may the 5 s hold
    // start the loop that the wave's flags ask for.
    patch->render (noteAt (80, 0.1, 5.0), out, rate, true);
    // At 220 Hz the sine advances 0.031 radians per output sample, so it passes the onset
    // threshold of 0.0316 of the peak a sample or two after the note's start at 4410.
    EXPECT_NEAR (soundStart (out), (int)(0.1 * rate), 3); // a sine rises from zero
    EXPECT_NEAR (frequencyOf (out, rate, 0.105, 0.145), 220.0, 30.0);
    // No loop: the drum ends with its sample.
    EXPECT_LT (peakBetween (out, rate, 0.152, 0.5), 1.0e-6f);
}

TEST (AudioSample, PlaysAFileAsRecordedOrAgainstItsRootKey)
{
    TempDir dir;
    const double rate = 44100.0;
    // 10 ms of silence, then 100 ms of a tone, louder on the right.
    juce::AudioBuffer<float> recording (2, (int)(0.11 * rate));
    recording.clear();
    const auto tone = sine (441.0, 0.1, rate);
    for (size_t i = 0; i < tone.size(); ++i)
    {
        recording.setSample (0, (int)(0.01 * rate) + (int)i, 0.3f * tone[i]);
        recording.setSample (1, (int)(0.01 * rate) + (int)i, 0.6f * tone[i]);
    }
    const auto file = dir["one_shot.flac"];
    ASSERT_TRUE (writeAudioFile (file, recording, rate, 24));
    juce::String error;
    const auto sample = AudioSample::load (file, &error);
    ASSERT_NE (sample, nullptr) << error;
    EXPECT_TRUE (sample->isStereo());
    EXPECT_DOUBLE_EQ (sample->sampleRate(), rate);
    // The tone peaks at 0.8, so the channels reach 0.24 and 0.48; the reported peak must be that
    // of the louder one.
    EXPECT_NEAR (sample->peak(), 0.48f, 0.01f);

    juce::AudioBuffer<float> asRecorded (1, (int)(0.5 * rate)), octaveUp (1, (int)(0.5 * rate));
    asRecorded.clear();
    octaveUp.clear();
    sample->render (noteAt (60, 0.1, 5.0), asRecorded, rate);
    // The root key turns on transposition: 72 against 60 is twelve semitones, a ratio of 2. The
    // call above passes none, so its key has no effect on the pitch.
    sample->render (noteAt (72, 0.1, 5.0), octaveUp, rate, 60);
    EXPECT_NEAR (soundStart (asRecorded), (int)(0.11 * rate), 2);
    EXPECT_NEAR (frequencyOf (asRecorded, rate, 0.12, 0.2), 441.0, 15.0);
    EXPECT_LT (peakBetween (asRecorded, rate, 0.212, 0.5), 1.0e-6f);
    // An octave up plays twice as fast: the silence and the tone both halve.
    EXPECT_NEAR (soundStart (octaveUp), (int)(0.105 * rate), 2);
    EXPECT_NEAR (frequencyOf (octaveUp, rate, 0.11, 0.15), 882.0, 30.0);
    // The whole recording lasts 0.11 s, or 0.055 s at double speed, so the note started at 0.1 s
    // ends at 0.155 s.
    EXPECT_LT (peakBetween (octaveUp, rate, 0.157, 0.5), 1.0e-6f);
}
