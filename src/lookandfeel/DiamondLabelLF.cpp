/*
 * Draws a label's text as jewelled metal lettering with twinkling sparkles. The costly lettering
 * is rendered once into a cached image, the plate, and rebuilt only when text, font, size or
 * display scale changes; the sparkles are painted live over it. A caller animates them by asking
 * for the areas to repaint, which compares each sparkle's brightness step with the one last
 * reported. Painting and that query share the plate and the clock-driven phase.
 */
#include "lookandfeel/DiamondLabelLF.h"
#include "lookandfeel/ColourText.h"
#include "platform/Clock.h"

#include <cmath>

using ColourText::fromText;

namespace
{
// Lays the text out on the baseline y = 0 from x = 0. Extra kerning becomes
// a fixed gap of height x kerning after every character, so the tracking
// does not depend on the shaper's handling of it.
void layOut (juce::GlyphArrangement& glyphs, const juce::Font& font, const juce::String& text)
{
    // Clearing first lets callers reuse one arrangement for several attempts.
    glyphs.clear();
    const auto spacing = font.getHeight() * font.getExtraKerningFactor();
    // Without positive spacing the line is laid out whole, with a width limit too large to cut
    // anything.
    if (spacing <= 0.001f)
    {
        glyphs.addCurtailedLineOfText (font, text, 0.0f, 0.0f, 1.0e9f, false);
        return;
    }
    // The gap is added by hand below, so the font's own kerning must be off or it would count
    // twice.
    const auto plain = font.withExtraKerningFactor (0.0f);
    float x = 0.0f;
    for (auto p = text.getCharPointer(); !p.isEmpty(); ++p)
    {
        const auto c = juce::String::charToString (*p);
        if (*p != ' ')
            glyphs.addLineOfText (plain, c, x, 0.0f);
        // A space only moves x. At height 20 and kerning 0.1 the gap is 2 px, so after a 12 px
        // letter the next starts at 14.
        x += juce::GlyphArrangement::getStringWidth (plain, c) + spacing;
    }
}

juce::Rectangle<float> boundsOf (const juce::GlyphArrangement& glyphs)
{
    return glyphs.getBoundingBox (0, -1, true);
}

juce::ColourGradient diagonal (juce::Rectangle<float> p, juce::Colour first, juce::Colour last)
{
    return juce::ColourGradient (first, p.getTopLeft(), last, p.getBottomRight(), false);
}

void drawGem (juce::Graphics& g, float x, float y)
{
    g.setColour (fromText ("#FF121720"));
    // The dark socket is 5.4 px wide and the stone 4.4 px, so packed gems stay separated by a dark
    // edge.
    g.fillEllipse (x - 2.7f, y - 2.7f, 5.4f, 5.4f);

    // The bright centre lies up and left of the middle, which makes the stone look lit from there.
    juce::ColourGradient stone (juce::Colours::white, x - 0.7f, y - 0.8f, fromText ("#FF48566C"), x + 1.76f, y + 1.76f,
                                true);
    stone.addColour (0.25, fromText ("#FFEBF6FF"));
    stone.addColour (0.6, fromText ("#FFAAC2DC"));
    stone.addColour (0.85, fromText ("#FF687A92"));
    g.setGradientFill (stone);
    g.fillEllipse (x - 2.2f, y - 2.2f, 4.4f, 4.4f);

    g.setColour (juce::Colours::white.withAlpha ((juce::uint8)0xD9));
    g.drawLine (x - 1.54f, y, x + 1.54f, y, 0.7f);
    g.drawLine (x, y - 1.54f, x, y + 1.54f, 0.7f);
    g.setColour (juce::Colours::white);
    g.fillEllipse (x - 0.85f, y - 0.85f, 1.7f, 1.7f);
}

juce::uint8 alphaByte (float fraction)
{
    // Clamped before the cast, so a fraction outside 0 to 1 cannot wrap around.
    return (juce::uint8)juce::jlimit (0, 255, juce::roundToInt (fraction * 255.0f));
}

// The sparkles sit in a row across the letters, each on the top edge of the
// letter under it; a column that meets no letter has none.
void findSparkleSpots (const juce::Path& glyphs, juce::Rectangle<float> p, std::vector<juce::Point<float>>& spots,
                       std::vector<int>& indices)
{
    spots.clear();
    indices.clear();
    // One column per 45 px within 3 to 8: a width of 100 gives 3, 300 gives 6, 400 gives 8.
    const auto n = juce::jlimit (3, 8, (int)(p.getWidth() / 45.0f));
    const auto top = p.getY() + 3.0f, bottom = p.getBottom() - 3.0f;
    if (top >= bottom)
        return;

    for (int i = 0; i < n; ++i)
    {
        // Columns divide the width evenly and leave out both ends: three across 200 px fall at 50,
        // 100 and 150.
        const auto x = p.getX() + (float)(i + 1) / (float)(n + 1) * p.getWidth();
        float y = top;
        // Searches downwards in 2 px steps, so a spot may lie slightly below the true edge.
        while (y < bottom && !glyphs.contains (x, y))
            y += 2.0f;
        if (y >= bottom)
            continue;
        spots.push_back ({x, y});
        // Stores the column, not the place in the list, so a skipped column does not shift its
        // neighbours' phases. Both lists must stay the same length.
        indices.push_back (i);
    }
}

// Each sparkle twinkles on its own phase of the clock: its brightness a
// (0..1) at the sparkle's place i in the row; at 0.05 or less it is not drawn.
double sparklePhaseNow()
{
    // 3.2 radians a second make one twinkle last about two seconds.
    return (double)tamril::platform::Clock::get().nowMs() / 1000.0 * 3.2;
}

float sparkleBrightness (int i, double t)
{
    // A sine of 0.2 or less is dark, 0.6 gives 0.5 and 1 gives full brightness, so a sparkle is
    // out for more than half of its cycle.
    return juce::jlimit (0.0f, 1.0f, (float)((std::sin (1.73 * i + t) - 0.2) / 0.8));
}

// A sparkle's look in steps of 1/64 of its brightness (under four opacity
// levels and a sixteenth of a pixel of size), -1 while it is out.
int sparkleStep (float a)
{
    return a <= 0.05f ? -1 : juce::roundToInt (a * 64.0f);
}

// Everything a sparkle of any brightness draws at spot (x, y): the star's
// arms reach 11 pixels out.
juce::Rectangle<int> sparkleBox (juce::Point<float> spot)
{
    // Leaves 2 px beyond the longest arm for soft edges and rounds outwards to whole pixels.
    return juce::Rectangle<float> (spot.x - 13.0f, spot.y - 13.0f, 26.0f, 26.0f).getSmallestIntegerContainer();
}

void drawSparkles (juce::Graphics& g, const std::vector<juce::Point<float>>& spots, const std::vector<int>& indices)
{
    const auto t = sparklePhaseNow();
    for (size_t k = 0; k < spots.size(); ++k)
    {
        const auto x = spots[k].x, y = spots[k].y;
        const auto a = sparkleBrightness (indices[k], t);
        // Must match the threshold in sparkleStep, or a sparkle reported as out would still be
        // drawn.
        if (a <= 0.05f)
            continue;
        const auto S = 7.0f + 4.0f * a;

        g.setColour (fromText ("#A0E8FF").withAlpha (alphaByte (0.38f * a)));
        g.fillEllipse (x - 0.8f * S, y - 0.8f * S, 1.6f * S, 1.6f * S);
        g.setColour (juce::Colours::white.withAlpha (alphaByte (0.95f * a)));
        g.fillEllipse (x - 0.22f * S, y - 0.22f * S, 0.44f * S, 0.44f * S);

        juce::Path star;
        // Two thin crossed diamonds, each reaching S from the centre and 0.12 S to either side.
        star.addQuadrilateral (x - S, y, x, y - 0.12f * S, x + S, y, x, y + 0.12f * S);
        star.addQuadrilateral (x, y - S, x + 0.12f * S, y, x, y + S, x - 0.12f * S, y);
        g.setColour (juce::Colours::white.withAlpha (alphaByte (0.92f * a)));
        g.fillPath (star);

        const auto k2 = 0.42f * S;
        g.setColour (fromText ("#D8F4FF").withAlpha (alphaByte (0.7f * a)));
        g.drawLine (x - k2, y - k2, x + k2, y + k2, 0.85f);
        g.drawLine (x - k2, y + k2, x + k2, y - k2, 0.85f);
    }
}
} // namespace

// Fits a title in three stages: as given, then in a smaller font, then shortened with dots. Text
// and font come back together because either may have changed.
DiamondLabelLF::Fitted DiamondLabelLF::fitTitle (const juce::String& text, const juce::Font& font, int width)
{
    Fitted fitted{text, font};
    juce::GlyphArrangement glyphs;
    layOut (glyphs, fitted.font, text);
    const auto maxW = (float)juce::jmax (width - 12, 10);

    const auto b = boundsOf (glyphs);
    // The second test also keeps a nearly empty outline out of the division below.
    if (b.getWidth() <= maxW || b.getWidth() <= 1.0f)
        return fitted;

    // A title 300 px wide at height 30 with 200 px of room gets 200 / 300 * 30 * 0.96 = 19.2. The
    // 4% is slack, and the height never goes below 12.5.
    fitted.font.setHeight (juce::jmax (maxW / b.getWidth() * font.getHeight() * 0.96f, 12.5f));
    layOut (glyphs, fitted.font, text);
    if (boundsOf (glyphs).getWidth() <= maxW)
        return fitted;

    auto candidate = text;
    // Ends when the text fits or at most four characters remain, even if those are still too wide.
    // A title that short is never cut.
    while (candidate.length() > 4)
    {
        candidate = candidate.dropLastCharacters (1).trimEnd();
        fitted.text = candidate + "...";
        layOut (glyphs, fitted.font, fitted.text);
        if (boundsOf (glyphs).getWidth() <= maxW)
            break;
    }
    return fitted;
}

// Returns the parts whose sparkles look different since the last call and records their new steps.
// The caller has to repaint what it gets, as a change is not reported twice.
std::vector<juce::Rectangle<int>> DiamondLabelLF::sparkleAreasToRepaint (const juce::Label& label)
{
    const auto w = label.getWidth(), h = label.getHeight();
    const auto text = label.getText();
    if (text.isEmpty() || w <= 11 || h <= 0)
        return {};
    // A stale plate has outdated spots, so the whole label is repainted and drawLabel rebuilds it.
    if (!plateShows (text, label.getFont(), w, h))
        return {label.getLocalBounds()};
    if (!plate.image.isValid())
        return {};

    std::vector<juce::Rectangle<int>> areas;
    const auto t = sparklePhaseNow();
    // sparkleStep never returns -2, so each sparkle of a new plate is reported once, even one that
    // is out.
    plate.shownSteps.resize (plate.sparkleSpots.size(), -2);
    for (size_t k = 0; k < plate.sparkleSpots.size(); ++k)
    {
        const int step = sparkleStep (sparkleBrightness (plate.sparkleIndices[k], t));
        if (step == plate.shownSteps[k])
            continue;
        plate.shownSteps[k] = step;
        areas.push_back (sparkleBox (plate.sparkleSpots[k]).getIntersection (label.getLocalBounds()));
    }
    return areas;
}

void DiamondLabelLF::drawLabel (juce::Graphics& g, juce::Label& label)
{
    const auto w = label.getWidth(), h = label.getHeight();
    const auto text = label.getText();
    if (text.isEmpty() || w <= 11 || h <= 0)
        return;

    const auto scale = juce::jmax (1.0f, g.getInternalContext().getPhysicalPixelScaleFactor());
    const auto font = label.getFont();
    // The scale is compared in hundredths, 1.5 being 150, so tiny float differences do not cause a
    // rebuild.
    if (!plateShows (text, font, w, h) || plate.scaleKey != juce::roundToInt (100.0f * scale))
        makePlate (text, font, w, h, scale);
    if (!plate.image.isValid())
        return;

    juce::Graphics::ScopedSaveState whole (g);
    g.reduceClipRegion (0, 0, w, h);
    // An image is drawn with the current opacity, which an earlier painter may have lowered.
    g.setOpacity (1.0f);
    // The image holds scale times as many pixels as the label's size, so fitting it to that size
    // keeps it sharp.
    g.drawImage (plate.image, juce::Rectangle<float> ((float)w, (float)h));

    if (sparklesEnabled)
        drawSparkles (g, plate.sparkleSpots, plate.sparkleIndices);
}

bool DiamondLabelLF::plateShows (const juce::String& text, const juce::Font& font, int width, int height) const
{
    // Display scale is left out, because the repaint query has no graphics context to read it
    // from; drawLabel checks it separately.
    return plate.text == text && plate.width == width && plate.height == height && plate.font == font;
}

void DiamondLabelLF::makePlate (const juce::String& text, const juce::Font& font, int w, int h, float scale)
{
    ++platesMade;
    // Drops the old image, spots and shown steps together, so none outlives the title it belongs
    // to.
    plate = {};
    plate.text = text;
    // This is the label's font, not the fitted one; plateShows compares it with the label's, and a
    // shrunken font would never match.
    plate.font = font;
    plate.width = w;
    plate.height = h;
    plate.scaleKey = juce::roundToInt (100.0f * scale);

    const auto fitted = fitTitle (text, font, w);
    juce::GlyphArrangement glyphs;
    layOut (glyphs, fitted.font, fitted.text);
    const auto b = boundsOf (glyphs);

    juce::Path path;
    glyphs.createPath (path);
    // Centres the measured box: 120 px of text in a 200 px label starts at 40.
    path.applyTransform (juce::AffineTransform::translation (((float)w - b.getWidth()) / 2.0f - b.getX(),
                                                             ((float)h - b.getHeight()) / 2.0f - b.getY()));
    const auto p = path.getBounds();
    // Leaves the image invalid but the key filled in, so a title too small to draw is not
    // attempted again at each paint.
    if (p.getWidth() < 4.0f || p.getHeight() <= 0.0f)
        return;
    plate.letters = p;
    findSparkleSpots (path, p, plate.sparkleSpots, plate.sparkleIndices);

    plate.image = juce::Image (juce::Image::ARGB, juce::jmax (1, juce::roundToInt ((float)w * scale)),
                               juce::jmax (1, juce::roundToInt ((float)h * scale)), true);
    juce::Graphics g (plate.image);
    // From here on drawing uses label coordinates, the same ones the sparkle spots are stored in.
    g.addTransform (juce::AffineTransform::scale (scale));
    g.reduceClipRegion (0, 0, w, h);

    // Line widths follow the fitted font: height 27 or more gives 1, 13.5 gives 0.5, and 0.45 is
    // the least.
    const auto s = juce::jlimit (0.45f, 1.0f, fitted.font.getHeight() / 27.0f);
    auto stroke = [s] (float width)
    { return juce::PathStrokeType (width * s, juce::PathStrokeType::mitered, juce::PathStrokeType::butt); };

    // Strokes go from wide to narrow, each leaving an edge of the one before visible. Their inner
    // halves are covered by the letter fill that follows.
    g.setColour (juce::Colours::black.withAlpha ((juce::uint8)0xD9));
    g.strokePath (path, stroke (4.0f), juce::AffineTransform::translation (0.0f, 2.0f * s));
    g.setColour (fromText ("#FF10141C"));
    g.strokePath (path, stroke (3.0f));

    juce::ColourGradient rim (fromText ("#FFCBD7E4"), p.getX(), p.getY(), fromText ("#FF3E4A5C"), p.getX(),
                              p.getBottom(), false);
    rim.addColour (0.4, fromText ("#FF98A8BC"));
    g.setGradientFill (rim);
    g.strokePath (path, stroke (1.6f));

    {
        juce::Graphics::ScopedSaveState insideLetters (g);
        // Confines the metal, gems and sheens to the letters until this block ends; the last
        // highlight stroke needs the clip gone.
        g.reduceClipRegion (path);

        auto steel = diagonal (p, fromText ("#FFD4E2F0"), fromText ("#FF424D5E"));
        steel.addColour (0.3, fromText ("#FF9BB0C7"));
        steel.addColour (0.7, fromText ("#FF657488"));
        g.setGradientFill (steel);
        g.fillAll();

        // The extra rows and columns, and the start at -1, carry the grid past every edge of the
        // letters.
        const auto rows = (int)(p.getHeight() / 4.18f) + 3, cols = (int)(p.getWidth() / 4.84f) + 3;
        for (int r = -1; r <= rows; ++r)
            for (int c = -1; c <= cols; ++c)
            {
                // Odd rows shift by half a column, which puts neighbours about 4.84 px apart in
                // each direction. Testing for nonzero matters, as -1 % 2 is -1.
                const auto x = p.getX() + 4.84f * (float)c + (r % 2 != 0 ? 2.42f : 0.0f);
                const auto y = p.getY() + 4.18f * (float)r;
                // Only the gem's centre is tested; what reaches over the edge is clipped.
                if (path.contains (x, y))
                    drawGem (g, x, y);
            }

        // Both sheens are transparent at the corners and lie over the gems, so they tint stones
        // and metal alike.
        auto iridescence = diagonal (p, fromText ("#00000000"), fromText ("#00000000"));
        iridescence.addColour (0.2, fromText ("#2500E5FF"));
        iridescence.addColour (0.45, fromText ("#20E040FB"));
        iridescence.addColour (0.65, fromText ("#1CFFD54F"));
        iridescence.addColour (0.85, fromText ("#2500E5FF"));
        g.setGradientFill (iridescence);
        g.fillAll();

        auto gloss = diagonal (p, juce::Colours::transparentWhite, juce::Colours::transparentWhite);
        gloss.addColour (0.35, juce::Colours::white.withAlpha ((juce::uint8)0x2E));
        gloss.addColour (0.5, juce::Colours::white.withAlpha ((juce::uint8)0x61));
        gloss.addColour (0.65, juce::Colours::white.withAlpha ((juce::uint8)0x26));
        g.setGradientFill (gloss);
        g.fillAll();
    }

    // A bright edge that fades towards the bottom. Its width is fixed, unlike the strokes above,
    // so it does not thin out on small titles.
    g.setGradientFill (juce::ColourGradient (juce::Colours::white.withAlpha ((juce::uint8)0xD9), p.getX(), p.getY(),
                                             juce::Colours::transparentWhite, p.getX(), p.getBottom(), false));
    g.strokePath (path, juce::PathStrokeType (0.9f, juce::PathStrokeType::mitered, juce::PathStrokeType::butt));
}
