#include "editor/PaintMaths.h"

namespace tamril::editor
{
int stepDropAnimation (double& position, double& lastTime, double now, int frameCount)
{
    if (frameCount <= 0)
        return 0;
    if (lastTime <= 0.0)
        lastTime = now;
    const double dt = juce::jlimit (0.0, 0.1, now - lastTime);
    lastTime = now;

    // Distance to the middle frame, around the loop.
    const double n = (double)frameCount, half = n / 2.0, quarter = n / 4.0;
    double d = std::abs (position - half);
    if (d > half)
        d = n - d;
    const double w = d < quarter ? (std::cos (juce::MathConstants<double>::pi * d / quarter) + 1.0) / 2.0 : 0.0;

    position = std::fmod (position + (60.0 - 40.0 * w) * dt, n);
    if (position < 0.0)
        position += n;
    return juce::jlimit (0, frameCount - 1, (int)position);
}
} // namespace tamril::editor
