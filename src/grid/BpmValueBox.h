#pragma once

#include <juce_gui_basics/juce_gui_basics.h>
#include <functional>
#include <memory>

// The tempo box: a digit display with two decimals. Pressing on a digit picks
// the decimal place a vertical drag changes (one step per 4 px), a double
// click opens a text field for typing a tempo, and a right click (or
// Control-click) asks for the tempo tapper. Every change made through the box
// stays within 30..240; what a new tempo does is the owner's business.
class BpmValueBox : public juce::Component
{
public:
    BpmValueBox();
    ~BpmValueBox() override;

    // Direct access for the owner: writing does not repaint or call back.
    double value = 120.0;

    double getValue() const noexcept { return value; }
    // Sets the value and repaints; calls onValueChange when asked to.
    void setValue (double newValue, juce::NotificationType notification = juce::dontSendNotification);

    std::function<void()> onValueChange; // after a drag changed the value, after a typed value
    std::function<void()> onRightClick;  // popup-menu click

    // The value as shown (two decimals) and the font it is shown in.
    juce::String getText() const { return juce::String (value, 2); }
    static juce::Font getTextFont();

    // The horizontal span [start, end) of character i of the shown text as it
    // is drawn, and the character a press at x picks.
    juce::Range<float> getCharacterSpan (int index) const;
    int getCharacterIndexAt (float x) const;

    // The digit step of the last left press (100, 10, 1, 0.1 or 0.01).
    double getDragStep() const noexcept { return dragStep; }
    // The inline text field while the user types, else nullptr.
    juce::TextEditor* getTextField() const noexcept { return textField.get(); }

    void mouseEnter (const juce::MouseEvent&) override;
    void mouseExit (const juce::MouseEvent&) override;
    void mouseDown (const juce::MouseEvent&) override;
    void mouseDrag (const juce::MouseEvent&) override;
    void mouseDoubleClick (const juce::MouseEvent&) override;
    void paint (juce::Graphics&) override;

private:
    // The shown text laid out as it is drawn: one line centred in the box.
    juce::GlyphArrangement layOutText() const;
    void commitTextField();
    void closeTextField();

    int dragStartY = 0;
    double dragStartValue = 0.0;
    double dragStep = 1.0;
    std::unique_ptr<juce::TextEditor> textField;
    // A closed field waits here until its own callback has returned.
    std::unique_ptr<juce::TextEditor> closedTextField;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (BpmValueBox)
};
