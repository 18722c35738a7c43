/*
 * Sums overlapping frames into a sliding buffer per channel and passes finished samples to the
 * sink in order. addFrame adds, endFrame flushes up to the next frame's start, and finish flushes
 * the tail.
 */
#include "dsp/OverlapAdd.h"

#include <algorithm>

namespace tamril::service
{
OverlapAdd::OverlapAdd (int channels, int size, int h, juce::int64 totalSamples, Sink s)
    : numChannels (channels), frameSize (size), hop (h), total (totalSamples), sink (std::move (s))
{
    acc.assign ((size_t)numChannels, std::vector<float> ((size_t)(frameSize + hop), 0.0f));
    pointers.resize ((size_t)numChannels);
}

void OverlapAdd::addFrame (int channel, juce::int64 frameIndex, const float* frame)
{
    auto& a = acc[(size_t)channel];
    // With a size of 2048 and a hop of 1024, frame 0 starts at -1024 and only its second half is
    // added.
    const auto start = frameIndex * hop - (frameSize - hop);
    // The part of the frame that lies in what is still held (and in the signal).
    const auto first = std::max (start, flushed), last = std::min ({start + frameSize, total, flushed + (juce::int64)a.size()});
    if (last <= first)
        return;
    float* dest = a.data() + (first - flushed);
    const float* src = frame + (first - start);
    for (juce::int64 i = 0; i < last - first; ++i)
        dest[i] += src[i];
}

void OverlapAdd::endFrame (juce::int64 frameIndex)
{
    // Samples before the next frame's start receive nothing more.
    flushUpTo (std::min (total, (frameIndex + 1) * hop - (frameSize - hop)));
}

void OverlapAdd::finish()
{
    flushUpTo (total);
}

void OverlapAdd::flushUpTo (juce::int64 end)
{
    while (flushed < end)
    {
        // A long stretch goes out in pieces no longer than the buffer.
        const int count = (int)std::min<juce::int64> (end - flushed, (juce::int64)acc[0].size());
        for (int c = 0; c < numChannels; ++c)
            pointers[(size_t)c] = acc[(size_t)c].data();
        // The pointers hold only during this call, as the samples are shifted right after it.
        sink (pointers.data(), flushed, count);
        for (auto& a : acc)
        {
            // Brings sample flushed + count to index 0 and clears the freed end for later frames.
            std::move (a.begin() + count, a.end(), a.begin());
            std::fill (a.end() - count, a.end(), 0.0f);
        }
        flushed += count;
    }
}
} // namespace tamril::service
