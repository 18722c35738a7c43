/*
 * Finds the local maxima of an activation curve that reach a threshold and gives their times in
 * seconds, in rising frame order.
 */
#include "dsp/ActivationPeaks.h"

#include <algorithm>
#include <cmath>

namespace tamril::service::ActivationPeaks
{
std::vector<Peak> pick (const float* a, int n, double frameRate, float threshold, int radius)
{
    std::vector<Peak> peaks;
    if (a == nullptr || n <= 0 || !(frameRate > 0.0))
        return peaks;
    radius = std::max (1, radius);
    for (int i = 0; i < n; ++i)
    {
        const float v = a[i];
        // Written as a negation so that NaN is skipped too.
        if (!(v >= threshold))
            continue;
        bool isPeak = true;
        for (int j = std::max (0, i - radius); j <= std::min (n - 1, i + radius) && isPeak; ++j)
            if (j != i && (a[j] > v || (a[j] == v && j < i)))
                isPeak = false;
        if (!isPeak)
            continue;
        double offset = 0.0;
        if (i > 0 && i + 1 < n)
        {
            // With neighbours 0.5 and 0.75 around a peak of 1, curve is -0.75 and the offset 1/6
            // frame, towards the higher neighbour. The first and last frames have no such pair and
            // stay unrefined.
            const double l = a[i - 1], c = v, r = a[i + 1];
            const double curve = l - 2.0 * c + r;
            if (curve < 0.0)
                offset = std::clamp (0.5 * (l - r) / curve, -0.5, 0.5);
        }
        peaks.push_back ({(i + offset) / frameRate, v});
    }
    return peaks;
}
} // namespace tamril::service::ActivationPeaks
