#pragma once

#include <algorithm>

// Rectangles of the sample extractor's plain geometry. The view converts them
// to the framework's rectangles; keeping them here lets the layout and the
// hit-testing run without a display.
namespace tamril::extractor
{
struct Box
{
    float x = 0.0f, y = 0.0f, w = 0.0f, h = 0.0f;

    float right() const { return x + w; }
    float bottom() const { return y + h; }
    bool hasArea() const { return w > 0.0f && h > 0.0f; }
    // Left and top edges included, right and bottom excluded.
    bool contains (float px, float py) const { return px >= x && py >= y && px < right() && py < bottom(); }
    bool operator== (const Box& o) const { return x == o.x && y == o.y && w == o.w && h == o.h; }
};

struct IntBox
{
    int x = 0, y = 0, w = 0, h = 0;

    int right() const { return x + w; }
    int bottom() const { return y + h; }
    bool isEmpty() const { return w <= 0 || h <= 0; }
    bool contains (float px, float py) const { return px >= (float)x && py >= (float)y && px < (float)right() && py < (float)bottom(); }
    bool operator== (const IntBox& o) const { return x == o.x && y == o.y && w == o.w && h == o.h; }
    bool operator!= (const IntBox& o) const { return !(*this == o); }
};

// Never a negative size.
inline IntBox makeBox (int x, int y, int w, int h)
{
    return {x, y, std::max (0, w), std::max (0, h)};
}
inline Box makeBox (float x, float y, float w, float h)
{
    return {x, y, std::max (0.0f, w), std::max (0.0f, h)};
}
} // namespace tamril::extractor
