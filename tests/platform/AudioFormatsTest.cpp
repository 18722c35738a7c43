#include "platform/AudioFormats.h"
#if TAMRIL_HAS_FFMPEG
 #include "platform/FFmpegAudioFormat.h"
#endif
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace tamril;

namespace
{
constexpr double kRate = 44100.0;

// A stereo sweep from 200 Hz to 4 kHz with a different level on each side:
// no two alignments of it look alike, so a decoder's delay can be measured.
juce::AudioBuffer<float> makeSweep (int numSamples)
{
    juce::AudioBuffer<float> b (2, numSamples);
    double phase = 0.0;
    for (int i = 0; i < numSamples; ++i)
    {
        const double t = i / (double) numSamples;
        const double f = 200.0 * std::pow (20.0, t);
        phase += juce::MathConstants<double>::twoPi * f / kRate;
        const auto s = (float) std::sin (phase);
        b.setSample (0, i, 0.5f * s);
        b.setSample (1, i, 0.25f * s);
    }
    return b;
}

// The lag (decoded sample index of source sample 0) that best lines up the
// decoded channel with the source, searched in minLag..maxLag.
int bestLag (const float* source, int sourceLength, const float* decoded, int decodedLength, int minLag, int maxLag)
{
    int best = 0;
    double bestScore = -1.0e30;
    const int from = 10000, window = 8192;
    for (int lag = minLag; lag <= maxLag; ++lag)
    {
        if (from + lag < 0 || from + lag + window > decodedLength || from + window > sourceLength)
            continue;
        double score = 0.0;
        for (int i = from; i < from + window; i += 2)
            score += (double) source[i] * decoded[i + lag];
        if (score > bestScore)
        {
            bestScore = score;
            best = lag;
        }
    }
    return best;
}

// Signal-to-error ratio in dB of decoded against source, over the middle of
// the file (codec edges excluded), after lining them up.
double snrDb (const juce::AudioBuffer<float>& source, const juce::AudioBuffer<float>& decoded, int channel, int lag)
{
    const int from = 4096, to = source.getNumSamples() - 4096;
    double sig = 0.0, err = 0.0;
    for (int i = from; i < to && i + lag < decoded.getNumSamples(); ++i)
    {
        if (i + lag < 0)
            continue;
        const double s = source.getSample (channel, i);
        const double d = decoded.getSample (channel, i + lag);
        sig += s * s;
        err += (s - d) * (s - d);
    }
    return 10.0 * std::log10 (sig / juce::jmax (err, 1.0e-20));
}

struct EncodedCase
{
    const char* extension;
    std::vector<const char*> codecArgs;
    const char* expectedFormat; // the format manager's reader must come from this format
    int minLag, maxLag; // where source sample 0 may land in the output: encoder priming
                        // left in (positive) or a first frame the codec drops (negative)
    int maxExtraLength; // padding a codec may add at the end
};

class DecoderTest : public ::testing::TestWithParam<EncodedCase>
{
};
} // namespace

TEST_P (DecoderTest, DecodesToTheLengthAndContentOfTheSource)
{
    const auto& c = GetParam();
    test::TempDir dir;
    const int length = (int) (2.0 * kRate);
    const auto source = makeSweep (length);
    const auto wav = dir["source.wav"];
    ASSERT_TRUE (test::writeAudioFile (wav, source, kRate, 24));

    const auto encoded = dir[juce::String ("encoded") + c.extension];
    juce::StringArray cmd { "ffmpeg", "-nostdin", "-y", "-loglevel", "error", "-i", wav.getFullPathName() };
    for (auto* a : c.codecArgs)
        cmd.add (a);
    cmd.add (encoded.getFullPathName());
    ASSERT_TRUE (test::runCommand (cmd)) << cmd.joinIntoString (" ");

    juce::AudioFormatManager fm;
    platform::registerAudioFormats (fm);
    std::unique_ptr<juce::AudioFormatReader> reader (fm.createReaderFor (encoded));
    ASSERT_NE (reader, nullptr);
    EXPECT_EQ (reader->getFormatName(), juce::String (c.expectedFormat));
    EXPECT_EQ (reader->sampleRate, kRate);
    ASSERT_EQ (reader->numChannels, 2u);

    const auto decodedLength = (int) reader->lengthInSamples;
    juce::AudioBuffer<float> decoded (2, decodedLength);
    ASSERT_TRUE (reader->read (&decoded, 0, decodedLength, 0, true, true));

    const int lag = bestLag (source.getReadPointer (0), length, decoded.getReadPointer (0), decodedLength, c.minLag, c.maxLag);
    EXPECT_GE (decodedLength - lag, length) << "the decoded file lost material at the end";
    EXPECT_LE (decodedLength - lag - length, c.maxExtraLength);
    EXPECT_GT (snrDb (source, decoded, 0, lag), 20.0);
    EXPECT_GT (snrDb (source, decoded, 1, lag), 20.0);
}

INSTANTIATE_TEST_SUITE_P (
    Codecs, DecoderTest,
    ::testing::Values (
        EncodedCase { ".mp3", { "-c:a", "libmp3lame", "-b:a", "192k" }, "MP3 file", 0, 2400, 2400 },
        EncodedCase { ".m4a", { "-c:a", "aac", "-b:a", "192k" }, "M4A/AAC/WMA file", 0, 0, 0 },
        EncodedCase { ".m4a", { "-c:a", "aac", "-b:a", "192k", "-movflags", "+faststart" }, "M4A/AAC/WMA file", 0, 0, 0 },
        EncodedCase { ".aac", { "-c:a", "aac", "-b:a", "192k" }, "M4A/AAC/WMA file", 0, 2048, 2048 },
        EncodedCase { ".wma", { "-c:a", "wmav2", "-b:a", "192k" }, "M4A/AAC/WMA file", -2048, 2048, 4096 }),
    [] (const auto& info) { return juce::String (info.param.extension).substring (1).toStdString() + std::to_string (info.index); });

#if TAMRIL_HAS_FFMPEG
namespace
{
juce::File encodeM4a (const test::TempDir& dir, const juce::AudioBuffer<float>& source, bool fastStart)
{
    const auto wav = dir["m4a_source.wav"];
    test::writeAudioFile (wav, source, kRate, 24);
    const auto out = dir[fastStart ? "fast.m4a" : "plain.m4a"];
    juce::StringArray cmd { "ffmpeg", "-nostdin", "-y", "-loglevel", "error", "-i", wav.getFullPathName(),
                            "-c:a", "aac", "-b:a", "192k" };
    if (fastStart)
        cmd.addArray ({ "-movflags", "+faststart" });
    cmd.add (out.getFullPathName());
    return test::runCommand (cmd) ? out : juce::File();
}
} // namespace

TEST (FFmpegFormat, RandomReadsMatchASequentialRead)
{
    test::TempDir dir;
    const auto m4a = encodeM4a (dir, makeSweep ((int) (6.0 * kRate)), false);
    ASSERT_TRUE (m4a.existsAsFile());

    juce::AudioFormatManager fm;
    platform::registerAudioFormats (fm);
    std::unique_ptr<juce::AudioFormatReader> whole (fm.createReaderFor (m4a));
    ASSERT_NE (whole, nullptr);
    const int len = (int) whole->lengthInSamples;
    juce::AudioBuffer<float> all (2, len);
    whole->read (&all, 0, len, 0, true, true);

    // Forward jumps, backward jumps and a read that runs past the end.
    std::unique_ptr<juce::AudioFormatReader> r (fm.createReaderFor (m4a));
    const int starts[] = { 200000, 1000, 150000, 60000, 259000, len - 300 };
    for (int start : starts)
    {
        juce::AudioBuffer<float> part (2, 1000);
        r->read (&part, 0, 1000, start, true, true);
        float worst = 0.0f;
        for (int i = 0; i < 1000; ++i)
        {
            const float expected = start + i < len ? all.getSample (0, start + i) : 0.0f;
            worst = juce::jmax (worst, std::abs (part.getSample (0, i) - expected));
        }
        EXPECT_LT (worst, 1.0e-3f) << "read at " << start;
    }
}

TEST (FFmpegFormat, LeavesJuceFormatsToJuce)
{
    test::TempDir dir;
    const auto source = makeSweep (20000);
    const auto wav = dir["a.wav"];
    const auto flac = dir["a.flac"];
    ASSERT_TRUE (test::writeAudioFile (wav, source, kRate, 16));
    ASSERT_TRUE (test::writeAudioFile (flac, source, kRate, 16));
    const auto mp3 = dir["a.mp3"];
    ASSERT_TRUE (test::runCommand ({ "ffmpeg", "-nostdin", "-y", "-loglevel", "error", "-i", wav.getFullPathName(),
                                     "-c:a", "libmp3lame", mp3.getFullPathName() }));

    juce::AudioFormatManager fm;
    platform::registerAudioFormats (fm);
    platform::FFmpegAudioFormat ours;
    for (const auto& f : { wav, flac, mp3 })
    {
        std::unique_ptr<juce::AudioFormatReader> viaManager (fm.createReaderFor (f));
        ASSERT_NE (viaManager, nullptr) << f.getFileName();
        EXPECT_NE (viaManager->getFormatName(), juce::String ("M4A/AAC/WMA file")) << f.getFileName();

        // Even handed the bytes directly, the FFmpeg format declines them.
        std::unique_ptr<juce::AudioFormatReader> direct (ours.createReaderFor (f.createInputStream().release(), true));
        EXPECT_EQ (direct, nullptr) << f.getFileName();

        // And a stream without a name still reaches JUCE's reader first.
        std::unique_ptr<juce::AudioFormatReader> byStream (fm.createReaderFor (f.createInputStream()));
        ASSERT_NE (byStream, nullptr);
        EXPECT_NE (byStream->getFormatName(), juce::String ("M4A/AAC/WMA file"));
    }
}

TEST (FFmpegFormat, BrokenFilesFailCleanly)
{
    test::TempDir dir;
    const auto source = makeSweep ((int) (3.0 * kRate));
    const auto plain = encodeM4a (dir, source, false);   // index at the end
    const auto fast = encodeM4a (dir, source, true);     // index at the start
    ASSERT_TRUE (plain.existsAsFile() && fast.existsAsFile());

    juce::MemoryBlock plainBytes, fastBytes;
    plain.loadFileAsData (plainBytes);
    fast.loadFileAsData (fastBytes);

    juce::Random rng (1234);
    juce::MemoryBlock garbage (50000);
    for (size_t i = 0; i < garbage.getSize(); ++i)
        garbage[i] = (char) rng.nextInt (256);
    juce::MemoryBlock corrupted (fastBytes);
    for (size_t i = fastBytes.getSize() / 3; i < fastBytes.getSize(); i += 7)
        corrupted[i] = (char) rng.nextInt (256);

    struct Case
    {
        const char* name;
        juce::MemoryBlock bytes;
        bool mayOpen;
    };
    const Case cases[] = {
        { "empty.m4a", {}, false },
        { "garbage.m4a", garbage, false },
        { "truncated_header.m4a", juce::MemoryBlock (fastBytes.getData(), 40), false },
        { "no_index.m4a", juce::MemoryBlock (plainBytes.getData(), plainBytes.getSize() / 2), false },
        { "truncated_data.m4a", juce::MemoryBlock (fastBytes.getData(), fastBytes.getSize() / 2), true },
        { "corrupted_data.m4a", corrupted, true },
        { "truncated.aac", juce::MemoryBlock (garbage.getData(), 7), false },
        { "garbage.wma", garbage, false },
    };

    juce::AudioFormatManager fm;
    platform::registerAudioFormats (fm);
    for (const auto& c : cases)
    {
        const auto f = dir[c.name];
        ASSERT_TRUE (f.replaceWithData (c.bytes.getData(), c.bytes.getSize()));
        std::unique_ptr<juce::AudioFormatReader> reader (fm.createReaderFor (f));
        if (! c.mayOpen)
        {
            EXPECT_EQ (reader, nullptr) << c.name;
            continue;
        }
        if (reader == nullptr)
            continue;
        // Whatever opens reads to its stated end without crashing; what the
        // decoder cannot deliver is silence, never garbage beyond full scale.
        const int len = (int) juce::jmin ((juce::int64) 400000, reader->lengthInSamples);
        juce::AudioBuffer<float> b ((int) reader->numChannels, len);
        EXPECT_TRUE (reader->read (&b, 0, len, 0, true, true)) << c.name;
        EXPECT_LE (b.getMagnitude (0, len), 4.0f) << c.name;
        juce::AudioBuffer<float> tail ((int) reader->numChannels, 100);
        reader->read (&tail, 0, 100, reader->lengthInSamples + 10, true, true);
        EXPECT_EQ (tail.getMagnitude (0, 100), 0.0f) << c.name;
    }
}
#endif
