/*
 * Checks how a visible time range becomes ruler labels. The span picks a step, the step's
 * multiples inside the range become inner labels, and the two edges get start and end labels,
 * which come first in the list. The text of each label depends on its time, its kind and, for
 * inner labels, the step.
 */
#include "editor/TimelineLabels.h"

#include <gtest/gtest.h>

namespace
{
using Kind = TimeLabel::Kind;

// Leaves out the two edge labels and keeps the order of the rest, so a test can compare times and
// texts in one go.
std::vector<std::pair<double, juce::String>> inner (const std::vector<TimeLabel>& labels)
{
    std::vector<std::pair<double, juce::String>> out;
    for (const auto& l : labels)
        if (l.kind == Kind::inner)
            out.push_back ({l.time, l.text});
    return out;
}
} // namespace

TEST (TimelineLabels, StepIsTheFirstAtLeastASeventhOfTheSpan)
{
    // A span of 0.35 divided by 7 is just 0.05, while 0.36 gives 0.0514 and moves up to 0.1.
    // Beyond 600 the expected steps are 600 doubled: 4201 needs 600.14 and gets 1200.
    const std::pair<double, double> cases[] = {
        {0.2, 0.05},
        {0.35, 0.05},
        {0.36, 0.1},
        {1.0, 0.25},
        {7.0, 1.0},
        {20.0, 5.0},
        {100.0, 15.0},
        {600.0, 120.0},
        {4200.0, 600.0},
        {4201.0, 1200.0},
        {30000.0, 4800.0},
    };
    for (auto [span, step] : cases)
        EXPECT_DOUBLE_EQ (timeLabelStep (span), step) << span;
}

TEST (TimelineLabels, TwentySecondsStepByFive)
{
    const auto labels = timeLabelsFor (0.0, 20.0);
    ASSERT_GE (labels.size(), 2u);
    EXPECT_EQ (labels[0].kind, Kind::start);
    EXPECT_EQ (labels[0].text, "0.0s");
    EXPECT_EQ (labels[1].kind, Kind::end);
    EXPECT_EQ (labels[1].text, "20.0s");
    // 0 and 20 lie less than 0.4 steps from an edge.
    const std::vector<std::pair<double, juce::String>> expected{{5.0, "5s"}, {10.0, "10s"}, {15.0, "15s"}};
    EXPECT_EQ (inner (labels), expected);
}

TEST (TimelineLabels, OneSecondSpanTruncatesToTenths)
{
    const auto labels = timeLabelsFor (0.0, 1.0);
    EXPECT_EQ (labels[0].text, "0.0s");
    EXPECT_EQ (labels[1].text, "1.0s");
    const std::vector<std::pair<double, juce::String>> expected{{0.25, "0.2"}, {0.5, "0.5"}, {0.75, "0.7"}};
    EXPECT_EQ (inner (labels), expected);

    // A range not starting on a step: labels at the step's multiples.
    const auto shifted = inner (timeLabelsFor (12.3, 13.3));
    // The step is 0.25, so 12.5, 12.75 and 13.0 remain; 13.25 lies 0.05 from the end, less than
    // 0.4 steps (0.1).
    ASSERT_EQ (shifted.size(), 3u);
    EXPECT_DOUBLE_EQ (shifted[0].first, 12.5);
    EXPECT_EQ (shifted[0].second, "12.5");
    EXPECT_EQ (shifted[2].second, "13.0");

    // Multiples of 0.05 s that land a hair off their value keep their tenth
    // (86 x 0.05 is 4.3 and must not read "4.2").
    const auto fine = inner (timeLabelsFor (4.2, 4.55));
    // Times are compared exactly, so they are written as step times index; a literal such as 4.3
    // might differ in the last bit.
    const std::vector<std::pair<double, juce::String>> fineExpected{{0.05 * 85, "4.2"}, {0.05 * 86, "4.3"}, {0.05 * 87, "4.3"}, {0.05 * 88, "4.4"}, {0.05 * 89, "4.4"}, {0.05 * 90, "4.5"}};
    EXPECT_EQ (fine, fineExpected);
}

// Truncation within a millionth of a second: a time held as 4.7999... still
// reads "4.8s" (plain truncation gave "4.7s"), while 59.96 s stays "59.9s".
TEST (TimelineLabels, TextsTruncateWithinAMillionth)
{
    struct Case
    {
        double t;
        Kind kind;
        double step;
        const char* text;
    };
    // Inner labels show tenths only for steps below 1 s and times below a minute. The millionth is
    // applied before the split into minutes, so 60 - 1e-9 reads "1:00". Negative times truncate
    // towards zero, and -0.02 loses its sign.
    const Case cases[] = {
        {65.37, Kind::start, 5.0, "1:05.3"},
        {65.37, Kind::end, 0.25, "1:05.3"},
        {65.37, Kind::inner, 0.25, "1:05"},
        {65.0, Kind::inner, 5.0, "1:05"},
        {4.8, Kind::start, 1.0, "4.8s"},
        {4.0 + 0.8, Kind::start, 1.0, "4.8s"},
        {0.1 * 8, Kind::inner, 0.1, "0.8"},
        {0.8 - 1e-9, Kind::inner, 0.1, "0.8"},
        {0.8 - 1e-4, Kind::inner, 0.1, "0.7"},
        {12.1, Kind::end, 1.0, "12.1s"},
        {12.96, Kind::start, 1.0, "12.9s"},
        {2.3, Kind::end, 1.0, "2.3s"},
        {59.96, Kind::end, 1.0, "59.9s"},
        {59.96, Kind::inner, 0.05, "59.9"},
        {59.96, Kind::inner, 1.0, "59s"},
        {60.0 - 1e-9, Kind::inner, 5.0, "1:00"},
        {12.0, Kind::inner, 2.0, "12s"},
        {12.5, Kind::inner, 0.5, "12.5"},
        {0.35, Kind::inner, 0.05, "0.3"},
        {3599.96, Kind::start, 600.0, "59:59.9"},
        {0.0, Kind::start, 1.0, "0.0s"},
        {-0.02, Kind::start, 1.0, "0.0s"},
        {-1.25, Kind::start, 1.0, "-1.2s"},
    };
    for (auto c : cases)
        EXPECT_EQ (timeLabelText (c.t, c.kind, c.step), c.text) << c.t;
}

TEST (TimelineLabels, NoLabelsWithoutASpan)
{
    // Empty and reversed ranges give no edge labels either, so check for an empty list before
    // reading the first two entries.
    EXPECT_TRUE (timeLabelsFor (5.0, 5.0).empty());
    EXPECT_TRUE (timeLabelsFor (5.0, 4.0).empty());
}
