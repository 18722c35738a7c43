#include "app/AudioDecoding.h"

#include <cmath>
#include <cstdint>

#if defined(__linux__)
#include <sys/mman.h>
#endif

namespace tamril::engine
{
namespace
{
constexpr double kMinRate = 1000.0, kMaxRate = 768000.0;
constexpr int kMaxChannels = 64;
// Longest audio decoded into memory: an hour at the target rate.
constexpr double kMaxDecodedSeconds = 3600.0;
} // namespace

std::unique_ptr<juce::AudioFormatReader> openAudioFile (juce::AudioFormatManager& formats, const juce::File& file)
{
    if (!file.existsAsFile())
        return {};

    // Through a buffered stream, so that a transport playing the file reads
    // it in large pieces rather than with one system call per audio block.
    std::unique_ptr<juce::AudioFormatReader> reader;
    if (auto* format = formats.findFormatForFileExtension (file.getFileExtension()))
    {
        if (auto in = file.createInputStream())
        {
            auto buffered = std::make_unique<juce::BufferedInputStream> (in.release(), 1 << 16, true);
            reader.reset (format->createReaderFor (buffered.get(), false));
            if (reader != nullptr)
                buffered.release();
        }
    }
    if (reader == nullptr)
        reader.reset (formats.createReaderFor (file));
    if (reader == nullptr)
        return {};
    if (reader->numChannels < 1 || reader->numChannels > (unsigned int)kMaxChannels || !(reader->sampleRate >= kMinRate && reader->sampleRate <= kMaxRate) || reader->lengthInSamples <= 0)
        return {};
    return reader;
}

namespace
{
// A whole song decoded at once is tens of megabytes of fresh memory, and in
// 4 KiB pages its first touch costs a page fault each: on virtual machines
// that was most of an import's time (a 4-minute WAV took 0.9 s, 0.1 s with
// huge pages). Asking for transparent huge pages before the buffer is
// written turns that into a few hundred faults. Only advice: nothing changes
// where the kernel declines.
void adviseHugePages (juce::AudioBuffer<float>& b)
{
#if defined(MADV_HUGEPAGE)
    if (b.getNumChannels() <= 0 || b.getNumSamples() <= 0)
        return;
    constexpr std::uintptr_t page = 4096;
    const auto* first = b.getReadPointer (0);
    const auto* last = b.getReadPointer (b.getNumChannels() - 1) + b.getNumSamples();
    const auto begin = ((std::uintptr_t)first + page - 1) & ~(page - 1);
    const auto end = (std::uintptr_t)last & ~(page - 1);
    if (end > begin + (std::uintptr_t) (2 << 20))
        ::madvise ((void*)begin, (size_t)(end - begin), MADV_HUGEPAGE);
#else
    juce::ignoreUnused (b);
#endif
}

float peakOf (const juce::AudioBuffer<float>& b)
{
    float peak = 0.0f;
    for (int ch = 0; ch < b.getNumChannels(); ++ch)
        peak = juce::jmax (peak, b.getMagnitude (ch, 0, b.getNumSamples()));
    return peak;
}
} // namespace

bool readAndResampleBuffer (juce::AudioFormatReader& reader, juce::AudioBuffer<float>& dest, double targetRate, float* filePeak)
{
    if (filePeak != nullptr)
        *filePeak = 0.0f;
    const auto n = reader.lengthInSamples;
    const int c = (int)reader.numChannels;
    if (n <= 0 || c <= 0)
    {
        dest.setSize (juce::jmax (0, c), 0);
        return false;
    }

    const bool convert = targetRate > 0.0 && reader.sampleRate > 0.0 && std::abs (targetRate - reader.sampleRate) >= 1.0;
    const double outRate = convert ? targetRate : reader.sampleRate;
    const auto outLength = convert ? (juce::int64)std::ceil (targetRate / reader.sampleRate * (double)n) : n;
    if (n > std::numeric_limits<int>::max() - 16 || outLength > (juce::int64) (kMaxDecodedSeconds * juce::jmax (outRate, 44100.0)) || outLength > std::numeric_limits<int>::max())
    {
        dest.setSize (c, 0);
        return false;
    }

    if (!convert)
    {
        dest.setSize (c, (int)n, false, false, true);
        adviseHugePages (dest);
        reader.read (&dest, 0, (int)n, 0, true, c > 1);
        if (filePeak != nullptr)
            *filePeak = peakOf (dest);
        return true;
    }

    juce::AudioBuffer<float> source;
    source.setSize (c, (int)n, false, false, true);
    adviseHugePages (source);
    reader.read (&source, 0, (int)n, 0, true, c > 1);
    if (filePeak != nullptr)
        *filePeak = peakOf (source);
    dest.setSize (c, (int)outLength, false, false, true);
    adviseHugePages (dest);
    const double ratio = reader.sampleRate / targetRate;
    for (int ch = 0; ch < c; ++ch)
    {
        juce::CatmullRomInterpolator interpolator;
        interpolator.process (ratio, source.getReadPointer (ch), dest.getWritePointer (ch), (int)outLength, (int)n, 0);
    }
    return true;
}

float headroomDbForPeak (float peak) noexcept
{
    if (!(peak > 0.0001f))
        return 6.0f;
    return juce::jlimit (0.0f, 48.0f, 20.0f * std::log10 (1.0f / peak));
}

float measureHeadroomDb (juce::AudioFormatReader& reader)
{
    constexpr int blockSize = 8192;
    const int c = (int)reader.numChannels;
    juce::AudioBuffer<float> block (c, blockSize);
    float peak = 0.0f;
    for (juce::int64 pos = 0; pos < reader.lengthInSamples; pos += blockSize)
    {
        const int len = (int)juce::jmin ((juce::int64)blockSize, reader.lengthInSamples - pos);
        reader.read (&block, 0, len, pos, true, c > 1);
        for (int ch = 0; ch < c; ++ch)
            peak = juce::jmax (peak, block.getMagnitude (ch, 0, len));
    }
    return headroomDbForPeak (peak);
}
} // namespace tamril::engine
