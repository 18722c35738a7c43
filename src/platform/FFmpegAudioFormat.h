#pragma once

#include <juce_audio_formats/juce_audio_formats.h>

namespace tamril::platform
{
// Reads M4A/MP4 (AAC, ALAC), raw ADTS AAC and WMA files through FFmpeg. Read
// only. It accepts only those three kinds of container, whatever the stream's
// name says, so it never takes over a file that one of JUCE's own formats
// reads. A broken or truncated file either fails to open (no reader) or reads
// as silence from the point where decoding stops.
class FFmpegAudioFormat : public juce::AudioFormat
{
public:
    FFmpegAudioFormat();
    ~FFmpegAudioFormat() override;

    juce::Array<int> getPossibleSampleRates() override { return {}; }
    juce::Array<int> getPossibleBitDepths() override { return {}; }
    bool canDoStereo() override { return true; }
    bool canDoMono() override { return true; }
    bool isCompressed() override { return true; }

    juce::AudioFormatReader* createReaderFor (juce::InputStream* sourceStream,
                                              bool deleteStreamIfOpeningFails) override;

    using juce::AudioFormat::createWriterFor;
    juce::AudioFormatWriter* createWriterFor (juce::OutputStream*, double, unsigned int, int,
                                              const juce::StringPairArray&, int) override
    {
        return nullptr;
    }
};
} // namespace tamril::platform
