/*
 * Draws a timeline in two stages: a waveform layer rendered into an image and reused, and overlays
 * painted over it on every call. paint puts down the time labels, stops at a notice while the
 * thumbnail has no length, and otherwise hands over to paintImportView, which refreshes the layer,
 * copies it to the screen and then adds the playhead and the trim range. The image belongs to the
 * caller while the key describing it lives in this object, so a painter has to stay paired with
 * one image. Labels, playhead and trim edges are placed by timeToX, which needs a visible span
 * above zero.
 */
#include "editor/ImportTimelinePainter.h"

#include "editor/ThreeBandWaveform.h"
#include "editor/TimelineLabels.h"

#include <cmath>

namespace
{
const juce::Colour kPlayhead{0xffffff00};
const juce::Colour kMarker{0xffff3344};
const juce::Colour kMarkerActive{0xffff5262};

// The alpha replaces the top byte of argb. The cast selects JUCE's 0 to 255 overload instead of
// the one taking a float from 0 to 1.
juce::Colour withAlphaByte (juce::uint32 argb, int alpha)
{
    return juce::Colour (argb).withAlpha ((juce::uint8)alpha);
}

float physicalScale (juce::Graphics& g)
{
    return std::max (1.0f, g.getInternalContext().getPhysicalPixelScaleFactor());
}
} // namespace

//==============================================================================
float ImportTimelinePainter::timeToX (double t, juce::Rectangle<int> area, double visibleStart, double visibleEnd)
{
    // For an area at x 100, 800 wide, showing 10 to 30 s, the time 15 s lands at 100 + 800 * 5 /
    // 20 = 300. Times outside the view are not clamped and give an x outside the area, which the
    // trim code relies on. The span is a divisor, so callers check it first.
    const double span = visibleEnd - visibleStart;
    return (float)(area.getX() + area.getWidth() * (t - visibleStart) / span);
}

void ImportTimelinePainter::paintTimeLabels (juce::Graphics& g, juce::Rectangle<int> strip, double visibleStart,
                                             double visibleEnd)
{
    g.setColour (juce::Colours::lightgrey);
    g.setFont (juce::FontOptions (10.0f));

    const float bottom = (float)strip.getBottom();
    const int textHeight = strip.getHeight() - 4;

    for (const auto& label : timeLabelsFor (visibleStart, visibleEnd))
    {
        // The hundredth of a second of slack keeps a label at the very edge that rounding has put
        // just outside the view.
        if (label.time < visibleStart - 0.01 || label.time > visibleEnd + 0.01)
            continue;
        const float x = timeToX (label.time, strip, visibleStart, visibleEnd);
        const int xi = (int)x;
        g.drawLine (x, bottom - 4.0f, x, bottom, 1.5f);

        // The text box goes right of a start tick, left of an end tick and centred on an inner
        // one, so the outer labels extend into the strip and not past its ends.
        switch (label.kind)
        {
            case TimeLabel::Kind::start:
                g.drawText (label.text, xi + 2, strip.getY(), 60, textHeight, juce::Justification::bottomLeft, true);
                break;
            case TimeLabel::Kind::end:
                g.drawText (label.text, xi - 60, strip.getY(), 60, textHeight, juce::Justification::bottomRight, true);
                break;
            case TimeLabel::Kind::inner:
                g.drawText (label.text, xi - 25, strip.getY(), 50, textHeight, juce::Justification::centredBottom, true);
                break;
        }
    }
}

void ImportTimelinePainter::paintLoadingNotice (juce::Graphics& g, juce::Rectangle<int> waveArea)
{
    g.setColour (juce::Colours::lightgrey);
    g.setFont (juce::FontOptions (10.0f));
    g.drawText ("Loading Waveform...", waveArea, juce::Justification::centred, true);
}

void ImportTimelinePainter::paintPlayhead (juce::Graphics& g, juce::Rectangle<int> barStrip, juce::Rectangle<int> waveArea,
                                           double visibleStart, double visibleEnd, double playheadSeconds, bool playing)
{
    // Written as a negated comparison so that a NaN span is turned away along with zero and
    // negative ones. A playhead exactly on either edge is still drawn.
    if (!(visibleEnd - visibleStart > 0.0) || playheadSeconds < visibleStart || playheadSeconds > visibleEnd)
        return;

    const float px = timeToX (playheadSeconds, waveArea, visibleStart, visibleEnd);
    const float top = (float)barStrip.getY();
    const float bottom = (float)waveArea.getBottom();

    if (playing)
    {
        // Fades from clear at px - width to the given alpha at the line, so the glow trails on the
        // left only. The two calls overlap, which makes the last 6 pixels before the line brighter
        // than the rest of the 15.
        auto glow = [&] (float width, int alpha)
        {
            g.setGradientFill (juce::ColourGradient (kPlayhead.withAlpha ((juce::uint8)0), px - width, top,
                                                     kPlayhead.withAlpha ((juce::uint8)alpha), px, top, false));
            g.fillRect (juce::Rectangle<float> (px - width, top, width, bottom - top));
        };
        glow (15.0f, 0x1f);
        glow (6.0f, 0x4c);
    }
    else
    {
        g.setColour (kPlayhead.withAlpha ((juce::uint8)0x33));
        g.drawLine (px, top, px, bottom, 3.0f);
    }

    g.setColour (kPlayhead);
    g.drawLine (px, top, px, bottom, 0.5f);
    juce::Path head;
    head.addTriangle (px - 4.0f, top, px + 4.0f, top, px, top + 6.0f);
    g.fillPath (head);
}

//==============================================================================
void ImportTimelinePainter::paint (juce::Graphics& g, juce::Rectangle<int> labelStrip, juce::Rectangle<int> barStrip,
                                   juce::Rectangle<int> waveArea, const ImportTimelineView& view, juce::Image& layerCache)
{
    if (view.visibleEnd - view.visibleStart > 0.0)
        paintTimeLabels (g, labelStrip, view.visibleStart, view.visibleEnd);

    const double length = view.thumbnail != nullptr ? view.thumbnail->getTotalLength() : 0.0;
    // A missing thumbnail counts as length 0. Returning here also leaves out the playhead and the
    // trim markers until there is a waveform to place them on.
    if (!(length > 0.0))
    {
        paintLoadingNotice (g, waveArea);
        return;
    }

    paintImportView (g, barStrip, waveArea, view, layerCache);
}

void ImportTimelinePainter::paintImportView (juce::Graphics& g, juce::Rectangle<int> barStrip, juce::Rectangle<int> waveArea,
                                             const ImportTimelineView& view, juce::Image& layerCache)
{
    if (waveArea.getWidth() > 0 && waveArea.getHeight() > 0)
    {
        updateLayer (g, waveArea, view, layerCache);
        if (!g.isClipEmpty() && layerCache.isValid())
        {
            // drawImage uses the opacity of the current colour, so an opaque one is set to show
            // the layer at full strength.
            g.setColour (juce::Colours::white);
            g.drawImage (layerCache, waveArea.toFloat(), juce::RectanglePlacement::stretchToFit);
        }
    }

    paintPlayhead (g, barStrip, waveArea, view.visibleStart, view.visibleEnd, view.playheadSeconds, view.songPlaying);
    paintTrimSelection (g, waveArea, view);
}

//==============================================================================
bool ImportTimelinePainter::LayerKey::matches (const LayerKey& o) const
{
    // Times are compared with a small tolerance so rounding noise does not force a redraw; with 10
    // s across 1000 pixels, 1.0e-5 s is a thousandth of a pixel. The stored key changes only when
    // the layer is redrawn, so slow drift cannot build up unnoticed.
    return area == o.area && pixelScaleKey == o.pixelScaleKey && requestId == o.requestId && numPoints == o.numPoints && std::abs (visibleStart - o.visibleStart) <= 1.0e-5 && std::abs (visibleEnd - o.visibleEnd) <= 1.0e-5 && std::abs (thumbnailLength - o.thumbnailLength) <= 1.0e-4 && threeBandReady == o.threeBandReady && thumbnailFullyLoaded == o.thumbnailFullyLoaded;
}

void ImportTimelinePainter::updateLayer (juce::Graphics& g, juce::Rectangle<int> waveArea, const ImportTimelineView& view,
                                         juce::Image& layerCache)
{
    const float scale = physicalScale (g);

    LayerKey key;
    key.area = waveArea;
    key.pixelScaleKey = juce::roundToInt (100.0f * scale);
    // Of the points only the request id and their number are compared, not their contents. A new
    // set of equal size is noticed only if its id differs.
    key.requestId = view.threeBandRequestId;
    key.numPoints = view.threeBandPoints != nullptr ? view.threeBandPoints->size() : 0;
    key.visibleStart = view.visibleStart;
    key.visibleEnd = view.visibleEnd;
    key.thumbnailLength = view.thumbnail != nullptr ? view.thumbnail->getTotalLength() : 0.0;
    key.threeBandReady = view.threeBandReady;
    key.thumbnailFullyLoaded = view.thumbnail != nullptr && view.thumbnail->isFullyLoaded();

    // The key alone is not enough: the caller may have released the image while the key still
    // matches, and then it must be drawn again.
    if (layerCache.isValid() && key.matches (layerKey))
        return;

    // The image is sized in physical pixels to stay sharp: an 800 x 200 area at scale 2 gives 1600
    // x 400, which is later fitted back into the area.
    const int w = std::max (1, juce::roundToInt ((float)waveArea.getWidth() * scale));
    const int h = std::max (1, juce::roundToInt ((float)waveArea.getHeight() * scale));
    layerCache = juce::Image (juce::Image::ARGB, w, h, true);
    {
        juce::Graphics lg (layerCache);
        // The area's corner is moved to the origin before scaling, so paintLayer can use the same
        // coordinates as on screen. With the area at x 40 and scale 2, x 50 lands on image column
        // 20.
        lg.addTransform (juce::AffineTransform::translation ((float)-waveArea.getX(), (float)-waveArea.getY()).scaled (scale));
        paintLayer (lg, waveArea, view);
    }
    layerKey = key;
}

void ImportTimelinePainter::paintLayer (juce::Graphics& g, juce::Rectangle<int> W, const ImportTimelineView& view)
{
    g.setColour (withAlphaByte (0xff030406, 0xd9));
    g.fillRect (W);

    const float cy = (float)W.getY() + (float)W.getHeight() / 2.0f;
    g.setColour (withAlphaByte (0xffffffff, 0x0f));
    g.drawLine ((float)W.getX(), cy, (float)W.getRight(), cy, 1.0f);

    // The null test must come before empty(). If one condition fails the thumbnail is drawn
    // instead, and without a thumbnail only the background and centre line remain.
    const bool havePoints = view.threeBandReady && view.threeBandPoints != nullptr && !view.threeBandPoints->empty() && view.visibleEnd - view.visibleStart > 0.0 && view.threeBandSampleRate > 0.0 && view.threeBandSamplesPerPoint >= 1;
    if (havePoints)
    {
        ThreeBandWaveform::draw (g, W, view.visibleStart, view.visibleEnd,
                                 {*view.threeBandPoints, view.threeBandSampleRate, view.threeBandSamplesPerPoint});
    }
    else if (view.thumbnail != nullptr)
    {
        g.setColour (juce::Colour (0xff2a5c7a));
        view.thumbnail->drawChannel (g, W, view.visibleStart, view.visibleEnd, 0, ThreeBandWaveform::verticalZoom);
    }
}

//==============================================================================
void ImportTimelinePainter::paintTrimSelection (juce::Graphics& g, juce::Rectangle<int> W, const ImportTimelineView& view)
{
    const float left = (float)W.getX(), right = (float)W.getRight();
    const bool dragging = view.startMarkerDragged || view.endMarkerDragged;

    // The parts of the view outside the trim range are shaded and hatched,
    // never beyond the area (a trim edge may lie outside the visible range).
    auto shade = [&] (float x0, float x1)
    {
        // Clamping lets an edge outside the view work unchanged: a trim start past the right end
        // shades the whole area.
        x0 = juce::jlimit (left, right, x0);
        x1 = juce::jlimit (left, right, x1);
        if (!(x1 > x0))
            return;
        g.setColour (withAlphaByte (0xff030508, 0xad));
        g.fillRect (juce::Rectangle<float> (x0, (float)W.getY(), x1 - x0, (float)W.getHeight()));
        g.setColour (withAlphaByte (0xff000000, dragging ? 0x59 : 0x38));
        for (int y = W.getY(); y < W.getBottom(); y += 4)
            g.fillRect (juce::Rectangle<float> (x0, (float)y, x1 - x0, 1.0f));
    };
    // Without a visible span no time has a place in the area.
    if (view.visibleEnd - view.visibleStart > 0.0)
    {
        const float xs = timeToX (view.trimStart, W, view.visibleStart, view.visibleEnd);
        const float xe = timeToX (view.trimEnd, W, view.visibleStart, view.visibleEnd);
        if (xs > left)
            shade (left, xs);
        if (xe < right)
            shade (xe, right);

        // The markers come after both shaded parts so that the shading does not cover them.
        paintTrimMarker (g, W, xs, true, view.startMarkerDragged || view.startMarkerHovered);
        paintTrimMarker (g, W, xe, false, view.endMarkerDragged || view.endMarkerHovered);
    }

    g.setColour (withAlphaByte (0xff45a29e, 0x59));
    g.drawRect (W.toFloat(), 1.0f);
    g.setColour (withAlphaByte (0xff66fcf1, 0x66));
    g.fillRect (W.getX(), W.getY(), W.getWidth(), 1);
}

void ImportTimelinePainter::paintTrimMarker (juce::Graphics& g, juce::Rectangle<int> W, float x, bool isStart, bool active)
{
    // The margin lets a marker slightly outside still show its handle: a start marker 5 pixels
    // left of the area has its 7 pixel tip 2 pixels inside.
    if (x < (float)W.getX() - 5.0f || x > (float)W.getRight() + 5.0f)
        return;

    const float top = (float)W.getY(), bottom = (float)W.getBottom();
    const auto colour = active ? kMarkerActive : kMarker;

    // Both branches must end with the marker's own colour set, because the end ticks and the
    // handle below are drawn with it.
    if (active)
    {
        g.setColour (kMarker.withAlpha ((juce::uint8)0x59));
        g.drawLine (x, top, x, bottom, 3.5f);
        g.setColour (colour);
        g.drawLine (x, top, x, bottom, 2.0f);
    }
    else
    {
        g.setColour (colour);
        g.drawLine (x, top, x, bottom, 1.5f);
    }

    // Ticks and handle point into the kept range: to the right for the start marker, to the left
    // for the end marker.
    const float dir = isStart ? 1.0f : -1.0f;
    g.drawLine (x, top, x + 3.5f * dir, top, 1.5f);
    g.drawLine (x, bottom, x + 3.5f * dir, bottom, 1.5f);

    const float my = top + (float)W.getHeight() / 2.0f;
    juce::Path handle;
    handle.addTriangle (x, my - 7.0f, x + 7.0f * dir, my, x, my + 7.0f);
    g.fillPath (handle);
    g.setColour (active ? withAlphaByte (0xffffffff, 0xa6) : withAlphaByte (0xff000000, 0x80));
    g.strokePath (handle, juce::PathStrokeType (0.8f));
}
