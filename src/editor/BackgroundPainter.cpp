#include "editor/BackgroundPainter.h"
#include "editor/PaintMaths.h"

#include <cstring>

namespace
{
juce::Colour withAlphaByte (juce::Colour c, juce::uint8 alpha)
{
    return c.withAlpha (alpha);
}

// An orb is a faint blob hundreds of pixels across whose brightness falls
// by about a tenth of a colour level per pixel: moving its centre or edge by
// less than this changes no pixel by a whole level, and an opacity step of
// less than kOrbAlphaTolerance at most its brightest pixel by two. The image
// holding the orbs is not drawn again for such a change.
constexpr float kOrbPixelTolerance = 6.0f, kOrbAlphaTolerance = 0.008f;

// However fast the clock runs (it runs faster while analysing, when the orbs
// also pulse faster), the orbs are drawn again at most once per
// kOrbClockStep of it unless the energy that sizes them moved by
// kOrbEnergyStep: a few times a second, each step a level or two at most.
constexpr float kOrbClockStep = 0.12f, kOrbEnergyStep = 0.03f;

// The soft part of the background (fill, orbs, vignette) has no detail finer
// than tens of pixels: it is rendered at an eighth of the resolution each way
// and stretched with bilinear weights, which stays within a level or two of
// drawing it whole at a sixty-fourth of the work. The rows at the top that
// blend the header's sharp edge into the stretch are drawn at full
// resolution.
constexpr int kSoftDownscale = 8;
constexpr int kSharpRows = BackgroundPainter::sharpTop + kSoftDownscale;

bool ambientOrbsLookAlike (float width, float height, float clockA, float energyA, float clockB, float energyB)
{
    if (clockA == clockB && energyA == energyB)
        return true;
    if (std::abs (clockA - clockB) < kOrbClockStep && std::abs (energyA - energyB) < kOrbEnergyStep)
        return true;
    for (int i = 0; i < 4; ++i)
    {
        const auto a = tamril::editor::ambientOrb (i, width, height, clockA, energyA);
        const auto b = tamril::editor::ambientOrb (i, width, height, clockB, energyB);
        const float stretch = juce::jmax (tamril::editor::orbStretchX (energyA), tamril::editor::orbStretchX (energyB));
        const float moved = std::abs (a.centreX - b.centreX) + std::abs (a.centreY - b.centreY) + std::abs (a.radius - b.radius) * stretch;
        if (moved >= kOrbPixelTolerance || std::abs (a.alpha - b.alpha) >= kOrbAlphaTolerance)
            return false;
    }
    return std::abs (tamril::editor::orbStretchX (energyA) - tamril::editor::orbStretchX (energyB)) * height < kOrbPixelTolerance;
}
} // namespace

juce::Colour BackgroundPainter::ambientOrbColour (int index)
{
    static const juce::uint32 colours[] = {0xff45a29e, 0xff66fcf1, 0xffd4af37, 0xffb0c4de};
    return juce::Colour (colours[juce::jlimit (0, 3, index)]);
}

const juce::Image& BackgroundPainter::getOrbSprite (int index, juce::Colour colour)
{
    auto& sprite = orbImages[(size_t)index];
    auto& key = orbColourKeys[(size_t)index];
    if (sprite.isValid() && key == colour)
        return sprite;

    sprite = juce::Image (juce::Image::ARGB, 256, 256, true);
    ++imagesMade;
    juce::Graphics g (sprite);
    juce::ColourGradient gradient (withAlphaByte (colour, 0xff), 128.0f, 128.0f, juce::Colours::transparentBlack, 256.0f, 128.0f, true);
    gradient.addColour (0.2, withAlphaByte (colour, 0xd9));
    gradient.addColour (0.5, withAlphaByte (colour, 0x73));
    gradient.addColour (0.8, withAlphaByte (colour, 0x26));
    g.setGradientFill (gradient);
    g.fillAll();
    key = colour;
    ++spriteBuilds;
    return sprite;
}

const juce::Image& BackgroundPainter::getVignette (float width, float height)
{
    const int w = juce::jmax (1, (int)width), h = juce::jmax (1, (int)height);
    if (vignetteCache.isValid() && vignetteCache.getWidth() == w && vignetteCache.getHeight() == h)
        return vignetteCache;

    vignetteCache = juce::Image (juce::Image::ARGB, w, h, true);
    ++imagesMade;
    juce::Graphics g (vignetteCache);
    const float cx = width / 2.0f, cy = height / 2.0f;
    g.setGradientFill (juce::ColourGradient (juce::Colours::transparentBlack, cx, cy, juce::Colours::black.withAlpha ((juce::uint8)0x99), cx,
                                             cy - 0.65f * height, true));
    g.fillRect (juce::Rectangle<float> (0.0f, 0.0f, width, height));
    ++vignetteBuilds;
    return vignetteCache;
}

void BackgroundPainter::paintOrbs (juce::Graphics& g, const Scene& scene)
{
    const float E = scene.meterMode ? 0.0f : scene.energy;
    const float sx = tamril::editor::orbStretchX (E), sy = tamril::editor::orbStretchY (E);
    for (int i = 0; i < 4; ++i)
    {
        tamril::editor::OrbShape orb;
        juce::Colour colour;
        if (scene.meterMode)
        {
            const auto& m = scene.meters[(size_t)i];
            orb = tamril::editor::meterOrb (m.bounds.getX(), m.bounds.getY(), m.bounds.getWidth(), m.bounds.getHeight(), m.level);
            colour = m.colour;
        }
        else
        {
            orb = tamril::editor::ambientOrb (i, scene.width, scene.height, scene.clock, E);
            colour = ambientOrbColour (i);
        }
        const auto& sprite = getOrbSprite (i, colour);
        if (!(orb.radius > 0.0f))
            continue;

        // A soft ellipse 2r sx wide and 2r sy high, tilted by -0.25 rad. The
        // sprite is a smooth radial ramp that is stretched several times
        // over, so the fastest resampling shows no difference here.
        const juce::Graphics::ScopedSaveState saved (g);
        g.addTransform (juce::AffineTransform::scale (sx, sy).rotated (-0.25f).translated (orb.centreX, orb.centreY));
        g.setColour (juce::Colours::white.withAlpha (juce::jlimit (0.0f, 1.0f, orb.alpha)));
        g.setImageResamplingQuality (juce::Graphics::lowResamplingQuality);
        const float r = orb.radius;
        g.drawImageTransformed (sprite, juce::AffineTransform::scale (2.0f * r / 256.0f).translated (-r, -r));
    }
}

void BackgroundPainter::paintVignette (juce::Graphics& g, float width, float height)
{
    g.setOpacity (1.0f);
    g.drawImageAt (getVignette (width, height), 0, 0);
}

void BackgroundPainter::paintStars (juce::Graphics& g, const Scene& scene)
{
    if (!scene.starfield || scene.stars == nullptr)
        return;
    const float L = scene.meterMode ? scene.meterMean : 0.0f;
    for (const auto& star : *scene.stars)
    {
        const auto p = tamril::editor::starPosition (star.x, star.y, star.speed, star.dirX, star.dirY, scene.width, scene.height,
                                                     scene.clock);
        const float b = juce::jlimit (0.0f, 1.0f, star.brightness + 0.2f * L);
        const float r = star.size * (1.0f + 0.5f * L);
        g.setColour (juce::Colours::white.withAlpha (0.85f * b));
        g.fillEllipse (p.x, p.y, r, r);
        if (r > 1.8f)
        {
            g.setColour (juce::Colours::white.withAlpha (0.2f * b));
            g.fillEllipse (p.x - 0.3f * r, p.y - 0.3f * r, 1.6f * r, 1.6f * r);
        }
    }
}

//==============================================================================
// Whether a layer drawn for one key still shows the other: the stars are
// not in it (the picture blends them in), so only the base, the size and the
// orbs count, and the orbs only once they have moved visibly.
bool BackgroundPainter::LayerKey::operator== (const LayerKey& o) const
{
    auto sameMeters = [this, &o]
    {
        for (size_t i = 0; i < meters.size(); ++i)
            if (meters[i].bounds != o.meters[i].bounds || meters[i].colour != o.meters[i].colour || meters[i].level != o.meters[i].level)
                return false;
        return true;
    };
    if (!(width == o.width && height == o.height && scaleKey == o.scaleKey && baseKey == o.baseKey && meterMode == o.meterMode))
        return false;
    if (meterMode)
        return sameMeters();
    return ambientOrbsLookAlike ((float)width, (float)height, clock, energy, o.clock, o.energy);
}

BackgroundPainter::LayerKey BackgroundPainter::keyFor (const Scene& scene, int baseKey, float pixelScale)
{
    LayerKey k;
    k.width = (int)scene.width;
    k.height = (int)scene.height;
    k.scaleKey = juce::roundToInt (100.0f * pixelScale);
    k.baseKey = baseKey;
    k.clock = scene.clock;
    k.energy = scene.energy;
    k.meterMean = scene.meterMean;
    k.meterMode = scene.meterMode;
    k.starfield = scene.starfield;
    k.meters = scene.meters;
    k.stars = scene.stars;
    k.numStars = scene.stars != nullptr ? scene.stars->size() : 0;
    return k;
}

bool BackgroundPainter::layerHolds (const Scene& scene, int baseKey, float pixelScale) const
{
    return layerCache.isValid() && keyFor (scene, baseKey, juce::jmax (1.0f, pixelScale)) == layerKey;
}

bool BackgroundPainter::PictureKey::operator== (const PictureKey& o) const
{
    if (!(layerRender == o.layerRender && overlayRender == o.overlayRender && starfield == o.starfield))
        return false;
    if (!starfield)
        return true;
    return clock == o.clock && meterMean == o.meterMean && meterMode == o.meterMode && stars == o.stars && numStars == o.numStars;
}

void BackgroundPainter::paintLayer (juce::Graphics& g, const Scene& scene, int baseKey, const std::function<void (juce::Graphics&)>& paintBase,
                                    juce::int64 overlay, const std::function<void (juce::Graphics&)>& paintOverlay)
{
    const float scale = juce::jmax (1.0f, g.getInternalContext().getPhysicalPixelScaleFactor());
    const auto key = keyFor (scene, baseKey, scale);
    if (!layerCache.isValid() || !(key == layerKey))
    {
        renderLayer (scene, scale, paintBase);
        layerKey = key;
        ++layerRenders;
    }

    const OverlayKey wanted{overlay, layerCache.getWidth(), layerCache.getHeight(), (bool)paintOverlay};
    if (!(wanted == overlayKey))
    {
        renderOverlay (scale, paintOverlay);
        overlayKey = wanted;
        ++overlayRenders;
    }

    PictureKey picture;
    picture.layerRender = layerRenders;
    picture.overlayRender = overlayRenders;
    picture.clock = scene.clock;
    picture.meterMean = scene.meterMode ? scene.meterMean : 0.0f;
    picture.meterMode = scene.meterMode;
    picture.starfield = scene.starfield && scene.stars != nullptr;
    picture.stars = scene.stars;
    picture.numStars = scene.stars != nullptr ? scene.stars->size() : 0;
    if (!pictureCache.isValid() || !(picture == pictureKey))
    {
        renderPicture (scene, scale);
        pictureKey = picture;
        ++pictureRenders;
    }

    g.setOpacity (1.0f);
    if (scale == 1.0f)
        g.drawImageAt (pictureCache, 0, 0);
    else
        g.drawImageTransformed (pictureCache, juce::AffineTransform::scale (1.0f / scale));
}

// The overlay at the layer's size; without one there is no image.
void BackgroundPainter::renderOverlay (float scale, const std::function<void (juce::Graphics&)>& paintOverlay)
{
    if (!paintOverlay)
    {
        overlayCache = {};
        return;
    }
    const int w = layerCache.getWidth(), h = layerCache.getHeight();
    if (!overlayCache.isValid() || overlayCache.getWidth() != w || overlayCache.getHeight() != h)
    {
        overlayCache = juce::Image (juce::Image::ARGB, w, h, true);
        ++imagesMade;
    }
    else
    {
        overlayCache.clear (overlayCache.getBounds());
    }
    juce::Graphics og (overlayCache);
    og.addTransform (juce::AffineTransform::scale (scale));
    paintOverlay (og);
}

// The layer with the overlay blended over it: premultiplied pixels over
// opaque ones, the clear ones (most of the window) left as they are.
void BackgroundPainter::renderUnder()
{
    const int w = layerCache.getWidth(), h = layerCache.getHeight();
    if (!underCache.isValid() || underCache.getWidth() != w || underCache.getHeight() != h)
    {
        underCache = juce::Image (juce::Image::RGB, w, h, false);
        ++imagesMade;
    }
    const juce::Image::BitmapData src (layerCache, juce::Image::BitmapData::readOnly);
    const juce::Image::BitmapData over (overlayCache, juce::Image::BitmapData::readOnly);
    juce::Image::BitmapData dst (underCache, juce::Image::BitmapData::writeOnly);
    const auto bytes = (size_t)(w * src.pixelStride);
    for (int y = 0; y < h; ++y)
    {
        auto* out = dst.getLinePointer (y);
        std::memcpy (out, src.getLinePointer (y), bytes);
        const auto* o = reinterpret_cast<const juce::PixelARGB*> (over.getLinePointer (y));
        for (int x = 0; x < w; ++x)
            if (o[x].getAlpha() != 0)
                reinterpret_cast<juce::PixelRGB*> (out + x * dst.pixelStride)->blend (o[x]);
    }
}

// The stars over what lies under them. They move on every step of the
// background; a few hundred small sprites drawn once a step cost far less
// than drawing the orbs and their upscale again, and a paint of a small area
// (a moving control, an animated card) no longer walks them at all.
void BackgroundPainter::renderPicture (const Scene& scene, float scale)
{
    const bool overlaid = overlayCache.isValid();
    if (overlaid && underKey != std::make_pair (layerRenders, overlayRenders))
    {
        renderUnder();
        underKey = {layerRenders, overlayRenders};
    }
    const auto& under = overlaid ? underCache : layerCache;

    const int w = under.getWidth(), h = under.getHeight();
    if (!pictureCache.isValid() || pictureCache.getWidth() != w || pictureCache.getHeight() != h)
    {
        pictureCache = juce::Image (juce::Image::RGB, w, h, false);
        ++imagesMade;
    }
    {
        const juce::Image::BitmapData src (under, juce::Image::BitmapData::readOnly);
        juce::Image::BitmapData dst (pictureCache, juce::Image::BitmapData::writeOnly);
        const auto bytes = (size_t)(w * src.pixelStride);
        for (int y = 0; y < h; ++y)
            std::memcpy (dst.getLinePointer (y), src.getLinePointer (y), bytes);
    }

    if (scene.starfield && scene.stars != nullptr)
    {
        juce::Image::BitmapData picture (pictureCache, juce::Image::BitmapData::readWrite);
        paintStarSprites (picture, scene, scale, overlaid ? &overlayCache : nullptr);
    }
}

void BackgroundPainter::renderLayer (const Scene& scene, float scale, const std::function<void (juce::Graphics&)>& paintBase)
{
    const int w = juce::jmax (1, juce::roundToInt (scene.width * scale)), h = juce::jmax (1, juce::roundToInt (scene.height * scale));
    if (!layerCache.isValid() || layerCache.getWidth() != w || layerCache.getHeight() != h)
    {
        layerCache = juce::Image (juce::Image::RGB, w, h, false);
        ++imagesMade;
    }

    // The soft part, at kSoftDownscale (see there).
    const int sw = (w + kSoftDownscale - 1) / kSoftDownscale, sh = (h + kSoftDownscale - 1) / kSoftDownscale;
    if (!softLayer.isValid() || softLayer.getWidth() != sw || softLayer.getHeight() != sh)
    {
        softLayer = juce::Image (juce::Image::RGB, sw, sh, false);
        ++imagesMade;
    }
    auto paintSoft = [&] (juce::Graphics& sg)
    {
        if (paintBase)
            paintBase (sg);
        paintOrbs (sg, scene);
        paintVignette (sg, scene.width, scene.height);
    };
    {
        juce::Graphics sg (softLayer);
        sg.addTransform (juce::AffineTransform::scale (scale / (float)kSoftDownscale));
        paintSoft (sg);
    }

    upscaleSoftLayer();

    juce::Graphics lg (layerCache);

    // The header strip has sharp edges: it is drawn again at full resolution,
    // down to where the stretch no longer blends its edge in.
    {
        const juce::Graphics::ScopedSaveState saved (lg);
        lg.reduceClipRegion (0, 0, w, juce::roundToInt ((float)kSharpRows * scale));
        lg.addTransform (juce::AffineTransform::scale (scale));
        paintSoft (lg);
    }
}

// Stretches softLayer over layerCache with bilinear weights, each output
// pixel sampled at its own centre. The framework's transformed drawing does
// the same at several times the cost; this runs a row of weights at a time.
void BackgroundPainter::upscaleSoftLayer()
{
    const juce::Image::BitmapData src (softLayer, juce::Image::BitmapData::readOnly);
    juce::Image::BitmapData dst (layerCache, juce::Image::BitmapData::writeOnly);
    const int sw = softLayer.getWidth(), sh = softLayer.getHeight(), w = layerCache.getWidth(), h = layerCache.getHeight();
    constexpr int channels = 3; // the RGB pixel's bytes, whatever their order

    // Where output coordinate i samples: lower source index and weight (of
    // 256) of the upper one.
    auto weights = [] (int i, int size)
    {
        const float u = ((float)i + 0.5f) / (float)kSoftDownscale - 0.5f;
        int lower = (int)std::floor (u);
        int weight = juce::roundToInt ((u - (float)lower) * 256.0f);
        if (lower < 0)
        {
            lower = 0;
            weight = 0;
        }
        if (lower >= size - 1)
        {
            lower = size - 1;
            weight = 0;
        }
        return std::pair<int, int> (lower, weight);
    };

    columnLower.resize ((size_t)w);
    columnWeight.resize ((size_t)w);
    for (int x = 0; x < w; ++x)
        std::tie (columnLower[(size_t)x], columnWeight[(size_t)x]) = weights (x, sw);

    // One source row stretched across, in 1/256 steps.
    rowAbove.resize ((size_t)(w * channels));
    rowBelow.resize ((size_t)(w * channels));
    auto stretchRow = [&] (int sy, std::vector<int>& out)
    {
        const auto* line = src.getLinePointer (sy);
        for (int x = 0; x < w; ++x)
        {
            const int x0 = columnLower[(size_t)x], x1 = juce::jmin (x0 + 1, sw - 1), wx = columnWeight[(size_t)x];
            const auto* a = line + x0 * src.pixelStride;
            const auto* b = line + x1 * src.pixelStride;
            for (int c = 0; c < channels; ++c)
                out[(size_t)(x * channels + c)] = (int)a[c] * 256 + ((int)b[c] - (int)a[c]) * wx;
        }
    };

    int above = -1, below = -1;
    for (int y = 0; y < h; ++y)
    {
        const auto [y0, wy] = weights (y, sh);
        const int y1 = juce::jmin (y0 + 1, sh - 1);
        if (y0 != above)
        {
            if (y0 == below)
                std::swap (rowAbove, rowBelow), below = -1;
            else
                stretchRow (y0, rowAbove);
            above = y0;
        }
        if (y1 != below)
        {
            stretchRow (y1, rowBelow);
            below = y1;
        }
        auto* out = dst.getLinePointer (y);
        const int* a = rowAbove.data();
        const int* b = rowBelow.data();
        const int wa = 256 - wy;
        if (dst.pixelStride == channels)
        {
            // Packed pixels: one flat run the compiler turns into vector code.
            const int n = w * channels;
            for (int i = 0; i < n; ++i)
                out[i] = (juce::uint8) ((a[i] * wa + b[i] * wy + 32768) >> 16);
        }
        else
        {
            for (int x = 0; x < w; ++x)
                for (int c = 0; c < channels; ++c)
                {
                    const int i = x * channels + c;
                    out[x * dst.pixelStride + c] = (juce::uint8) ((a[i] * wa + b[i] * wy + 32768) >> 16);
                }
        }
    }
}

//==============================================================================
const juce::Image& BackgroundPainter::getStarSprite (int sizeIndex, int phaseX, int phaseY)
{
    const int phases = starPhases * starPhases;
    const auto first = (size_t)sizeIndex * (size_t)phases;
    if (starSprites.size() <= first)
        starSprites.resize (first + (size_t)phases);
    if (!starSprites[first].isValid())
    {
        // White discs of the size at every offset inside their pixel, made
        // together so that a moving star never asks for a new one.
        const float d = (float)sizeIndex / (float)starSizeSteps;
        const int side = (int)std::ceil (d + 1.0f) + 1;
        for (int i = 0; i < phases; ++i)
        {
            auto& sprite = starSprites[first + (size_t)i];
            sprite = juce::Image (juce::Image::ARGB, side, side, true);
            juce::Graphics sg (sprite);
            sg.setColour (juce::Colours::white);
            sg.fillEllipse ((float)(i % starPhases) / (float)starPhases, (float)(i / starPhases) / (float)starPhases, d, d);
        }
        ++imagesMade;
    }
    return starSprites[first + (size_t)(phaseY * starPhases + phaseX)];
}

void BackgroundPainter::drawStarDisc (juce::Image::BitmapData& picture, float x, float y, float diameter, float alpha)
{
    if (!(diameter > 0.0f) || alpha <= 0.0f)
        return;
    // The opacity as a colour's alpha byte; a disc whose byte is 0 draws
    // nothing.
    const auto alphaByte = juce::Colours::white.withAlpha (juce::jmin (1.0f, alpha)).getAlpha();
    if (alphaByte == 0)
        return;
    // Positions in quarter pixels and sizes in tenths: no eye tells the
    // difference from the exact disc.
    const int sizeIndex = juce::jmax (1, juce::roundToInt (diameter * (float)starSizeSteps));
    const float fx = std::floor (x), fy = std::floor (y);
    const int px = juce::jlimit (0, starPhases - 1, (int)((x - fx) * (float)starPhases));
    const int py = juce::jlimit (0, starPhases - 1, (int)((y - fy) * (float)starPhases));
    const auto& sprite = getStarSprite (sizeIndex, px, py);

    // The part of the sprite inside the picture, blended pixel by pixel the
    // way the framework draws an image at an opacity (an opacity byte of 253
    // or more counts as whole).
    const int left = (int)fx, top = (int)fy;
    const auto area = juce::Rectangle<int> (left, top, sprite.getWidth(), sprite.getHeight())
                          .getIntersection ({picture.width, picture.height});
    if (area.isEmpty())
        return;
    const juce::Image::BitmapData src (sprite, juce::Image::BitmapData::readOnly);
    const auto extraAlpha = (juce::uint32)alphaByte + 1;
    for (int y = area.getY(); y < area.getBottom(); ++y)
    {
        auto* out = picture.getPixelPointer (area.getX(), y);
        const auto* in = reinterpret_cast<const juce::PixelARGB*> (src.getPixelPointer (area.getX() - left, y - top));
        for (int x = 0; x < area.getWidth(); ++x, out += picture.pixelStride)
        {
            auto& pixel = *reinterpret_cast<juce::PixelRGB*> (out);
            if (extraAlpha < 0xfe)
                pixel.blend (in[x], extraAlpha);
            else
                pixel.blend (in[x]);
        }
    }
}

void BackgroundPainter::paintStarSprites (juce::Image::BitmapData& picture, const Scene& scene, float scale, const juce::Image* overlay)
{
    if (!scene.starfield || scene.stars == nullptr)
        return;
    const float L = scene.meterMode ? scene.meterMean : 0.0f;
    const juce::Rectangle<float> clip ((float)picture.width, (float)picture.height);

    // A star under the overlay shows through it as much as the overlay lets
    // the background through at the star's middle: drawn dimmed over the
    // overlay, it looks as it would drawn under it (the panels are flat
    // there), and one hidden there is not drawn.
    std::unique_ptr<juce::Image::BitmapData> cover;
    if (overlay != nullptr && overlay->isValid())
        cover = std::make_unique<juce::Image::BitmapData> (*overlay, juce::Image::BitmapData::readOnly);
    auto through = [&cover] (float x, float y)
    {
        if (cover == nullptr)
            return 1.0f;
        const int px = juce::jlimit (0, cover->width - 1, (int)x), py = juce::jlimit (0, cover->height - 1, (int)y);
        return 1.0f - (float)cover->getPixelColour (px, py).getAlpha() / 255.0f;
    };

    for (const auto& star : *scene.stars)
    {
        const auto p = tamril::editor::starPosition (star.x, star.y, star.speed, star.dirX, star.dirY, scene.width, scene.height,
                                                     scene.clock);
        const float b = juce::jlimit (0.0f, 1.0f, star.brightness + 0.2f * L);
        const float r = star.size * (1.0f + 0.5f * L);
        if (!clip.intersects (juce::Rectangle<float> ((p.x - r) * scale, (p.y - r) * scale, 3.0f * r * scale + 2.0f, 3.0f * r * scale + 2.0f)))
            continue;
        const float shown = through ((p.x + 0.5f * r) * scale, (p.y + 0.5f * r) * scale);
        if (shown < 0.01f)
            continue;
        drawStarDisc (picture, p.x * scale, p.y * scale, r * scale, 0.85f * b * shown);
        if (r > 1.8f)
            drawStarDisc (picture, (p.x - 0.3f * r) * scale, (p.y - 0.3f * r) * scale, 1.6f * r * scale, 0.2f * b * shown);
    }
}
