#pragma once

#include <vector>

namespace tamril::service
{
// Turns a network's activation curve (one value per frame) into the moments
// it marks: local maxima that reach a threshold.
namespace ActivationPeaks
{
struct Peak
{
    double time = 0;  // seconds, refined between frames
    float height = 0; // the activation at the peak
};

// A frame is a peak where its value reaches threshold and is the largest
// within +-radius frames (the earlier of equal values wins). The time is
// refined by the parabola through the peak and its two neighbours, so a
// stroke that falls between two frames lands between them.
std::vector<Peak> pick (const float* activation, int numFrames, double frameRate, float threshold, int radius = 2);
} // namespace ActivationPeaks
} // namespace tamril::service
