#pragma once

// The time resolution of drum patterns: a pattern's hits are ticks from the
// start of its first bar, 960 to a beat. The step grid and the sequencer count
// sixteenth notes, four steps to a beat, so a step is 240 ticks. Patterns,
// the step grid, the session document and the MIDI exports all count in these
// units; nothing else may spell them out.

namespace tamril::drums
{
constexpr int kTicksPerBeat = 960;
constexpr int kStepsPerBeat = 4;
constexpr int kTicksPerStep = kTicksPerBeat / kStepsPerBeat;
// The longest pattern: two bars of four beats.
constexpr int kMaxPatternSteps = 32;
constexpr int kMaxPatternTicks = kMaxPatternSteps * kTicksPerStep;
} // namespace tamril::drums
