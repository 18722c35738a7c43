#pragma once

#include <juce_audio_basics/juce_audio_basics.h>

#include <array>
#include <functional>
#include <vector>

// What the sample extractor shows about the song's hits and samples, as
// plain values: the browser's rows and leaves, the hit counter, the three
// readouts, which hits are usable, and the slice of an inspected hit that is
// auditioned.
namespace tamril::extractor
{
// "V1 - RAW", "V2 - Reconstruct A", "V3 - Reconstruct B", "V4 - Reconstruct C".
const std::array<juce::String, 4>& versionLeafLabels();

// A version leaf's number (1 for "V1 - RAW"), or 0 when the text is no leaf.
int versionOfLeaf (const juce::String& itemText);

// Whether a row text is the song root's placeholder or default name.
bool isRootName (const juce::String& itemText);

// The instrument rows of the browser in their order, without the shaker:
// those with a sample, each with its number of version leaves.
// `slots` marks the versions that get a leaf: by `versionAvailable` when
// given, else the first `versions`.
struct BrowserRow
{
    juce::String instrument;
    int versions = 4;
    std::array<bool, 4> slots{true, true, true, true};
};
std::vector<BrowserRow> browserRows (const std::function<bool (const juce::String&)>& hasSample,
                                     const std::function<int (const juce::String&)>& versionCount,
                                     const std::function<bool (const juce::String&, int)>& versionAvailable = {});

// "7.05s" below a minute, "1:05.40" from one; to the nearest hundredth.
juce::String hitTimeText (double seconds);

// "Sample 3/42 (7.05s)" for index 2 of 42.
juce::String hitCounterText (int index, int count, double seconds);

// The instrument readout: the name up to its first "_" in capitals, "NONE"
// when empty, at most 16 characters (14 and "..").
juce::String instrumentReadout (const juce::String& currentInstrument);

// The LENGTH readout of the part between START and END of a sample of
// `numSamples` at `rate` (44100 when not positive): whole milliseconds for
// the whole sample or a near-whole value, else one decimal.
juce::String lengthReadout (int numSamples, double rate, double startPct, double endPct);

// Usable hits by the envelope alone: a hit is usable where the envelope, as
// a share of its largest value, reaches the threshold. Every hit is usable
// without an envelope or song length.
std::vector<bool> envelopeValidity (const juce::Array<double>& hits, const juce::Array<double>* envelope,
                                    double songSeconds, float threshold);

// The part of an inspected hit window between the two fractions, with a
// short fade in (5 ms, at least 16 samples, at most a quarter) and out
// (10 ms, at least 16, at most a third), so it starts and ends without a
// click. Always at least one sample of a non-empty window.
juce::AudioBuffer<float> inspectorSlice (const juce::AudioBuffer<float>& window, double startPct, double endPct,
                                         double rate);
} // namespace tamril::extractor
