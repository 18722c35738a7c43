#pragma once

// How the library tables order their rows by a column's text. Each function
// is a three-way comparison (negative: a before b ascending, 0: equal,
// positive: b before a), so a descending sort reverses the whole order,
// including where texts without a value go.

#include <juce_core/juce_core.h>

namespace tamril::library
{
// The leading integer of a running number ("12" -> 12; no digits -> 0).
int compareRowNumbers (const juce::String& a, const juce::String& b);

// Natural order ignoring case: runs of digits compare by value, so
// "track 2" comes before "Track 10".
int compareNaturalText (const juce::String& a, const juce::String& b);

// Tempo texts: when both hold a digit, their leading decimal values; a text
// with a digit comes before one without; two without are equal.
int compareBpmTexts (const juce::String& a, const juce::String& b);

// A duration text "m:ss" in seconds: the trimmed parts before and after the
// first ":" must be digits only (an empty part counts 0). -1 when the text
// is no such duration ("-:--", no colon, a letter).
juce::int64 durationSeconds (const juce::String& text);

// Durations by value; a valid one before an invalid one; two invalid equal.
int compareDurationTexts (const juce::String& a, const juce::String& b);
} // namespace tamril::library
