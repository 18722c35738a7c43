#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

// What the seconds ruler and the bar ruler share: a caption gutter on the left
// (at most 160 px) and a content area to its right over which the visible
// time range maps linearly.
namespace RulerGeometry
{
constexpr int kMaxGutter = 160;

inline int gutterWidth (int width) noexcept
{
    return juce::jmin (width, kMaxGutter);
}

inline double xForTime (double t, double vs, double ve, int width)
{
    const int g = gutterWidth (width);
    return g + (t - vs) / (ve - vs) * (width - g);
}

// Only meaningful while the content area has a width (width > gutter).
inline double timeForX (double x, double vs, double ve, int width)
{
    const int g = gutterWidth (width);
    return vs + juce::jlimit (0.0, 1.0, (x - g) / (double)(width - g)) * (ve - vs);
}

// Whether a pointer, truncated to whole pixels, lies in the content area.
inline bool inContentArea (juce::Point<float> pos, int width, int height)
{
    const int x = (int)pos.x;
    const int y = (int)pos.y;
    return x >= gutterWidth (width) && x < width && y >= 0 && y < height;
}

// Hands a wheel turn over the content area to the ruler's wheel callback,
// with the time under the pointer.
template <typename WheelCallback>
void forwardWheel (const juce::MouseEvent& e, const juce::MouseWheelDetails& wheel, int width, int height,
                   double vs, double ve, const WheelCallback& onMouseWheel)
{
    if (!inContentArea (e.position, width, height))
        return;
    if (!(ve - vs > 0.0) || !onMouseWheel)
        return;
    onMouseWheel (timeForX ((int)e.position.x, vs, ve, width), wheel.deltaX, wheel.deltaY);
}

// Fills and outlines the gutter with its caption.
void paintGutter (juce::Graphics& g, int width, int height, const juce::String& caption);

// Fills and outlines the content area.
void paintContentBackground (juce::Graphics& g, int width, int height);
} // namespace RulerGeometry
