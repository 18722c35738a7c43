#pragma once

#include <juce_graphics/juce_graphics.h>

// The recessed frame shared by the read-outs, meters and drag labels: a dark
// vertical gradient with a shadow line along the top and left edges and a
// light line along the bottom and right ones, so the box looks sunk into the
// panel. w and h are the component's size.
namespace InsetFrame
{
void draw (juce::Graphics& g, float w, float h);

// The 1-px rectangle each user draws inside the frame in its own colour.
void drawInnerOutline (juce::Graphics& g, float w, float h, juce::Colour colour);
} // namespace InsetFrame
