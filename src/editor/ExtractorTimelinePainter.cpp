/*
 * Draws the extractor's timeline in two strips that share one time axis: the waveform above, and
 * below it the onset envelope with its gate bars, threshold and hit markers. paint checks the
 * view, splits the area into a Frame and hands that to the helpers, which draw back to front, so
 * their order decides what covers what. The scaling, gating and colour decisions come from
 * ExtractorTimelineMaths; the helpers turn them into pixels and rely on the checks paint has made.
 */
#include "editor/ExtractorTimelinePainter.h"

#include "analysis/HitFilter.h"
#include "editor/ExtractorTimelineMaths.h"
#include "editor/ImportTimelinePainter.h"

#include <cmath>

using namespace tamril::editor;

namespace
{
const juce::Colour kBase (0xff00e5ff);
const juce::Colour kThreshold (0xff00ff88);
const juce::Colour kRed (0xffff0000);
// Seconds covered by one envelope value, about 5.33 ms. gateRegions works out its span with the
// same ratio, so the two must change together or the gate bars drift away from the curve.
constexpr double kFrameSeconds = 512.0 / 96000.0;

// The geometry the helpers share: W is the whole area, U the waveform strip and D the envelope
// strip. mapX needs visibleEnd above visibleStart, which paint checks before it builds a Frame.
struct Frame
{
    juce::Rectangle<int> W, U, D;
    double visibleStart = 0.0, visibleEnd = 0.0;
    float mapX (double t) const { return ImportTimelinePainter::timeToX (t, D, visibleStart, visibleEnd); }
    float bottom() const { return (float)D.getBottom(); }
    // Full scale stops 5 px short of the strip's top: in a strip 105 px high, 1.0 gives 100 px and
    // 0.25 gives 25 px. Curve, markers and threshold line all use this scale, so their heights can
    // be compared.
    float heightFor (double fraction) const { return (float)((D.getHeight() - 5) * fraction); }
};

void paintBackground (juce::Graphics& g, const Frame& f)
{
    const auto& W = f.W;
    g.setGradientFill (juce::ColourGradient (juce::Colour (0xff060c14), (float)W.getX(), (float)W.getY(), juce::Colour (0xff0f1a24),
                                             (float)W.getX(), (float)W.getBottom(), false));
    g.fillRect (W);

    // The cast selects the withAlpha overload that takes 0 to 255; the float overload expects 0 to
    // 1.
    g.setColour (juce::Colours::black.withAlpha ((juce::uint8)0x33));
    for (int i = 0; i < W.getHeight(); i += 4)
        g.fillRect (W.getX(), W.getY() + i, W.getWidth(), 1);

    const float dy = (float)f.D.getY();
    const auto accent = juce::Colour (0xff66fcf1);
    // Both end points have the same y, so the colour changes only from left to right and the
    // divider fades out towards its ends.
    juce::ColourGradient divider (juce::Colours::transparentBlack, (float)W.getX(), dy, juce::Colours::transparentBlack,
                                  (float)W.getRight(), dy, false);
    divider.addColour (0.2, accent.withAlpha ((juce::uint8)0x4c));
    divider.addColour (0.5, accent.withAlpha ((juce::uint8)0xb2));
    divider.addColour (0.8, accent.withAlpha ((juce::uint8)0x4c));
    g.setGradientFill (divider);
    g.fillRect (juce::Rectangle<float> ((float)W.getX() + 20.0f, dy - 0.5f, (float)W.getWidth() - 40.0f, 1.5f));
}

void paintWaveform (juce::Graphics& g, const Frame& f, juce::AudioThumbnailBase& thumbnail)
{
    juce::Graphics::ScopedSaveState clip (g);
    g.reduceClipRegion (f.U);
    float lo = 0.0f, hi = 0.0f;
    // The peak is taken over the whole length, not the visible part, so the waveform keeps its
    // height while the view scrolls or zooms. A peak of 0.5 is drawn at twice its size; at 0.001
    // or less the scale stays 1, which avoids dividing by zero and blowing up near silence.
    thumbnail.getApproximateMinMax (0.0, thumbnail.getTotalLength(), 0, lo, hi);
    const float peak = juce::jmax (std::abs (lo), std::abs (hi));
    g.setColour (kBase.withAlpha ((juce::uint8)0xe6));
    thumbnail.drawChannel (g, f.U, f.visibleStart, f.visibleEnd, 0, peak > 0.001f ? 1.0f / peak : 1.0f);
}

// Uses the colour the caller has set. Regions can begin or end outside the view because
// gateRegions scans past it, so the bar is cut to the strip, and one left without width is
// skipped.
void paintRegionBar (juce::Graphics& g, const Frame& f, const TimeRegion& r)
{
    if (r.end < f.visibleStart || r.start > f.visibleEnd)
        return;
    const float x0 = juce::jmax (f.mapX (r.start), (float)f.D.getX());
    const float x1 = juce::jmin (f.mapX (r.end), (float)f.D.getRight());
    if (x0 < x1)
        g.fillRect (juce::Rectangle<float> (x0, f.bottom() - 3.0f, x1 - x0, 3.0f));
}

void paintHitMarker (juce::Graphics& g, const Frame& f, const juce::Array<double>& env, double norm, float threshold, double t,
                     bool user, int category)
{
    if (t < f.visibleStart || t > f.visibleEnd)
        return;
    const int n = env.size();
    const double envSpan = n * kFrameSeconds;
    double e = 0.0;
    // The index is checked as a double before the cast because getUnchecked does no bounds check.
    // A hit outside the envelope keeps e = 0, and its symbol sits on the bottom edge.
    if (envSpan > 0.0)
    {
        const double index = n * t / envSpan;
        if (index >= 0.0 && index < n)
            e = env.getUnchecked ((int)index) / norm;
    }
    const float x = f.mapX (t);
    const float yM = f.bottom() - f.heightFor (e);
    const auto colour = juce::Colour (hitMarkerColour (user, category, threshold, e));

    g.setColour (colour.withAlpha ((juce::uint8)0x99));
    g.drawLine (x, (float)f.W.getY(), x, f.bottom(), 1.5f);
    g.setColour (colour);
    // The symbol tells the kinds apart as well as the colour: a disc with an M for a user hit, a
    // cross for category 1, a plain dot for 0 and 2. Any other category gets only the vertical
    // line.
    if (user)
    {
        g.fillEllipse (x - 5.0f, yM - 5.0f, 10.0f, 10.0f);
        g.setColour (juce::Colours::white);
        g.setFont (juce::FontOptions (8.0f, juce::Font::bold));
        g.drawText ("M", juce::Rectangle<int> ((int)x - 5, (int)yM - 5, 10, 10), juce::Justification::centred, false);
    }
    else if (category == 1)
    {
        g.drawLine (x - 4.0f, yM - 4.0f, x + 4.0f, yM + 4.0f, 2.0f);
        g.drawLine (x - 4.0f, yM + 4.0f, x + 4.0f, yM - 4.0f, 2.0f);
    }
    else if (category == 0 || category == 2)
    {
        g.fillEllipse (x - 4.0f, yM - 4.0f, 8.0f, 8.0f);
    }
}

void paintEnvelope (juce::Graphics& g, const Frame& f, const ExtractorTimelineView& view)
{
    const auto& env = *view.envelope;
    const int n = env.size();
    const double envSpan = n * kFrameSeconds;
    if (n <= 0 || !(envSpan > 0.0))
        return;
    const double norm = extractorEnvelopeNorm (env);
    const auto& D = f.D;

    // The shape, thinned to about one point per pixel.
    const auto [i0, i1] = envelopeIndexRange (n, envSpan, f.visibleStart, f.visibleEnd);
    // With 3000 values across 800 px the stride is 3, about 1000 points; with fewer values than
    // pixels it is 1. Only the drawn curve is thinned, since gateRegions still reads every value
    // in its range.
    const int stride = juce::jmax (1, D.getWidth() > 0 ? (i1 - i0) / D.getWidth() : 1);
    juce::Path shape;
    shape.startNewSubPath ((float)D.getX(), f.bottom());
    for (int i = i0; i <= i1; i += stride)
        shape.lineTo (f.mapX ((double)i / n * envSpan), f.bottom() - f.heightFor (env.getUnchecked (i) / norm));
    // Dropping to the bottom right corner before closing makes the fill end along the strip's
    // lower edge.
    shape.lineTo ((float)D.getRight(), f.bottom());
    shape.closeSubPath();

    const auto regions = gateRegions (env, norm, view.threshold, f.visibleStart, f.visibleEnd, view.attackMs / 1000.0,
                                      view.releaseMs / 1000.0);
    // The widened regions go down first and faint, the raw ones over them and stronger, so what
    // stays faint is the time added by attack and release.
    g.setColour (kBase.withAlpha ((juce::uint8)0x66));
    for (const auto& r : regions.merged)
        paintRegionBar (g, f, r);
    g.setColour (kBase.withAlpha ((juce::uint8)0xe6));
    for (const auto& r : regions.raw)
        paintRegionBar (g, f, r);

    g.setColour (kBase.withAlpha ((juce::uint8)0x80));
    g.fillPath (shape);
    g.setColour (kBase);
    g.strokePath (shape, juce::PathStrokeType (1.5f));

    // Below the threshold everything is dimmed; the line and its label sit on top.
    const float yT = f.bottom() - f.heightFor (view.threshold);
    // Has to follow the bars and the curve to dim them, and come before the hit markers, which
    // keep their full colour. The extra 2 px on each side and below cover the curve's outline.
    g.setColour (juce::Colours::black.withAlpha ((juce::uint8)0xbf));
    g.fillRect (juce::Rectangle<float> ((float)D.getX() - 2.0f, yT, (float)D.getWidth() + 4.0f, f.bottom() - yT + 2.0f));
    g.setColour (kThreshold);
    g.drawLine ((float)D.getX(), yT, (float)D.getRight(), yT, 2.0f);

    const auto label = thresholdLabel (view.threshold);
    const juce::Font font (juce::FontOptions ("Arial", 11.0f, juce::Font::plain));
    const int wt = juce::roundToInt (juce::GlyphArrangement::getStringWidth (font, label));
    g.setColour (juce::Colours::black.withAlpha ((juce::uint8)0xb2));
    // The box is the measured text plus 12 px, and the text starts 6 px inside it, which leaves
    // equal padding left and right.
    g.fillRoundedRectangle (juce::Rectangle<float> ((float)D.getX() + 5.0f, yT - 17.0f, (float)wt + 12.0f, 15.0f), 4.0f);
    g.setColour (kThreshold);
    g.setFont (font);
    g.drawText (label, juce::Rectangle<int> (D.getX() + 11, (int)yT - 16, wt + 12, 13), juce::Justification::centredLeft, false);

    // The hits, coloured by how they classify.
    if (view.peaks == nullptr || view.peaks->isEmpty())
        return;
    // categorizePeaks is given all four lists by reference, so one missing list means no markers
    // are drawn, lane notes included.
    for (auto* other : view.otherPeaks)
        if (other == nullptr)
            return;
    const auto upper = view.instrument.toUpperCase();
    const auto records = HitFilter::categorizePeaks (upper, *view.peaks, *view.otherPeaks[0], *view.otherPeaks[1], *view.otherPeaks[2],
                                                     *view.otherPeaks[3], view.threshold, env, envSpan);
    const int lane = extractorLaneForInstrument (upper);
    // A known lane shows its own notes, coloured through the records; if its list is null, nothing
    // is drawn. The records themselves are drawn only for a name without a lane.
    if (lane >= 0 && view.laneNotes[(size_t)lane] != nullptr)
    {
        for (const auto& note : *view.laneNotes[(size_t)lane])
        {
            // Any non-zero value counts as a user hit. The category then has no effect, as both
            // colour and symbol test the user flag first.
            const bool user = note.user != 0;
            paintHitMarker (g, f, env, norm, view.threshold, note.time, user,
                            categoryForLaneHit (note.time, note.user == 1, records));
        }
    }
    else if (lane < 0)
    {
        for (const auto& r : records)
            paintHitMarker (g, f, env, norm, view.threshold, r.time, false, r.category);
    }
}

void paintInspectedMarker (juce::Graphics& g, const Frame& f, float x)
{
    const auto& W = f.W;
    const auto [left, right] = inspectedMarkerCorners (x, (float)W.getX(), (float)W.getWidth());
    juce::Path triangle;
    triangle.addTriangle (left, (float)W.getY(), right, (float)W.getY(), x, (float)W.getY() + 7.0f);
    g.setColour (kRed);
    g.fillPath (triangle);
}
} // namespace

juce::Rectangle<int> ExtractorTimelinePainter::envelopeRegion (juce::Rectangle<int> W)
{
    // The waveform gets 45% rounded down and the envelope the rest, so no row is lost: a height of
    // 101 splits into 45 and 56.
    const int topH = juce::jmin (W.getHeight(), (int)(0.45 * W.getHeight()));
    return {W.getX(), W.getY() + topH, W.getWidth(), W.getHeight() - topH};
}

void ExtractorTimelinePainter::paint (juce::Graphics& g, juce::Rectangle<int> W, const ExtractorTimelineView& view)
{
    if (view.thumbnail == nullptr || !(view.thumbnail->getTotalLength() > 0.0) || view.envelope == nullptr)
        return;
    if (!(view.visibleEnd - view.visibleStart > 0.0))
        return; // no time has a place in the area

    Frame f;
    f.W = W;
    f.D = envelopeRegion (W);
    // U ends exactly where D begins, so D has to be set first.
    f.U = W.withHeight (f.D.getY() - W.getY());
    f.visibleStart = view.visibleStart;
    f.visibleEnd = view.visibleEnd;

    paintBackground (g, f);
    paintWaveform (g, f, *view.thumbnail);
    paintEnvelope (g, f, view);

    // The outlines come after the strips' contents so that these don't paint over them.
    g.setColour (juce::Colours::white.withAlpha ((juce::uint8)0x33));
    g.drawRect (W.toFloat(), 1.0f);
    g.drawRect (f.D.toFloat(), 1.0f);

    // With followLock the marker stays in the middle whatever the peak index is. Otherwise it
    // follows the chosen peak, and an index outside the list, such as -1, or a peak out of view
    // draws none.
    if (view.followLock)
    {
        paintInspectedMarker (g, f, (float)f.D.getX() + (float)f.D.getWidth() / 2.0f);
    }
    else if (view.peaks != nullptr && juce::isPositiveAndBelow (view.peakIndex, view.peaks->size()))
    {
        const double t = view.peaks->getUnchecked (view.peakIndex);
        if (t >= view.visibleStart && t <= view.visibleEnd)
            paintInspectedMarker (g, f, f.mapX (t));
    }
}
