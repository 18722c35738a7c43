/*
 * Runs a hover fade and a one-shot light sweep from a single timer. Mouse enter and exit start the
 * timer, each tick moves hoverAmount and shimmerPhase in advanceAnimation, and painting only reads
 * those two values. The glow lies outside the button's own bounds, so the parent has to paint it
 * and must be repainted along with the button.
 */
#include "lookandfeel/ShimmerTintButton.h"

#include <cmath>

namespace
{
juce::uint8 alphaByte (float fraction)
{
    // Rounds and clamps, so 0.75 gives 191 and anything above 1 gives 255 instead of wrapping
    // round in the byte.
    return (juce::uint8)juce::jlimit (0, 255, juce::roundToInt (fraction * 255.0f));
}

juce::Colour withAlphaFraction (juce::Colour c, float fraction)
{
    return c.withAlpha (alphaByte (fraction));
}

double nowSeconds()
{
    return juce::Time::getMillisecondCounterHiRes() / 1000.0;
}
} // namespace

ShimmerButtonPalette ShimmerButtonPalette::vividGreen()
{
    // The values are matched to the palette's fields by position, so reordering the fields would
    // silently swap colours.
    return {juce::Colour (0xff0a2b16), juce::Colour (0xff134d28),
            juce::Colour (0xff05180c), juce::Colour (0xff18c952).withAlpha ((juce::uint8)0x8c),
            juce::Colour (0xff39ff7a), juce::Colour (0xff5bff91),
            juce::Colour (0xff9cffbe), juce::Colour (0xffe8fff0),
            juce::Colour (0xff66ff99), juce::Colour (0xff12d958),
            juce::Colour (0xff5bff91)};
}

ShimmerTintButton::ShimmerTintButton (const juce::String& name, const ShimmerButtonPalette& p, float height)
    : juce::TextButton (name), palette (p), fontHeight (height)
{
}

ShimmerTintButton::~ShimmerTintButton()
{
    stopTimer();
}

void ShimmerTintButton::repaintWithParent()
{
    repaint();
    if (auto* parent = getParentComponent())
        parent->repaint();
}

void ShimmerTintButton::mouseEnter (const juce::MouseEvent& e)
{
    juce::TextButton::mouseEnter (e);
    // The sweep restarts only on a real entry; a second enter without an exit between leaves a
    // running sweep alone.
    if (!hovered)
        shimmerPhase = 0.0f;
    hovered = true;
    // Zero makes the next tick assume 16 ms instead of measuring the idle time since the last
    // animation.
    lastTickSeconds = 0.0;
    startTimer (16);
}

void ShimmerTintButton::mouseExit (const juce::MouseEvent& e)
{
    juce::TextButton::mouseExit (e);
    hovered = false;
    lastTickSeconds = 0.0;
    // The timer has usually stopped by now, with the button fully hovered, and must run again for
    // the fade-out.
    startTimer (16);
}

void ShimmerTintButton::mouseDown (const juce::MouseEvent& e)
{
    juce::TextButton::mouseDown (e);
    // The glow vanishes while the button is held down, and only the parent can erase it.
    if (auto* parent = getParentComponent())
        parent->repaint();
}

void ShimmerTintButton::mouseUp (const juce::MouseEvent& e)
{
    juce::TextButton::mouseUp (e);
    if (auto* parent = getParentComponent())
        parent->repaint();
}

void ShimmerTintButton::timerCallback()
{
    advanceAnimation (nowSeconds(), isMouseOver (false));
}

void ShimmerTintButton::advanceAnimation (double now, bool over)
{
    const double dt = lastTickSeconds > 0.0 ? now - lastTickSeconds : 0.016;
    lastTickSeconds = now;

    const float target = over ? 1.0f : 0.0f;
    const float dtc = juce::jlimit (0.001f, 0.05f, (float)dt);
    // A 16 ms tick moves the fade in by about 0.089, so it completes in 12 ticks. The jmin and
    // jmax below stop it from overshooting the target.
    const float step = dtc / (over ? 0.18f : 0.22f);
    if (hoverAmount < target)
        hoverAmount = juce::jmin (target, hoverAmount + step);
    else
        hoverAmount = juce::jmax (target, hoverAmount - step);

    if (shimmerPhase >= 0.0f)
    {
        // Two units a second: a 16 ms tick adds 0.032, and the sweep ends on the 32nd tick, when
        // the phase passes 1 and drops to -1.
        shimmerPhase += 2.0f * dtc;
        if (shimmerPhase > 1.0f)
            shimmerPhase = -1.0f;
    }

    repaintWithParent();

    // Both animations must be finished. If the pointer leaves early, the band still completes its
    // sweep while the hover look fades.
    if (std::abs (hoverAmount - target) < 0.001f && shimmerPhase < 0.0f)
    {
        hoverAmount = target;
        stopTimer();
    }
}

void ShimmerTintButton::paintButton (juce::Graphics& g, bool, bool down)
{
    const float w = (float)getWidth(), h = (float)getHeight();
    const float dy = down ? 1.0f : 0.0f;
    const juce::Rectangle<float> face (0.0f, dy, w, h);
    auto lerp = [this] (juce::Colour a, juce::Colour b)
    { return a.interpolatedWith (b, hoverAmount); };

    g.setColour (lerp (palette.face, down ? palette.facePressed : palette.faceHover));
    g.fillRect (face);
    g.setColour (lerp (palette.border, palette.borderHover));
    g.drawRect (face, 1.0f);

    if (hoverAmount > 0.005f)
    {
        g.setColour (withAlphaFraction (palette.topHighlight, 0.75f * hoverAmount));
        g.fillRect (juce::Rectangle<float> (0.0f, dy, w, 1.5f));
    }

    g.setColour (lerp (palette.text, palette.textHover));
    g.setFont (juce::FontOptions (fontHeight, juce::Font::bold));
    g.drawText (getButtonText().toUpperCase(), face, juce::Justification::centred, false);

    if (shimmerPhase >= 0.0f && shimmerPhase <= 1.0f)
    {
        const float p = shimmerPhase;
        juce::Graphics::ScopedSaveState state (g);
        // The band starts and ends beyond the face's sides, so it is clipped to the face; the
        // saved state restores the clip afterwards.
        g.reduceClipRegion (face.getSmallestIntegerContainer());

        // Brightness follows half a sine wave: nothing at either end of the sweep, full at its
        // middle.
        const float k = juce::jlimit (0.0f, 1.0f, std::sin (juce::MathConstants<float>::pi * p));
        // For a 100 px wide button the centre travels from x = -18 to 118.
        const float cx = -18.0f + (w + 36.0f) * p;
        // Half the band's slant: at height 40 this is about 7.3, so the top edge sits some 14.6 px
        // to the right of the bottom edge.
        const float s = (h / 2.0f) * 0.36397f;
        const float topX = cx + s, bottomX = cx - s;

        juce::Path band;
        band.startNewSubPath (topX - 14.0f, dy);
        band.lineTo (topX + 14.0f, dy);
        band.lineTo (bottomX + 14.0f, dy + h);
        band.lineTo (bottomX - 14.0f, dy + h);
        band.closeSubPath();

        juce::ColourGradient gradient (juce::Colours::transparentWhite, topX - 14.0f, dy + h / 2.0f,
                                       juce::Colours::transparentWhite, topX + 14.0f, dy + h / 2.0f, false);
        gradient.addColour (0.32, withAlphaFraction (palette.shimmerTint, 0.38f * k));
        gradient.addColour (0.5, withAlphaFraction (juce::Colours::white, 0.75f * k));
        gradient.addColour (0.68, withAlphaFraction (palette.shimmerTint, 0.38f * k));
        g.setGradientFill (gradient);
        g.fillPath (band);

        g.setColour (withAlphaFraction (juce::Colours::white, 0.95f * k));
        g.drawLine (topX, dy, bottomX, dy + h, 1.2f);
    }
}

void drawShimmerOuterGlow (juce::Graphics& g, const ShimmerTintButton& button)
{
    if (button.getState() == juce::Button::buttonDown || button.hoverAmount <= 0.005f)
        return;

    const auto colour = button.palette.glow.interpolatedWith (button.palette.glowHot, 0.3f);
    // These bounds are already in the parent's coordinates, which is why the graphics context must
    // be the parent's.
    const auto bounds = button.getBounds().toFloat();
    for (int i = 1; i <= 5; ++i)
    {
        // Rings run from the outside in: the first is 12 px out at 0.5% opacity, the fifth 2.4 px
        // out at 12.5%, both scaled by hoverAmount.
        const float t = (float)i / 6.0f;
        const float expansion = 14.4f * (1.0f - t);
        g.setColour (withAlphaFraction (colour, button.hoverAmount * 0.18f * t * t));
        g.drawRect (bounds.expanded (expansion), 1.5f);
    }
}
