#pragma once

#include <juce_audio_formats/juce_audio_formats.h>

namespace tamril::platform
{
// Reads audio files through FFmpeg. Read only. One kind reads M4A/MP4 (AAC,
// ALAC), raw ADTS AAC and WMA, which JUCE cannot read here; the other reads
// MP3, several times faster than JUCE's own MP3 reader, which stays behind it
// for files FFmpeg refuses. Each kind accepts only its own containers,
// whatever the stream's name says, so it never takes over another format's
// file. A broken or truncated file either fails to open (no reader) or reads
// as silence from the point where decoding stops.
//
// Raw streams (ADTS AAC, MP3) are indexed packet by packet when opened, so a
// read far from the last one seeks straight to the packet it needs instead of
// decoding the stream again from its start.
class FFmpegAudioFormat : public juce::AudioFormat
{
public:
    enum class Kind
    {
        containers, // .m4a, .aac, .wma
        mp3         // .mp3
    };

    explicit FFmpegAudioFormat (Kind kind = Kind::containers);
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

private:
    const Kind kind;
};
} // namespace tamril::platform
