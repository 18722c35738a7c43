#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

// A separate window listing the tempo of every measure of the dynamic grid.
class DynamicBpmDebugWindow : public juce::DocumentWindow
{
public:
    class ContentComponent : public juce::Component
    {
    public:
        void setPlayheadTime (double seconds);

    private:
        double playheadTime = 0.0;
    };

    DynamicBpmDebugWindow();
    void closeButtonPressed() override;

    std::function<void()> onClosed;
};
