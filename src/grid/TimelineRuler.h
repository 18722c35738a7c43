#pragma once

#include "grid/GridTimeMapper.h"

#include <juce_gui_basics/juce_gui_basics.h>
#include <functional>

// The bar and beat scale above the drum editor's lanes, drawn from the beat
// grid through a GridTimeMapper, with the playhead. Clicking or dragging
// seeks; the wheel zooms or scrolls the editor. Passive: the drum editor sets
// the fields and callbacks.
class TimelineRuler : public juce::Component
{
public:
    TimelineRuler() = default;

    double visibleStart = 0.0;
    double visibleEnd = 10.0;
    int stepsPerBar = 16;       // the drum editor's snap resolution per 4-beat bar
    double playheadTime = -1.0; // seconds; outside the range is not drawn
    GridTimeMapper gridMapper;

    std::function<void (double seconds)> onSeek;
    std::function<void (double time, float deltaX, float deltaY)> onMouseWheel;

    // 4 / stepsPerBar beats, or one beat without a resolution.
    double subdivisionBeats() const noexcept { return stepsPerBar > 0 ? 4.0 / stepsPerBar : 1.0; }

    // The beat spacing the ruler visits: whole bars when beats are narrower
    // than 12 px, beats when subdivisions would be narrower than 4.5 px, else
    // the subdivision step.
    static double drawingStep (double pixelsPerBeat, double subdivisionBeats);

    void mouseDown (const juce::MouseEvent&) override;
    void mouseDrag (const juce::MouseEvent&) override;
    void mouseWheelMove (const juce::MouseEvent&, const juce::MouseWheelDetails&) override;
    void paint (juce::Graphics&) override;

private:
    void seekTo (const juce::MouseEvent&);

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (TimelineRuler)
};
