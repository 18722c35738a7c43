// A lane's painting: the header stripe, the stem waveform, the onset envelope
// with its gate regions, the threshold line, the hits and the playhead. All
// but the playhead are drawn into a cached image kept while nothing they
// show changes.

#include "drums/TrackLaneComponent.h"
#include "drums/LaneQuantiser.h"

#include <algorithm>
#include <cmath>
#include <set>

namespace
{
using namespace tamril::drums;

// The header column's full width, as Layout::of takes it.
constexpr int kHeaderWidth = 160;

juce::Colour withAlphaByte (juce::Colour c, int alpha)
{
    // The cast selects the overload that takes 0 to 255; the float one reads its argument as 0 to
    // 1.
    return c.withAlpha ((juce::uint8)alpha);
}

// Rounding of hit times into the drawing's cache key.
juce::uint32 low32 (double x)
{
    return (juce::uint32) (std::llround (x) & 0xffffffffLL);
}
} // namespace

bool TrackLaneComponent::PaintKey::matches (const PaintKey& o) const
{
    // Changes within the tolerance keep the old image. They cannot creep up unnoticed, because the
    // stored key is replaced only on a redraw and so each comparison is against what was last
    // drawn.
    auto near = [] (double a, double b, double tolerance)
    { return std::abs (a - b) <= tolerance; };
    return width == o.width && height == o.height && scale100 == o.scale100 && snapId == o.snapId && envelopeFrames == o.envelopeFrames && envelopeRevision == o.envelopeRevision && hitCount == o.hitCount && thumbnailSamples == o.thumbnailSamples && hitHash == o.hitHash && hasGrid == o.hasGrid && near (viewStart, o.viewStart, 0.00001) && near (viewEnd, o.viewEnd, 0.00001) && near (gridOffset, o.gridOffset, 0.00001) && near (threshold, o.threshold, 0.00001) && near (bpm, o.bpm, 0.0001) && near (attack, o.attack, 0.0001) && near (release, o.release, 0.0001) && near (thumbnailLength, o.thumbnailLength, 0.0001);
}

TrackLaneComponent::PaintKey TrackLaneComponent::currentPaintKey (float scale) const
{
    PaintKey k;
    k.width = getWidth();
    k.height = getHeight();
    k.scale100 = juce::roundToInt (100.0f * scale);
    k.viewStart = viewStartSeconds;
    k.viewEnd = viewEndSeconds;
    k.bpm = bpm;
    k.gridOffset = gridOffsetSeconds;
    k.threshold = threshold;
    k.attack = attackSlider.getValue();
    k.release = releaseSlider.getValue();
    // The count of finished samples grows while the thumbnail loads, so the waveform is redrawn as
    // more of it arrives.
    if (stemThumbnail != nullptr)
    {
        k.thumbnailLength = stemThumbnail->getTotalLength();
        k.thumbnailSamples = stemThumbnail->getNumSamplesFinished();
    }
    k.snapId = snapCombo.getSelectedId();
    k.envelopeFrames = onsetEnvelope.size();
    k.envelopeRevision = envelopeRevision;
    k.hitCount = notes.size();

    // FNV-1a over the hits near the shown range.
    juce::uint32 hash = 2166136261u;
    // Mixes a whole 32-bit word at a time. The unsigned multiply wraps by design, and the result
    // depends on the order of the values as well as on the values themselves.
    auto mix = [&hash] (juce::uint32 v)
    {
        hash ^= v;
        hash *= 16777619u;
    };
    // The search needs the notes sorted by time. The half second of margin covers the 0.2 seconds
    // that drawHits looks beyond the view, so a hit that can be drawn is also in the hash.
    auto it = std::lower_bound (notes.begin(), notes.end(), viewStartSeconds - 0.5,
                                [] (const DrumNote& n, double t)
                                { return n.time < t; });
    for (; it != notes.end() && it->time <= viewEndSeconds + 0.5; ++it)
    {
        // Times and grids count to a ten-thousandth: 1.23456 seconds mixes in as 12346.
        mix (low32 (it->time * 10000.0));
        mix (it->user);
        mix (low32 (it->grid * 10000.0));
    }
    k.hitHash = hash;
    k.hasGrid = gridMapper.beatTimes.size() >= 2;
    return k;
}

void TrackLaneComponent::paint (juce::Graphics& g)
{
    const auto l = layout();
    if (l.width <= 0 || l.height <= 0)
        return;

    // The image is made in physical pixels so it stays sharp on dense displays, while drawLane
    // keeps working in component coordinates through the scale transform. An 800 by 208 lane at
    // scale 1.5 gets a 1200 by 312 image.
    const float scale = std::max (1.0f, g.getInternalContext().getPhysicalPixelScaleFactor());
    const auto key = currentPaintKey (scale);
    if (!paintCache.isValid() || !key.matches (paintCacheKey))
    {
        paintCache = juce::Image (juce::Image::ARGB, std::max (1, juce::roundToInt ((float)l.width * scale)),
                                  std::max (1, juce::roundToInt ((float)l.height * scale)), true);
        juce::Graphics cg (paintCache);
        cg.addTransform (juce::AffineTransform::scale (scale));
        drawLane (cg, l);
        paintCacheKey = key;
    }

    // drawImage applies the context's current opacity, so it is set to full first.
    g.setOpacity (1.0f);
    g.drawImage (paintCache, getLocalBounds().toFloat());

    const double span = viewSpan();
    // The playhead goes over the cached image and is not part of the key, so moving it costs no
    // redraw of the lane. For a 960 pixel lane showing 0 to 10 seconds, a playhead at 2.5 lands at
    // 160 + 800 * 0.25 = 360.
    if (!isShaker() && playheadSeconds >= viewStartSeconds && playheadSeconds <= viewEndSeconds)
    {
        const float x = (float)(kHeaderWidth + std::max (l.width - kHeaderWidth, 0) * (playheadSeconds - viewStartSeconds) / span);
        const float bottom = (float)l.noteStrip.getBottom();
        const juce::Colour yellow (0xffffff00);
        g.setColour (withAlphaByte (yellow, 0x33));
        g.fillRect (x - 1.5f, 0.0f, 3.0f, bottom);
        g.setColour (yellow);
        g.fillRect (x - 0.25f, 0.0f, 0.5f, bottom);
        juce::Path head;
        head.addTriangle (x - 4.0f, 0.0f, x + 4.0f, 0.0f, x, 6.0f);
        g.fillPath (head);
    }

    g.setColour (withAlphaByte (juce::Colours::white, 0x1F));
    g.drawRect (juce::Rectangle<float> (0.5f, 0.5f, (float)std::max (l.width - 1, 0), (float)std::max (l.drawnHeight - 1, 0)), 1.0f);
}

void TrackLaneComponent::drawLane (juce::Graphics& g, const Layout& l)
{
    const int hw = l.headerWidth, hd = l.drawnHeight;

    // Header.
    g.setColour (juce::Colour (0xff0f1116));
    g.fillRect (0, 0, hw, hd);
    // On a very narrow lane the stripe takes its pixels first and the divider gets what is left: a
    // width of 5 gives 4 and 1, a width of 3 gives 3 and 0.
    const int stripe = std::min (l.width, 4);
    g.setColour (laneColour);
    g.fillRect (0, 0, stripe, hd);
    const int divider = std::min (hw - stripe, 2);
    g.setColour (withAlphaByte (juce::Colours::white, 0x14));
    g.fillRect (hw - divider, 0, divider, hd);

    if (l.contentWidth <= 0 || hd <= 0)
        return;
    // This clip holds for the rest of the drawing, so grid lines, markers and blocks near the left
    // edge cannot run over the header.
    g.reduceClipRegion (hw, 0, l.contentWidth, hd);

    // Backgrounds.
    const int up = l.envelopeBand.getBottom();
    const auto& strip = l.noteStrip;
    // One gradient runs from 0 to the foot of the envelope band, so the two upper bands shade as a
    // single surface. The gaps between bands are not filled and stay transparent in the image.
    g.setGradientFill (juce::ColourGradient (juce::Colour (0xff12151d), 0.0f, 0.0f, juce::Colour (0xff08090c), 0.0f, (float)up, false));
    g.fillRect (l.waveformBand);
    g.fillRect (l.envelopeBand);
    g.setGradientFill (juce::ColourGradient (juce::Colour (0xff12151d), 0.0f, (float)strip.getY(), juce::Colour (0xff08090c), 0.0f,
                                             (float)strip.getBottom(), false));
    g.fillRect (strip);
    g.setGradientFill (juce::ColourGradient (withAlphaByte (juce::Colours::black, 0x80), 0.0f, (float)strip.getY(),
                                             juce::Colours::transparentBlack, 0.0f, (float)strip.getY() + 10.0f, false));
    g.fillRect (strip.withHeight (std::min (10, strip.getHeight())));
    g.setColour (withAlphaByte (juce::Colours::white, 0x0A));
    g.fillRect (strip.getX(), strip.getY(), strip.getWidth(), 1);

    // A shaker lane ends here, with its bands dimmed and labelled and without grid, envelope,
    // threshold or hits. The mouse handlers for editing return early for the same lanes.
    if (isShaker())
    {
        for (const auto& band : {l.waveformBand, l.envelopeBand, l.noteStrip})
        {
            g.setColour (withAlphaByte (juce::Colour (0xff050609), 0xB8));
            g.fillRect (band);
            g.setColour (withAlphaByte (juce::Colours::white, 0x0D));
            g.drawRect (band, 1);
            g.setColour (withAlphaByte (juce::Colours::white, 0x57));
            g.setFont (juce::FontOptions (11.5f, juce::Font::bold));
            g.drawText ("CURRENTLY UNAVAILABLE", band, juce::Justification::centred, true);
        }
        return;
    }

    drawGridLines (g, l);

    {
        // The narrower clip is undone at the end of this block; drawHits needs the note strip
        // again.
        juce::Graphics::ScopedSaveState upper (g);
        g.reduceClipRegion (hw, 0, l.contentWidth, up);
        if (stemThumbnail != nullptr && stemThumbnail->getTotalLength() > 0.0)
        {
            g.setColour (withAlphaByte (laneColour, 0xE6));
            stemThumbnail->drawChannel (g, l.waveformBand, viewStartSeconds, viewEndSeconds, 0, 1.0f);
        }
        drawEnvelopeAndGates (g, l);
    }

    drawThreshold (g, l);

    g.setColour (withAlphaByte (juce::Colours::white, 0x33));
    for (const auto& band : {l.waveformBand, l.envelopeBand, l.noteStrip})
        g.drawRect (band, 1);

    drawHits (g, l);
}

void TrackLaneComponent::drawGridLines (juce::Graphics& g, const Layout& l)
{
    const double span = viewSpan();
    const double ss = snapStepBeats();
    // With snapping at no step, the lines fall back to quarter beats.
    const double gs = ss > 0.0 ? ss : 0.25;
    const double b0 = gridMapper.timeToBeat (viewStartSeconds), b1 = gridMapper.timeToBeat (viewEndSeconds);
    // The floor of 0.01 beats keeps the division finite when the view covers next to no beats.
    const double ppb = l.contentWidth / std::max (b1 - b0, 0.01);

    // Lines thin out as the view widens. With 800 pixels and a quarter-beat step, 40 beats give 20
    // pixels a beat and 5 a step, so every step is tried; 50 beats give 16 and 4, so whole beats;
    // 100 beats give 8, so every fourth beat.
    double step = ppb < 12.0 ? 4.0 : (gs * ppb < 4.5 ? 1.0 : gs);
    double first = std::floor (b0 / step) * step;
    // A cap on the work per redraw for very wide lanes: 8000 pixels over 400 beats at a
    // quarter-beat step would mean 1600 lines, so only every fourth beat is kept.
    if ((b1 - first) / step > 1500.0)
    {
        step = 4.0;
        first = std::floor (b0 / 4.0) * 4.0;
    }

    const double pixelsPerSecond = l.contentWidth / span;
    const double right = l.headerWidth + l.contentWidth;
    for (int k = 0;; ++k)
    {
        // Multiplying from the first line, rather than adding the step again and again, keeps
        // rounding errors from piling up.
        const double p = first + k * step;
        if (p > b1 + 0.00001)
            break;
        // Each line goes from beat to time to x, so its place follows the mapper's beats and not
        // an even pixel spacing. The first line usually lies left of the view and is skipped
        // below.
        const double x = l.xOfTime (gridMapper.beatToTime (p), viewStartSeconds, span);
        if (x < l.headerWidth || x > right)
            continue;
        const auto visible = computeAdaptiveGridVisibility (gridMapper, p, gs, pixelsPerSecond, ss > 0.0);

        float width = 0.0f;
        // Beat 8 counts as a bar line, 6 as a beat and 6.25 as a subdivision. The tolerance is
        // needed because steps such as a third of a beat do not add up to exact whole numbers.
        if (std::abs (p / 4.0 - std::round (p / 4.0)) < 0.01)
        {
            if (!visible.showBars)
                continue;
            g.setColour (withAlphaByte (juce::Colours::white, 0x73));
            width = 2.0f;
        }
        else if (std::abs (p - std::round (p)) < 0.01)
        {
            if (!visible.showBeats)
                continue;
            g.setColour (withAlphaByte (juce::Colour (0xff45a29e), 0x59));
            width = 1.5f;
        }
        else
        {
            if (!visible.showSubdivisions)
                continue;
            g.setColour (withAlphaByte (juce::Colours::white, 0x1F));
            width = 1.0f;
        }
        for (const auto& band : {l.waveformBand, l.envelopeBand, l.noteStrip})
            g.drawLine ((float)x, (float)band.getY(), (float)x, (float)band.getBottom(), width);
    }
}

void TrackLaneComponent::drawEnvelopeAndGates (juce::Graphics& g, const Layout& l)
{
    const int n = onsetEnvelope.size();
    // These two members are refreshed only when the cached image is redrawn, and they are set
    // before the early return so an empty envelope leaves no old values behind.
    envelopeSpanSeconds = envelopeSpanFor (n);
    envelopeDisplayMax = 0.0001;
    if (n == 0 || !(envelopeSpanSeconds > 0.0))
        return;

    const double es = envelopeSpanSeconds;
    // Truncates to the frame that holds the time and clamps to the envelope's ends. With 1000
    // frames over 10 seconds, 2.345 gives frame 234, which frameTime below turns back into 2.34.
    auto frameAt = [n, es] (double t)
    { return juce::jlimit (0, n - 1, (int)(t / es * n)); };
    const int i0 = frameAt (viewStartSeconds), i1 = frameAt (viewEndSeconds);
    if (i1 < i0)
        envelopeDisplayMax = 1.0;
    else
    {
        double peak = 0.0001;
        for (int i = i0; i <= i1; ++i)
            peak = std::max (peak, onsetEnvelope.getUnchecked (i));
        // A view whose peak stays under 0.15 is rated against 1, so near silence is not treated as
        // full scale. The curve itself is scaled by the divisor below, not by this value.
        envelopeDisplayMax = peak < 0.15 ? 1.0 : peak;
    }

    // The envelope is drawn against the same divisor the hits and the gate
    // are judged by, so a hit above the line is a hit that is kept.
    const double divisor = envelopeNormaliser > 0.00001 ? envelopeNormaliser : 1.0;
    const double span = viewSpan();
    const auto eb = (float)l.envelopeBand.getBottom();
    const auto travel = (float)(l.envelopeBand.getHeight() - 5);
    auto frameTime = [n, es] (int i)
    { return (double)i / n * es; };

    juce::Path envelope;
    // The path starts and ends on the band's bottom so that it closes into an area that can be
    // filled.
    envelope.startNewSubPath ((float)l.headerWidth, eb);
    // About one point per pixel: 10000 frames across 800 pixels step by 12. The minimum of 1 keeps
    // the loop moving when there are fewer frames than pixels.
    const int stride = std::max ((i1 - i0) / std::max (l.contentWidth, 1), 1);
    for (int i = i0; i <= i1; i += stride)
        envelope.lineTo ((float)l.xOfTime (frameTime (i), viewStartSeconds, span),
                         eb - travel * (float)(onsetEnvelope.getUnchecked (i) / divisor));
    envelope.lineTo ((float)(l.headerWidth + l.contentWidth), eb);
    envelope.closeSubPath();

    // Where the gate opens: frames at or above the threshold, widened by the
    // attack before and the release after.
    const double attack = attackSlider.getValue() / 1000.0, release = releaseSlider.getValue() / 1000.0;
    struct Region
    {
        double start, end;
    };
    std::vector<Region> raw, extended;
    // The scan reaches two seconds past the view on both sides, so a gate that opened off screen
    // can still show its release inside it.
    const int s0 = juce::jlimit (0, n - 1, (int)((viewStartSeconds - 2.0) / es * n));
    const int s1 = juce::jlimit (0, n - 1, (int)((viewEndSeconds + 2.0) / es * n));
    bool open = false;
    double openedAt = 0.0;
    // Each opening is stored twice, as found and widened. Open from 1.0 to 1.2 with attack 10 and
    // release 100 gives 1.0 to 1.2 and 0.99 to 1.3. The max calls keep an end from falling before
    // its start.
    auto close = [&] (double at)
    {
        raw.push_back ({openedAt, std::max (at, openedAt)});
        extended.push_back ({openedAt - attack, std::max (at + release, openedAt - attack)});
    };
    for (int i = s0; i <= s1; ++i)
    {
        // The ratio is cut to float because the threshold is one: 0.3 as a double is slightly less
        // than 0.3f, and without the cast a frame exactly at the threshold would count as closed.
        const bool isOpen = (float)(onsetEnvelope.getUnchecked (i) / divisor) >= threshold;
        if (isOpen && !open)
            openedAt = frameTime (i);
        else if (!isOpen && open)
            close (frameTime (i));
        open = isOpen;
    }
    // A gate still open at the last scanned frame has no closing frame, so it is ended there or it
    // would be lost.
    if (open)
        close (frameTime (s1));

    std::vector<Region> merged;
    // Starts arrive in ascending order, so comparing with the last merged region is enough: 0.99
    // to 1.3 and 1.25 to 1.6 become 0.99 to 1.6. Left separate, the overlap would be painted twice
    // in a translucent colour and look stronger.
    for (const auto& r : extended)
    {
        if (!merged.empty() && r.start <= merged.back().end)
            merged.back().end = std::max (merged.back().end, r.end);
        else
            merged.push_back (r);
    }

    juce::Path extendedClip, rawClip;
    // Does two jobs for each region in view: paints a 3 pixel bar along the band's foot and adds a
    // full-height rectangle to the clip that fillWithin uses later. The bars must therefore be
    // drawn before the fills.
    auto drawRegions = [&] (const std::vector<Region>& regions, int alpha, juce::Path& clip)
    {
        const double left = l.headerWidth, right = l.headerWidth + l.contentWidth;
        for (const auto& r : regions)
        {
            if (r.end < viewStartSeconds || r.start > viewEndSeconds)
                continue;
            const double x1 = juce::jlimit (left, right, l.xOfTime (r.start, viewStartSeconds, span));
            const double x2 = juce::jlimit (left, right, l.xOfTime (r.end, viewStartSeconds, span));
            if (x2 <= x1)
                continue;
            g.setColour (withAlphaByte (laneColour, alpha));
            g.fillRect (juce::Rectangle<double> (x1, eb - 3.0, x2 - x1, 3.0).toFloat());
            clip.addRectangle (juce::Rectangle<double> (x1, l.envelopeBand.getY(), x2 - x1, l.envelopeBand.getHeight()).toFloat());
        }
    };
    drawRegions (merged, 0x66, extendedClip);
    drawRegions (raw, 0xE6, rawClip);

    const juce::PathStrokeType thin (1.0f, juce::PathStrokeType::mitered, juce::PathStrokeType::butt);
    g.setColour (withAlphaByte (laneColour, 0x1A));
    g.fillPath (envelope);
    g.setColour (withAlphaByte (laneColour, 0x33));
    g.strokePath (envelope, thin);

    auto fillWithin = [&] (const juce::Path& clip, int fillAlpha, float strokeWidth, int strokeAlpha)
    {
        if (clip.isEmpty())
            return;
        // A clip can only be narrowed, so the saved state is what gives the drawing that follows
        // its full area back.
        juce::Graphics::ScopedSaveState state (g);
        g.reduceClipRegion (clip);
        g.setColour (withAlphaByte (laneColour, fillAlpha));
        g.fillPath (envelope);
        g.setColour (withAlphaByte (laneColour, strokeAlpha));
        g.strokePath (envelope, juce::PathStrokeType (strokeWidth, juce::PathStrokeType::mitered, juce::PathStrokeType::butt));
    };
    // The faint envelope is already down everywhere; the widened gate strengthens it, and the raw
    // gate goes last so that it stands out inside the widened one.
    fillWithin (extendedClip, 0x59, 1.2f, 0x80);
    fillWithin (rawClip, 0x99, 1.5f, 0xFF);
}

void TrackLaneComponent::drawThreshold (juce::Graphics& g, const Layout& l)
{
    // The same thresholdY serves the mouse handlers, so the line is grabbed where it is seen.
    const float y = l.thresholdY (threshold);
    g.setColour (withAlphaByte (juce::Colour (0xff00e676), 0xCC));
    g.drawLine ((float)l.headerWidth, y, (float)(l.headerWidth + l.contentWidth), y, 1.5f);

    const juce::Font font (juce::FontOptions ("Arial", 11.0f, juce::Font::plain));
    // The percentage is cut, not rounded: 0.456 reads 45%.
    const juce::String text = "THRESHOLD: " + juce::String ((int)(threshold * 100.0f)) + "%";
    const float textWidth = juce::GlyphArrangement::getStringWidth (font, text);
    g.setFont (font);
    g.setColour (juce::Colour (0xff00ff88));
    g.drawText (text, juce::Rectangle<int> (l.headerWidth + 5, (int)y - 14, (int)std::ceil (textWidth) + 10, 12),
                juce::Justification::bottomLeft, true);
}

void TrackLaneComponent::drawHits (juce::Graphics& g, const Layout& l)
{
    const double span = viewSpan();
    const int n = onsetEnvelope.size();
    const bool hasEnvelope = n > 0 && envelopeSpanFor (n) > 0.0;
    const auto eb = (float)l.envelopeBand.getBottom();
    const auto travel = (float)(l.envelopeBand.getHeight() - 5);
    const double left = l.headerWidth, right = l.headerWidth + l.contentWidth;
    const auto& strip = l.noteStrip;
    // A block lasts a twenty-fourth of a beat less one pixel, and at least 3 pixels. At 120 bpm, 4
    // seconds across 800 pixels give 4.17 - 1 = 3.17; 10 seconds would give 0.67, so 3 is used.
    const double blockWidth = std::max (3.0, (60.0 / bpm / 24.0) / span * l.contentWidth - 1.0);

    std::vector<int> detected, user;
    // Hits are drawn at their snapped time, which may lie inside the view when the raw time is
    // just outside, hence the margin. The exact view check comes later, in paintHit.
    auto it = std::lower_bound (notes.begin(), notes.end(), viewStartSeconds - 0.2, [] (const DrumNote& d, double t)
                                { return d.time < t; });
    for (; it != notes.end() && it->time <= viewEndSeconds + 0.2; ++it)
    {
        const int index = (int)(it - notes.begin());
        // User hits are kept whatever their level; only detected ones must pass isHitVisible. Both
        // lists hold indices into notes, in time order.
        if (isUserHit (*it))
            user.push_back (index);
        else if (isHitVisible (*this, *it))
            detected.push_back (index);
    }

    std::set<double> drawnDetected;
    auto paintHit = [&] (bool isUser, double t, double step)
    {
        const double shown = snappedTime (gridMapper, t, step);
        if (!isUser)
        {
            // Detected hits that snap to the same place give one marker and one block, those of
            // the first one painted. The nearest earlier entry is searched from just below the
            // snapped time, so rounding differences still count as equal. User hits skip this
            // test.
            const auto near = drawnDetected.lower_bound (shown - kEdgeToleranceSeconds);
            if (near != drawnDetected.end() && *near <= shown + kEdgeToleranceSeconds)
                return;
            drawnDetected.insert (shown);
        }
        // The view's start is included and its end is not: a hit snapped onto the end line is left
        // out.
        if (shown >= viewEndSeconds - kEdgeToleranceSeconds || shown < viewStartSeconds - kEdgeToleranceSeconds)
            return;

        // The marker stands at the hit's own time while the block below sits at the snapped time,
        // so the distance between them shows how far snapping moved it.
        const auto mx = (float)juce::jlimit (left, right, l.xOfTime (t, viewStartSeconds, span));
        float my = eb - 5.0f;
        if (hasEnvelope)
        {
            // Divided by the same normaliser as the curve, so the dot can be read against the
            // threshold line. Without a usable normaliser it rests on the band's bottom.
            const double ratio = envelopeNormaliser > 0.00001 ? windowPeak (onsetEnvelope, t, envelopeSpanFor (n)) / envelopeNormaliser : 0.0;
            my = eb - travel * (float)ratio;
        }
        const auto marker = isUser ? juce::Colour (0xff00ff00) : juce::Colour (0xffff0000);
        g.setColour (withAlphaByte (marker, 0x99));
        g.drawLine (mx, 0.0f, mx, eb, 1.5f);
        g.setColour (marker);
        g.fillEllipse (mx - 3.5f, my - 3.5f, 7.0f, 7.0f);

        const juce::Rectangle<float> block ((float)l.xOfTime (shown, viewStartSeconds, span), (float)strip.getY() + 2.0f,
                                            (float)blockWidth, (float)strip.getHeight() - 4.0f);
        const auto fill = isUser ? juce::Colour (0xff32cd32) : laneColour;
        g.setColour (fill);
        g.fillRoundedRectangle (block, 2.0f);
        g.setColour (withAlphaByte (juce::Colours::black, 0x99));
        // The insets would make narrow blocks negative in size, so they stop at zero: a 3 pixel
        // block leaves an inner outline of width 0.
        g.drawRoundedRectangle ({block.getX() + 0.5f, block.getY() + 0.5f, std::max (block.getWidth() - 1.0f, 0.0f),
                                 std::max (block.getHeight() - 1.0f, 0.0f)},
                                2.0f, 1.0f);
        g.setColour (fill.brighter (0.8f));
        g.drawRoundedRectangle ({block.getX() + 1.5f, block.getY() + 1.5f, std::max (block.getWidth() - 3.0f, 0.0f),
                                 std::max (block.getHeight() - 3.0f, 0.0f)},
                                2.0f, 1.0f);
    };

    // Phrase bounds count positions in the detected list, not in notes, and all hits of a phrase
    // snap with its one step. User hits follow with their own grid, so they lie on top of detected
    // ones.
    for (const auto& phrase : groupIntoPhrases (*this, detected))
        for (auto k = phrase.begin; k < phrase.end; ++k)
            paintHit (false, notes[(size_t)detected[k]].time, phrase.step);
    for (const int index : user)
        paintHit (true, notes[(size_t)index].time, notes[(size_t)index].grid);
}
