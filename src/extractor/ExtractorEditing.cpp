/*
 * Converts between mouse positions, extractor settings and screen positions, and keeps no state
 * between calls. The threshold line and its inverse both work from the bands that timelineBands
 * cuts. For the envelope, envelopeShape turns knob values into fractions of the sample, from which
 * the level curve, the handle points and the hit test are derived; dragEnvelopeHandle goes the
 * other way and returns new knob values. Drawing and dragging need the same length and frame, or
 * the handle drifts away from the mouse.
 */
#include "extractor/ExtractorEditing.h"

#include <algorithm>
#include <cmath>

namespace tamril::extractor
{
namespace
{
// A lower limit above the upper one gives way to it.
double limit (double v, double lo, double hi)
{
    // std::clamp is undefined when the lower limit exceeds the upper one, which happens in a drag
    // when the crop is shorter than the stages.
    if (lo > hi)
        lo = hi;
    return std::clamp (v, lo, hi);
}
} // namespace

TimelineBands timelineBands (const Box& t)
{
    TimelineBands b;
    b.area = makeBox ((int)std::lround (t.x), (int)std::lround (t.y), (int)std::lround (t.w), (int)std::lround (t.h));
    const int strips = std::min (28, b.area.h);
    const int rest = b.area.h - strips;
    // The pan height is truncated and the hit band gets the remainder, so no row is lost: a height
    // of 138 leaves 110 below the strips, 49 for pan and 61 for hit.
    const int panH = std::min (rest, (int)((float)rest * 0.45f));
    b.pan = makeBox (b.area.x, b.area.y + strips, b.area.w, panH);
    b.hit = makeBox (b.area.x, b.area.y + strips + panH, b.area.w, rest - panH);
    return b;
}

float thresholdLineY (const TimelineBands& b, float threshold)
{
    // The 5 rows kept free at the top must match those in thresholdForMouseY, which inverts this
    // formula. In a band 55 high, 0.5 lies 25 above the bottom.
    return (float)b.hit.bottom() - (float)(b.hit.h - 5) * threshold;
}

std::optional<float> thresholdForMouseY (const TimelineBands& b, float mouseY)
{
    const float span = (float)(b.hit.h - 5);
    if (!(span > 0.0f))
        return std::nullopt;
    const float bottom = (float)b.hit.bottom();
    const float y = std::clamp (mouseY, (float)b.hit.y + 5.0f, bottom);
    return std::clamp ((bottom - y) / span, 0.01f, 0.99f);
}

int markerX (const Box& area, double fraction)
{
    return (int)(area.x + (float)(int)(fraction * area.w));
}

bool hitsMarker (const Box& area, int x, float mouseX, float mouseY)
{
    return std::abs (mouseX - (float)x) < 6.0f && mouseY >= area.y && mouseY <= area.bottom();
}

double fractionAcross (const Box& area, float mouseX)
{
    if (!(area.w > 0.0f))
        return 0.0;
    return std::clamp ((double)(mouseX - area.x) / area.w, 0.0, 1.0);
}

//==============================================================================
double envelopeLengthMs (int samples, double rate)
{
    const double r = rate > 0.0 ? rate : 44100.0;
    return std::max ((double)samples / r * 1000.0, 1.0);
}

EnvelopeShape envelopeShape (const EnvelopeValues& v, double lengthMs)
{
    EnvelopeShape e;
    const double len = std::max (lengthMs, 1.0);
    e.lengthMs = len;
    e.s = v.start / 100.0;
    e.e = v.end / 100.0;
    const double minimum = 5.0 / len;
    e.a = std::max (v.attack / len, minimum);
    e.h = v.hold / len;
    e.d = v.decay / len;
    e.sustain = v.sustain / 100.0;
    e.attackEnd = e.s + e.a;
    e.holdEnd = e.attackEnd + e.h;
    e.decayEnd = e.holdEnd + e.d;
    // Stages that overrun the crop are pulled back to leave 5 ms of release, in an order that
    // keeps the ends sorted. With the default knobs and a 100 ms sample, the decay would end at
    // 1.10; decay and hold then both end at 0.95. The spans a, h and d stay uncut.
    if (e.decayEnd > e.e - minimum)
    {
        e.decayEnd = e.e - minimum;
        e.holdEnd = std::min (e.holdEnd, e.decayEnd);
        e.attackEnd = std::min (e.attackEnd, e.holdEnd);
    }
    return e;
}

EnvelopePoint envelopeAt (const EnvelopeShape& e, double f)
{
    EnvelopePoint p;
    const double r = e.e - e.decayEnd;
    // A shared boundary belongs to the earlier stage, and past the crop end the default level 0
    // and stage 0 remain. The release falls as a cube: halfway through, an eighth of the sustain
    // is left.
    if (f < e.s)
        p = {0.0, 0};
    else if (f <= e.attackEnd)
        p = {e.a > 0.0 ? (f - e.s) / e.a : 1.0, 1};
    else if (f <= e.holdEnd)
        p = {1.0, 2};
    else if (f <= e.decayEnd)
        p = {e.d > 0.0 ? 1.0 - (f - e.holdEnd) / e.d * (1.0 - e.sustain) : e.sustain, 3};
    else if (f <= e.e && r > 0.0)
        p = {e.sustain * std::pow (1.0 - (f - e.decayEnd) / r, 3.0), 4};
    p.level = std::clamp (p.level, 0.0, 1.0);
    return p;
}

EnvelopeFrame envelopeFrame (const Box& w)
{
    EnvelopeFrame f;
    f.x0 = w.x + 2.0f;
    f.w = std::max (w.w - 4.0f, 0.0f);
    f.h = std::max (w.h - 4.0f, 0.0f);
    f.yc = w.y + 2.0f + f.h / 2.0f;
    return f;
}

PointF envelopePoint (const EnvelopeFrame& fr, double f, double level)
{
    const double fc = std::clamp (f, 0.0, 1.0);
    // Level 0 lies on the centre line and level 1 at the top of the frame.
    return {fr.x0 + (float)fc * fr.w, fr.yc - (float)level * fr.h / 2.0f};
}

PointF handlePoint (const EnvelopeFrame& fr, const EnvelopeShape& e, int handle)
{
    switch (handle)
    {
        case 1:
            return envelopePoint (fr, e.attackEnd, 1.0);
        case 2:
            return envelopePoint (fr, e.holdEnd, 1.0);
        default:
            return envelopePoint (fr, e.decayEnd, e.sustain);
    }
}

int handleAt (const EnvelopeFrame& fr, const EnvelopeShape& e, float mouseX, float mouseY)
{
    for (int handle : {3, 2, 1})
    {
        const auto p = handlePoint (fr, e, handle);
        if (std::hypot (p.x - mouseX, p.y - mouseY) < 13.0f)
            return handle;
    }
    return -1;
}

EnvelopeValues dragEnvelopeHandle (int handle, const EnvelopeValues& v, double lengthMs, const EnvelopeFrame& fr, float mouseX,
                                   float mouseY)
{
    auto out = v;
    const double len = std::max (lengthMs, 1.0);
    // A waveform without inner width or height has nowhere to drag to.
    const double f = fr.w > 0.0f ? std::clamp ((double)(mouseX - fr.x0) / fr.w, 0.0, 1.0) : 0.0;
    const double s = v.start / 100.0, e = v.end / 100.0, minimum = 5.0 / len;
    const double a = std::max (v.attack / len, minimum), h = v.hold / len, d = std::max (v.decay / len, 2.0 / len);

    if (handle == 1)
    {
        // Hold and decay keep their lengths and the release takes up the change. With default
        // knobs on 1000 ms, a drag to 0.2 gives attack 200 and release 695.
        const double attackEnd = limit (f, s + minimum, e - minimum - d - h);
        out.attack = (attackEnd - s) * len;
        out.release = std::max ((e - (attackEnd + h + d)) * len, 5.0);
    }
    else if (handle == 2)
    {
        const double holdEnd = limit (f, s + a, e - minimum - d);
        out.hold = (holdEnd - (s + a)) * len;
        out.release = std::max ((e - (holdEnd + d)) * len, 5.0);
    }
    else if (handle == 3)
    {
        const double decayEnd = limit (f, s + a + h + 2.0 / len, e - minimum);
        // The sustain is 0 at or below the centre line and 100 at the frame's top.
        const double level = fr.h > 0.0f ? std::clamp ((double)(fr.yc - mouseY) / (fr.h / 2.0), 0.0, 1.0) : 0.0;
        out.decay = std::max ((decayEnd - (s + a + h)) * len, 2.0);
        out.release = std::max ((e - decayEnd) * len, 5.0);
        out.sustain = level * 100.0;
    }
    return out;
}
} // namespace tamril::extractor
