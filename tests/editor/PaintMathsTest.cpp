#include "editor/PaintMaths.h"

#include <gtest/gtest.h>

using tamril::editor::stepDropAnimation;

// 60 frames a second away from the middle, 20 at frame 200, never more than
// 0.1 s of a gap, and the loop wraps without ever reaching 400.
TEST (PaintMaths, DropAnimationClock)
{
    struct Case
    {
        double position, lastTime, now;
        double expectedPosition;
        int expectedFrame;
    };
    const Case cases[] = {
        {17.5, 0.0, 50.0, 17.5, 17},         // no previous step: starts the clock only
        {0.0, 10.0, 10.0625, 3.75, 3},       // 60 fps
        {0.0, 10.0, 12.0, 6.0, 6},           // a 2 s gap counts as 0.1 s
        {40.0, 10.0, 10.5, 46.0, 46},        // half a second: still 6 frames
        {200.0, 10.0, 10.0625, 201.25, 201}, // the landing plays at 20 fps
        {399.5, 10.0, 10.1, 5.5, 5},         // wraps to the start
        {120.0, 10.0, 9.0, 120.0, 120},      // a clock that went back moves nothing
    };
    for (const auto& c : cases)
    {
        double position = c.position, last = c.lastTime;
        const int frame = stepDropAnimation (position, last, c.now);
        EXPECT_NEAR (position, c.expectedPosition, 1e-9) << c.position << " @ " << c.now;
        EXPECT_EQ (frame, c.expectedFrame) << c.position;
        EXPECT_EQ (last, c.now);
    }

    // Frame 300 is a quarter loop from the middle: the dip has ended there.
    double position = 300.0, last = 1.0;
    stepDropAnimation (position, last, 1.0625);
    EXPECT_NEAR (position, 303.75, 1e-9);
    // Half way into the dip the rate is 40 fps.
    position = 150.0;
    stepDropAnimation (position, last, 1.125);
    EXPECT_NEAR (position, 152.5, 1e-9);
}
