/*
 * Works out what a preview plays and with which settings, without touching a component or the
 * processor. A caption becomes an instrument and a version index, a hit time becomes a clamped
 * sample range, and a slice becomes a set of pad knobs. The functions hold no state; only
 * applyPreviewFadeIn changes its argument, taking its ramp length from previewFadeInLength.
 */
#include "extractor/AuditionRules.h"

#include "extractor/SampleCacheQueries.h"

namespace tamril::extractor
{
AuditionItem parseAuditionItem (const juce::String& caption)
{
    AuditionItem item;
    auto name = caption;
    if (name.contains (" (Raw Hit @"))
        name = name.upToFirstOccurrenceOf (" (Raw Hit @", false, false).trim();
    if (name.contains (" - Variation "))
    {
        const int n = name.fromLastOccurrenceOf (" - Variation ", false, false).getIntValue();
        name = name.upToFirstOccurrenceOf (" - Variation ", false, false).trim();
        // getIntValue gives 0 for text without a number, which leaves the version at -1.
        if (n != 0)
            item.version = n - 1;
    }
    item.instrument = name;
    return item;
}

int previewFadeInLength (int numSamples, double rate)
{
    if (numSamples < 5)
        return 0;
    const int n = rate > 0.0 ? juce::jmax (16, (int)(0.004 * rate)) : 176;
    return juce::jmin (n, numSamples / 4);
}

void applyPreviewFadeIn (juce::AudioBuffer<float>& buffer, double rate)
{
    // getWritePointer would drop the buffer's cleared mark, so a silent buffer returns before it.
    if (buffer.getNumChannels() < 1 || buffer.hasBeenCleared())
        return;
    const int n = previewFadeInLength (buffer.getNumSamples(), rate);
    for (int ch = 0; ch < buffer.getNumChannels(); ++ch)
    {
        auto* d = buffer.getWritePointer (ch);
        for (int k = 0; k < n; ++k)
            d[k] *= (float)k / (float)n;
    }
}

SampleRange hitWindowRange (double seconds, double preMs, double postMs, double rate, juce::int64 sourceLength)
{
    // A hit at 2 s with 250 ms before and 500 ms after at 48000 gives 84000 to 120000.
    const auto first = juce::jmax ((juce::int64)0, (juce::int64) ((seconds - preMs / 1000.0) * rate));
    const auto end = juce::jmin (sourceLength, (juce::int64) ((seconds + postMs / 1000.0) * rate));
    return {first, end};
}

tamril::analysis::PadSettings rawVersionSettings (const juce::String& instrument, double sliceStart, double sliceEnd,
                                                  int windowSamples, double rate,
                                                  const tamril::analysis::PadSettings& current)
{
    auto s = current;
    const bool rings = instrument == "Crash" || instrument == "Open Hat" || instrument == "Ride";
    s.start = sliceStart * 100.0;
    // length holds the slice's end in percent, not its duration.
    s.length = sliceEnd * 100.0;
    s.delay = 0.0;
    s.attack = 0.5;
    s.decay = 5.0;
    s.sustain = rings ? 85.0 : 100.0;
    s.release = rings ? 50.0 : 10.0;
    s.gain = 0.0;
    s.pan = 0.0;
    s.pitch = 0.0;
    s.fine = 0.0;
    s.drive = 0.0;
    s.punch = 0.0;
    s.tone = 0.0;
    s.width = 50.0;
    s.reverse = false;

    const double full = windowSamples / (rate > 0.0 ? rate : 44100.0) * 1000.0;
    const double slice = (sliceEnd - sliceStart) * full;
    const double base = slice < 10.0 ? full : slice;
    // Leaves room for release, decay (5) and attack (0.5): a 200 ms slice holds 184.5 ms for a
    // kick and 144.5 ms for a ride.
    s.hold = juce::jmax (5.0, base - (s.release + 5.0 + 0.5));
    return s;
}
} // namespace tamril::extractor
