#pragma once

#include <juce_core/juce_core.h>

#include <vector>

// The time labels above the main window's timelines: where they go and what
// they read. Plain arithmetic, so the painters and the tests share it.
struct TimeLabel
{
    enum class Kind
    {
        start, // at the visible start, left-justified, with tenths and "s"
        end,   // at the visible end, right-justified, with tenths and "s"
        inner  // at multiples of the step, centred
    };

    double time = 0.0; // seconds
    Kind kind = Kind::inner;
    juce::String text;
};

// The label step for a visible span: the first of 0.05, 0.1, 0.25, 0.5, 1, 2,
// 5, 10, 15, 30, 60, 120, 300 and 600 s that is at least span / 7; beyond
// that, the next whole multiple of 600 s, so a view keeps about seven labels.
double timeLabelStep (double span);

// A label's text. Seconds and tenths are truncated, not rounded (12.96 s
// reads "12.9s", 0.25 s "0.2"), within a millionth of a second so that a time
// held as 0.7999... still reads "0.8".
//   start and end: "5.3s" below a minute, else "1:05.3"
//   inner:         "12.5" below a minute with a step under 1 s, "12s" below a
//                  minute otherwise, else "1:05"
juce::String timeLabelText (double seconds, TimeLabel::Kind kind, double step);

// The labels of a visible range: the start label, the end label, then the
// inner labels at step x ceil (visibleStart / step), ... up to visibleEnd,
// leaving out those closer than 0.4 steps to either edge. Empty when the span
// is not positive.
std::vector<TimeLabel> timeLabelsFor (double visibleStart, double visibleEnd);
