/*
 * Holds a visible time range, fills itself with one flat colour and passes wheel movement to a
 * callback together with the time under the pointer.
 */
#pragma once

#include <juce_gui_basics/juce_gui_basics.h>
#include <functional>

// The drum editor's ruler in seconds.
class SecondsRuler : public juce::Component
{
public:
    double viewStartSeconds = 0.0, viewEndSeconds = 10.0;

    std::function<void (double seconds, float deltaX, float deltaY)> onMouseWheel;

    void setVisibleRange (double start, double end)
    {
        viewStartSeconds = start;
        viewEndSeconds = end;
        repaint();
    }

    void paint (juce::Graphics& g) override { g.fillAll (juce::Colour (0xff0b0d12)); }

    void mouseWheelMove (const juce::MouseEvent& e, const juce::MouseWheelDetails& w) override
    {
        // A width of 0 counts as 1 to avoid dividing by zero. With a view of 0 to 10 s in 200
        // pixels, x = 50 gives 2.5 s.
        if (onMouseWheel)
            onMouseWheel (viewStartSeconds + (viewEndSeconds - viewStartSeconds) * e.x / juce::jmax (1, getWidth()), w.deltaX, w.deltaY);
    }
};
