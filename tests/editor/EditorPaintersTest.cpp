// The painters behind the editor's background, start-page cards and progress
// card, drawn into images and probed.

#include "editor/AnalysisProgressPainter.h"
#include "editor/PaintMaths.h"
#include "editor/BackgroundPainter.h"
#include "editor/ResultsViewPainter.h"
#include "editor/StartCardPainter.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

using tamril::test::isNear;

namespace
{
const juce::Colour base (0xff030406);

juce::Image canvas (int w, int h, juce::Colour fill = base)
{
    juce::Image image (juce::Image::ARGB, w, h, true);
    image.clear (image.getBounds(), fill);
    return image;
}

int brightness (juce::Colour c)
{
    return c.getRed() + c.getGreen() + c.getBlue();
}
} // namespace

// The vignette image follows the area's size, never below 1 x 1, and is made
// again only when that size changes; it darkens the edges, not the middle.
TEST (BackgroundPainter, VignetteIsAtLeastOnePixelAndFollowsTheSize)
{
    BackgroundPainter painter;
    struct Case
    {
        float w, h;
        int expectedW, expectedH;
    };
    const Case cases[] = {{0.0f, 0.0f, 1, 1}, {1.9f, 0.5f, 1, 1}, {1.0f, 300.0f, 1, 300}, {1000.0f, 650.0f, 1000, 650}};
    for (const auto& c : cases)
    {
        const auto& v = painter.getVignette (c.w, c.h);
        EXPECT_EQ (v.getWidth(), c.expectedW) << c.w << " x " << c.h;
        EXPECT_EQ (v.getHeight(), c.expectedH) << c.w << " x " << c.h;
    }
    const int builds = painter.vignetteBuilds;
    painter.getVignette (1000.0f, 650.0f);
    EXPECT_EQ (painter.vignetteBuilds, builds);

    auto image = canvas (1000, 650, juce::Colours::white);
    {
        juce::Graphics g (image);
        painter.paintVignette (g, 1000.0f, 650.0f);
    }
    EXPECT_EQ (image.getPixelAt (500, 325), juce::Colours::white);
    // 0.65 H from the centre the shade is black at alpha 0x99.
    EXPECT_NEAR ((int)image.getPixelAt (500 - 422, 325).getRed(), 0x66, 3);
    EXPECT_LT (brightness (image.getPixelAt (2, 2)), brightness (image.getPixelAt (500, 200)));
}

// Sprites are drawn once per colour: over the stem meters a colour change
// rebuilds only that orb's sprite, and steady colours rebuild nothing.
TEST (BackgroundPainter, OrbSpritesRebuildOnlyOnAColourChange)
{
    BackgroundPainter painter;
    BackgroundPainter::Scene scene;
    scene.width = 400.0f;
    scene.height = 300.0f;
    scene.meterMode = true;
    const juce::Colour colours[] = {juce::Colours::red, juce::Colours::green, juce::Colours::blue, juce::Colours::yellow};
    for (int i = 0; i < 4; ++i)
        scene.meters[(size_t)i] = {juce::Rectangle<float> (20.0f + 90.0f * (float)i, 200.0f, 60.0f, 40.0f), colours[i], 0.5f};

    auto image = canvas (400, 300);
    auto paint = [&]
    {
        juce::Graphics g (image);
        painter.paintOrbs (g, scene);
    };
    paint();
    EXPECT_EQ (painter.spriteBuilds, 4);
    // Each orb sits on its meter in the meter's colour.
    EXPECT_GT (image.getPixelAt (50, 220).getRed(), image.getPixelAt (50, 220).getBlue());
    EXPECT_GT (image.getPixelAt (230, 220).getBlue(), image.getPixelAt (230, 220).getRed());
    for (int i = 0; i < 3; ++i)
    {
        scene.meters[0].level = 0.1f * (float)i; // levels move, colours hold
        paint();
    }
    EXPECT_EQ (painter.spriteBuilds, 4);

    scene.meters[2].colour = juce::Colours::magenta;
    paint();
    paint();
    EXPECT_EQ (painter.spriteBuilds, 5);
    EXPECT_EQ (painter.orbColourKeys[2], juce::Colours::magenta);
    EXPECT_EQ (painter.orbColourKeys[1], juce::Colours::green);

    // Away from the meters the orbs take their own four colours.
    scene.meterMode = false;
    paint();
    EXPECT_EQ (painter.spriteBuilds, 9);
    EXPECT_EQ (painter.orbColourKeys[1], juce::Colour (0xff66fcf1));
}

// The whole background is rendered once per scene: painting the same scene
// again, or over a part of it, only copies the image.
TEST (BackgroundPainter, LayerHoldsWhileTheSceneHolds)
{
    std::vector<Star> stars{{0.5f, 0.5f, 2.0f, 0.5f, 1.0f, 1.0f, 0.0f}};
    BackgroundPainter painter;
    BackgroundPainter::Scene scene;
    scene.width = 300.0f;
    scene.height = 200.0f;
    scene.stars = &stars;
    int baseCalls = 0;
    auto base = [&baseCalls] (juce::Graphics& g)
    {
        ++baseCalls;
        g.fillAll (juce::Colour (0xff030406));
    };

    auto image = canvas (300, 200);
    auto paint = [&] (juce::Rectangle<int> clip)
    {
        juce::Graphics g (image);
        g.reduceClipRegion (clip);
        painter.paintLayer (g, scene, 0, base);
    };
    paint ({0, 0, 300, 200});
    EXPECT_EQ (painter.layerRenders, 1);
    // The star sits in the middle and is white.
    EXPECT_GT (brightness (image.getPixelAt (151, 101)), 3 * 150);

    const int images = painter.imagesMade;
    paint ({0, 0, 300, 200});
    paint ({10, 10, 20, 20});
    EXPECT_EQ (painter.layerRenders, 1);

    // A new clock moves the star and renders once, into the same images.
    scene.clock = 2.0f;
    paint ({0, 0, 300, 200});
    EXPECT_EQ (painter.layerRenders, 2);
    EXPECT_EQ (painter.imagesMade, images);
    EXPECT_LT (brightness (image.getPixelAt (151, 101)), 3 * 60);
    EXPECT_GT (brightness (image.getPixelAt (171, 101)), 3 * 150);

    // Without the starfield no star is drawn, the rest stays.
    scene.starfield = false;
    paint ({0, 0, 300, 200});
    EXPECT_LT (brightness (image.getPixelAt (171, 101)), 3 * 60);
}

// The stars are drawn over the held image on every paint; the orbs in it are
// drawn again only once they have moved visibly. (Before, every step of the
// stars drew and stretched the whole background again.)
TEST (BackgroundPainter, OrbsAreDrawnAgainOnlyOnceTheyMoveVisibly)
{
    std::vector<Star> stars{{0.5f, 0.5f, 2.0f, 20.0f, 1.0f, 1.0f, 0.0f}}; // a fast star
    BackgroundPainter painter;
    BackgroundPainter::Scene scene;
    scene.width = 300.0f;
    scene.height = 200.0f;
    scene.stars = &stars;
    auto image = canvas (300, 200);
    auto paint = [&]
    {
        juce::Graphics g (image);
        painter.paintLayer (g, scene, 0, [] (juce::Graphics& bg)
                            { bg.fillAll (juce::Colour (0xff030406)); });
    };
    paint();
    EXPECT_GT (brightness (image.getPixelAt (151, 101)), 3 * 150);

    // A twentieth of a clock unit: the star crosses 20 pixels, the orbs
    // under a pixel.
    scene.clock = 0.05f;
    paint();
    EXPECT_EQ (painter.layerRenders, 1);
    EXPECT_LT (brightness (image.getPixelAt (151, 101)), 3 * 60);
    EXPECT_GT (brightness (image.getPixelAt (171, 101)), 3 * 150);

    scene.clock = 0.5f;
    paint();
    EXPECT_EQ (painter.layerRenders, 2);

    // On the meters the orbs follow the meters, not the clock.
    scene.meterMode = true;
    paint();
    scene.clock = 5.0f;
    paint();
    EXPECT_EQ (painter.layerRenders, 3);
    scene.meters[0].level = 0.5f;
    paint();
    EXPECT_EQ (painter.layerRenders, 4);
}

// The picture (the layer, the stars and the overlay over them) is made once
// per star step, layer render or overlay change; painting it again, whole
// or in part, copies its pixels and calls neither painter.
TEST (BackgroundPainter, PictureIsMadeOncePerStepOfTheStars)
{
    std::vector<Star> stars{{0.5f, 0.5f, 2.0f, 20.0f, 1.0f, 1.0f, 0.0f}}; // a fast star in the middle
    BackgroundPainter painter;
    BackgroundPainter::Scene scene;
    scene.width = 300.0f;
    scene.height = 200.0f;
    scene.stars = &stars;
    int overlayCalls = 0;
    juce::int64 overlayKey = 1;
    juce::Rectangle<int> panel (140, 90, 60, 30);
    auto image = canvas (300, 200);
    auto paint = [&] (juce::Rectangle<int> clip)
    {
        juce::Graphics g (image);
        g.reduceClipRegion (clip);
        painter.paintLayer (
            g, scene, 0, [] (juce::Graphics& bg)
            { bg.fillAll (base); },
            overlayKey,
            [&] (juce::Graphics& og)
            {
                ++overlayCalls;
                og.setColour (juce::Colours::red);
                og.fillRect (panel);
            });
    };
    const juce::Rectangle<int> all (0, 0, 300, 200);
    paint (all);
    EXPECT_EQ (painter.pictureRenders, 1);
    EXPECT_EQ (overlayCalls, 1);
    // The overlay lies over the star.
    EXPECT_TRUE (isNear (image.getPixelAt (151, 101), juce::Colours::red, 2));
    EXPECT_TRUE (isNear (image.getPixelAt (190, 100), juce::Colours::red, 2));

    paint (all);
    paint ({10, 10, 20, 20});
    paint ({150, 95, 5, 5});
    EXPECT_EQ (painter.pictureRenders, 1);
    EXPECT_EQ (overlayCalls, 1);

    // A step of the stars: the star moves 20 pixels, the orbs stay in their
    // layer, and the picture is made again into the same image.
    panel = {};
    ++overlayKey;
    paint (all);
    EXPECT_EQ (painter.pictureRenders, 2);
    EXPECT_GT (brightness (image.getPixelAt (151, 101)), 3 * 150);
    const int images = painter.imagesMade;
    scene.clock = 0.05f;
    paint (all);
    EXPECT_EQ (painter.layerRenders, 1);
    EXPECT_EQ (painter.pictureRenders, 3);
    EXPECT_EQ (overlayCalls, 2); // the overlay has its own image
    EXPECT_EQ (painter.overlayRenders, 2);
    EXPECT_EQ (painter.imagesMade, images);
    EXPECT_LT (brightness (image.getPixelAt (151, 101)), 3 * 60);
    EXPECT_GT (brightness (image.getPixelAt (171, 101)), 3 * 150);

    // A new layer makes a new picture; a part painted afterwards shows it.
    paint ({160, 90, 20, 20});
    EXPECT_EQ (painter.pictureRenders, 3);
    scene.clock = 0.5f;
    paint ({0, 0, 10, 10});
    EXPECT_EQ (painter.layerRenders, 2);
    EXPECT_EQ (painter.pictureRenders, 4);
    paint ({160, 90, 40, 20});
    EXPECT_LT (brightness (image.getPixelAt (171, 101)), 3 * 60);
    EXPECT_EQ (painter.pictureRenders, 4);

    // Without the starfield the clock no longer makes pictures.
    scene.starfield = false;
    paint (all);
    const int renders = painter.pictureRenders;
    scene.clock = 0.52f; // the orbs move by less than a level
    paint (all);
    EXPECT_EQ (painter.layerRenders, 2);
    EXPECT_EQ (painter.pictureRenders, renders);
    EXPECT_EQ (overlayCalls, 2);
}

// A star under a translucent panel of the overlay looks as it would drawn
// under the panel: dimmed to what the panel lets through. (A star under a
// panel that hides it is not drawn: see PictureIsMadeOncePerStepOfTheStars.)
TEST (BackgroundPainter, StarsUnderTheOverlayShowThroughIt)
{
    std::vector<Star> stars{{0.5f, 0.5f, 3.0f, 0.0f, 1.0f, 1.0f, 0.0f}}; // a big bright star in the middle
    const juce::Colour panel = base.withAlpha ((juce::uint8)0xd9);
    auto draw = [&] (bool overlay)
    {
        BackgroundPainter painter;
        BackgroundPainter::Scene scene;
        scene.width = 300.0f;
        scene.height = 200.0f;
        scene.stars = &stars;
        auto image = canvas (300, 200);
        juce::Graphics g (image);
        std::function<void (juce::Graphics&)> paintOverlay;
        if (overlay)
            paintOverlay = [&] (juce::Graphics& og)
            { og.fillAll (panel); };
        painter.paintLayer (
            g, scene, 0, [] (juce::Graphics& bg)
            { bg.fillAll (base); },
            0, paintOverlay);
        return image;
    };
    auto reference = draw (false);
    {
        juce::Graphics g (reference);
        g.fillAll (panel);
    }
    const auto overlaid = draw (true);
    int brightest = 0;
    for (int y = 95; y < 108; ++y)
        for (int x = 145; x < 158; ++x)
        {
            const auto a = overlaid.getPixelAt (x, y), b = reference.getPixelAt (x, y);
            // The disc and its halo are dimmed one by one: within a few
            // levels of the star dimmed whole.
            EXPECT_NEAR ((int)a.getRed(), (int)b.getRed(), 8) << x << ", " << y;
            EXPECT_NEAR ((int)a.getGreen(), (int)b.getGreen(), 8) << x << ", " << y;
            brightest = juce::jmax (brightest, brightness (a));
        }
    EXPECT_GT (brightest, 3 * 20); // still there, if faint
}

//==============================================================================
namespace
{
juce::Image drawCard (bool pressed, float glow, float pulse, const juce::String& subtitle = "Line one\nline two",
                      StartCardPainter::Variant variant = StartCardPainter::Variant::card)
{
    auto image = canvas (300, 140);
    juce::Graphics g (image);
    StartCardPainter::paint (g, {50.0f, 40.0f, 200.0f, 50.0f}, pressed, "TITLE", subtitle, glow, pulse, variant);
    return image;
}
} // namespace

// Idle: the face and border only. Hovered: a halo outside and a highlight
// along the top. Pressed: one pixel lower, the pressed face, no halo.
TEST (StartCardPainter, GlowPressAndSheen)
{
    const auto idle = drawCard (false, 0.0f, -1.0f);
    const auto hovered = drawCard (false, 1.0f, -1.0f);
    const auto pressed = drawCard (true, 1.0f, -1.0f);

    // Outside the card: only the hovered card has a halo.
    const juce::Rectangle<int> halo (40, 30, 220, 8);
    EXPECT_FALSE (tamril::test::regionDiffers (idle, canvas (300, 140), halo));
    EXPECT_TRUE (tamril::test::regionDiffers (hovered, idle, halo));
    EXPECT_FALSE (tamril::test::regionDiffers (pressed, idle, halo));

    // The highlight lights the top row in the accent colour.
    EXPECT_TRUE (isNear (hovered.getPixelAt (60, 40), juce::Colour (0xff66fcf1), 80));
    EXPECT_FALSE (isNear (idle.getPixelAt (60, 40), juce::Colour (0xff66fcf1), 80));

    // The pressed card starts a row lower: its top border is at y 41.
    EXPECT_TRUE (isNear (pressed.getPixelAt (60, 40), base, 2));
    EXPECT_FALSE (isNear (pressed.getPixelAt (60, 41), base, 2));

    // A glow of 0.005 or less looks exactly idle.
    EXPECT_FALSE (tamril::test::regionDiffers (drawCard (false, 0.004f, 2.0f), idle, idle.getBounds()));

    // The sheen at mid-travel crosses the middle of the card brightly; at
    // its ends it has no shine at all.
    const auto sheen = drawCard (false, 0.0f, 0.5f);
    EXPECT_GT (brightness (sheen.getPixelAt (150, 65)), brightness (idle.getPixelAt (150, 65)) + 200);
    const auto ends = drawCard (false, 0.0f, 1.0f);
    EXPECT_FALSE (tamril::test::regionDiffers (ends, idle, {50, 40, 200, 50}));
}

// The card's texts: with a subtitle the title sits in the upper part above a
// divider; without one it is centred on the whole card.
TEST (StartCardPainter, TitleMovesToTheMiddleWithoutASubtitle)
{
    auto rowsWithText = [] (const juce::Image& image)
    {
        std::vector<int> rows;
        for (int y = 42; y < 88; ++y)
            if (tamril::test::countPixels (image, {60, y, 180, 1}, [] (juce::Colour c)
                                           { return c.getBrightness() > 0.6f; }) > 0)
                rows.push_back (y);
        return rows;
    };
    const auto withSubtitle = rowsWithText (drawCard (false, 0.0f, -1.0f));
    const auto alone = rowsWithText (drawCard (false, 0.0f, -1.0f, {}));
    ASSERT_FALSE (withSubtitle.empty());
    ASSERT_FALSE (alone.empty());
    EXPECT_LT (withSubtitle.front(), 54); // the title begins in the upper part
    EXPECT_GT (alone.front(), 55);        // the lone title is centred
    EXPECT_LT (alone.back(), 76);
}

//==============================================================================
namespace
{
AnalysisProgressPainter::View progressView (float reported, float shown)
{
    AnalysisProgressPainter::View v;
    v.contentArea = {15, 27, 970, 608};
    v.controlsStripArea = {10, 67, 980, 50};
    v.headerRowArea = {200, 27, 350, 40};
    v.libraryPanelArea = {15, 362, 970, 273};
    v.editorHeight = 650;
    v.title = "Song";
    v.artist = "Artist";
    v.mode = "FULL_MIX";
    v.analysisProgress = reported;
    v.shownProgress = shown;
    v.seconds = 10.0;
    return v;
}

juce::Image drawProgress (AnalysisProgressPainter& painter, const AnalysisProgressPainter::View& v)
{
    auto image = canvas (1000, 650);
    juce::Graphics g (image);
    painter.paint (g, v);
    return image;
}

bool isBlue (juce::Colour c)
{
    return c.getBlue() > 150 && c.getRed() < 80;
}
} // namespace

// The card sits between the control strip and the library panel; the bar
// fills to the shown progress, reads "ERR" without a fill while the service
// cannot be reached, and ends exactly at its track at 100 %.
TEST (AnalysisProgressPainter, CardPlaceAndProgressBar)
{
    AnalysisProgressPainter painter;
    const auto v = progressView (0.3f, 0.3f);
    const auto card = AnalysisProgressPainter::cardBounds (v);
    EXPECT_EQ (card, juce::Rectangle<float> (304.0f, (117.0f + 362.0f) / 2.0f - 74.0f, 392.0f, 148.0f));

    const float trackX = card.getX() + 53.0f, track = card.getWidth() - 67.0f, barY = card.getY() + 84.0f;
    const auto at30 = drawProgress (painter, v);
    EXPECT_TRUE (isBlue (at30.getPixelAt ((int)(trackX + track * 0.15f), (int)barY)));
    EXPECT_FALSE (isBlue (at30.getPixelAt ((int)(trackX + track * 0.6f), (int)barY)));

    const auto failed = drawProgress (painter, progressView (-1.0f, 0.3f));
    EXPECT_FALSE (isBlue (failed.getPixelAt ((int)(trackX + track * 0.15f), (int)barY)));
    // The loader keeps running: its middle dot is there either way.
    EXPECT_TRUE (tamril::test::countPixels (failed, AnalysisProgressPainter::loaderArea (v), isBlue) > 20);

    const auto full = drawProgress (painter, progressView (1.0f, 1.0f));
    // The white knob's last column is the track's last.
    EXPECT_EQ (full.getPixelAt ((int)(trackX + track) - 2, (int)barY).getBrightness() > 0.9f, true);
    EXPECT_FALSE (full.getPixelAt ((int)(trackX + track) + 1, (int)barY).getBrightness() > 0.5f);
}

// The timer repaints the progress line only once it would look different.
// A window that does so while the shown progress creeps on must still show
// every percentage and status change, and a bar that never lags visibly.
TEST (AnalysisProgressPainter, ProgressLineRepaintsOnlyOnAVisibleChange)
{
    AnalysisProgressPainter painter;
    auto v = progressView (0.6f, 0.16f);
    const auto line = AnalysisProgressPainter::progressLineArea (v);
    const float track = AnalysisProgressPainter::cardBounds (v).getWidth() - 67.0f;
    auto shown = drawProgress (painter, v);
    int repaints = 0, ticks = 0;
    while (v.shownProgress < 0.22f) // across 20 % and a status line's change at 0.18
    {
        const float before = v.shownProgress;
        v.shownProgress += 0.0003f; // a tick of the eased creep
        ++ticks;
        const auto now = drawProgress (painter, v);
        if (tamril::editor::analysisProgressLineChanged (v.analysisProgress, before, v.shownProgress, track))
        {
            ++repaints;
            juce::Graphics g (shown); // the window's repaint of the area
            g.reduceClipRegion (line);
            g.getInternalContext().setFill (juce::Colours::transparentBlack);
            g.getInternalContext().fillRect (line, true);
            g.setOpacity (1.0f);
            g.drawImageAt (now, 0, 0);
        }
        int differing = 0;
        for (int y = line.getY(); y < line.getBottom(); ++y)
            for (int x = line.getX(); x < line.getRight(); ++x)
            {
                const auto a = shown.getPixelAt (x, y), b = now.getPixelAt (x, y);
                const int d = juce::jmax (std::abs ((int)a.getRed() - (int)b.getRed()), std::abs ((int)a.getGreen() - (int)b.getGreen()),
                                          std::abs ((int)a.getBlue() - (int)b.getBlue()), std::abs ((int)a.getAlpha() - (int)b.getAlpha()));
                differing += d > 40 ? 1 : 0;
            }
        // At most the edge columns of the bar's end and its 4-pixel knob are behind.
        ASSERT_LE (differing, 10) << "at " << v.shownProgress;
    }
    EXPECT_GT (repaints, 6);         // the percentages and the bar's end moved on
    EXPECT_LT (repaints, ticks / 2); // but most ticks repaint nothing
}

// Without artwork the placeholder shows its blue bars; the body is drawn once
// and reused while what it shows holds.
TEST (AnalysisProgressPainter, PlaceholderAndBodyImage)
{
    AnalysisProgressPainter painter;
    auto v = progressView (0.3f, 0.3f);
    const auto card = AnalysisProgressPainter::cardBounds (v);
    const auto image = drawProgress (painter, v);
    // The middle bar of the placeholder, 29 pixels into the 58-pixel box.
    EXPECT_TRUE (isBlue (image.getPixelAt ((int)card.getX() + 14 + 30, (int)card.getY() + 13 + 29)));
    EXPECT_EQ (painter.bodyBuilds, 1);

    v.shownProgress = 0.6f;
    v.seconds = 11.0;
    drawProgress (painter, v);
    EXPECT_EQ (painter.bodyBuilds, 1);

    v.artwork = canvas (40, 20, juce::Colours::red);
    const auto withArt = drawProgress (painter, v);
    EXPECT_EQ (painter.bodyBuilds, 2);
    EXPECT_EQ (withArt.getPixelAt ((int)card.getX() + 14 + 29, (int)card.getY() + 13 + 29), juce::Colours::red);

    // A content area narrower than the margins gives a card of negative
    // width: nothing is drawn and nothing fails.
    v.contentArea = {15, 27, 30, 608};
    EXPECT_LT (AnalysisProgressPainter::cardBounds (v).getWidth(), 0.0f);
    const auto narrow = drawProgress (painter, v);
    EXPECT_FALSE (tamril::test::regionDiffers (narrow, canvas (1000, 650), narrow.getBounds()));
}

// The instrumental MIDI card: centred in its area at most 480 x 210, with its
// shadow below, the "COMING SOON" badge lettered in the accent colour and the
// white headline; an area under 40 x 40 draws nothing at all.
TEST (ResultsViewPainter, InstrumentalCard)
{
    const juce::Colour grey (0xff404040);
    const juce::Rectangle<int> area (0, 0, 1000, 400);
    const auto card = ResultsViewPainter::instrumentalCardBounds (area);
    EXPECT_EQ (card, juce::Rectangle<int> (260, 95, 480, 210));

    auto image = canvas (1000, 400, grey);
    {
        juce::Graphics g (image);
        ResultsViewPainter::paintInstrumentalCard (g, area);
    }
    EXPECT_TRUE (isNear (image.getPixelAt (400, 200), juce::Colour (0xff07090d), 4));             // the inner panel
    EXPECT_LT (brightness (image.getPixelAt (400, card.getBottom() + 2)), brightness (grey) / 2); // the shadow
    EXPECT_EQ (image.getPixelAt (400, card.getBottom() + 6), grey);

    const auto badge = ResultsViewPainter::comingSoonBadge (area).getSmallestIntegerContainer();
    EXPECT_TRUE (isNear (image.getPixelAt (badge.getX() + 3, badge.getCentreY()), juce::Colour (0xff0b2421), 4));
    const auto accentLetters = tamril::test::countPixels (image, badge.reduced (2),
                                                          [] (juce::Colour c)
                                                          { return isNear (c, juce::Colour (0xff66fcf1), 60); });
    EXPECT_GT (accentLetters, 20);
    const juce::Rectangle<int> headline (badge.getX() - 150, badge.getBottom() + 8, badge.getWidth() + 300, 24);
    EXPECT_GT (tamril::test::countPixels (image, headline, [] (juce::Colour c)
                                          { return brightness (c) > 600; }),
               50);

    const juce::Rectangle<int> tiny (10, 10, 30, 30);
    EXPECT_LT (ResultsViewPainter::instrumentalCardBounds (tiny).getWidth(), 0);
    auto untouched = canvas (100, 100, grey);
    {
        juce::Graphics g (untouched);
        ResultsViewPainter::paintInstrumentalCard (g, tiny);
    }
    EXPECT_FALSE (tamril::test::regionDiffers (untouched, canvas (100, 100, grey), untouched.getBounds()));
}

// The sample panel's frame: a backdrop with rules under its 30-pixel title
// row and its 35-pixel header row.
TEST (ResultsViewPainter, SamplePanelFrameRules)
{
    const juce::Colour grey (0xff404040);
    auto image = canvas (400, 300, grey);
    {
        juce::Graphics g (image);
        ResultsViewPainter::paintSamplePanelFrame (g, {50, 40, 300, 200});
    }
    const int inside = brightness (image.getPixelAt (200, 100));
    EXPECT_LT (inside, brightness (grey)); // the dark backdrop
    for (const int ruleY : {70, 105})
        EXPECT_GT (juce::jmax (brightness (image.getPixelAt (200, ruleY - 1)), brightness (image.getPixelAt (200, ruleY))), inside) << ruleY;
    EXPECT_EQ (brightness (image.getPixelAt (200, 90)), inside);
    EXPECT_EQ (image.getPixelAt (200, 20), grey);
}
