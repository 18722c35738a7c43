#include "editor/TimelineLabels.h"

#include <gtest/gtest.h>

namespace
{
using Kind = TimeLabel::Kind;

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

// Before, the first decimal was truncated: 0.75 s read "0.7" and 0.25 s "0.2".
TEST (TimelineLabels, OneSecondSpanRoundsToTenths)
{
    const auto labels = timeLabelsFor (0.0, 1.0);
    EXPECT_EQ (labels[0].text, "0.0s");
    EXPECT_EQ (labels[1].text, "1.0s");
    const std::vector<std::pair<double, juce::String>> expected{{0.25, "0.3"}, {0.5, "0.5"}, {0.75, "0.8"}};
    EXPECT_EQ (inner (labels), expected);

    // A range not starting on a step: labels at the step's multiples.
    const auto shifted = inner (timeLabelsFor (12.3, 13.3));
    ASSERT_EQ (shifted.size(), 3u);
    EXPECT_DOUBLE_EQ (shifted[0].first, 12.5);
    EXPECT_EQ (shifted[0].second, "12.5");
    EXPECT_EQ (shifted[2].second, "13.0");
}

// Before, truncation showed 4.8 s as "4.7s" (4.8 - 4 is 0.7999...) and
// 59.96 s as "59.9s"; the rounded value now carries into seconds and minutes.
TEST (TimelineLabels, TextsRoundAndCarry)
{
    struct Case
    {
        double t;
        Kind kind;
        double step;
        const char* text;
    };
    const Case cases[] = {
        {65.37, Kind::start, 5.0, "1:05.4"},
        {65.37, Kind::end, 0.25, "1:05.4"},
        {65.37, Kind::inner, 0.25, "1:05"},
        {65.0, Kind::inner, 5.0, "1:05"},
        {4.8, Kind::start, 1.0, "4.8s"},
        {2.3, Kind::end, 1.0, "2.3s"},
        {59.96, Kind::end, 1.0, "1:00.0"},
        {59.96, Kind::inner, 0.05, "1:00"},
        {59.94, Kind::inner, 0.05, "59.9"},
        {12.0, Kind::inner, 2.0, "12s"},
        {12.5, Kind::inner, 0.5, "12.5"},
        {0.35, Kind::inner, 0.05, "0.4"},
        {3599.96, Kind::start, 600.0, "60:00.0"},
        {0.0, Kind::start, 1.0, "0.0s"},
        {-0.02, Kind::start, 1.0, "0.0s"},
    };
    for (auto c : cases)
        EXPECT_EQ (timeLabelText (c.t, c.kind, c.step), c.text) << c.t;
}

TEST (TimelineLabels, NoLabelsWithoutASpan)
{
    EXPECT_TRUE (timeLabelsFor (5.0, 5.0).empty());
    EXPECT_TRUE (timeLabelsFor (5.0, 4.0).empty());
}
