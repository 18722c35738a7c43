#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

// The eleven colours of a shimmer button.
struct ShimmerButtonPalette
{
    juce::Colour face, faceHover, facePressed, border, borderHover, topHighlight, text, textHover, shimmerTint, glow,
        glowHot;

    // The green call-to-action palette.
    static ShimmerButtonPalette vividGreen();
};

// A call-to-action button: a tinted face that blends between its resting and
// hovered look, a slanted band of light sweeping across it each time the
// pointer enters, and a soft outer glow that its parent paints around it
// (drawShimmerOuterGlow).
class ShimmerTintButton : public juce::TextButton, private juce::Timer
{
public:
    ShimmerTintButton (const juce::String& name, const ShimmerButtonPalette& palette, float fontHeight);
    ~ShimmerTintButton() override;

    void mouseEnter (const juce::MouseEvent&) override;
    void mouseExit (const juce::MouseEvent&) override;
    void mouseDown (const juce::MouseEvent&) override;
    void mouseUp (const juce::MouseEvent&) override;
    void paintButton (juce::Graphics&, bool highlighted, bool down) override;

    // One animation step at `nowSeconds` (the timer's tick): moves the hover
    // blend towards `pointerOver` (full fade in 0.18 s, out 0.22 s), advances
    // a running sweep (0.5 s), repaints, and stops the timer once nothing
    // moves. Steps are clamped to 1..50 ms, so a stalled message thread does
    // not make the animation jump.
    void advanceAnimation (double nowSeconds, bool pointerOver);
    bool isAnimating() const { return isTimerRunning(); }

    ShimmerButtonPalette palette;
    float fontHeight;
    float hoverAmount = 0.0f;   // 0..1, the animated hover blend
    float shimmerPhase = -1.0f; // 0..1 while the light band sweeps; -1 none
    bool hovered = false;
    double lastTickSeconds = 0.0; // 0 = no previous tick

private:
    void timerCallback() override;
    void repaintWithParent();

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ShimmerTintButton)
};

// Paints the button's outer glow in its parent's coordinates; the parent
// calls it from its own painting.
void drawShimmerOuterGlow (juce::Graphics&, const ShimmerTintButton&);
