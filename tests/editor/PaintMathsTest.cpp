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

using namespace tamril::editor;

// Drifted stars wrap around the edges and never leave [0, W) x [0, H), also
// where float rounding would land a wrapped value exactly on the edge.
TEST (PaintMaths, StarsStayInsideTheArea)
{
    struct Case
    {
        float x, y, speed, dirX, dirY, clock;
        float expectedX, expectedY;
    };
    const Case cases[] = {
        {0.5f, 0.5f, 1.0f, 1.0f, 0.0f, 0.0f, 500.0f, 325.0f},   // no drift yet
        {0.5f, 0.5f, 0.5f, 1.0f, 0.0f, 10.0f, 600.0f, 325.0f},  // 20 units across per clock unit
        {0.5f, 0.5f, 0.5f, 0.0f, 1.0f, 10.0f, 500.0f, 380.0f},  // 11 down
        {0.01f, 0.5f, 1.0f, -1.0f, 0.0f, 1.0f, 990.0f, 325.0f}, // off the left edge: back at the right
        {0.5f, 0.01f, 1.0f, 0.0f, -1.0f, 1.0f, 500.0f, 645.5f}, // off the top: back at the bottom
        {0.0f, 0.0f, 1.0f, -1.0f, -1.0f, 50.0f, 0.0f, 100.0f},  // whole turns land back on the edge
    };
    for (const auto& c : cases)
    {
        const auto p = starPosition (c.x, c.y, c.speed, c.dirX, c.dirY, 1000.0f, 650.0f, c.clock);
        EXPECT_NEAR (p.x, c.expectedX, 1e-3f) << c.x << " " << c.clock;
        EXPECT_NEAR (p.y, c.expectedY, 1e-3f) << c.y << " " << c.clock;
    }

    // A tiny negative remainder would round up to the width itself.
    const auto edge = starPosition (0.0f, 0.0f, 1.0f, -1.0e-9f, 0.0f, 1000.0f, 650.0f, 1.0f);
    EXPECT_LT (edge.x, 1000.0f);

    juce::Random random (42);
    for (int i = 0; i < 5000; ++i)
    {
        const float angle = juce::MathConstants<float>::twoPi * random.nextFloat();
        const float w = 1.0f + 2500.0f * random.nextFloat(), h = 1.0f + 1500.0f * random.nextFloat();
        const auto p = starPosition (random.nextFloat(), random.nextFloat(), 0.15f + 0.6f * random.nextFloat(), std::cos (angle),
                                     std::sin (angle), w, h, 1000.0f * random.nextFloat());
        ASSERT_TRUE (p.x >= 0.0f && p.x < w && p.y >= 0.0f && p.y < h) << p.x << ", " << p.y << " in " << w << " x " << h;
    }
    // An area of no size gives the origin, not a division by zero.
    const auto none = starPosition (0.3f, 0.3f, 1.0f, 1.0f, 1.0f, 0.0f, 0.0f, 5.0f);
    EXPECT_EQ (none.x, 0.0f);
    EXPECT_EQ (none.y, 0.0f);
}

TEST (PaintMaths, AnalysisProgressTexts)
{
    struct Case
    {
        float reported, shown;
        const char* status;
        const char* percent;
    };
    const Case cases[] = {
        {0.0f, 0.0f, "Preparing audio...", "0%"},
        {0.2f, 0.179f, "Preparing audio...", "18%"},
        {0.2f, 0.18f, "Separating audio...", "18%"},
        {0.3f, 0.3f, "Separating audio...", "30%"},
        {0.6f, 0.5f, "Analyzing drum patterns...", "50%"},
        {0.9f, 0.8f, "Generating MIDI...", "80%"},
        {1.0f, 0.98f, "Done!", "98%"},
        {1.0f, 1.4f, "Done!", "100%"}, // shown beyond 1 reads as 1
        {0.5f, -0.2f, "Preparing audio...", "0%"},
        {-1.0f, 0.6f, "Connection error. Retrying...", "ERR"},
    };
    for (const auto& c : cases)
    {
        EXPECT_EQ (analysisStatusLine (c.reported, c.shown), c.status) << c.reported << " " << c.shown;
        EXPECT_EQ (analysisPercentText (c.reported, c.shown), c.percent) << c.reported << " " << c.shown;
    }
}

TEST (PaintMaths, AnalysisCardTitleFallbacks)
{
    struct Case
    {
        const char* title;
        const char* path;
        const char* song;
        const char* expected;
    };
    const Case cases[] = {
        {"My Song", "/m/a1b2c3_Other.wav", "x_y", "My Song"},                // the tag wins, untouched
        {"Tag_With__SPACE__Gap", "", "", "Tag_With Gap"},                    // ... but its blanks come back
        {"", "/music/a1b2c3_Night__SPACE__Drive.flac", "", "Night Drive"},   // job prefix and blank
        {"", "/music/x_Groove.mp3", "", "Groove"},                           // a 1-character prefix
        {"", "/music/abcdefghijkl_Groove.mp3", "", "Groove"},                // 12 characters
        {"", "/music/abcdefghijklm_Groove.mp3", "", "abcdefghijklm_Groove"}, // 13: kept whole
        {"", "/music/_Groove.mp3", "", "_Groove"},                           // "_" at index 0: kept
        {"", "/music/plain.name.wav", "", "plain.name"},
        {"", "", "0123456789ab_Song__SPACE__Name", "Song Name"}, // the job's song name last
        {"", "", "", ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ (analysisCardTitle (c.title, c.path, c.song), c.expected) << c.path << c.song;
}

// A sparkle meter is painted again only when the change would show.
TEST (PaintMaths, SparkleMeterChangesThatShow)
{
    struct Case
    {
        float shownPhase, shownLevel, phase, level, fastestSpeed;
        bool changed;
    };
    const Case cases[] = {
        {1.0f, 0.0f, 1.0f, 0.0f, 0.6f, false},    // nothing moved
        {1.0f, 0.0f, 1.0225f, 0.0f, 0.6f, false}, // three idle ticks: 0.27 px
        {1.0f, 0.0f, 1.045f, 0.0f, 0.6f, true},   // six: 0.54 px
        {1.0f, 0.0f, 1.1f, 0.0f, 0.2f, false},    // a slow field: 0.4 px
        {1.0f, 0.0f, 1.3f, 0.0f, 0.1f, true},     // and after longer: 0.6 px
        {1.0f, 0.0f, 1.02f, 0.0f, 1.0f, false},   // 0.4 px at full speed
        {1.0f, 0.30f, 1.0f, 0.305f, 0.6f, false}, // a level step below what shows
        {1.0f, 0.30f, 1.0f, 0.32f, 0.6f, true},
        {1.0f, 0.095f, 1.0f, 0.101f, 0.6f, true}, // the halos come on
        {1.0f, 0.0f, 1.0f, 0.004f, 0.6f, true},   // the first sound
        {1.0f, 0.004f, 1.0f, 0.0f, 0.6f, true},   // and the silence after it
    };
    for (const auto& c : cases)
        EXPECT_EQ (sparkleMeterChanged (c.shownPhase, c.shownLevel, c.phase, c.level, c.fastestSpeed), c.changed)
            << c.phase << " " << c.level << " " << c.fastestSpeed;
}
