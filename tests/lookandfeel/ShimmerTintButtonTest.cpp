#include "lookandfeel/ShimmerTintButton.h"
#include "support/MouseEvents.h"

#include <gtest/gtest.h>

using namespace tamril::test;

namespace
{
struct ShimmerRig
{
    ShimmerRig()
    {
        parent.setSize (200, 100);
        parent.addAndMakeVisible (button);
        button.setBounds (40, 30, 120, 32);
    }

    void enter() { button.mouseEnter (mouseEvent (button, {5.0f, 5.0f})); }
    void exit() { button.mouseExit (mouseEvent (button, {-5.0f, -5.0f})); }

    // Timer ticks `step` seconds apart while the pointer is over or not; the
    // first tick after an enter or exit counts 16 ms whatever the clock says.
    void ticks (int count, double step, bool over)
    {
        for (int i = 0; i < count; ++i)
        {
            now += step;
            button.advanceAnimation (now, over);
        }
    }

    juce::Component parent;
    ShimmerTintButton button{"Update", ShimmerButtonPalette::vividGreen(), 9.5f};
    double now = 1000.0;
};

TEST (ShimmerTintButton, HoverFadesInOverPoint18SecondsAndOutOverPoint22)
{
    ShimmerRig rig;
    rig.enter();
    EXPECT_TRUE (rig.button.hovered);
    EXPECT_FLOAT_EQ (rig.button.shimmerPhase, 0.0f);
    EXPECT_TRUE (rig.button.isAnimating());

    rig.ticks (1, 5.0, true); // first tick: 16 ms, however long ago the last was
    EXPECT_NEAR (rig.button.hoverAmount, 0.016f / 0.18f, 1e-5);
    rig.ticks (7, 0.02, true); // 0.156 s in all
    EXPECT_NEAR (rig.button.hoverAmount, 0.156f / 0.18f, 1e-4);
    rig.ticks (2, 0.02, true); // 0.196 s: full
    EXPECT_FLOAT_EQ (rig.button.hoverAmount, 1.0f);

    rig.ticks (20, 0.02, true); // let the 0.5 s sweep finish
    EXPECT_LT (rig.button.shimmerPhase, 0.0f);
    EXPECT_FALSE (rig.button.isAnimating());

    rig.exit();
    EXPECT_TRUE (rig.button.isAnimating());
    rig.ticks (1, 0.016, false);
    rig.ticks (9, 0.02, false); // 0.196 s out of 0.22
    EXPECT_NEAR (rig.button.hoverAmount, 1.0f - 0.196f / 0.22f, 1e-4);
    EXPECT_TRUE (rig.button.isAnimating());
    rig.ticks (2, 0.02, false);
    EXPECT_FLOAT_EQ (rig.button.hoverAmount, 0.0f);
    EXPECT_FALSE (rig.button.isAnimating());
    EXPECT_LT (rig.button.shimmerPhase, 0.0f); // leaving starts no sweep
}

TEST (ShimmerTintButton, ASweepStartedOnEntryRunsToItsEndAfterAQuickExit)
{
    ShimmerRig rig;
    rig.enter();
    rig.ticks (3, 0.02, true);
    rig.exit();
    rig.ticks (1, 0.016, false);
    rig.ticks (11, 0.02, false); // 0.29 s since entering: faded out, still sweeping
    EXPECT_FLOAT_EQ (rig.button.hoverAmount, 0.0f);
    EXPECT_GT (rig.button.shimmerPhase, 0.0f);
    EXPECT_TRUE (rig.button.isAnimating());
    rig.ticks (12, 0.02, false); // past 0.5 s
    EXPECT_LT (rig.button.shimmerPhase, 0.0f);
    EXPECT_FALSE (rig.button.isAnimating());
}

TEST (ShimmerTintButton, ReenteringWhileHoveredKeepsTheRunningSweepAndLongGapsAreClamped)
{
    ShimmerRig rig;
    rig.enter();
    rig.ticks (5, 0.02, true);
    const auto phase = rig.button.shimmerPhase;
    rig.enter(); // still marked hovered: no new sweep
    EXPECT_FLOAT_EQ (rig.button.shimmerPhase, phase);

    // A stalled message thread: a 2-second gap advances at most 50 ms.
    rig.ticks (1, 0.016, true);
    const auto before = rig.button.shimmerPhase;
    rig.ticks (1, 2.0, true);
    EXPECT_NEAR (rig.button.shimmerPhase - before, 2.0f * 0.05f, 1e-5);
}

TEST (ShimmerTintButton, TheParentsGlowVanishesWhileHeldAndTheFaceDropsAPixel)
{
    ShimmerRig rig;
    rig.enter();
    rig.ticks (20, 0.02, true);
    rig.ticks (20, 0.02, true);
    ASSERT_FLOAT_EQ (rig.button.hoverAmount, 1.0f);

    auto glow = [&]
    {
        juce::Image image (juce::Image::ARGB, 200, 100, true);
        juce::Graphics g (image);
        drawShimmerOuterGlow (g, rig.button);
        return image;
    };
    // The innermost ring lies 2.4 px outside the button's left edge.
    EXPECT_GT (glow().getPixelAt (38, 46).getAlpha(), 0);

    rig.button.setState (juce::Button::buttonDown);
    EXPECT_EQ (glow().getPixelAt (38, 46).getAlpha(), 0);

    // The face drops 1 px: the top row shows through while pressed.
    juce::Image face (juce::Image::ARGB, 120, 32, true);
    {
        juce::Graphics g (face);
        rig.button.paintButton (g, true, true);
    }
    EXPECT_EQ (face.getPixelAt (5, 0).getAlpha(), 0);
    EXPECT_EQ (face.getPixelAt (5, 20), rig.button.palette.facePressed); // fully hovered: the pressed face
}
} // namespace
