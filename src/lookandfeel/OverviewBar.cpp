#include "lookandfeel/OverviewBar.h"

#include <cmath>

double OverviewBar::xToTime (float x) const
{
    const auto w = (double) juce::jmax (1, getWidth());
    return totalStart + (totalEnd - totalStart) * (double) x / w;
}

void OverviewBar::paint (juce::Graphics& g)
{
    auto area = getLocalBounds().toFloat();
    g.setColour (juce::Colour (0xff0b0d12));
    g.fillRoundedRectangle (area, 3.0f);

    const auto span = totalEnd - totalStart;
    if (span > 0.0)
    {
        const auto x0 = (float) ((viewStart - totalStart) / span) * area.getWidth();
        const auto x1 = (float) ((viewEnd - totalStart) / span) * area.getWidth();
        g.setColour (juce::Colour (0xff45a29e).withAlpha (0.45f));
        g.fillRoundedRectangle (juce::Rectangle<float> (x0, area.getY() + 2.0f, juce::jmax (2.0f, x1 - x0), area.getHeight() - 4.0f), 2.0f);
    }

    if (darkOverlay)
    {
        g.setColour (juce::Colour (0xff040507).withAlpha (0.5f));
        g.fillRoundedRectangle (area, 3.0f);
    }
}

void OverviewBar::mouseDown (const juce::MouseEvent&)
{
    dragStartView = viewStart;
    dragging = true;
    if (onDragStart)
        onDragStart();
}

void OverviewBar::mouseDrag (const juce::MouseEvent& e)
{
    const auto width = viewEnd - viewStart;
    const auto delta = xToTime ((float) e.getDistanceFromDragStartX()) - totalStart;
    auto start = juce::jlimit (totalStart, juce::jmax (totalStart, totalEnd - width), dragStartView + delta);
    viewStart = start;
    viewEnd = start + width;
    repaint();
    if (onViewRangeChanged)
        onViewRangeChanged (viewStart, viewEnd);
}

void OverviewBar::mouseUp (const juce::MouseEvent&)
{
    if (dragging && onDragEnd)
        onDragEnd();
    dragging = false;
}

void OverviewBar::showRange (double length, double start, double end)
{
    const auto moved = [] (double a, double b) { return std::abs (a - b) >= 1e-6; };
    if (! (moved (totalStart, 0.0) || moved (totalEnd, length) || moved (viewStart, start) || moved (viewEnd, end)))
        return;
    totalStart = 0.0;
    totalEnd = length;
    viewStart = start;
    viewEnd = end;
    repaint();
}
