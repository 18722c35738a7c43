#pragma once

#include "service/SampleVoice.h"

#include <juce_core/juce_core.h>

#include <memory>
#include <vector>

namespace tamril::test
{
// A recorded sound in a plain audio file (FLAC, WAV, Ogg, AIFF), mono or
// stereo, played as a one-shot: at its recorded pitch for drums, or as a
// pitched note against the key it was recorded at.
class AudioSample
{
public:
    static std::unique_ptr<AudioSample> load (const juce::File& file, juce::String* error = nullptr);

    double sampleRate() const { return rate; }
    juce::int64 length() const { return (juce::int64)left.size(); }
    bool isStereo() const { return !right.empty(); }
    float peak() const { return peakLevel; }

    // Adds the sound into a mono or stereo buffer. rootKey < 0: as recorded;
    // otherwise note.key is played against rootKey. The key held for
    // note.seconds, then a short fade (a one-shot that ends earlier just ends).
    void render (const SoundFont::Note& note, juce::AudioBuffer<float>& out, double sampleRate, int rootKey = -1,
                 double chokeAt = -1.0) const;

private:
    AudioSample() = default;
    std::vector<float> left, right;
    double rate = 44100.0;
    float peakLevel = 0.0f;
};
} // namespace tamril::test
