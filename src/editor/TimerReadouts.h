#pragma once

#include <juce_core/juce_core.h>

// The arithmetic of the editor timer's read-outs and animations, kept apart
// from the timer so that it can be checked on its own.
namespace tamril::editor
{
// The TIME read-out: minutes (at least two digits, never limited) and seconds
// with two decimals, "%02d:%05.2f". The time is rounded to hundredths before
// it is split, so 59.996 s reads "01:00.00" and never "00:60.00". Negative
// times read as 0.
juce::String formatTimeReadout (double seconds);

// The CPU read-out in percent: the processor's load rounded to the nearest
// integer (ties to even) and limited to 0..100, or 0 when the last audio
// block is unknown (0) or 0.5 s old or older.
int cpuReadoutPercent (float loadPercent, juce::int64 lastBlockTicks, juce::int64 nowTicks, juce::int64 ticksPerSecond);

// The analysis progress curve the display eases toward: from the reported
// progress (negative: none yet) and the seconds since the job started.
float analysisProgressCurve (float reportedProgress, float secondsSinceStart);
} // namespace tamril::editor
