// An imported audio file decoded as an import decodes it: opened by its
// extension (M4A, AAC and WMA through our FFmpeg layer, MP3 through it first),
// then read the way the transport and the analysis read it: from the start,
// far ahead, near the end and from the start again.
//
// Input: the first byte picks the file's extension; the rest is the file.

#include "FuzzSupport.h"

#include "app/AudioDecoding.h"
#include "platform/AudioFormats.h"

#include <cmath>
#include <cstring>
#include <limits>

namespace
{
using namespace tamril;

const char* const kExtensions[] = {".m4a", ".aac", ".wma", ".mp3", ".M4A"};

// A file's header may claim hours; only this much of it is read.
constexpr int kWindow = 8192;

// Every sample of the window is written, with a finite value: decoded, or
// silence where the stream has nothing (a reader may then report the read
// as failed; the import goes on with what it got). The buffer starts out
// full of NaN, so a sample left alone shows.
juce::AudioBuffer<float> readWindow (juce::AudioFormatReader& reader, juce::int64 start)
{
    juce::AudioBuffer<float> buffer ((int)reader.numChannels, kWindow);
    for (int ch = 0; ch < buffer.getNumChannels(); ++ch)
        std::fill (buffer.getWritePointer (ch), buffer.getWritePointer (ch) + kWindow, std::numeric_limits<float>::quiet_NaN());
    reader.read (&buffer, 0, kWindow, start, true, true);
    for (int ch = 0; ch < buffer.getNumChannels(); ++ch)
        for (int i = 0; i < kWindow; ++i)
            TAMRIL_FUZZ_CHECK_SAYING (std::isfinite (buffer.getSample (ch, i)),
                                      reader.getFormatName() + ": channel " + juce::String (ch) + ", sample " + juce::String (start + i));
    return buffer;
}

bool isOurs (const juce::AudioFormatReader& reader)
{
    return reader.getFormatName() == "MP3 file (FFmpeg)" || reader.getFormatName() == "M4A/AAC/WMA file";
}

bool equal (const juce::AudioBuffer<float>& a, const juce::AudioBuffer<float>& b)
{
    for (int ch = 0; ch < a.getNumChannels(); ++ch)
        if (std::memcmp (a.getReadPointer (ch), b.getReadPointer (ch), sizeof (float) * (size_t)a.getNumSamples()) != 0)
            return false;
    return true;
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput (const std::uint8_t* data, size_t size)
{
    static juce::AudioFormatManager formats;
    if (formats.getNumKnownFormats() == 0)
        platform::registerAudioFormats (formats);
    static const auto folder = fuzz::freshFolder ("audio_decode");

    fuzz::InputReader input (data, size);
    const auto file = folder.getChildFile (juce::String ("import") + kExtensions[input.takeByte() % std::size (kExtensions)]);
    fuzz::writeInputFile (file, input.restData(), input.restSize());

    const auto reader = engine::openAudioFile (formats, file);
    if (reader == nullptr)
        return 0;

    // What the import relies on once a reader opened.
    TAMRIL_FUZZ_CHECK (reader->numChannels >= 1 && reader->numChannels <= 64);
    TAMRIL_FUZZ_CHECK (reader->sampleRate >= 1000.0 && reader->sampleRate <= 768000.0);
    TAMRIL_FUZZ_CHECK (reader->lengthInSamples > 0);

    // Reads anywhere fill their window (past the end with silence); our
    // readers give the start the same after they have been far ahead.
    const auto first = readWindow (*reader, 0);
    readWindow (*reader, reader->lengthInSamples / 2);
    readWindow (*reader, juce::jmax ((juce::int64)0, reader->lengthInSamples - kWindow / 2));
    const auto again = readWindow (*reader, 0);
    TAMRIL_FUZZ_CHECK (!isOurs (*reader) || equal (again, first));

    // A short file is decoded whole at the playback rate, as an import does.
    if (reader->lengthInSamples * (juce::int64)reader->numChannels <= 4 * 48000)
    {
        juce::AudioBuffer<float> whole;
        float peak = -1.0f;
        TAMRIL_FUZZ_CHECK (engine::readAndResampleBuffer (*reader, whole, 44100.0, &peak));
        TAMRIL_FUZZ_CHECK (whole.getNumChannels() == (int)reader->numChannels && whole.getNumSamples() > 0);
        TAMRIL_FUZZ_CHECK (peak >= 0.0f);
    }
    return 0;
}
