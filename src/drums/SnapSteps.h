#pragma once

// The snap choices of a lane's snap box and of the drum editor's, item ids 1
// to 12: the step each stands for in beats (a beat is a quarter note, a
// step a sixteenth note). Placing, drawing and exporting hits all read the
// step from here.

#include <array>
#include <cstddef>

namespace tamril::drums
{
// In item-id order; the texts are TrackLaneComponent::snapChoices.
constexpr std::array<double, 12> kSnapStepBeats{0.0, 1.0 / 24.0, 1.0 / 16.0, 1.0 / 12.0, 1.0 / 8.0, 0.25,
                                                1.0 / 6.0, 0.25, 1.0 / 3.0, 0.5, 1.0, 4.0};

constexpr int kSnapNoneId = 1;
constexpr int kSnapStepId = 6;        // "Step": every lane but the hi-hats
constexpr int kSnapQuarterStepId = 3; // "1/4 Step": the hi-hats lane

// The step of a snap id in beats; an id outside 1..12 counts as one step.
constexpr double snapStepBeats (int snapId) noexcept
{
    return snapId >= 1 && snapId <= (int)kSnapStepBeats.size() ? kSnapStepBeats[(std::size_t) (snapId - 1)] : 0.25;
}
} // namespace tamril::drums
