#include "platform/AudioFormats.h"

namespace tamril::platform
{
void registerAudioFormats (juce::AudioFormatManager& manager)
{
    manager.registerBasicFormats();
}
} // namespace tamril::platform
