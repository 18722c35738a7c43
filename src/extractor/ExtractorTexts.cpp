/*
 * Turns plain values about hits and samples into what the extractor shows and plays: rows, labels,
 * readouts, usability flags and an audition slice. Each function works from its arguments and any
 * callbacks passed in, touches no component, and keeps no state but one constant label table. Bad
 * input gives a fallback such as 0, "NONE" or an empty buffer. Units differ between neighbours:
 * lengthReadout takes its bounds as percentages from 0 to 100, while inspectorSlice multiplies its
 * bounds by the sample count and so needs fractions from 0 to 1.
 */
#include "extractor/ExtractorTexts.h"

#include <cmath>

namespace tamril::extractor
{
const std::array<juce::String, 4>& versionLeafLabels()
{
    static const std::array<juce::String, 4> labels{"V1 - RAW", "V2 - Reconstruct A", "V3 - Reconstruct B",
                                                    "V4 - Reconstruct C"};
    return labels;
}

int versionOfLeaf (const juce::String& itemText)
{
    const auto t = itemText.toUpperCase();
    if (!t.startsWith ("V") || !t.contains ("-"))
        return 0;
    // Parsing stops at the first non-digit, so "1 - RAW" gives 1, and a word that merely starts
    // with V and holds a dash gives 0. The number is not limited to 1..4.
    return t.substring (1).getIntValue();
}

bool isRootName (const juce::String& itemText)
{
    return itemText == "My_Awesome_Beat" || itemText == "TAMRIL_Analysis" || itemText == "Vexlor_Analysis";
}

std::vector<BrowserRow> browserRows (const std::function<bool (const juce::String&)>& hasSample,
                                     const std::function<int (const juce::String&)>& versionCount,
                                     const std::function<bool (const juce::String&, int)>& versionAvailable)
{
    std::vector<BrowserRow> rows;
    for (const char* name : {"Kick", "Snare", "Hi-Hats", "Toms", "Open Hat", "Ride", "Clap", "Crash"})
    {
        if (hasSample && !hasSample (name))
            continue;
        // Without a count callback a row has all four versions; otherwise the count is held to
        // 0..4. A count of 0 still produces a row, with no slots.
        BrowserRow row{name, versionCount ? std::max (0, std::min (4, versionCount (name))) : 4, {}};
        // versionAvailable is asked with v from 0 to 3, and only when versionCount is given too.
        // Otherwise a count of 2 marks the first two slots.
        for (int v = 0; v < 4; ++v)
            row.slots[(size_t)v] = versionCount && versionAvailable ? row.versions > 0 && versionAvailable (name, v)
                                                                    : v < row.versions;
        rows.push_back (row);
    }
    return rows;
}

juce::String hitTimeText (double seconds)
{
    // Rounding to whole hundredths before splitting lets the carry reach the minutes: 59.996
    // becomes 6000 and reads "1:00.00", not "60.00s".
    const auto hundredths = (juce::int64)std::llround (std::max (0.0, seconds) * 100.0);
    const auto s = hundredths / 100;
    const auto c = (int)(hundredths % 100);
    if (s < 60)
        return juce::String (s) + "." + juce::String (c).paddedLeft ('0', 2) + "s";
    return juce::String (s / 60) + ":" + juce::String (s % 60).paddedLeft ('0', 2) + "." + juce::String (c).paddedLeft ('0', 2);
}

juce::String hitCounterText (int index, int count, double seconds)
{
    return "Sample " + juce::String (index + 1) + "/" + juce::String (count) + " (" + hitTimeText (seconds) + ")";
}

juce::String instrumentReadout (const juce::String& currentInstrument)
{
    if (currentInstrument.isEmpty())
        return "NONE";
    auto text = currentInstrument.upToFirstOccurrenceOf ("_", false, false).toUpperCase();
    if (text.length() > 16)
        text = text.substring (0, 14) + "..";
    return text;
}

juce::String lengthReadout (int numSamples, double rate, double startPct, double endPct)
{
    const double r = rate > 0.0 ? rate : 44100.0;
    // A non-empty sample counts as at least 1 ms long. 4410 samples at 44100 are 100 ms, so 0 to
    // 33.3 percent reads "33.3 ms", while 33.1 percent lies within 0.15 of a whole number and
    // reads "33 ms".
    const double ms = numSamples == 0 ? 0.0 : (endPct - startPct) / 100.0 * std::max (1.0, numSamples / r * 1000.0);
    const bool whole = std::abs (startPct) <= 0.01 && std::abs (endPct - 100.0) <= 0.01;
    if (whole || std::abs (ms - std::nearbyint (ms)) <= 0.15)
        return juce::String ((juce::int64)std::nearbyint (ms)) + " ms";
    return juce::String (ms, 1) + " ms";
}

std::vector<bool> envelopeValidity (const juce::Array<double>& hits, const juce::Array<double>* envelope,
                                    double songSeconds, float threshold)
{
    std::vector<bool> flags ((size_t)hits.size(), true);
    if (envelope == nullptr || envelope->isEmpty() || !(songSeconds > 0.0))
        return flags;
    // The floor avoids division by zero and keeps a nearly silent envelope from being scaled up to
    // full level.
    double m = 1.0e-4;
    for (auto v : *envelope)
        m = std::max (m, v);
    const int n = envelope->size();
    for (int i = 0; i < hits.size(); ++i)
    {
        // With 100 points over 10 seconds, a hit at 2.5 s reads point 25; one at 10 s would read
        // point 100 and is held to 99.
        const int index = juce::jlimit (0, n - 1, (int)(n * hits[i] / songSeconds));
        flags[(size_t)i] = threshold <= (float)((*envelope)[index] / m);
    }
    return flags;
}

juce::AudioBuffer<float> inspectorSlice (const juce::AudioBuffer<float>& window, double startPct, double endPct,
                                         double rate)
{
    const int n = window.getNumSamples();
    if (n == 0 || window.getNumChannels() == 0)
        return {};
    const int first = juce::jlimit (0, n - 1, (int)std::round (startPct * n));
    const int last = (int)std::round (n * endPct);
    const int end = last > first ? std::min (n, last) : first + 1;
    const int length = end - first;

    juce::AudioBuffer<float> slice (window.getNumChannels(), length);
    for (int ch = 0; ch < window.getNumChannels(); ++ch)
    {
        // A new buffer's contents are undefined, so silence has to be written as well.
        if (window.hasBeenCleared())
            slice.clear (ch, 0, length);
        else
            slice.copyFrom (ch, 0, window, ch, first, length);
    }

    const double r = rate > 0.0 ? rate : 44100.0;
    // A quarter and a third of the length cannot overlap. For 1000 samples at 44100 the fades take
    // 220 and 333 samples; the fade in starts at zero, the fade out ends at 1/333.
    const int fadeIn = std::min (std::max (16, (int)(0.005 * r)), length / 4);
    const int fadeOut = std::min (std::max (16, (int)(0.01 * r)), length / 3);
    for (int ch = 0; ch < slice.getNumChannels(); ++ch)
    {
        auto* x = slice.getWritePointer (ch);
        if (length >= 4)
            for (int j = 0; j < fadeIn; ++j)
                x[j] *= (float)j / (float)fadeIn;
        if (length >= 3)
            for (int j = 0; j < fadeOut; ++j)
                x[length - fadeOut + j] *= 1.0f - (float)j / (float)fadeOut;
    }
    return slice;
}
} // namespace tamril::extractor
