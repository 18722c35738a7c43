#pragma once

#include "lookandfeel/Star.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <array>
#include <functional>
#include <utility>
#include <vector>

// The editor's animated background: four soft ambient orbs, a vignette and a
// drifting starfield. The orbs are one transformed draw each of a 256 x 256
// sprite that is rendered again only when its colour changes, and the
// vignette is rendered once per size.
class BackgroundPainter
{
public:
    // One stem meter an orb sits on while the orbs follow the meters.
    struct MeterOrb
    {
        juce::Rectangle<float> bounds;
        juce::Colour colour;
        float level = 0.0f;
    };

    // What one drawing of the background shows.
    struct Scene
    {
        float width = 0.0f, height = 0.0f;
        float clock = 0.0f;  // the ambient clock
        float energy = 0.0f; // 0..1, grows while analysing
        bool meterMode = false;
        std::array<MeterOrb, 4> meters{};
        float meterMean = 0.0f; // brightens and swells the stars with the music
        bool starfield = true;
        const std::vector<Star>* stars = nullptr;
    };

    // The whole background. What paintBase draws (the flat fill and the
    // header), the orbs and the vignette are held in one opaque image at the
    // display's pixel scale, the layer, rendered again only when the size,
    // baseKey (whatever paintBase shows) or the orbs visibly change. What
    // paintOverlay draws (still panels over the background, which overlayKey
    // names) is held in an image of its own, drawn again only when its key
    // or the size changes, and blended over the layer once per layer. The
    // picture is that blend with the stars in it, each as much dimmed as the
    // overlay covers it: it is made again when the stars step or what is
    // under them changed, and a paint of any area is a copy of its pixels.
    void paintLayer (juce::Graphics&, const Scene&, int baseKey, const std::function<void (juce::Graphics&)>& paintBase,
                     juce::int64 overlayKey = 0, const std::function<void (juce::Graphics&)>& paintOverlay = {});
    // Whether paintLayer would draw the scene from its image as it is.
    bool layerHolds (const Scene&, int baseKey, float pixelScale) const;

    // The orb colours away from the meters.
    static juce::Colour ambientOrbColour (int index);

    void paintOrbs (juce::Graphics&, const Scene&);
    void paintVignette (juce::Graphics&, float width, float height);
    static void paintStars (juce::Graphics&, const Scene&);

    // The sprite of orb index in colour, built when it does not exist or was
    // drawn in another colour.
    const juce::Image& getOrbSprite (int index, juce::Colour colour);
    // The vignette at an area of width x height (at least 1 x 1 pixels).
    const juce::Image& getVignette (float width, float height);

    juce::Image layerCache, overlayCache, underCache, pictureCache;
    std::array<juce::Image, 4> orbImages;
    std::array<juce::Colour, 4> orbColourKeys{};
    juce::Image vignetteCache;

    // How often each cache was rendered, and how many images the painter
    // made, for the checks that the caches hold.
    int spriteBuilds = 0, vignetteBuilds = 0, layerRenders = 0, overlayRenders = 0, pictureRenders = 0, imagesMade = 0;

    // The rows at the top that the layer draws at full resolution (the
    // header bar and its edge); below them the soft part is stretched.
    static constexpr int sharpTop = 27;

private:
    static constexpr int starPhases = 4, starSizeSteps = 10;

    void renderLayer (const Scene&, float scale, const std::function<void (juce::Graphics&)>& paintBase);
    // The stars as pre-drawn discs (in device pixels), blended straight into
    // the picture's pixels as a draw of each disc at its opacity would (the
    // framework's drawing costs a clip region and an allocation per disc).
    // Over an overlay each star is dimmed by the overlay's cover there.
    void paintStarSprites (juce::Image::BitmapData& picture, const Scene&, float scale, const juce::Image* overlay = nullptr);
    void drawStarDisc (juce::Image::BitmapData& picture, float x, float y, float diameter, float alpha);
    const juce::Image& getStarSprite (int sizeIndex, int phaseX, int phaseY);

    void upscaleSoftLayer();

    juce::Image softLayer;
    std::vector<int> columnLower, columnWeight, rowAbove, rowBelow; // the upscale's working rows
    std::vector<juce::Image> starSprites;                           // by size index, then phase

    struct LayerKey
    {
        int width = -1, height = -1, scaleKey = 0, baseKey = 0;
        float clock = 0.0f, energy = 0.0f, meterMean = 0.0f;
        bool meterMode = false, starfield = false;
        std::array<MeterOrb, 4> meters{};
        const std::vector<Star>* stars = nullptr;
        size_t numStars = 0;
        bool operator== (const LayerKey&) const;
    };
    static LayerKey keyFor (const Scene&, int baseKey, float pixelScale);
    LayerKey layerKey;

    // What the overlay image shows, and what the blend under the stars and
    // the picture were made from.
    struct OverlayKey
    {
        juce::int64 key = 0;
        int width = -1, height = -1;
        bool drawn = false;
        bool operator== (const OverlayKey& o) const
        {
            return key == o.key && width == o.width && height == o.height && drawn == o.drawn;
        }
    };
    struct PictureKey
    {
        int layerRender = -1, overlayRender = -1;
        float clock = 0.0f, meterMean = 0.0f;
        bool meterMode = false, starfield = false;
        const std::vector<Star>* stars = nullptr;
        size_t numStars = 0;
        bool operator== (const PictureKey&) const;
    };
    OverlayKey overlayKey;
    std::pair<int, int> underKey{-1, -1}; // layer and overlay render
    PictureKey pictureKey;
    void renderOverlay (float scale, const std::function<void (juce::Graphics&)>& paintOverlay);
    void renderUnder();
    void renderPicture (const Scene&, float scale);
};
