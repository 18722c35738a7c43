/*
 * Lays out and draws the analysis card, and holds the pulsing loader as a free function. Both the
 * painting and the three public area functions derive their positions from cardBounds, so an
 * offset changed in a drawing routine must still fit the matching area. paint compares a BodyKey
 * with the one stored for the cached image, calls paintBody only on a mismatch, copies the image
 * to the screen and then lets paintLive draw the moving parts on top. Because the image and its
 * key are member state, painting is not const and the two must change together.
 */
#include "editor/AnalysisProgressPainter.h"
#include "editor/PaintMaths.h"
#include "lookandfeel/FontSubstitution.h"

namespace
{
const juce::Colour lightBlue (0xff00c6ff), deepBlue (0xff0072ff);
constexpr float cardHeight = 148.0f, corner = 18.0f;

// The family is looked up once, on the first call, and reused by later calls; only height and
// weight vary.
juce::Font arial (float height, bool bold)
{
    static const auto family = FontSubstitution::familyFor ("Arial");
    return juce::Font (juce::FontOptions (family, height, bold ? juce::Font::bold : juce::Font::plain));
}

juce::Rectangle<int> truncated (float x, float y, float w, float h)
{
    return {(int)x, (int)y, (int)w, (int)h};
}

// A rounded rectangle that tolerates a negative size (a card narrower than
// nothing): it draws nothing.
void fillRounded (juce::Graphics& g, juce::Rectangle<float> r, float radius)
{
    if (r.getWidth() > 0.0f && r.getHeight() > 0.0f)
        g.fillRoundedRectangle (r, radius);
}
} // namespace

//==============================================================================
bool AnalysisProgressPainter::BodyKey::operator== (const BodyKey& o) const
{
    // Artwork is compared by the address of its pixels, not by content, so pixels altered in place
    // still match until reset() drops the image.
    return card == o.card && scaleKey == o.scaleKey && title == o.title && artist == o.artist && mode == o.mode && artworkPixels == o.artworkPixels;
}

// Centres the card across the content area and between the strip above (or the header row, if the
// strip has no bottom edge) and the library panel (or the editor's bottom). A content area at x 0,
// 800 wide, gives a width of 392 and x = 400 - 196 = 204; top 100 and bottom 700 give y = 400 - 74
// = 326, 74 being half the card height. Below 428 the width follows the area less 36.
juce::Rectangle<float> AnalysisProgressPainter::cardBounds (const View& v)
{
    const int top = v.controlsStripArea.getBottom() > 0 ? v.controlsStripArea.getBottom() : v.headerRowArea.getBottom();
    const int bottom = !v.libraryPanelArea.isEmpty() ? v.libraryPanelArea.getY() : v.editorHeight;
    const auto& A = v.contentArea;
    const float cw = (float)juce::jmin (A.getWidth() - 36, 392);
    const float x = (float)(A.getX() + A.getWidth() / 2) - cw / 2.0f;
    const float y = (float)(top + bottom) / 2.0f - 74.0f;
    return {x, y, cw, cardHeight};
}

juce::Rectangle<int> AnalysisProgressPainter::levelIndicatorArea (const View& v)
{
    const auto c = cardBounds (v);
    // Covers the bars at full height: they start 46 pixels from the right edge and rise from y +
    // 53 to y + 30.5 at most.
    return juce::Rectangle<float> (c.getRight() - 47.0f, c.getY() + 29.0f, 31.0f, 26.0f).getSmallestIntegerContainer();
}

juce::Rectangle<int> AnalysisProgressPainter::progressLineArea (const View& v)
{
    const auto c = cardBounds (v);
    return juce::Rectangle<float> (c.getX() + 12.0f, c.getY() + 75.0f, juce::jmax (0.0f, c.getWidth() - 24.0f), 32.0f)
        .getSmallestIntegerContainer();
}

juce::Rectangle<int> AnalysisProgressPainter::loaderArea (const View& v)
{
    const auto c = cardBounds (v);
    // The outer dots lie 46 pixels from the centre and a ripple reaches under 14 more, so 63 to
    // each side and 16 up and down contain it.
    return juce::Rectangle<float> (c.getCentreX() - 63.0f, c.getY() + 126.0f - 16.0f, 126.0f, 32.0f).getSmallestIntegerContainer();
}

//==============================================================================
void AnalysisProgressPainter::paint (juce::Graphics& g, const View& v)
{
    const auto card = cardBounds (v);
    if (g.clipRegionIntersects (card.expanded (2.0f, 4.0f).getSmallestIntegerContainer()))
    {
        // The body, from its image: the shadow reaches 2 pixels below.
        const float scale = juce::jmax (1.0f, g.getInternalContext().getPhysicalPixelScaleFactor());
        // The scale is keyed in hundredths, so 1.5 becomes 150 and tinier differences do not
        // rebuild the body.
        BodyKey key{card, juce::roundToInt (100.0f * scale), v.title, v.artist, v.mode, v.artwork.isValid() ? v.artwork.getPixelData().get() : nullptr};
        // The image starts 2 pixels up and left of the card's whole-pixel corner. The extra 6 and
        // 8 pixels of size cover that margin, the fractions cut off here, and the shadow and
        // border on the far sides.
        const auto origin = card.getTopLeft().toInt() - juce::Point<int> (2, 2);
        const auto size = juce::Point<int> (juce::jmax (1, (int)card.getWidth() + 6), (int)cardHeight + 8);
        if (!body.isValid() || !(key == bodyKey))
        {
            // At least one pixel each way keeps the image valid even when the card's width is
            // negative.
            body = juce::Image (juce::Image::ARGB, juce::jmax (1, juce::roundToInt ((float)size.x * scale)),
                                juce::jmax (1, juce::roundToInt ((float)size.y * scale)), true);
            juce::Graphics bg (body);
            // Shift first, in logical units, then scale to physical pixels; paintBody can then use
            // the same coordinates as the window. The draw below applies the inverse.
            bg.addTransform (juce::AffineTransform::translation ((float)-origin.x, (float)-origin.y).scaled (scale));
            paintBody (bg, v, card);
            bodyKey = key;
            ++bodyBuilds;
        }
        g.setOpacity (1.0f);
        g.drawImageTransformed (body, juce::AffineTransform::scale (1.0f / scale).translated ((float)origin.x, (float)origin.y));
    }
    paintLive (g, v, card);
}

void AnalysisProgressPainter::paintBody (juce::Graphics& g, const View& v, juce::Rectangle<float> card)
{
    const float x = card.getX(), y = card.getY(), cw = card.getWidth();
    if (!(cw > 0.0f))
        return; // a card narrower than nothing shows nothing

    g.setColour (juce::Colours::black.withAlpha ((juce::uint8)0x33));
    fillRounded (g, card.translated (0.0f, 2.0f), corner);
    g.setColour (juce::Colours::white.withAlpha ((juce::uint8)0x05));
    fillRounded (g, card, corner);
    g.setGradientFill (juce::ColourGradient (juce::Colours::white.withAlpha ((juce::uint8)0x0a), x, y, juce::Colours::transparentWhite, x,
                                             y + 51.8f, false));
    fillRounded (g, card, corner);
    const float cx = x + cw / 2.0f, cy = y + 74.0f;
    // Darkens outwards from the card's centre. For a 392 wide card the radius is 0.55 * 392 =
    // 215.6, so the left and right edges, 196 away, get most of the tint.
    g.setGradientFill (juce::ColourGradient (juce::Colours::transparentBlack, cx, cy, juce::Colour (0xff080a0e).withAlpha ((juce::uint8)0x1f),
                                             cx, cy - 0.55f * juce::jmax (cardHeight, cw), true));
    fillRounded (g, card, corner);
    g.setGradientFill (juce::ColourGradient (juce::Colours::white.withAlpha ((juce::uint8)0x19), x, y,
                                             juce::Colours::white.withAlpha ((juce::uint8)0x08), x + cw, y + cardHeight, false));
    g.drawRoundedRectangle (card, corner, 0.9f);

    // Artwork, or the placeholder with five bars.
    const float ax = x + 14.0f, ay = y + 13.0f;
    const juce::Rectangle<float> box (ax, ay, 58.0f, 58.0f);
    if (v.artwork.isValid())
    {
        const juce::Graphics::ScopedSaveState saved (g);
        juce::Path outline;
        outline.addRoundedRectangle (box, 8.0f);
        g.reduceClipRegion (outline);
        const float w = (float)v.artwork.getWidth(), h = (float)v.artwork.getHeight();
        // The larger ratio fills the box and the clip cuts the excess: 200 x 100 artwork scales by
        // 0.58 to 116 x 58 and is shifted left by 29 to stay centred.
        const float s = juce::jmax (58.0f / w, 58.0f / h);
        g.setOpacity (1.0f);
        g.drawImageTransformed (v.artwork, juce::AffineTransform::scale (s).translated (ax + (58.0f - w * s) / 2.0f, ay + (58.0f - h * s) / 2.0f));
        g.setColour (juce::Colours::white.withAlpha ((juce::uint8)0x38));
        g.drawRoundedRectangle (box, 8.0f, 1.0f);
    }
    else
    {
        g.setGradientFill (juce::ColourGradient (juce::Colour (0xff0b0b0e), ax, ay, juce::Colour (0xff020204), ax + 58.0f, ay + 58.0f, false));
        g.fillRoundedRectangle (box, 8.0f);
        const float px = ax + 29.0f, py = ay + 29.0f;
        g.setGradientFill (juce::ColourGradient (lightBlue, px, py - 17.0f, deepBlue, px, py + 17.0f, false));
        // Each row is left, top, width and height relative to the box's centre. The top is minus
        // half the height, which centres the bar vertically.
        const float bars[5][4] = {{-16.0f, -6.5f, 3.8f, 13.0f},
                                  {-8.0f, -12.0f, 3.8f, 24.0f},
                                  {0.0f, -17.0f, 3.8f, 34.0f},
                                  {8.0f, -10.0f, 3.8f, 20.0f},
                                  {16.0f, -5.5f, 3.8f, 11.0f}};
        for (const auto& b : bars)
            g.fillRoundedRectangle (px + b[0], py + b[1], b[2], b[3], 1.9f);
    }

    // Title, artist and mode.
    const float tx = x + 86.0f, tw = cw - 134.0f;
    g.setColour (juce::Colours::white);
    g.setFont (arial (15.0f, true));
    // The text width leaves 48 pixels free on the right, so long titles end before the level
    // indicator.
    g.drawText (v.title, truncated (tx, y + 15.0f, tw, 19.0f), juce::Justification::centredLeft, true);
    g.setColour (juce::Colour (0xff9aa0a6));
    g.setFont (arial (12.0f, false));
    g.drawText (v.artist.isNotEmpty() ? v.artist : juce::String ("Unknown Artist"), truncated (tx, y + 36.0f, tw, 16.0f),
                juce::Justification::centredLeft, true);
    g.setColour (lightBlue);
    g.setFont (arial (10.0f, true));
    // Any mode other than DRUMS_ONLY, an empty one included, is labelled as full mix.
    g.drawText (juce::String (v.mode == "DRUMS_ONLY" ? "Direct Drum Analysis" : "Full Mix Analysis").toUpperCase(),
                truncated (tx, y + 55.0f, tw, 14.0f), juce::Justification::centredLeft, true);

    // The progress bar's empty track.
    g.setColour (juce::Colours::white.withAlpha ((juce::uint8)0x1f));
    // Start and length must match the fill in paintProgressLine: from x + 53 to 14 pixels before
    // the right edge.
    fillRounded (g, {x + 53.0f, y + 82.0f, cw - 67.0f, 4.0f}, 2.0f);
}

void AnalysisProgressPainter::paintLive (juce::Graphics& g, const View& v, juce::Rectangle<float> card)
{
    const float x = card.getX(), y = card.getY(), cw = card.getWidth();
    if (!(cw > 0.0f))
        return;
    // At 0.65 cycles a second, 1000 seconds are 650 whole cycles, so the level bars pass this wrap
    // without a jump.
    const double T = std::fmod (v.seconds, 1000.0);

    // The timer repaints the animated parts on their own: a part outside the
    // area being painted is not drawn (the texts cost their layout even when
    // clipped away).
    const bool levels = g.clipRegionIntersects (levelIndicatorArea (v));
    const bool line = g.clipRegionIntersects (progressLineArea (v));
    const bool loader = g.clipRegionIntersects (loaderArea (v));

    // Level indicator: five bars rising and falling in a wave.
    for (int k = 0; levels && k < 5; ++k)
    {
        double ph = 0.65 * T - 0.16 * k;
        // Subtracting the floor also brings negative phases into 0 to 1: at T = 0 the second bar's
        // -0.16 becomes 0.84. The height then swings between 4.5 and 22.5.
        ph -= std::floor (ph);
        const float h = (float)((0.5 - 0.5 * std::cos (juce::MathConstants<double>::twoPi * ph)) * 18.0 + 4.5);
        const float bx = x + cw - 46.0f + 6.2f * (float)k;
        g.setGradientFill (juce::ColourGradient (lightBlue, bx, y + 53.0f - h, deepBlue, bx, y + 53.0f, false));
        g.fillRoundedRectangle (bx, y + 53.0f - h, 2.8f, h, 1.4f);
    }

    if (line)
        paintProgressLine (g, v, card);
    if (loader)
        drawPulsingCirclesLoader (g, x + cw / 2.0f, y + 126.0f, T, 1.0f);
}

void AnalysisProgressPainter::paintProgressLine (juce::Graphics& g, const View& v, juce::Rectangle<float> card)
{
    const float x = card.getX(), y = card.getY(), cw = card.getWidth();

    // Percentage, bar fill and knob.
    const float b = y + 82.0f, track = cw - 67.0f;
    g.setColour (lightBlue);
    g.setFont (arial (12.0f, true));
    g.drawText (tamril::editor::analysisPercentText (v.analysisProgress, v.shownProgress), truncated (x + 14.0f, b - 5.5f, 32.0f, 15.0f),
                juce::Justification::centredLeft, false);
    // A negative fill draws neither bar nor knob; a fill of 0 still shows the knob at the track's
    // start.
    if (const float fw = tamril::editor::analysisBarFill (v.analysisProgress, v.shownProgress, track); fw >= 0.0f)
    {
        g.setGradientFill (juce::ColourGradient (lightBlue, x + 53.0f, b, deepBlue, x + 53.0f + fw, b, false));
        fillRounded (g, {x + 53.0f, b, fw, 4.0f}, 2.0f);
        // The 4 pixel knob is centred on the fill's end, then held inside the track. With a track
        // of 325, a fill of 0 moves it from x + 51 to x + 53, and a full one from x + 376 to x +
        // 374.
        float kx = x + 53.0f + fw - 2.0f;
        if (kx < x + 53.0f)
            kx = x + 53.0f;
        kx = juce::jmin (kx, x + 53.0f + track - 4.0f);
        g.setColour (juce::Colours::black.withAlpha ((juce::uint8)0x99));
        g.fillRect (kx + 0.5f, b + 0.5f, 4.0f, 4.0f);
        g.setColour (juce::Colours::white);
        g.fillRoundedRectangle (kx, b, 4.0f, 4.0f, 1.0f);
    }

    // Status line.
    g.setColour (juce::Colour (0xffd1d1d6));
    g.setFont (arial (11.0f, false));
    g.drawText (tamril::editor::analysisStatusLine (v.analysisProgress, v.shownProgress), truncated (x + 14.0f, y + 91.0f, cw - 28.0f, 14.0f),
                juce::Justification::centred, true);
}

//==============================================================================
void drawPulsingCirclesLoader (juce::Graphics& g, float cx, float cy, double t, float s)
{
    auto wrap = [] (double v)
    {
        // fmod keeps the sign, so the later dots have negative times near t = 0: -0.12 becomes
        // 0.98.
        double r = std::fmod (v, 1.1);
        return r < 0.0 ? r + 1.1 : r;
    };
    for (int i = 0; i < 5; ++i)
    {
        const float xi = cx + (float)(i - 2) * 23.0f * s;
        // Pulse strength, from 0 at the cycle's start to 1 halfway and back. It widens and fades
        // the ring while the dot shrinks to 15% of its size.
        const float m = (float)(0.5 - 0.5 * std::cos (juce::MathConstants<double>::twoPi * wrap (t - 0.12 * i) / 1.1));

        // The ripple starts 0.15 s after its dot's cycle and lasts 65% of it, about 0.7 s; for the
        // rest none is drawn.
        const double q = wrap (t - (0.12 * i + 0.15)) / 1.1;
        if (q <= 0.65)
        {
            const float u = (float)(1.0 - q / 0.65);
            if (0.85f * u > 0.02f)
            {
                // Grows from 6 to nearly 13.5, quickly at first: at half its life u is 0.5 and the
                // radius already 11.6.
                const float radius = ((1.0f - u * u) * 7.5f + 6.0f) * s;
                g.setColour (lightBlue.withAlpha (0.595f * u));
                g.drawEllipse (xi - radius, cy - radius, 2.0f * radius, 2.0f * radius, 1.2f * s);
            }
        }

        const float ring = (1.0f + 0.35f * m) * 5.8f * s;
        g.setColour (lightBlue.withAlpha (0.9f * (1.0f - 0.45f * m)));
        g.drawEllipse (xi - ring, cy - ring, 2.0f * ring, 2.0f * ring, 1.5f * s);

        const float k = 1.0f - 0.85f * m;
        if (k > 0.02f)
        {
            const float ri = 4.2f * k * s;
            const float alpha = 1.0f - 0.45f * m;
            g.setGradientFill (juce::ColourGradient (lightBlue.withAlpha (alpha), xi - ri, cy - ri, deepBlue.withAlpha (alpha), xi + ri, cy + ri, false));
            g.fillEllipse (xi - ri, cy - ri, 2.0f * ri, 2.0f * ri);
        }
    }
}
