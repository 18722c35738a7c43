#pragma once

#include "lookandfeel/LenientCallback.h"

#include <juce_gui_basics/juce_gui_basics.h>
#include <functional>

// A strip that shows the whole length of a timeline and the visible window
// on it. Pressing the window and dragging moves it; pressing elsewhere on the
// track centres the window there and keeps dragging from that spot. The bar
// never writes its range itself: it asks through onViewRangeChanged, and the
// owner writes the four range fields (or calls showRange) and repaints.
class OverviewBar : public juce::Component
{
public:
    bool showLabelColumn = false;            // a 160-px "OVERVIEW" column at the left
    bool showTrackBackground = true;         // paint the track's dark background
    bool& darkOverlay = showTrackBackground; // the name the editor has used so far

    double totalStart = 0.0, totalEnd = 10.0; // the whole timeline, seconds
    double viewStart = 0.0, viewEnd = 10.0;   // the visible window, seconds

    std::function<void (double start, double end)> onViewRangeChanged;
    std::function<void()> onDragStart;
    LenientCallback<double> onDragEnd; // the window's centre time when the press ends

    bool dragging = false;
    double dragStartViewStart = 0.0;
    int dragStartX = 0;

    // Shows 0..length with the window start..end, repainting only when a
    // value really moved.
    void showRange (double length, double start, double end);

    // The window as drawn and hit-tested: never narrower than 4 px.
    juce::Rectangle<int> getWindowArea() const;

    void mouseMove (const juce::MouseEvent&) override;
    void mouseDown (const juce::MouseEvent&) override;
    void mouseDrag (const juce::MouseEvent&) override;
    void mouseUp (const juce::MouseEvent&) override;
    void paint (juce::Graphics&) override;

private:
    int labelWidth() const;
    double length() const { return totalEnd - totalStart; }
};
