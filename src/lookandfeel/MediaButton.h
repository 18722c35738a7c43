#pragma once

#include <juce_gui_basics/juce_gui_basics.h>
#include <functional>

// A transport button drawn as a symbol. Its lit state (activeState) is set by
// the owner; for Play it shows the pause bars.
class MediaButton : public juce::Button
{
public:
    enum class Type
    {
        Play,
        Stop,
        Repeat,
        Metronome
    };

    explicit MediaButton (Type type);

    const Type type;
    bool activeState = false;

    // A popup-menu click (right button or Control-click).
    std::function<void()> onRightClick;

    void mouseDown (const juce::MouseEvent&) override;
    void paintButton (juce::Graphics&, bool isMouseOver, bool isButtonDown) override;
};
