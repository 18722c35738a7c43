/*
 * Draws one start card from back to front: halo, face and border, top highlight, texts, then the
 * sheen over all of it. The measures that differ between the two variants come from constantsFor,
 * and the state of the animation comes in through glow and pulse, so nothing is remembered between
 * calls. isIdle and paintedArea answer questions about what paint would draw. They repeat its
 * thresholds and use the same constants, so a change to the rings, the glow cut-off or the pulse
 * range in paint has to be carried over to them.
 */
#include "editor/StartCardPainter.h"

namespace StartCardPainter
{
namespace
{
// The numbers of one variant, in pixels, opacities and colours. Both sets below are filled by
// position, so a field that is added or moved here must be added or moved in both lists.
struct Constants
{
    int rings;
    float ringAlpha;  // times glow t^2
    float ringGrowth; // times (1 - t) on each side
    bool roundedRings;
    float ringThickness;
    juce::Colour faceIdle, faceHover, facePressed, borderIdle;
    // The opacity is multiplied by the glow, and the height is that of the strip along the top
    // edge.
    float highlightAlpha, highlightHeight;
    // How far outside the card the sheen's centre starts and ends, half the band's width, and the
    // thickness of the bright line in its middle.
    float sheenOverhang, sheenHalfWidth, sheenEdge;
};

const Constants& constantsFor (Variant v)
{
    // Both sets are built once, on the first call, and the returned reference stays valid from
    // then on.
    static const Constants card{6,
                                0.16f,
                                17.5f,
                                true,
                                1.8f,
                                juce::Colours::black.withAlpha ((juce::uint8)0x59),
                                juce::Colour (0xff071b22).withAlpha ((juce::uint8)0xcc),
                                juce::Colour (0xff030b10),
                                juce::Colours::white.withAlpha ((juce::uint8)0x14),
                                0.75f,
                                2.0f,
                                25.0f,
                                18.0f,
                                1.5f};
    static const Constants pill{5,
                                0.18f,
                                14.4f,
                                false,
                                1.5f,
                                juce::Colours::black.withAlpha ((juce::uint8)0x66),
                                juce::Colour (0xff1f2833),
                                juce::Colour (0xff050e14),
                                juce::Colours::white.withAlpha ((juce::uint8)0x0f),
                                0.7f,
                                1.5f,
                                18.0f,
                                14.0f,
                                1.2f};
    return v == Variant::card ? card : pill;
}

const juce::Colour accent (0xff66fcf1);

// The halo's colour: a deep blue mixed a third of the way toward the accent;
// only its red, green and blue count.
juce::Colour ringColour()
{
    static const auto c = juce::Colour::fromRGBA (0x00, 0x8e, 0xec, 0xd2).interpolatedWith (accent, 0.3f);
    return c;
}

juce::Rectangle<float> grown (juce::Rectangle<float> r, float by)
{
    // Grows by the amount on every side: 100 x 40 grown by 5 gives 110 x 50. A negative amount
    // shrinks, down to a size of zero.
    return {r.getX() - by, r.getY() - by, juce::jmax (0.0f, r.getWidth() + 2.0f * by), juce::jmax (0.0f, r.getHeight() + 2.0f * by)};
}
} // namespace

bool isIdle (bool pressed, float glow, float pulse)
{
    // A pulse of exactly 0 or 1 counts as a running sheen, so the caller needs a value outside
    // that range, such as -1, for none. With that, a glow of 0.004 is idle and one of 0.01 is not.
    return !pressed && glow <= 0.005f && !(pulse >= 0.0f && pulse <= 1.0f);
}

juce::Rectangle<int> paintedArea (juce::Rectangle<int> bounds, Variant variant)
{
    const auto& k = constantsFor (variant);
    // The outer ring's growth plus half its stroke, the pressed drop, and a
    // pixel of anti-aliasing.
    const int margin = (int)std::ceil (k.ringGrowth * (1.0f - 1.0f / (float)(k.rings + 1)) + k.ringThickness) + 2;
    // For the card the outer ring grows by 17.5 * 6/7 = 15; with the stroke that is 16.8, rounded
    // up to 17, plus 2 gives 19. The pill comes to 12 + 1.5, rounded up to 14, plus 2 gives 16.
    return bounds.expanded (margin);
}

void paint (juce::Graphics& g, juce::Rectangle<float> R, bool pressed, const juce::String& title, const juce::String& subtitle,
            float glow, float pulse, Variant variant)
{
    const auto& k = constantsFor (variant);
    // R itself moves, so everything drawn below, texts and sheen included, drops by the same
    // pixel.
    if (pressed)
        R = R.translated (0.0f, 1.0f);
    // A glow this faint is no glow: the idle colours hold exactly.
    if (glow <= 0.005f)
        glow = 0.0f;
    // Pressing turns off the halo and the highlight, but the glow still blends the colours of
    // face, border and texts.
    const bool lit = !pressed && glow > 0.0f;

    // Halo rings, innermost last.
    if (lit)
    {
        for (int i = 1; i <= k.rings; ++i)
        {
            // t rises from the outer ring to the inner one, so the rings get smaller and stronger.
            // At full glow the card's first ring grows by 15 with an opacity of about 0.003, and
            // its sixth by 2.5 with about 0.12.
            const float t = (float)i / (float)(k.rings + 1);
            g.setColour (ringColour().withAlpha (juce::jlimit (0.0f, 1.0f, k.ringAlpha * glow * t * t)));
            const auto ring = grown (R, k.ringGrowth * (1.0f - t));
            // The corner radius shrinks along with the ring, from 6.8 on the card's outermost to
            // 2.8 on its innermost.
            if (k.roundedRings)
                g.drawRoundedRectangle (ring, 2.0f + 5.6f * (1.0f - t), k.ringThickness);
            else
                g.drawRect (ring, k.ringThickness);
        }
    }

    // Face and border.
    g.setColour (k.faceIdle.interpolatedWith (pressed ? k.facePressed : k.faceHover, glow));
    // The face is blended by the glow toward the hovered or the pressed colour, so at glow 0 it
    // has the idle colour in either case.
    g.fillRect (R);
    g.setColour (k.borderIdle.interpolatedWith (juce::Colour (0xff3d6aff).interpolatedWith (accent, 0.5f), glow));
    g.drawRect (R, 1.0f);

    if (lit)
    {
        g.setColour (accent.withAlpha (juce::jlimit (0.0f, 1.0f, k.highlightAlpha * glow)));
        g.fillRect (R.withHeight (k.highlightHeight));
    }

    // Texts.
    if (variant == Variant::pill)
    {
        g.setColour (juce::Colours::grey.withAlpha ((juce::uint8)0xcc).interpolatedWith (accent, glow));
        g.setFont (juce::FontOptions (11.0f, juce::Font::bold));
        g.drawText ("BROWSE FILES", R, juce::Justification::centred, true);
    }
    else
    {
        g.setColour (juce::Colours::white.withAlpha ((juce::uint8)0xe6).interpolatedWith (accent, glow));
        // A title alone is centred on the whole card. With a subtitle the card is split by height:
        // on one 100 high the title takes 8 to 50, the rule sits at 48 and the subtitle takes 52
        // to 92.
        if (subtitle.isEmpty())
        {
            g.setFont (juce::FontOptions (13.0f, juce::Font::bold));
            g.drawText (title, R, juce::Justification::centred, false);
        }
        else
        {
            g.setFont (juce::FontOptions (11.5f, juce::Font::bold));
            g.drawText (title, juce::Rectangle<float> (R.getX(), R.getY() + 0.08f * R.getHeight(), R.getWidth(), juce::jmax (0.0f, 0.42f * R.getHeight())),
                        juce::Justification::centred, false);

            g.setColour (juce::Colours::white.withAlpha ((juce::uint8)0x0d).interpolatedWith (juce::Colour (0xff45a29e).withAlpha ((juce::uint8)0x66), glow));
            g.fillRect (juce::Rectangle<float> (R.getX() + 10.0f, R.getY() + 0.48f * R.getHeight(), R.getWidth() - 20.0f, 1.0f));

            g.setColour (juce::Colours::lightgrey.withAlpha ((juce::uint8)0xbf).interpolatedWith (juce::Colours::white.withAlpha ((juce::uint8)0xeb), glow));
            g.setFont (juce::FontOptions (10.5f));
            // The subtitle may wrap to three lines and be squeezed to 90 percent of its width
            // before it is cut.
            g.drawFittedText (subtitle,
                              juce::Rectangle<int> (juce::roundToInt (R.getX()), juce::roundToInt (R.getY() + 0.52f * R.getHeight()),
                                                    juce::roundToInt (R.getWidth()), juce::roundToInt (juce::jmax (0.0f, 0.40f * R.getHeight()))),
                              juce::Justification::centred, 3, 0.9f);
        }
    }

    // The sheen: a band leaning 20 degrees to the right, brightest half way.
    if (pulse >= 0.0f && pulse <= 1.0f)
    {
        // Restores the clip region at the end of the block, so the caller's later drawing is not
        // confined to the card.
        const juce::Graphics::ScopedSaveState saved (g);
        g.reduceClipRegion (juce::Rectangle<int> (juce::roundToInt (R.getX()), juce::roundToInt (R.getY()), juce::roundToInt (R.getWidth()),
                                                  juce::roundToInt (R.getHeight())));
        // Fades in and out with the crossing: 0 at the start, 1 half way, 0 at the end. The limit
        // catches the tiny negative sine that rounding can give at pulse 1, which is no valid
        // opacity.
        const float shine = juce::jlimit (0.0f, 1.0f, std::sin (juce::MathConstants<float>::pi * pulse));
        const float a = R.getX() - k.sheenOverhang, b = R.getRight() + k.sheenOverhang;
        // The centre travels from one overhang to the other: a card 200 wide at x = 0 runs from
        // -25 to 225 and stands at 100 half way.
        const float c = a + (b - a) * pulse;
        const float m = R.getY() + R.getHeight() / 2.0f;
        const float tanTwenty = 0.36397f;
        // The lean is measured from mid-height: on a card 40 high the top lies about 7.3 pixels
        // right of the centre and the bottom as far left.
        const float xt = c + (m - R.getY()) * tanTwenty, xb = c - (R.getBottom() - m) * tanTwenty;
        const float d = k.sheenHalfWidth;

        juce::Path band;
        band.startNewSubPath (xt - d, R.getY());
        band.lineTo (xt + d, R.getY());
        band.lineTo (xb + d, R.getBottom());
        band.lineTo (xb - d, R.getBottom());
        band.closeSubPath();

        juce::ColourGradient gradient (juce::Colours::transparentWhite, xt - d, m, juce::Colours::transparentWhite, xt + d, m, false);
        const auto blue = juce::Colour (0xff8ee8ff);
        // The stops mirror each other around the middle: transparent edges, blue flanks and a
        // white core, all scaled by the same fade.
        gradient.addColour (0.32, blue.withAlpha (0.35f * shine));
        gradient.addColour (0.5, juce::Colours::white.withAlpha (0.75f * shine));
        gradient.addColour (0.68, blue.withAlpha (0.35f * shine));
        g.setGradientFill (gradient);
        g.fillPath (band);

        g.setColour (juce::Colours::white.withAlpha (0.95f * shine));
        g.drawLine (xt, R.getY(), xb, R.getBottom(), k.sheenEdge);
    }
}
} // namespace StartCardPainter
