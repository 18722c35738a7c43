/*
 * Holds a visible time range and turns pointer positions into times, which go to one callback for
 * clicks and another for the wheel. Both handlers convert through xToTime, so they agree on the
 * time at a given x. Painting fills the background with one colour.
 */
#pragma once

#include "grid/GridTimeMapper.h"

#include <juce_gui_basics/juce_gui_basics.h>
#include <functional>

// The drum editor's bar and beat ruler; a click seeks.
class TimelineRuler : public juce::Component
{
public:
    GridTimeMapper gridMapper;
    int stepsPerBar = 16;
    double playheadTime = -1.0;
    double viewStartSeconds = 0.0, viewEndSeconds = 10.0;

    std::function<void (double seconds)> onSeek;
    std::function<void (double seconds, float deltaX, float deltaY)> onMouseWheel;

    void setVisibleRange (double start, double end)
    {
        viewStartSeconds = start;
        viewEndSeconds = end;
        repaint();
    }

    void paint (juce::Graphics& g) override { g.fillAll (juce::Colour (0xff0b0d12)); }

    void mouseDown (const juce::MouseEvent& e) override
    {
        if (onSeek)
            onSeek (xToTime ((float) e.x));
    }

    void mouseWheelMove (const juce::MouseEvent& e, const juce::MouseWheelDetails& w) override
    {
        if (onMouseWheel)
            onMouseWheel (xToTime ((float) e.x), w.deltaX, w.deltaY);
    }

private:
    // Linear from the left edge and not clamped: with a view of 10 to 20 s in 400 pixels, x = 100
    // gives 12.5 s and x = -40 gives 9 s.
    double xToTime (float x) const
    {
        return viewStartSeconds + (viewEndSeconds - viewStartSeconds) * (double) x / (double) juce::jmax (1, getWidth());
    }
};
