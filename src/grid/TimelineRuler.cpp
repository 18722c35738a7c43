/*
 * Draws the bar and beat ruler with its playhead and turns clicks and drags into seek times.
 * Painting maps the visible seconds to beat positions, picks a step that suits the zoom, and maps
 * each visited position back to seconds to find its x. Seeking goes straight from x to time
 * without the beat grid. The visible range, the mapper and the callbacks must be set from outside
 * for any of this to show or report something useful.
 */
#include "grid/TimelineRuler.h"

#include "grid/RulerGeometry.h"

#include <cmath>

namespace
{
// More beat positions than this are never visited, whatever the mapper says.
constexpr double kMaxVisitedPositions = 100000.0;
} // namespace

// Visits only bars below 12 px per beat, whole beats while a subdivision is under 4.5 px, and
// every subdivision otherwise. With sub = 0.25, 10 px per beat gives 4, 16 px gives 1 and 20 px
// gives 0.25.
double TimelineRuler::drawingStep (double pxPerBeat, double sub)
{
    return pxPerBeat < 12.0 ? 4.0 : (pxPerBeat * sub < 4.5 ? 1.0 : sub);
}

void TimelineRuler::seekTo (const juce::MouseEvent& e)
{
    // Clicks in the caption gutter do nothing; a drag that wanders there seeks
    // to the range start.
    if (e.position.x < (float)RulerGeometry::kMaxGutter && !e.mouseWasDraggedSinceMouseDown())
        return;

    const int w = getWidth();
    // A ruler no wider than its gutter has no content area to map from.
    if (w <= RulerGeometry::gutterWidth (w))
        return;
    if (!(visibleEnd - visibleStart > 0.0) || !onSeek)
        return;

    // timeForX clamps to the visible range, so a drag past either end seeks to that end.
    onSeek (RulerGeometry::timeForX (e.position.x, visibleStart, visibleEnd, w));
}

void TimelineRuler::mouseDown (const juce::MouseEvent& e)
{
    seekTo (e);
}

void TimelineRuler::mouseDrag (const juce::MouseEvent& e)
{
    seekTo (e);
}

void TimelineRuler::mouseWheelMove (const juce::MouseEvent& e, const juce::MouseWheelDetails& wheel)
{
    RulerGeometry::forwardWheel (e, wheel, getWidth(), getHeight(), visibleStart, visibleEnd, onMouseWheel);
}

void TimelineRuler::paint (juce::Graphics& g)
{
    const int w = getWidth();
    const int h = getHeight();
    const int gw = RulerGeometry::gutterWidth (w);
    RulerGeometry::paintGutter (g, w, h, "TIMELINE");

    juce::Graphics::ScopedSaveState saved (g);
    // Keeps lines and labels near the left edge from spilling into the gutter; the saved state
    // restores the clip on every return.
    g.reduceClipRegion (gw, 0, w - gw, h);
    RulerGeometry::paintContentBackground (g, w, h);

    g.setColour (juce::Colour (0xff45a29e));
    g.drawLine ((float)gw, (float)(h - 1), (float)w, (float)(h - 1), 1.0f);

    const double vs = visibleStart;
    const double ve = visibleEnd;
    const double span = ve - vs;
    if (!(span > 0.0))
        return;

    const double contentWidth = w - gw;
    const double sub = subdivisionBeats();
    const double b0 = gridMapper.timeToBeat (vs);
    const double b1 = gridMapper.timeToBeat (ve);
    // The lower limit of 0.01 beats prevents a division by zero when both ends map to the same
    // beat.
    const double pxPerBeat = contentWidth / std::max (b1 - b0, 0.01);

    double step = drawingStep (pxPerBeat, sub);
    // Rounds down to a multiple of the step, so lines keep their beat positions while the view
    // scrolls. With b0 = 5.3 and a step of 4 the first position is 4, left of the view, and is
    // skipped by the x test below.
    double first = std::floor (b0 / step) * step;
    // Too many positions to visit: fall back to bar starts only.
    if ((b1 - first) / step > 1500.0)
    {
        step = 4.0;
        first = std::floor (b0 / 4.0) * 4.0;
    }

    // Checked before the loop because a NaN or huge beat position from the mapper could otherwise
    // keep it from ending. The small slack matches the loop's own end test and keeps a line that
    // falls right on the range end.
    const double count = (b1 + 1.0e-5 - first) / step;
    if (std::isfinite (count) && count >= 0.0 && count <= kMaxVisitedPositions)
    {
        const double pps = contentWidth / span;
        g.setFont (juce::Font (juce::FontOptions (10.0f)));

        for (int i = 0;; ++i)
        {
            const double b = first + i * step;
            if (b > b1 + 1.0e-5)
                break;

            // Beats can differ in length, so each position goes through the mapper instead of
            // being spaced by pxPerBeat.
            const double x = RulerGeometry::xForTime (gridMapper.beatToTime (b), vs, ve, w);
            if (x < gw || x > w)
                continue;
            const auto xf = (float)x;
            const auto v = computeAdaptiveGridVisibility (gridMapper, b, sub, pps, true);

            const double barPos = b / 4.0;
            const double k = std::round (barPos);
            const double j = std::round (b);
            // Bars are tested first because a bar start is also a whole beat. Position 8 gives k =
            // 2 and the label 3; position -4 gives the label 0.
            if (std::abs (barPos - k) < 0.01)
            {
                if (v.showBars)
                {
                    g.setColour (juce::Colours::white);
                    g.drawLine (xf, 0.0f, xf, (float)h, 2.0f);
                    auto label = juce::String ((juce::int64)k + 1);
                    if (v.showBarBeatSuffix)
                        label << ".1";
                    g.drawText (label, (int)x + 4, 2, 40, 12, juce::Justification::topLeft, true);
                }
            }
            else if (std::abs (b - j) < 0.01)
            {
                if (v.showBeats)
                {
                    g.setColour (juce::Colours::lightgrey);
                    g.drawLine (xf, (float)(h - 10), xf, (float)h, 1.5f);
                    // The mask also works before bar 1, where % would turn negative: j = 5 gives
                    // beat 2 and j = -1 gives beat 4.
                    const auto beatInBar = 1 + (int)((juce::int64)j & 3);
                    g.drawText (juce::String (beatInBar), (int)x + 3, h - 14, 20, 10, juce::Justification::topLeft, true);
                }
            }
            else if (v.showSubdivisions)
            {
                g.setColour (juce::Colours::grey);
                g.drawLine (xf, (float)(h - 6), xf, (float)h, 1.0f);
            }
        }
    }

    // Drawn last so that it lies over the grid lines: a wide translucent line, a thin solid one on
    // top and a marker pointing down from the upper edge.
    if (playheadTime >= vs && playheadTime <= ve)
    {
        const auto x = (float)RulerGeometry::xForTime (playheadTime, vs, ve, w);
        const juce::Colour yellow (0xffffff00);
        g.setColour (yellow.withAlpha ((juce::uint8)0x33));
        g.drawLine (x, 0.0f, x, (float)h, 3.0f);
        g.setColour (yellow);
        g.drawLine (x, 0.0f, x, (float)h, 0.5f);
        juce::Path triangle;
        triangle.addTriangle (x - 4.0f, 0.0f, x + 4.0f, 0.0f, x, 6.0f);
        g.fillPath (triangle);
    }
}
