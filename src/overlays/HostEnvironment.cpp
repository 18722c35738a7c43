/*
 * Turns the host facts into display strings, putting 44100 Hz and 512 samples in place of unknown
 * values; both captions get their rate through rateText, which formats it with plainNumber.
 */
#include "overlays/HostEnvironment.h"

namespace tamril::overlays
{
juce::String HostEnvironment::plainNumber (double value)
{
    // The magnitude limit keeps the cast within int64 range. NaN fails the equality and infinity
    // the limit, so neither reaches the cast.
    if (value == std::floor (value) && std::abs (value) < 1.0e15)
        return juce::String ((juce::int64)value);
    return juce::String (value);
}

juce::String HostEnvironment::rateText() const
{
    return (sampleRate > 0.0 ? plainNumber (sampleRate) : juce::String ("44100")) + " Hz";
}

juce::String HostEnvironment::aboutLine() const
{
    const juce::String bullet (juce::CharPointer_UTF8 ("  \xe2\x80\xa2  "));
    return juce::String (standalone ? "Standalone (64-bit)" : "VST3 / AU Host (64-bit)") + bullet + rateText() + " / " + (blockSize >= 1 ? juce::String (blockSize) : juce::String ("512")) + " smp";
}

juce::String HostEnvironment::settingsCaption() const
{
    return juce::String (standalone ? "Standalone" : "DAW Plugin Host (VST3 / AU)") + "  |  " + rateText() + "  |  " + (blockSize >= 1 ? juce::String (blockSize) : juce::String ("512")) + " samples";
}
} // namespace tamril::overlays
