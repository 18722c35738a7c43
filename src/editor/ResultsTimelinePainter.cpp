/*
 * Draws the results timeline from a cached layer plus a live playhead. paint collects everything
 * the layer depends on into a key and compares it with the key of the last build. On a difference
 * it has paintLayer redraw labels, stems and beat grid into the caller's image. That image is then
 * stretched over the strips, and the playhead goes straight onto the target, so playback needs no
 * rebuild. The image and its scale stamp belong to the caller while the key stays in the painter,
 * so the three must be used together.
 */
#include "editor/ResultsTimelinePainter.h"

#include "editor/BeatGridMarks.h"
#include "editor/ImportTimelinePainter.h"

#include <cmath>

namespace
{
bool hasArea (juce::Rectangle<int> r)
{
    return r.getWidth() > 0 && r.getHeight() > 0;
}

// The union of the strips and the area that have a size: labels and bars
// first, then the waveform.
juce::Rectangle<int> layerArea (juce::Rectangle<int> T, juce::Rectangle<int> B, juce::Rectangle<int> W)
{
    // Example: strips of 800 x 20 and 800 x 30 stacked above a waveform of 800 x 200 give 800 x
    // 250. If none has a size the result stays empty and paint skips the layer.
    juce::Rectangle<int> L;
    for (auto r : {T, B, W})
        if (hasArea (r))
            L = L.isEmpty() ? r : L.getUnion (r);
    return L;
}

double songLengthOf (const ResultsTimelineView& view)
{
    // Without a first thumbnail the length is 0, which keeps both the stems and the playhead from
    // being drawn.
    return view.thumbnails[0] != nullptr ? view.thumbnails[0]->getTotalLength() : 0.0;
}

// Stems in drawing order, the drums on top: index into the view's arrays
// and the colour.
struct StemLook
{
    int index;
    juce::Colour colour;
};
const StemLook stemLooks[] = {{1, juce::Colour (0xff1a5bff).withAlpha ((juce::uint8)0xd9)},
                              {2, juce::Colour (0xffff8c00).withAlpha ((juce::uint8)0xd9)},
                              {3, juce::Colour (0xffff1493).withAlpha ((juce::uint8)0xb2)},
                              {0, juce::Colour (0xff00e5ff).withAlpha ((juce::uint8)0xe6)}};
} // namespace

float ResultsTimelinePainter::stemGainForDecibels (double decibels)
{
    // Decibels to linear amplitude: 0 dB gives 1, -6 dB about 0.5, +6 dB about 2. At -60 dB the
    // formula would still give 0.001, so the bottom of the range is cut to a true zero.
    return decibels > -60.0 ? (float)std::pow (10.0, 0.05 * decibels) : 0.0f;
}

bool ResultsTimelinePainter::LayerKey::matches (const LayerKey& o) const
{
    bool gainsHold = true;
    // Gains are compared with a tolerance, so rounding noise from a slider does not cause a
    // rebuild.
    for (size_t i = 0; i < stemGains.size(); ++i)
        gainsHold = gainsHold && std::abs (stemGains[i] - o.stemGains[i]) <= 0.001f;
    // The comparison is against the key of the last build, not of the last paint, so many tiny
    // scroll steps still add up to a rebuild once they pass the tolerance. Beats are compared by
    // count alone: a grid whose times move but whose count stays needs another field, or the
    // caller's stamp, to change.
    return labelStrip == o.labelStrip && barStrip == o.barStrip && waveArea == o.waveArea && appState == o.appState && activeTab == o.activeTab && std::abs (visibleStart - o.visibleStart) <= 1.0e-5 && std::abs (visibleEnd - o.visibleEnd) <= 1.0e-5 && std::abs (songLength - o.songLength) <= 1.0e-4 && std::abs (tempo - o.tempo) <= 1.0e-4 && std::abs (gridReference - o.gridReference) <= 1.0e-4 && stemOn == o.stemOn && dynamicGrid == o.dynamicGrid && allLoaded == o.allLoaded && gainsHold && beatCount == o.beatCount && secondaryAnchorCount == o.secondaryAnchorCount;
}

void ResultsTimelinePainter::paint (juce::Graphics& g, juce::Rectangle<int> T, juce::Rectangle<int> B, juce::Rectangle<int> W,
                                    const ResultsTimelineView& view, juce::Image& layerCache, juce::int64& cacheStamp)
{
    const auto L = layerArea (T, B, W);
    if (!L.isEmpty())
    {
        const float scale = juce::jmax (1.0f, g.getInternalContext().getPhysicalPixelScaleFactor());
        // The scale is kept in hundredths, so 1.5 becomes 150. As the scale is at least 1, the key
        // is at least 100 and a stamp of -1 can never match it.
        const int scaleKey = juce::roundToInt (100.0f * scale);

        LayerKey key;
        key.labelStrip = T;
        key.barStrip = B;
        key.waveArea = W;
        key.appState = view.appState;
        // paintLayer also reads summaryTab, which is not in the key, so it has to change together
        // with activeTab or appState.
        key.activeTab = view.activeTab;
        key.visibleStart = view.visibleStart;
        key.visibleEnd = view.visibleEnd;
        key.songLength = songLengthOf (view);
        key.tempo = view.tempo;
        key.gridReference = view.gridReference;
        key.stemOn = view.stemOn;
        key.dynamicGrid = view.dynamicGrid;
        key.allLoaded = true;
        // The flag turns true when the last thumbnail finishes loading, which forces one rebuild
        // with the complete waveforms. A missing thumbnail keeps it false.
        for (auto* t : view.thumbnails)
            key.allLoaded = key.allLoaded && t != nullptr && t->isFullyLoaded();
        key.stemGains = view.stemGains;
        key.beatCount = view.beatTimes != nullptr ? view.beatTimes->size() : 0;
        key.secondaryAnchorCount = view.secondaryAnchorCount;

        if (!layerCache.isValid() || cacheStamp != scaleKey || !key.matches (layerKey))
        {
            // The image is sized in physical pixels and starts out transparent: a layer of 800 x
            // 250 at scale 1.5 takes 1200 x 375.
            layerCache = juce::Image (juce::Image::ARGB, juce::jmax (1, juce::roundToInt ((float)L.getWidth() * scale)),
                                      juce::jmax (1, juce::roundToInt ((float)L.getHeight() * scale)), true);
            {
                // The inner block ends this context before the image is drawn below, so its
                // drawing is finished by then.
                juce::Graphics lg (layerCache);
                // Shift first, then scale, so that paintLayer can use the same coordinates as the
                // target. With the layer at x = 10 and scale 2, x = 60 lands on image column 100.
                lg.addTransform (juce::AffineTransform::translation ((float)-L.getX(), (float)-L.getY()).scaled (scale));
                paintLayer (lg, T, B, W, view);
            }
            layerKey = key;
            cacheStamp = scaleKey;
            ++layerBuilds;
        }

        if (!g.isClipEmpty())
        {
            // drawImage takes its opacity from the current colour, so an opaque one has to be set
            // first.
            g.setColour (juce::Colours::white);
            g.drawImage (layerCache, L.toFloat(), juce::RectanglePlacement::stretchToFit);
        }
    }

    if (songLengthOf (view) > 0.0 && view.summaryTab)
        ImportTimelinePainter::paintPlayhead (g, B, W, view.visibleStart, view.visibleEnd, view.playheadSeconds, view.songPlaying);
}

void ResultsTimelinePainter::paintLayer (juce::Graphics& g, juce::Rectangle<int> T, juce::Rectangle<int> B, juce::Rectangle<int> W,
                                         const ResultsTimelineView& view)
{
    if (view.visibleEnd - view.visibleStart > 0.0)
        ImportTimelinePainter::paintTimeLabels (g, T, view.visibleStart, view.visibleEnd);

    if (view.summaryTab && songLengthOf (view) > 0.0)
        for (const auto& stem : stemLooks)
        {
            auto* thumbnail = view.thumbnails[(size_t)stem.index];
            // A stem that is off, missing or without length is skipped while the others still
            // draw. The negated test also rejects a length that is not a number.
            if (!view.stemOn[(size_t)stem.index] || thumbnail == nullptr || !(thumbnail->getTotalLength() > 0.0))
                continue;
            g.setColour (stem.colour);
            thumbnail->drawChannel (g, W, view.visibleStart, view.visibleEnd, 0, view.stemGains[(size_t)stem.index]);
        }

    // Last, so the grid lines lie over the waveforms. Unlike the stems, the grid does not depend
    // on the summary tab.
    paintBeatGrid (g, B, W, view);
}

void ResultsTimelinePainter::paintBeatGrid (juce::Graphics& g, juce::Rectangle<int> B, juce::Rectangle<int> W,
                                            const ResultsTimelineView& view)
{
    if (view.beatTimes == nullptr || view.beatTimes->isEmpty())
        return;

    const float b2 = (float)B.getBottom(), top = (float)W.getY(), bottom = (float)W.getBottom(), by = (float)B.getY();
    const auto faint = juce::Colours::white.withAlpha ((juce::uint8)0x26);
    const juce::FontOptions labelFont (9.0f), numberFont (11.0f, juce::Font::bold);
    const auto bottomLeft = juce::Justification::bottomLeft;

    for (const auto& mark : beatGridMarks (*view.beatTimes, view.visibleStart, view.visibleEnd, W.getX(), W.getWidth(), view.tempo))
    {
        const float x = mark.x;
        // Texts start from a whole pixel while lines keep the fraction: at x = 100.7 the line
        // stays there and a beat label starts at 103.
        const int xi = (int)x;
        if (mark.kind == BeatGridMark::Kind::beat)
        {
            g.setColour (faint);
            g.drawLine (x, b2 - 10.0f, x, b2, 1.5f);
            g.setColour (juce::Colours::white.withAlpha ((juce::uint8)0x4c));
            g.setFont (labelFont);
            g.drawText (mark.label, juce::Rectangle<float> ((float)xi + 3.0f, b2 - 12.0f, 20.0f, 12.0f), bottomLeft, false);
            g.setColour (faint);
            g.drawLine (x, top, x, bottom, 1.0f);
            continue;
        }

        // Every mark that is not a plain beat gets a line through the whole bar strip, a red
        // triangle pointing down at it, and a number.
        g.setColour (juce::Colours::white);
        g.drawLine (x, by, x, b2, 2.0f);
        juce::Path marker;
        marker.addTriangle (x - 4.0f, by, x + 4.0f, by, x, by + 6.0f);
        g.setColour (juce::Colour (0xffff0000));
        g.fillPath (marker);

        g.setColour (juce::Colours::white);
        const juce::Font number (numberFont);
        g.setFont (number);
        // The width is rounded up so the number fits its box and the suffix can follow directly: a
        // number 12.3 wide at pixel 100 puts ".1" at 117.
        const float wn = std::ceil (juce::GlyphArrangement::getStringWidth (number, mark.label));
        g.drawText (mark.label, juce::Rectangle<float> ((float)xi + 4.0f, b2 - 14.0f, wn, 14.0f), bottomLeft, false);
        if (mark.showsBeatOne)
        {
            g.setFont (labelFont);
            g.drawText (".1", juce::Rectangle<float> ((float)xi + 4.0f + wn, b2 - 12.0f, 20.0f, 12.0f), bottomLeft, false);
        }
        g.setColour (juce::Colours::white.withAlpha ((juce::uint8)0x99));
        g.drawLine (x, top, x, bottom, 2.5f);
    }
}
