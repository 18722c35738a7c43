#pragma once

#include <juce_gui_basics/juce_gui_basics.h>
#include <functional>

// A thin time scale in seconds above the drum editor's lanes. Passive: the
// drum editor sets the visible range and the wheel callback.
class SecondsRuler : public juce::Component
{
public:
    SecondsRuler() = default;

    double visibleStart = 0.0;
    double visibleEnd = 10.0;
    // Time under the pointer and the wheel deltas (zoom or scroll the editor).
    std::function<void (double time, float deltaX, float deltaY)> onMouseWheel;

    void mouseWheelMove (const juce::MouseEvent&, const juce::MouseWheelDetails&) override;
    void paint (juce::Graphics&) override;

    // The tick spacing for a visible span: the first of a fixed list of
    // spacings that is at least a seventh of the span.
    static double tickStepFor (double span);
    // The inner ticks of a visible range: multiples of the step, leaving out
    // those closer than 0.4 steps to an edge (where the edge labels sit).
    static juce::Array<double> innerTickTimes (double visibleStart, double visibleEnd);
    // A tick label: edge ticks carry tenths, inner ticks carry tenths only
    // below a one-second step.
    static juce::String tickLabel (double t, bool edge, double step);

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (SecondsRuler)
};
