#pragma once

#include <juce_core/juce_core.h>

#include <functional>
#include <vector>

namespace tamril::service
{
// Collects synthesised STFT frames of several channels and hands each stretch
// of samples on as soon as no later frame can add to it, so a long signal is
// never held whole. Frames must arrive in order: frame k starts at
// k * hop - (frameSize - hop) (see Stft).
class OverlapAdd
{
public:
    // Receives finished samples: one pointer per channel, the first sample's
    // index and the count.
    using Sink = std::function<void (const float* const* channels, juce::int64 start, int count)>;

    OverlapAdd (int numChannels, int frameSize, int hop, juce::int64 totalSamples, Sink sink);

    // Adds one channel's frame; call for every channel, then endFrame.
    void addFrame (int channel, juce::int64 frameIndex, const float* frame);

    // Declares frame frameIndex complete in all channels and flushes what is final.
    void endFrame (juce::int64 frameIndex);

    // Flushes everything left (up to totalSamples).
    void finish();

private:
    void flushUpTo (juce::int64 end);

    int numChannels, frameSize, hop;
    juce::int64 total;
    Sink sink;
    juce::int64 flushed = 0; // samples handed on so far; acc[c][0] is sample 'flushed'
    std::vector<std::vector<float>> acc;
    std::vector<const float*> pointers;
};
} // namespace tamril::service
