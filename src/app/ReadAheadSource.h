#pragma once

#include <juce_audio_basics/juce_audio_basics.h>

namespace tamril::engine
{
// A file source read ahead on a background thread, so the audio thread never
// reads or decodes a file itself. JUCE's BufferingAudioSource does the
// reading. On a block it has nothing of yet, JUCE's buffer plays silence and
// stays where it is; this one moves on by the block all the same, so every
// transport keeps time with the others and with the song clock, and a miss
// costs only that block's sound.
class ReadAheadSource : public juce::PositionableAudioSource
{
public:
    // source is not owned and must outlive this; channels is the number the
    // buffer holds (a mono source is read into all of them).
    ReadAheadSource (juce::PositionableAudioSource& source, juce::TimeSliceThread& thread, int bufferSamples, int channels);

    void prepareToPlay (int samplesPerBlockExpected, double sampleRate) override;
    void releaseResources() override;
    void getNextAudioBlock (const juce::AudioSourceChannelInfo& info) override;

    void setNextReadPosition (juce::int64 newPosition) override;
    juce::int64 getNextReadPosition() const override;
    juce::int64 getTotalLength() const override;
    bool isLooping() const override;
    void setLooping (bool shouldLoop) override;

    // Waits up to timeoutMs until the next numSamples are buffered; true when
    // they are (or nothing is left to play).
    bool waitUntilReady (int numSamples, juce::uint32 timeoutMs);

private:
    juce::BufferingAudioSource buffer;

    JUCE_DECLARE_NON_COPYABLE (ReadAheadSource)
};
} // namespace tamril::engine
