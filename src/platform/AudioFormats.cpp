#include "platform/AudioFormats.h"

#if TAMRIL_HAS_FFMPEG
 #include "platform/FFmpegAudioFormat.h"
#endif

namespace tamril::platform
{
void registerAudioFormats (juce::AudioFormatManager& manager)
{
    // JUCE's formats first: a file that both could read goes to JUCE's reader.
    manager.registerBasicFormats();
#if TAMRIL_HAS_FFMPEG
    manager.registerFormat (new FFmpegAudioFormat(), false);
#endif
}
} // namespace tamril::platform
