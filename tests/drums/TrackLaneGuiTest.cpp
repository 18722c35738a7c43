// What a lane draws: its hits, gates and threshold line, and the nine lanes
// of the drum editor.

#include "drums/DrumEditorComponent.h"
#include "drums/DrumInstruments.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace tamril::drums;

namespace
{
constexpr double kFrame = 512.0 / 96000.0;

// Onset pulses that decay over about 50 ms, one per hit, with its height.
juce::Array<double> pulses (double seconds, std::initializer_list<std::pair<double, double>> hits)
{
    juce::Array<double> env;
    env.insertMultiple (0, 0.0, (int)(seconds / kFrame));
    for (auto [t, height] : hits)
        for (int k = 0; k < 30; ++k)
        {
            const int i = (int)std::lround (t / kFrame) + k;
            if (i < env.size())
                env.set (i, std::max (env[i], height * std::exp (-k / 6.0)));
        }
    return env;
}

::testing::AssertionResult near (juce::Colour actual, juce::Colour expected, int tolerance = 12)
{
    const int d = std::max ({std::abs (actual.getRed() - expected.getRed()), std::abs (actual.getGreen() - expected.getGreen()),
                             std::abs (actual.getBlue() - expected.getBlue())});
    if (d <= tolerance)
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << actual.toDisplayString (true) << " is not " << expected.toDisplayString (true);
}

bool isDark (juce::Colour c)
{
    return c.getRed() < 60 && c.getGreen() < 60 && c.getBlue() < 70;
}
} // namespace

// A 1160 x 200 lane over 0..2 s: x = 160 + 500 t; the envelope band ends at
// y 144, the note strip runs from 150 to 192.
TEST (TrackLaneGui, ALaneDrawsItsHitsGatesAndThreshold)
{
    TrackLaneComponent lane ("KICK");
    lane.setSize (1160, 200);
    lane.viewStartSeconds = 0.0;
    lane.viewEndSeconds = 2.0;
    lane.threshold = 0.2f;
    lane.setOnsetEnvelope (pulses (3.0, {{0.25, 1.0}, {0.5, 0.9}, {0.75, 0.8}, {1.0, 0.03}}));
    lane.setPeaks ({0.25, 0.5, 0.75, 1.0});
    lane.notes.push_back ({1.375, 1, 0.25});

    const auto image = lane.createComponentSnapshot (lane.getLocalBounds(), true, 1.0f);
    auto xOf = [] (double t)
    { return (int)(160 + 500 * t); };
    const juce::Colour kick (0xffe91e63), lime (0xff32cd32);

    // Blocks: the detected hit in the lane colour, the user hit lime; the
    // hit below the threshold has none.
    EXPECT_TRUE (near (image.getPixelAt (xOf (0.5) + 4, 171), kick));
    EXPECT_TRUE (near (image.getPixelAt (xOf (1.375) + 4, 171), lime));
    EXPECT_TRUE (isDark (image.getPixelAt (xOf (1.0) + 4, 171)));

    // The threshold line at 144 - 83 x 0.2, green, where nothing else is.
    const auto line = image.getPixelAt (xOf (1.7), 127);
    EXPECT_GT (line.getGreen(), 150);
    EXPECT_LT (line.getRed(), 60);
    EXPECT_TRUE (isDark (image.getPixelAt (xOf (1.7), 120)));

    // The gate bar at the bottom of the envelope band: open just after a
    // loud hit, shut where the envelope is flat.
    const auto gate = image.getPixelAt (xOf (0.5) + 8, 142);
    EXPECT_GT (gate.getRed(), 150);
    EXPECT_LT (gate.getGreen(), 90);
    EXPECT_TRUE (isDark (image.getPixelAt (xOf (1.8), 142)));

    // The lane colour stripe down the header.
    EXPECT_TRUE (near (image.getPixelAt (2, 100), kick, 2));

    EXPECT_TRUE (tamril::test::saveScreenshot (lane, "drum_lane_hits_gates_threshold").existsAsFile());
}

TEST (TrackLaneGui, TheDrumEditorShowsNineLanesInRowOrder)
{
    DrumEditorComponent editor;
    juce::Array<double> beats;
    for (int i = 0; i <= 16; ++i)
        beats.add (0.5 * i);
    editor.setGridInfo (120.0, 8.0, 0.0, &beats);
    editor.rangeCombo.setSelectedId (1, juce::sendNotificationSync); // one bar: 0..2 s
    // A step apart from lane to lane, so that no hit is another's bleed.
    auto firstHit = [] (InstrumentLane l)
    { return 0.5 + 0.125 * indexOf (l); };
    for (auto l : allOf<InstrumentLane>)
    {
        auto* lane = editor.lanes[indexOf (l)];
        lane->setOnsetEnvelope (pulses (8.5, {{firstHit (l), 1.0}, {firstHit (l) + 0.8, 0.7}}));
        lane->setPeaks ({firstHit (l), firstHit (l) + 0.8});
    }
    editor.setSize (1400, 78 + 9 * 208);

    const auto image = editor.createComponentSnapshot (editor.getLocalBounds(), true, 1.0f);
    // The editor's own background shows in the gap above the lanes; the bar
    // ruler and the overview draw over theirs.
    EXPECT_EQ (image.getPixelAt (700, 74), juce::Colour (0xff0b0c10));
    EXPECT_EQ (image.getPixelAt (700, 2), juce::Colour (0xff0b0c10));
    auto differsFromBackground = [&] (juce::Rectangle<int> area)
    {
        for (int y = area.getY(); y < area.getBottom(); ++y)
            for (int x = area.getX(); x < area.getRight(); x += 3)
                if (image.getPixelAt (x, y) != juce::Colour (0xff0b0c10))
                    return true;
        return false;
    };
    EXPECT_TRUE (differsFromBackground (editor.timelineRuler.getBounds()));
    EXPECT_TRUE (differsFromBackground (editor.overviewBar.getBounds()));
    int previousTop = -1;
    for (auto row : allOf<SequencerRow>)
    {
        const auto l = rowToLane[row];
        auto* lane = editor.lanes[indexOf (l)];
        const auto area = editor.getLocalArea (lane, lane->getLocalBounds());
        SCOPED_TRACE (kLaneNames[l]);
        EXPECT_GT (area.getY(), previousTop);
        previousTop = area.getY();
        EXPECT_EQ (area.getHeight(), 200);

        // Each lane's colour stripe, top to bottom in sequencer row order.
        const auto colour = juce::Colour::fromString (juce::String ("ff") + juce::String (kLaneColours[l]).substring (1));
        EXPECT_TRUE (near (image.getPixelAt (area.getX() + 2, area.getY() + 100), colour, 2));

        // The first hit's block in the note strip; the shaker shows none.
        const int blockX = area.getX() + 160 + (int)((lane->getWidth() - 160) * firstHit (l) / 2.0) + 5;
        const auto block = image.getPixelAt (blockX, area.getY() + 171);
        EXPECT_EQ ((bool)near (block, colour), l != laneShaker) << block.toDisplayString (true);
    }

    EXPECT_TRUE (tamril::test::saveScreenshot (editor, "drum_editor_nine_lanes").existsAsFile());
}

// The lane name's drag label is outlined in its highlight colour: the lane's
// own, or #FF66FCF1 on a label left as built. Before, it was always white.
TEST (TrackLaneGui, TheNameLabelIsOutlinedInItsHighlightColour)
{
    TrackLaneComponent kick ("KICK");
    kick.setSize (1160, 200);
    DragTargetLabel plain;
    plain.setSize (95, 28);

    const std::pair<DragTargetLabel*, juce::Colour> cases[] = {{&kick.dragLabel, juce::Colour (0xffe91e63)},
                                                               {&plain, juce::Colour (0xff66fcf1)}};
    for (const auto& [label, colour] : cases)
    {
        SCOPED_TRACE (colour.toDisplayString (true));
        EXPECT_EQ (label->highlightColour, colour);
        const auto shot = tamril::test::snapshot (*label);
        const int y = label->getHeight() / 2;
        // The 1-px outline at x 1 over the frame, at the idle alpha 0x1A.
        const auto frame = shot.getPixelAt (3, y);
        EXPECT_TRUE (near (shot.getPixelAt (1, y), frame.overlaidWith (colour.withAlpha ((juce::uint8)0x1A)), 3));
    }
}
