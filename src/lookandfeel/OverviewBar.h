#pragma once

#include <juce_gui_basics/juce_gui_basics.h>
#include <functional>

// A strip showing the whole range and the visible part of it; dragging the
// visible part moves it. The owner sets the four range values and repaints.
class OverviewBar : public juce::Component
{
public:
    double totalStart = 0.0, totalEnd = 0.0; // seconds
    double viewStart = 0.0, viewEnd = 0.0;   // seconds
    bool showLabelColumn = true;             // room for a caption at the left
    bool darkOverlay = false;                // an extra dark layer over the strip

    std::function<void (double start, double end)> onViewRangeChanged;
    std::function<void()> onDragStart;
    std::function<void()> onDragEnd;

    // Shows 0..length with the view start..end, repainting only when a value
    // really moved.
    void showRange (double length, double start, double end);

    void paint (juce::Graphics&) override;
    void mouseDown (const juce::MouseEvent&) override;
    void mouseDrag (const juce::MouseEvent&) override;
    void mouseUp (const juce::MouseEvent&) override;

private:
    double xToTime (float x) const;
    double dragStartView = 0.0;
    bool dragging = false;
};
