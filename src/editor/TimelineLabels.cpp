#include "editor/TimelineLabels.h"

#include <cmath>

namespace
{
// Labels truncate (12.96 s reads "12.9s"), but times built as multiples of a
// step land a hair either side of the value they stand for (0.8 may be held
// as 0.7999...); a millionth of a second keeps such a time on its own tenth.
constexpr double kTruncateTolerance = 1.0e-6;

juce::String twoDigits (long long v)
{
    return juce::String (v).paddedLeft ('0', 2);
}

// "m:ss" or "m:ss.d" from a non-negative count of tenths.
juce::String minutesText (long long tenths, bool withTenth)
{
    const auto secs = tenths / 10;
    auto text = juce::String (secs / 60) + ":" + twoDigits (secs % 60);
    if (withTenth)
        text << "." << juce::String (tenths % 10);
    return text;
}
} // namespace

double timeLabelStep (double span)
{
    static constexpr double kSteps[] = {0.05, 0.1, 0.25, 0.5, 1, 2, 5, 10, 15, 30, 60, 120, 300, 600};
    const double wanted = span / 7.0;
    for (auto s : kSteps)
        if (s >= wanted)
            return s;
    return 600.0 * std::ceil (wanted / 600.0);
}

juce::String timeLabelText (double seconds, TimeLabel::Kind kind, double step)
{
    const juce::String sign = seconds < 0.0 ? "-" : "";
    const double t = std::abs (seconds);

    // Whole tenths, truncated; the whole seconds follow from them.
    const auto tenths = (long long)std::floor ((t + kTruncateTolerance) * 10.0);
    const auto secs = tenths / 10;
    juce::String text;

    if (kind != TimeLabel::Kind::inner)
    {
        if (secs < 60)
            text << juce::String (secs) << "." << juce::String (tenths % 10) << "s";
        else
            text = minutesText (tenths, true);
    }
    else if (secs >= 60)
        text = minutesText (tenths, false);
    else if (step < 1.0)
        text << juce::String (secs) << "." << juce::String (tenths % 10);
    else
        text << juce::String (secs) << "s";

    // A time that truncates to zero carries no sign.
    return text.containsAnyOf ("123456789") ? sign + text : text;
}

std::vector<TimeLabel> timeLabelsFor (double visibleStart, double visibleEnd)
{
    std::vector<TimeLabel> labels;
    const double span = visibleEnd - visibleStart;
    if (!(span > 0.0))
        return labels;

    const double step = timeLabelStep (span);
    labels.push_back ({visibleStart, TimeLabel::Kind::start, timeLabelText (visibleStart, TimeLabel::Kind::start, step)});
    labels.push_back ({visibleEnd, TimeLabel::Kind::end, timeLabelText (visibleEnd, TimeLabel::Kind::end, step)});

    // Each time is its own multiple of the step, so no rounding error builds
    // up; the step is at least a seventh of the span, so a handful at most.
    const double first = std::ceil (visibleStart / step);
    for (int i = 0; i < 16; ++i)
    {
        const double t = step * (first + i);
        if (t > visibleEnd)
            break;
        if (t - visibleStart < 0.4 * step || visibleEnd - t < 0.4 * step)
            continue;
        labels.push_back ({t, TimeLabel::Kind::inner, timeLabelText (t, TimeLabel::Kind::inner, step)});
    }
    return labels;
}
