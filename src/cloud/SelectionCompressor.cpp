/*
 * Cuts the chosen seconds out of an audio file and writes them as 16-bit FLAC, counting the result
 * as good only if no write, seek or flush failed. compressSelectionToFlac reads the source and
 * hands a checking stream to the FLAC writer. Stream and function share one failure flag, which is
 * read once the writer has been destroyed. The source facts in the result then feed
 * selectionIsWholeSong.
 */
#include "cloud/SelectionCompressor.h"
#include "platform/AudioFormats.h"

#include <juce_audio_formats/juce_audio_formats.h>

namespace tamril::cloud
{
namespace
{
// A file stream that remembers any failed write, seek or flush, including
// those the FLAC writer makes while it is being destroyed (its last block
// and the header rewrite), which nobody else would notice.
class CheckedFileOutput final : public juce::OutputStream
{
public:
    CheckedFileOutput (const juce::File& file, std::shared_ptr<bool> failedFlag)
        : inner (file), failed (std::move (failedFlag))
    {
    }

    // Flushes while inner still exists, so that a failure on the last buffered bytes still reaches
    // the shared flag.
    ~CheckedFileOutput() override { flush(); }

    bool openedOk() const { return inner.openedOk(); }

    void flush() override
    {
        inner.flush();
        noteStatus();
    }

    bool setPosition (juce::int64 pos) override
    {
        const auto ok = inner.setPosition (pos);
        if (!ok)
            *failed = true;
        noteStatus();
        return ok;
    }

    juce::int64 getPosition() override { return inner.getPosition(); }

    bool write (const void* data, size_t numBytes) override
    {
        const auto ok = inner.write (data, numBytes);
        if (!ok)
            *failed = true;
        return ok;
    }

private:
    // Buffered bytes can be accepted by write and fail only when they go to disk, so the stream's
    // status is checked after a flush or seek.
    void noteStatus()
    {
        if (inner.getStatus().failed())
            *failed = true;
    }

    juce::FileOutputStream inner;
    // Shared because the stream is destroyed with the writer, before the caller reads the flag.
    std::shared_ptr<bool> failed;
};
} // namespace

CompressedSelection compressSelectionToFlac (const juce::File& source, double trimStart, double trimEnd,
                                             const juce::File& target)
{
    CompressedSelection result;

    juce::AudioFormatManager formats;
    platform::registerAudioFormats (formats);

    std::unique_ptr<juce::AudioFormatReader> reader;
    if (source.existsAsFile())
        reader.reset (formats.createReaderFor (source));

    if (reader != nullptr)
    {
        // Filled before the usability check, so the early returns carry these facts too.
        result.haveReader = true;
        result.sampleRate = reader->sampleRate;
        result.lengthInSamples = reader->lengthInSamples;
    }

    if (reader == nullptr || reader->sampleRate <= 0.0 || reader->lengthInSamples <= 0)
    {
        juce::Logger::writeToLog ("Error: Could not create reader for original file");
        return result;
    }

    auto failed = std::make_shared<bool> (false);
    auto stream = std::make_unique<CheckedFileOutput> (target, failed);
    if (!stream->openedOk())
    {
        juce::Logger::writeToLog ("Error: Could not open temp FLAC stream");
        stream.reset();
        target.deleteFile();
        return result;
    }

    juce::FlacAudioFormat flac;
    std::unique_ptr<juce::AudioFormatWriter> writer (
        flac.createWriterFor (stream.get(), reader->sampleRate, reader->numChannels, 16, {}, 0));
    if (writer == nullptr)
    {
        juce::Logger::writeToLog ("Error: Could not create FLAC writer");
        // A failed createWriterFor leaves the stream with the caller; it is closed first because
        // an open file may refuse deletion.
        stream.reset();
        target.deleteFile();
        return result;
    }
    stream.release(); // the writer owns it now

    const auto n = reader->lengthInSamples;
    const auto sr = reader->sampleRate;
    auto start = (juce::int64) (trimStart * sr);
    start = start < 0 ? 0 : std::min (start, n - 1);
    const auto rawEnd = (juce::int64) (trimEnd * sr);
    // In a 441000-sample file at 44100 Hz, 1.0 to 2.5 s gives samples 44100 to 110250, so 66150
    // are written. An end at or before the start gives one sample.
    const auto end = start >= rawEnd ? start + 1 : std::min (n, rawEnd);

    result.firstSample = start;
    result.numSamples = end - start;

    const bool wrote = result.numSamples > 0 && writer->writeFromAudioReader (*reader, start, result.numSamples);
    writer.reset(); // completes and closes the FLAC file

    if (wrote && !*failed && target.existsAsFile() && target.getSize() > 0)
        result.compressed = true;
    else
        target.deleteFile();

    return result;
}

bool selectionIsWholeSong (const CompressedSelection& s, double trimStart, double trimEnd)
{
    // For a 200 s song the end limit is 199.8 s, so 0.05 to 199.9 s counts as whole and 0.05 to
    // 199.7 s does not.
    return s.haveReader && s.sampleRate > 0.0 && trimStart <= 0.1 && trimEnd >= (double)s.lengthInSamples / s.sampleRate - 0.2;
}
} // namespace tamril::cloud
