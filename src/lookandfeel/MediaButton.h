#pragma once

#include <juce_gui_basics/juce_gui_basics.h>
#include <functional>

// The square transport button: a vector symbol (play or pause, stop, dot,
// metronome, repeat arrows) on a recessed face. It lights up in an accent
// colour while its function is on; the owner says so through isActive and
// repaints it. A popup-menu click goes to onRightClick instead of pressing
// the button, when that callback is set.
class MediaButton : public juce::Button
{
public:
    enum class Type
    {
        Play = 0,
        Stop = 1,
        Circle = 2,
        Metronome = 3,
        Repeat = 4
    };

    explicit MediaButton (Type type);

    const Type type;
    juce::Path repeatPath; // the repeat arrows' outline; empty for other types

    // Lit state; for Play it also turns the triangle into pause bars.
    bool isActive = false;
    bool& activeState = isActive; // the name the editor's code has used so far

    // Called instead of the normal press on a popup-menu click (right button,
    // or left button with Control).
    std::function<void()> onRightClick;

    void mouseDown (const juce::MouseEvent&) override;
    void paintButton (juce::Graphics&, bool highlighted, bool down) override;

private:
    void drawSymbol (juce::Graphics& g, juce::Rectangle<float> area, bool pressed, juce::Colour colour);

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (MediaButton)
};
