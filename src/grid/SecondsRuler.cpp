/*
 * Draws a scale of seconds for the visible range and passes wheel turns on through RulerGeometry.
 * Painting chooses one step from the span, draws a labelled tick at each end of the range and then
 * the inner ticks that leave those end labels room. Step and label text come from the timeline
 * label helpers.
 */
#include "grid/SecondsRuler.h"

#include "editor/TimelineLabels.h"
#include "grid/RulerGeometry.h"

#include <cmath>

double SecondsRuler::tickStepFor (double span)
{
    // The same steps as the import timeline's labels.
    return timeLabelStep (span);
}

juce::String SecondsRuler::tickLabel (double t, bool edge, double step)
{
    // The same texts as the import timeline's labels.
    return timeLabelText (t, edge ? TimeLabel::Kind::start : TimeLabel::Kind::inner, step);
}

juce::Array<double> SecondsRuler::innerTickTimes (double vs, double ve)
{
    juce::Array<double> ticks;
    const double span = ve - vs;
    if (!(span > 0.0))
        return ticks;
    const double step = tickStepFor (span);
    // The first multiple of the step at or after vs. With vs = 2.7, ve = 8.2 and a step of 1 the
    // candidates are 3 to 8; 3 is only 0.3 from the left edge and 8 only 0.2 from the right, so 4
    // to 7 remain.
    const double first = std::ceil (vs / step);
    // The step is at least a seventh of the span: a handful of ticks at most.
    for (int i = 0; i < 16; ++i)
    {
        const double t = (first + i) * step;
        if (t > ve)
            break;
        if (t - vs < 0.4 * step || ve - t < 0.4 * step)
            continue;
        ticks.add (t);
    }
    return ticks;
}

void SecondsRuler::mouseWheelMove (const juce::MouseEvent& e, const juce::MouseWheelDetails& wheel)
{
    RulerGeometry::forwardWheel (e, wheel, getWidth(), getHeight(), visibleStart, visibleEnd, onMouseWheel);
}

void SecondsRuler::paint (juce::Graphics& g)
{
    const int w = getWidth();
    const int h = getHeight();
    RulerGeometry::paintGutter (g, w, h, "SECONDS");
    RulerGeometry::paintContentBackground (g, w, h);

    const double vs = visibleStart;
    const double ve = visibleEnd;
    const double span = ve - vs;
    // xForTime divides by the span, so an empty, reversed or NaN range ends here with only the
    // backgrounds painted.
    if (!(span > 0.0))
        return;

    const double step = tickStepFor (span);
    g.setColour (juce::Colours::lightgrey);
    g.setFont (juce::Font (juce::FontOptions (10.0f)));

    enum class Kind
    {
        start,
        end,
        inner
    };
    auto tick = [&] (double t, Kind kind)
    {
        if (t < vs - 0.01 || t > ve + 0.01)
            return;
        const auto x = (float)RulerGeometry::xForTime (t, vs, ve, w);
        g.drawLine (x, (float)(h - 4), x, (float)h, 1.5f);
        const auto label = tickLabel (t, kind != Kind::inner, step);
        const int xi = (int)x;
        // The start label sits right of its tick and the end label left of it, which keeps both
        // inside the content area; inner labels are centred on theirs.
        if (kind == Kind::start)
            g.drawText (label, xi + 2, 0, 60, h - 4, juce::Justification::bottomLeft, true);
        else if (kind == Kind::end)
            g.drawText (label, xi - 60, 0, 60, h - 4, juce::Justification::bottomRight, true);
        else
            g.drawText (label, xi - 25, 0, 50, h - 4, juce::Justification::centredBottom, true);
    };

    tick (vs, Kind::start);
    tick (ve, Kind::end);
    for (auto t : innerTickTimes (vs, ve))
        tick (t, Kind::inner);
}
