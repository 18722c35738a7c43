#include "platform/AudioFormats.h"

#if TAMRIL_HAS_FFMPEG
#include "platform/FFmpegAudioFormat.h"
#endif

namespace tamril::platform
{
void registerAudioFormats (juce::AudioFormatManager& manager)
{
    // JUCE's formats first, so a stream without a name reaches them before
    // ours; MP3 is the exception: FFmpeg decodes it several times faster than
    // JUCE's reader (see bench/ImportBench.cpp), which stays as the fallback
    // for what FFmpeg refuses.
    manager.registerFormat (new juce::WavAudioFormat(), true);
    manager.registerFormat (new juce::AiffAudioFormat(), false);
#if JUCE_USE_FLAC
    manager.registerFormat (new juce::FlacAudioFormat(), false);
#endif
#if JUCE_USE_OGGVORBIS
    manager.registerFormat (new juce::OggVorbisAudioFormat(), false);
#endif
#if TAMRIL_HAS_FFMPEG
    manager.registerFormat (new FFmpegAudioFormat (FFmpegAudioFormat::Kind::mp3), false);
    manager.registerFormat (new FFmpegAudioFormat(), false);
#endif
    // Last: JUCE's MP3 reader takes almost any bytes for MP3, an unnamed AAC
    // stream included, so every stricter reader goes first.
#if JUCE_USE_MP3AUDIOFORMAT
    manager.registerFormat (new juce::MP3AudioFormat(), false);
#endif
}
} // namespace tamril::platform
