#pragma once

#include <juce_gui_basics/juce_gui_basics.h>
#include <functional>

// The tempo box: shows the tempo with two decimals, changed by dragging a
// digit or typing; a right click offers the tempo tapper.
class BpmValueBox : public juce::Component
{
public:
    BpmValueBox();

    double getValue() const noexcept { return value; }
    void setValue (double newValue, juce::NotificationType notification = juce::dontSendNotification);

    std::function<void()> onValueChange;
    std::function<void()> onRightClick;

    void paint (juce::Graphics&) override;

private:
    double value = 120.0;
};
