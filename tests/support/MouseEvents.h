/*
 * Builds mouse events and wheel details by hand, so a test can pass them straight to a component's
 * handlers. press and dragTo both go through mouseEvent and differ in the down position and the
 * dragged flag they supply.
 */
#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

// Synthesised mouse events for calling a component's handlers directly.
namespace tamril::test
{
// downPos defaults to (0, 0), not to pos, so a caller that needs the distance from the press must
// pass it.
inline juce::MouseEvent mouseEvent (juce::Component& c, juce::Point<float> pos,
                                    juce::ModifierKeys mods = juce::ModifierKeys (juce::ModifierKeys::leftButtonModifier),
                                    juce::Point<float> downPos = {}, bool dragged = false, int clicks = 1)
{
    // One time serves as both event time and press time, so no time seems to have passed since the
    // press.
    const auto now = juce::Time::getCurrentTime();
    return juce::MouseEvent (juce::Desktop::getInstance().getMainMouseSource(), pos, mods,
                             juce::MouseInputSource::defaultPressure, 0.0f, 0.0f, 0.0f, 0.0f,
                             &c, &c, now, downPos, now, clicks, dragged);
}

inline juce::MouseEvent press (juce::Component& c, float x, float y,
                               juce::ModifierKeys mods = juce::ModifierKeys (juce::ModifierKeys::leftButtonModifier))
{
    return mouseEvent (c, {x, y}, mods, {x, y}, false);
}

inline juce::MouseEvent dragTo (juce::Component& c, juce::Point<float> from, juce::Point<float> to)
{
    // A drag that ends where it began is not marked as dragged.
    return mouseEvent (c, to, juce::ModifierKeys (juce::ModifierKeys::leftButtonModifier), from, from != to);
}

inline juce::MouseWheelDetails wheel (float dx, float dy)
{
    juce::MouseWheelDetails w;
    w.deltaX = dx;
    w.deltaY = dy;
    w.isReversed = false;
    w.isSmooth = false;
    w.isInertial = false;
    return w;
}
} // namespace tamril::test
