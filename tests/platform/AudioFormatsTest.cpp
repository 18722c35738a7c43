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
        const double t = i / (double)numSamples;
        const double f = 200.0 * std::pow (20.0, t);
        phase += juce::MathConstants<double>::twoPi * f / kRate;
        const auto s = (float)std::sin (phase);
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
            score += (double)source[i] * decoded[i + lag];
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
    int minLag, maxLag;         // where source sample 0 may land in the output: encoder priming
                                // left in (positive) or a first frame the codec drops (negative)
    int maxExtraLength;         // padding a codec may add at the end
};

class DecoderTest : public ::testing::TestWithParam<EncodedCase>
{
};
} // namespace

TEST_P (DecoderTest, DecodesToTheLengthAndContentOfTheSource)
{
    const auto& c = GetParam();
    test::TempDir dir;
    const int length = (int)(2.0 * kRate);
    const auto source = makeSweep (length);
    const auto wav = dir["source.wav"];
    ASSERT_TRUE (test::writeAudioFile (wav, source, kRate, 24));

    const auto encoded = dir[juce::String ("encoded") + c.extension];
    juce::StringArray cmd{"ffmpeg", "-nostdin", "-y", "-loglevel", "error", "-i", wav.getFullPathName()};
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

    const auto decodedLength = (int)reader->lengthInSamples;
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
        EncodedCase{".mp3", {"-c:a", "libmp3lame", "-b:a", "192k"}, "MP3 file (FFmpeg)", 0, 2400, 2400},
        EncodedCase{".m4a", {"-c:a", "aac", "-b:a", "192k"}, "M4A/AAC/WMA file", 0, 0, 0},
        EncodedCase{".m4a", {"-c:a", "aac", "-b:a", "192k", "-movflags", "+faststart"}, "M4A/AAC/WMA file", 0, 0, 0},
        EncodedCase{".aac", {"-c:a", "aac", "-b:a", "192k"}, "M4A/AAC/WMA file", 0, 2048, 2048},
        EncodedCase{".wma", {"-c:a", "wmav2", "-b:a", "192k"}, "M4A/AAC/WMA file", -2048, 2048, 4096}),
    [] (const auto& info)
    { return juce::String (info.param.extension).substring (1).toStdString() + std::to_string (info.index); });

#if TAMRIL_HAS_FFMPEG
namespace
{
juce::File encodeM4a (const test::TempDir& dir, const juce::AudioBuffer<float>& source, bool fastStart)
{
    const auto wav = dir["m4a_source.wav"];
    test::writeAudioFile (wav, source, kRate, 24);
    const auto out = dir[fastStart ? "fast.m4a" : "plain.m4a"];
    juce::StringArray cmd{"ffmpeg", "-nostdin", "-y", "-loglevel", "error", "-i", wav.getFullPathName(),
                          "-c:a", "aac", "-b:a", "192k"};
    if (fastStart)
        cmd.addArray ({"-movflags", "+faststart"});
    cmd.add (out.getFullPathName());
    return test::runCommand (cmd) ? out : juce::File();
}
} // namespace

TEST (FFmpegFormat, RandomReadsMatchASequentialRead)
{
    test::TempDir dir;
    const auto m4a = encodeM4a (dir, makeSweep ((int)(6.0 * kRate)), false);
    ASSERT_TRUE (m4a.existsAsFile());

    juce::AudioFormatManager fm;
    platform::registerAudioFormats (fm);
    std::unique_ptr<juce::AudioFormatReader> whole (fm.createReaderFor (m4a));
    ASSERT_NE (whole, nullptr);
    const int len = (int)whole->lengthInSamples;
    juce::AudioBuffer<float> all (2, len);
    whole->read (&all, 0, len, 0, true, true);

    // Forward jumps, backward jumps and a read that runs past the end.
    std::unique_ptr<juce::AudioFormatReader> r (fm.createReaderFor (m4a));
    const int starts[] = {200000, 1000, 150000, 60000, 259000, len - 300};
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

namespace
{
// A file stream that counts the bytes read through it.
class CountingStream : public juce::InputStream
{
public:
    CountingStream (const juce::File& f, std::atomic<juce::int64>& counter)
        : in (f), bytes (counter) {}
    juce::int64 getTotalLength() override { return in.getTotalLength(); }
    bool isExhausted() override { return in.isExhausted(); }
    int read (void* dest, int n) override
    {
        const int got = in.read (dest, n);
        bytes += juce::jmax (0, got);
        return got;
    }
    juce::int64 getPosition() override { return in.getPosition(); }
    bool setPosition (juce::int64 p) override { return in.setPosition (p); }

private:
    juce::FileInputStream in;
    std::atomic<juce::int64>& bytes;
};

juce::File encodeWithFfmpeg (const test::TempDir& dir, const juce::AudioBuffer<float>& source, const char* name,
                             juce::StringArray codecArgs)
{
    const auto wav = dir[juce::String (name) + ".wav"];
    test::writeAudioFile (wav, source, kRate, 24);
    const auto out = dir[name];
    juce::StringArray cmd{"ffmpeg", "-nostdin", "-y", "-loglevel", "error", "-i", wav.getFullPathName()};
    cmd.addArray (codecArgs);
    cmd.add (out.getFullPathName());
    return test::runCommand (cmd) ? out : juce::File();
}
} // namespace

// Raw streams have no index of their own. Before, a read far from the last
// one decoded the stream again from its start (a seek at 3 minutes into an
// ADTS file took 200 ms in the audio path); now it goes by the packet index.
TEST (FFmpegFormat, RawStreamsSeekByTheirPacketIndex)
{
    struct Case
    {
        const char* name;
        juce::StringArray codecArgs;
    };
    const Case cases[] = {
        {"adts.aac", {"-c:a", "aac", "-b:a", "128k"}},
        {"song.mp3", {"-c:a", "libmp3lame", "-b:a", "128k"}},
        {"vbr.mp3", {"-c:a", "libmp3lame", "-q:a", "4"}},
    };
    test::TempDir dir;
    const auto source = makeSweep ((int)(20.0 * kRate));
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        const auto file = encodeWithFfmpeg (dir, source, c.name, c.codecArgs);
        ASSERT_TRUE (file.existsAsFile());

        juce::AudioFormatManager fm;
        platform::registerAudioFormats (fm);
        std::unique_ptr<juce::AudioFormatReader> whole (fm.createReaderFor (file));
        ASSERT_NE (whole, nullptr);
        const int len = (int)whole->lengthInSamples;
        juce::AudioBuffer<float> all (2, len);
        whole->read (&all, 0, len, 0, true, true);

        std::atomic<juce::int64> bytes{0};
        std::unique_ptr<juce::AudioFormatReader> r (fm.createReaderFor (std::make_unique<CountingStream> (file, bytes)));
        ASSERT_NE (r, nullptr);
        EXPECT_EQ (r->lengthInSamples, len);

        // Forward 15 s, back 7 s, forward again: each reads a few packets
        // (two buffers of the demuxer's 32 KB at most), where decoding from
        // the start would read 8 s of the file or more (128 KB).
        for (int start : {(int)(15.0 * kRate), (int)(8.0 * kRate), (int)(12.5 * kRate), len - 500})
        {
            const auto before = bytes.load();
            juce::AudioBuffer<float> part (2, 1000);
            r->read (&part, 0, 1000, start, true, true);
            EXPECT_LE (bytes.load() - before, 65536) << "read at " << start << " decoded from the start";
            float worst = 0.0f;
            for (int i = 0; i < 1000; ++i)
            {
                const float expected = start + i < len ? all.getSample (0, start + i) : 0.0f;
                worst = juce::jmax (worst, std::abs (part.getSample (0, i) - expected));
            }
            EXPECT_LT (worst, 1.0e-3f) << "read at " << start;
        }
    }
}

// MP3 goes to FFmpeg, several times faster than JUCE's reader, which read it
// before: the same length and the same timing, so nothing analysed earlier
// moves.
TEST (FFmpegFormat, Mp3DecodesLikeJucesReader)
{
    test::TempDir dir;
    const auto source = makeSweep ((int)(4.0 * kRate));
    const auto file = encodeWithFfmpeg (dir, source, "a.mp3", {"-c:a", "libmp3lame", "-b:a", "192k"});
    ASSERT_TRUE (file.existsAsFile());
    juce::MP3AudioFormat juceMp3;
    platform::FFmpegAudioFormat ours (platform::FFmpegAudioFormat::Kind::mp3);
    std::unique_ptr<juce::AudioFormatReader> a (juceMp3.createReaderFor (file.createInputStream().release(), true));
    std::unique_ptr<juce::AudioFormatReader> b (ours.createReaderFor (file.createInputStream().release(), true));
    ASSERT_NE (a, nullptr);
    ASSERT_NE (b, nullptr);
    juce::AudioBuffer<float> da (2, (int)a->lengthInSamples), db (2, (int)b->lengthInSamples);
    a->read (&da, 0, da.getNumSamples(), 0, true, true);
    b->read (&db, 0, db.getNumSamples(), 0, true, true);
    // Same length, same place in time: material analysed with either lines up.
    EXPECT_EQ (db.getNumSamples(), da.getNumSamples());
    EXPECT_EQ (bestLag (da.getReadPointer (0), da.getNumSamples(), db.getReadPointer (0), db.getNumSamples(), -2400, 2400), 0);
    for (int ch = 0; ch < 2; ++ch)
        EXPECT_GT (snrDb (da, db, ch, 0), 40.0);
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
    ASSERT_TRUE (test::runCommand ({"ffmpeg", "-nostdin", "-y", "-loglevel", "error", "-i", wav.getFullPathName(),
                                    "-c:a", "libmp3lame", mp3.getFullPathName()}));

    juce::AudioFormatManager fm;
    platform::registerAudioFormats (fm);
    platform::FFmpegAudioFormat ours;
    for (const auto& f : {wav, flac, mp3})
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
    const auto source = makeSweep ((int)(3.0 * kRate));
    const auto plain = encodeM4a (dir, source, false); // index at the end
    const auto fast = encodeM4a (dir, source, true);   // index at the start
    ASSERT_TRUE (plain.existsAsFile() && fast.existsAsFile());

    juce::MemoryBlock plainBytes, fastBytes;
    plain.loadFileAsData (plainBytes);
    fast.loadFileAsData (fastBytes);

    juce::Random rng (1234);
    juce::MemoryBlock garbage (50000);
    for (size_t i = 0; i < garbage.getSize(); ++i)
        garbage[i] = (char)rng.nextInt (256);
    juce::MemoryBlock corrupted (fastBytes);
    for (size_t i = fastBytes.getSize() / 3; i < fastBytes.getSize(); i += 7)
        corrupted[i] = (char)rng.nextInt (256);

    struct Case
    {
        const char* name;
        juce::MemoryBlock bytes;
        bool mayOpen;
    };
    const Case cases[] = {
        {"empty.m4a", {}, false},
        {"garbage.m4a", garbage, false},
        {"truncated_header.m4a", juce::MemoryBlock (fastBytes.getData(), 40), false},
        {"no_index.m4a", juce::MemoryBlock (plainBytes.getData(), plainBytes.getSize() / 2), false},
        {"truncated_data.m4a", juce::MemoryBlock (fastBytes.getData(), fastBytes.getSize() / 2), true},
        {"corrupted_data.m4a", corrupted, true},
        {"truncated.aac", juce::MemoryBlock (garbage.getData(), 7), false},
        {"garbage.wma", garbage, false},
    };

    juce::AudioFormatManager fm;
    platform::registerAudioFormats (fm);
    for (const auto& c : cases)
    {
        const auto f = dir[c.name];
        ASSERT_TRUE (f.replaceWithData (c.bytes.getData(), c.bytes.getSize()));
        std::unique_ptr<juce::AudioFormatReader> reader (fm.createReaderFor (f));
        if (!c.mayOpen)
        {
            EXPECT_EQ (reader, nullptr) << c.name;
            continue;
        }
        if (reader == nullptr)
            continue;
        // Whatever opens reads to its stated end without crashing; what the
        // decoder cannot deliver is silence, never garbage beyond full scale.
        const int len = (int)juce::jmin ((juce::int64)400000, reader->lengthInSamples);
        juce::AudioBuffer<float> b ((int)reader->numChannels, len);
        EXPECT_TRUE (reader->read (&b, 0, len, 0, true, true)) << c.name;
        EXPECT_LE (b.getMagnitude (0, len), 4.0f) << c.name;
        juce::AudioBuffer<float> tail ((int)reader->numChannels, 100);
        reader->read (&tail, 0, 100, reader->lengthInSamples + 10, true, true);
        EXPECT_EQ (tail.getMagnitude (0, 100), 0.0f) << c.name;
    }
}
#endif
