#pragma once

// Drives a VexlorAudioProcessor without an audio device: prepares it like a
// device would, renders blocks on the test thread (each once the file sources
// have read it ahead), and runs blocks on a helper thread while a call that
// waits for the audio callback (a transport stop) is made.

#include "app/PluginProcessor.h"
#include "support/TestSupport.h"

#include <atomic>
#include <functional>
#include <thread>

namespace tamril::test
{
// The processor's lane and sequencer row numbered i, for tests that count them.
inline tamril::drums::AnalysisInstrument laneNo (int i)
{
    return tamril::drums::orderAt<tamril::drums::AnalysisInstrument> (i);
}
inline tamril::drums::SequencerRow rowNo (int i)
{
    return tamril::drums::orderAt<tamril::drums::SequencerRow> (i);
}

class ProcessorRig
{
public:
    explicit ProcessorRig (double rate = 44100.0, int blockSize = 512)
        : sampleRate (rate), block (blockSize)
    {
        processor.setRateAndBufferSizeDetails (rate, blockSize);
        processor.prepareToPlay (rate, blockSize);
    }

    // Renders numSamples in blocks of blockSize (the rig's block by default)
    // and returns everything rendered, channels as given.
    juce::AudioBuffer<float> render (int numSamples, int blockSize = 0, int numChannels = 2)
    {
        if (blockSize <= 0)
            blockSize = block;
        juce::AudioBuffer<float> all (numChannels, numSamples);
        juce::AudioBuffer<float> b (numChannels, blockSize);
        juce::MidiBuffer midi;
        for (int pos = 0; pos < numSamples; pos += blockSize)
        {
            const int len = juce::jmin (blockSize, numSamples - pos);
            b.setSize (numChannels, len, false, false, true);
            // Faster than real time: the file sources' read-ahead is given
            // the time it would have had.
            processor.waitForReadAhead (len, 5000);
            processor.processBlock (b, midi);
            for (int c = 0; c < numChannels; ++c)
                all.copyFrom (c, pos, b, c, 0, len);
        }
        return all;
    }

    juce::AudioBuffer<float> renderSeconds (double seconds, int blockSize = 0)
    {
        return render ((int)std::lround (seconds * sampleRate), blockSize);
    }

    // Runs blocks on a helper thread (as an audio device would) while fn runs;
    // with renderWhen, only blocks for which it holds (so a test can keep the
    // helper from rendering before fn has changed what it is about).
    void whileAudioRuns (const std::function<void()>& fn, const std::function<bool()>& renderWhen = {})
    {
        std::atomic<bool> run{true};
        std::thread audio ([&]
                           {
            juce::AudioBuffer<float> b (2, block);
            juce::MidiBuffer midi;
            while (run)
                if (renderWhen == nullptr || renderWhen())
                    processor.processBlock (b, midi);
                else
                    std::this_thread::yield(); });
        fn();
        run = false;
        audio.join();
    }

    double position (int stem = 0) { return processor.stemTransports[(size_t)stem].getCurrentPosition(); }

    VexlorAudioProcessor processor;
    const double sampleRate;
    const int block;
};

// A file of one constant value per channel, written as 32-bit float so the
// values survive exactly.
inline juce::File writeConstantFile (const TempDir& dir, const juce::String& name, double seconds,
                                     std::initializer_list<float> channelValues, double rate = 44100.0)
{
    const int n = (int)std::lround (seconds * rate);
    juce::AudioBuffer<float> b ((int)channelValues.size(), n);
    int c = 0;
    for (float v : channelValues)
        juce::FloatVectorOperations::fill (b.getWritePointer (c++), v, n);
    const auto f = dir[name];
    writeAudioFile (f, b, rate, 32);
    return f;
}

// First sample index whose absolute value exceeds level, or -1.
inline int firstAbove (const juce::AudioBuffer<float>& b, int channel, float level, int from = 0)
{
    for (int i = from; i < b.getNumSamples(); ++i)
        if (std::abs (b.getSample (channel, i)) > level)
            return i;
    return -1;
}
} // namespace tamril::test
