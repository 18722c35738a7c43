#pragma once

#include <juce_graphics/juce_graphics.h>

// The small red indicator lamps of the toggle buttons. The square buttons
// and the sequencer's channel buttons put an 8 x 8 lamp at (4, y0) in an
// indicator strip on their left; y0 centres it vertically.
namespace IndicatorLamp
{
// The soft red glow behind a lit lamp: a radial gradient from red at alpha
// 0x66 at `centre` to transparent black at `edge`, filling `circle`.
void drawRedGlow (juce::Graphics& g, juce::Rectangle<float> circle, juce::Point<float> centre, juce::Point<float> edge);

// The square button's lamp: lit, dark, or dead while the button is disabled,
// always with a thin black outline.
void drawSquareLampLit (juce::Graphics& g, float y0);
void drawSquareLampDark (juce::Graphics& g, float y0);
void drawSquareLampDisabled (juce::Graphics& g, float y0);

// The brighter lamp of the stem and channel buttons: lit without an outline,
// off with one.
void drawChannelLampLit (juce::Graphics& g, float y0);
void drawChannelLampOff (juce::Graphics& g, float y0);
} // namespace IndicatorLamp
