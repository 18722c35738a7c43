/*
 * Wraps a positionable source in JUCE's read-ahead buffer and forwards calls to it, adding a
 * position correction after each block and a wait for buffered audio.
 */
#include "app/ReadAheadSource.h"

namespace tamril::engine
{
// The last argument makes prepareToPlay wait for a first stretch of audio, which arrives only
// while the thread is running.
ReadAheadSource::ReadAheadSource (juce::PositionableAudioSource& source, juce::TimeSliceThread& thread, int bufferSamples,
                                  int channels)
    : buffer (&source, thread, false, bufferSamples, channels, true)
{
}

void ReadAheadSource::prepareToPlay (int samplesPerBlockExpected, double sampleRate)
{
    buffer.prepareToPlay (samplesPerBlockExpected, sampleRate);
}

void ReadAheadSource::releaseResources()
{
    buffer.releaseResources();
}

void ReadAheadSource::getNextAudioBlock (const juce::AudioSourceChannelInfo& info)
{
    const auto before = buffer.getNextReadPosition();
    buffer.getNextAudioBlock (info);
    // An unmoved position after a non-empty block marks a miss: from 4800 with 512 samples it
    // becomes 5312. An empty block never moves it, so it is excluded.
    if (info.numSamples > 0 && buffer.getNextReadPosition() == before)
        buffer.setNextReadPosition (before + info.numSamples);
}

void ReadAheadSource::setNextReadPosition (juce::int64 newPosition)
{
    buffer.setNextReadPosition (newPosition);
}

juce::int64 ReadAheadSource::getNextReadPosition() const
{
    return buffer.getNextReadPosition();
}

juce::int64 ReadAheadSource::getTotalLength() const
{
    return buffer.getTotalLength();
}

bool ReadAheadSource::isLooping() const
{
    return buffer.isLooping();
}

void ReadAheadSource::setLooping (bool shouldLoop)
{
    buffer.setLooping (shouldLoop);
}

bool ReadAheadSource::waitUntilReady (int numSamples, juce::uint32 timeoutMs)
{
    // The wait needs only the sample count, so an empty buffer will do.
    juce::AudioBuffer<float> none;
    return buffer.waitForNextAudioBlockReady (juce::AudioSourceChannelInfo (&none, 0, numSamples), timeoutMs);
}
} // namespace tamril::engine
