// Editing a lane with the mouse. The lane is 1160 x 200: a 160-pixel header,
// then 1000 pixels for the shown range 0..2 s at 120 BPM, so x = 160 + 500 t
// and a beat is 250 pixels. The note strip runs from y 150 to 192, the
// envelope band from 56 to 144.

#include "drums/TrackLaneComponent.h"
#include "support/MouseEvents.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

using namespace tamril::test;

namespace
{
constexpr float kStripY = 170.0f;

float xOf (double t)
{
    return (float)(160.0 + 500.0 * t);
}

struct Lane
{
    explicit Lane (const char* name, std::vector<DrumNote> notes = {})
        : lane (std::make_unique<TrackLaneComponent> (name))
    {
        lane->setBounds (0, 0, 1160, 200);
        lane->viewStartSeconds = 0.0;
        lane->viewEndSeconds = 2.0;
        lane->notes = std::move (notes);
        lane->onEditStarted = [this]
        { calls.push_back ("started"); };
        lane->onEditFinished = [this]
        { calls.push_back ("finished"); };
        lane->onThresholdChanged = [this] (float t)
        { calls.push_back ("threshold " + juce::String (t, 3)); };
        lane->onChanged = [this]
        { calls.push_back ("changed"); };
    }

    void down (float x, float y, juce::ModifierKeys mods = juce::ModifierKeys (juce::ModifierKeys::leftButtonModifier))
    {
        at = {x, y};
        lane->mouseDown (press (*lane, x, y, mods));
    }
    void drag (float x, float y) { lane->mouseDrag (dragTo (*lane, at, {x, y})); }
    void up (float x, float y) { lane->mouseUp (dragTo (*lane, at, {x, y})); }

    std::unique_ptr<TrackLaneComponent> lane;
    std::vector<juce::String> calls;
    juce::Point<float> at;
};
} // namespace

// A click picks the hit whose drawn block (plus four pixels each side) it
// falls in. The drawing and the editing share one mapping: before, editing
// placed x 8 pixels off near the lane's ends, so a click on a drawn hit
// there added a new hit instead.
TEST (TrackLaneMouse, AClickPicksTheHitDrawnUnderIt)
{
    struct Case
    {
        double hit;
        float dx; // from the drawn start of its block
        bool picks;
    };
    const Case cases[] = {
        {1.0, -3.0f, true},
        {1.0, -5.0f, false},
        {0.125, -3.0f, true},
        {1.875, 13.0f, true},
        {1.875, 15.0f, false},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (juce::String (c.hit) + " " + juce::String (c.dx));
        Lane l ("KICK", {{c.hit, 0, 0.0}});
        l.down (xOf (c.hit) + c.dx, kStripY);
        EXPECT_EQ (l.calls, (std::vector<juce::String>{"started"}));
        if (c.picks)
        {
            // A click turns the detected hit into a user hit at once.
            ASSERT_EQ (l.lane->notes.size(), 1u);
            EXPECT_EQ (l.lane->notes[0], (DrumNote{c.hit, 1, 0.25}));
            EXPECT_EQ (l.lane->dragNoteIndex, 0);
        }
        else
        {
            EXPECT_EQ (l.lane->notes.size(), 2u);
        }
    }

    // Outside the note strip, in the header or on a zero-length range a
    // press edits nothing.
    for (auto [x, y] : {std::pair{xOf (1.0), 100.0f}, std::pair{100.0f, kStripY}, std::pair{xOf (1.0), 195.0f}})
    {
        Lane l ("KICK", {{1.0, 0, 0.0}});
        l.down (x, y);
        EXPECT_TRUE (l.calls.empty());
        EXPECT_EQ (l.lane->notes, (std::vector<DrumNote>{{1.0, 0, 0.0}}));
    }
    Lane still ("KICK");
    still.lane->viewEndSeconds = 0.0;
    still.down (xOf (1.0), kStripY);
    EXPECT_TRUE (still.lane->notes.empty());
}

TEST (TrackLaneMouse, AClickOnAnEmptyPlaceAddsAUserHitOnTheGridLineBefore)
{
    // Hi-hats at 2, 2 1/8 and 2 1/4 beats form a phrase detected at 1/16:
    // a click inside it adds on 1/16 although the snap box says "Step".
    const std::vector<DrumNote> phrase{{1.0, 0, 0.0}, {1.0625, 0, 0.0}, {1.125, 0, 0.0}};
    struct Case
    {
        const char* lane;
        double clickBeat;
        double time, grid;
    };
    const Case cases[] = {
        {"HI-HATS", 2.07, 1.03125, 1.0 / 16}, // inside the phrase
        {"HI-HATS", 3.07, 1.5, 0.25},         // outside it
        {"KICK", 2.07, 1.0, 0.25},            // only the hi-hats follow their phrases
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (juce::String (c.lane) + " " + juce::String (c.clickBeat));
        Lane l (c.lane, phrase);
        l.lane->snapCombo.setSelectedId (6, juce::dontSendNotification);
        l.down (xOf (c.clickBeat / 2.0), kStripY);
        ASSERT_GE (l.lane->dragNoteIndex, 0);
        EXPECT_EQ (l.lane->notes[(size_t)l.lane->dragNoteIndex], (DrumNote{c.time, 1, c.grid}));
        EXPECT_TRUE (std::is_sorted (l.lane->notes.begin(), l.lane->notes.end(),
                                     [] (const DrumNote& a, const DrumNote& b)
                                     { return a.time < b.time; }));
    }

    // A grid line before 0 s puts the hit at 0 s.
    Lane early ("KICK");
    early.lane->gridMapper.offsetSec = 0.05;
    early.down (xOf (0.01), kStripY);
    EXPECT_EQ (early.lane->notes, (std::vector<DrumNote>{{0.0, 1, 0.25}}));
}

// A dropped hit whose shown time meets another shown hit: 20 ms apart both
// move to the 24th-beat grid and stay, 10 ms apart the dropped one goes.
TEST (TrackLaneMouse, ADroppedHitOnAnotherIsRefinedOrRemoved)
{
    struct Case
    {
        bool otherIsUser;
        double dropAt;
        std::vector<DrumNote> result;
    };
    const Case cases[] = {
        {false, 1.02, {{1.0, 0, 0.0}, {1.02, 1, 1.0 / 24}}},
        {true, 1.02, {{1.0, 1, 1.0 / 24}, {1.02, 1, 1.0 / 24}}},
        {false, 1.01, {{1.0, 0, 0.0}}},
        {false, 1.2, {{1.0, 0, 0.0}, {1.2, 1, 0.25}}},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (juce::String (c.dropAt) + (c.otherIsUser ? " user" : ""));
        Lane l ("KICK", {{1.0, (juce::uint8) (c.otherIsUser ? 1 : 0), c.otherIsUser ? 0.25 : 0.0}, {1.5, 0, 0.0}});
        const float grabbedAt = xOf (1.5) + 2.0f;
        l.down (grabbedAt, kStripY);
        ASSERT_EQ (l.lane->dragNoteIndex, 1);
        l.drag (grabbedAt + (float)((c.dropAt - 1.5) * 500.0), kStripY);
        EXPECT_EQ (l.calls, (std::vector<juce::String>{"started"})); // a drag step reports nothing
        l.up (grabbedAt + (float)((c.dropAt - 1.5) * 500.0), kStripY);

        ASSERT_EQ (l.lane->notes.size(), c.result.size());
        for (size_t i = 0; i < c.result.size(); ++i)
        {
            EXPECT_NEAR (l.lane->notes[i].time, c.result[i].time, 1e-6) << i;
            EXPECT_EQ (l.lane->notes[i].user, c.result[i].user) << i;
            EXPECT_DOUBLE_EQ (l.lane->notes[i].grid, c.result[i].grid) << i;
        }
        EXPECT_EQ (l.lane->dragNoteIndex, -1);
        // Before, the end of an edit told no one: the patterns and the
        // session never heard of it.
        EXPECT_EQ (l.calls, (std::vector<juce::String>{"started", "finished"}));
    }
}

// A hit dropped into a hi-hat roll meets the roll's hits where a detected hit
// is counted, at a quarter beat. Before, they were taken at the roll's own
// 1/16-beat step, so a hit dropped beside a roll hit was deleted.
TEST (TrackLaneMouse, AHitDroppedIntoAHiHatRollMeetsItsNeighboursAtAQuarterBeat)
{
    // Hi-hats at 2, 2 1/8 and 2 1/4 beats: a phrase detected at 1/16 beat,
    // met at 2, 2 1/4 and 2 1/4 beats by a dropped hit.
    const std::vector<DrumNote> roll{{1.0, 0, 0.0}, {1.0625, 0, 0.0}, {1.125, 0, 0.0}};
    struct Case
    {
        double dropAt;
        bool kept;
    };
    const Case cases[] = {
        {1.07, true},   // shown at 2 1/8 beats, where no hit is met
        {1.005, false}, // shown at 2 beats, 5 ms from the roll's first hit
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.dropAt);
        Lane l ("HI-HATS", roll);
        // A click between two roll hits adds a hit on the roll's 1/16 grid.
        const double clickAt = 1.1, added = 1.09375;
        l.down (xOf (clickAt), kStripY);
        ASSERT_EQ (l.lane->dragNoteIndex, 2);
        EXPECT_EQ (l.lane->notes[2], (DrumNote{added, 1, 1.0 / 16}));

        const float dropX = xOf (c.dropAt + (clickAt - added));
        l.drag (dropX, kStripY);
        l.up (dropX, kStripY);
        auto expected = roll;
        if (c.kept)
            expected.insert (expected.begin() + 2, DrumNote{c.dropAt, 1, 1.0 / 16});
        ASSERT_EQ (l.lane->notes.size(), expected.size());
        for (size_t i = 0; i < expected.size(); ++i)
        {
            EXPECT_NEAR (l.lane->notes[i].time, expected[i].time, 1e-9) << i;
            EXPECT_EQ (l.lane->notes[i].user, expected[i].user) << i;
            EXPECT_DOUBLE_EQ (l.lane->notes[i].grid, expected[i].grid) << i;
        }
    }
}

TEST (TrackLaneMouse, ADraggedHitSnapsOntoTheNearestOnsetPeak)
{
    juce::Array<double> envelope;
    envelope.insertMultiple (0, 0.0, 400);
    envelope.set (199, 0.5);
    envelope.set (200, 1.0);
    envelope.set (201, 0.5);
    const double peak = 200 * 512.0 / 96000.0;

    for (bool smart : {true, false})
    {
        Lane l ("SNARE", {{0.5, 1, 0.25}});
        l.lane->setOnsetEnvelope (envelope);
        l.lane->snapEnabled = smart;
        const float grabbedAt = xOf (0.5) + 2.0f;
        l.down (grabbedAt, kStripY);
        l.drag (grabbedAt + (float)((1.08 - 0.5) * 500.0), kStripY);
        EXPECT_NEAR (l.lane->notes[0].time, smart ? peak : 1.08, 1e-4) << smart;

        // Far from any peak the hit stays where it is dragged.
        l.drag (grabbedAt + (float)((1.5 - 0.5) * 500.0), kStripY);
        EXPECT_NEAR (l.lane->notes[0].time, 1.5, 1e-4) << smart;
    }
}

// The threshold line follows the pointer as the exact inverse of where it is
// drawn. Before, the first drag step jumped by about 0.076, 1.0 could not be
// reached and a lane too short for the line divided by zero.
TEST (TrackLaneMouse, TheThresholdLineFollowsThePointer)
{
    Lane l ("RIDE");
    const float lineY = 144.0f - 83.0f * 0.05f;

    l.lane->mouseMove (mouseEvent (*l.lane, {500.0f, lineY + 5.0f}));
    EXPECT_EQ (l.lane->getMouseCursor(), juce::MouseCursor (juce::MouseCursor::UpDownResizeCursor));
    l.lane->mouseMove (mouseEvent (*l.lane, {500.0f, lineY + 7.0f}));
    EXPECT_EQ (l.lane->getMouseCursor(), juce::MouseCursor (juce::MouseCursor::NormalCursor));

    l.down (500.0f, lineY + 1.0f);
    EXPECT_TRUE (l.lane->draggingThreshold);
    EXPECT_TRUE (l.calls.empty());

    const std::pair<float, float> steps[] = {
        {lineY + 1.0f, 0.05f}, {144.0f - 83.0f * 0.5f + 1.0f, 0.5f}, {-40.0f, 1.0f}, {300.0f, 0.0f}};
    std::vector<juce::String> expected;
    for (auto [y, threshold] : steps)
    {
        l.drag (500.0f, y);
        EXPECT_NEAR (l.lane->threshold, threshold, 1e-5) << y;
        expected.push_back ("threshold " + juce::String (threshold, 3));
        expected.push_back ("changed");
    }
    l.up (500.0f, 300.0f);
    EXPECT_FALSE (l.lane->draggingThreshold);
    EXPECT_EQ (l.calls, expected); // the release adds nothing

    // A lane too short to hold the line has none to grab.
    Lane flat ("RIDE");
    flat.lane->setSize (1160, 20);
    flat.down (500.0f, 5.0f);
    flat.drag (500.0f, 0.0f);
    EXPECT_FALSE (flat.lane->draggingThreshold);
    EXPECT_FLOAT_EQ (flat.lane->threshold, 0.05f);
    EXPECT_TRUE (flat.calls.empty());
}

TEST (TrackLaneMouse, RightClickDeletesAndEndsTheEdit)
{
    Lane l ("CLAP", {{0.5, 0, 0.0}, {1.0, 1, 0.0}});
    const auto right = juce::ModifierKeys (juce::ModifierKeys::rightButtonModifier);
    l.down (xOf (1.0) + 2.0f, kStripY, right);
    EXPECT_EQ (l.lane->notes, (std::vector<DrumNote>{{0.5, 0, 0.0}}));
    EXPECT_EQ (l.calls, (std::vector<juce::String>{"started", "finished"}));
    EXPECT_EQ (l.lane->dragNoteIndex, -1);

    // On an empty place it does nothing at all.
    l.calls.clear();
    l.down (xOf (1.5), kStripY, right);
    EXPECT_EQ (l.lane->notes.size(), 1u);
    EXPECT_TRUE (l.calls.empty());
}

// An undo or a restore can replace the hits while a hit is dragged.
TEST (TrackLaneMouse, ADragSurvivesItsHitsBeingReplaced)
{
    for (auto replacement : {std::vector<DrumNote>{}, std::vector<DrumNote>{{0.25, 0, 0.0}}})
    {
        Lane l ("KICK", {{0.5, 0, 0.0}, {1.0, 0, 0.0}});
        l.down (xOf (1.0) + 2.0f, kStripY);
        ASSERT_EQ (l.lane->dragNoteIndex, 1);
        l.lane->notes = replacement;
        l.drag (xOf (1.5), kStripY);
        l.up (xOf (1.5), kStripY);
        EXPECT_EQ (l.lane->notes, replacement);
        EXPECT_EQ (l.lane->dragNoteIndex, -1);
    }
}

TEST (TrackLaneMouse, TheWheelOverTheRangeZoomsAndTheShakerTakesNothingElse)
{
    for (const char* name : {"TOMS", "SHAKER"})
    {
        Lane l (name, {{1.0, 0, 0.0}});
        std::vector<double> wheels;
        l.lane->onMouseWheel = [&] (double t, float, float dy)
        {
            wheels.push_back (t);
            EXPECT_FLOAT_EQ (dy, 0.5f);
        };
        l.lane->mouseWheelMove (mouseEvent (*l.lane, {100.0f, 60.0f}), wheel (0.0f, 0.5f)); // over the header
        l.lane->mouseWheelMove (mouseEvent (*l.lane, {xOf (1.5), 60.0f}), wheel (0.0f, 0.5f));
        ASSERT_EQ (wheels.size(), 1u) << name;
        EXPECT_NEAR (wheels[0], 1.5, 1e-9);

        l.down (xOf (1.0) + 2.0f, kStripY);
        l.up (xOf (1.0) + 2.0f, kStripY);
        const bool shaker = juce::String (name) == "SHAKER";
        EXPECT_EQ (l.lane->notes[0].user, shaker ? 0 : 1) << name;
    }
}
