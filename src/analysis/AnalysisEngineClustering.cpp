/*
 * Sorts points into k groups by repeated k-means and rates a labelling by how well its groups
 * stand apart. A restart builds its own generator from its number and the seed, draws starting
 * centres, then alternates between labelling points and moving centres until the labels settle or
 * the iterations run out. The restart with the least inertia supplies the answer. Distances run
 * over the shortest point's dimension, and nothing is kept between calls.
 */
#include "analysis/AnalysisEngine.h"
#include "analysis/SeededGenerator.h"

#include <cmath>
#include <limits>

using tamril::analysis::SeededGenerator;

namespace
{
// Left squared because comparing distances needs no root; silhouetteScore takes the root itself.
// Neither vector may be shorter than d.
float squaredDistance (const std::vector<float>& a, const std::vector<float>& b, size_t d)
{
    float sum = 0.0f;
    for (size_t j = 0; j < d; ++j)
    {
        const float diff = a[j] - b[j];
        sum += diff * diff;
    }
    return sum;
}

// k-means++ starting centres: the first drawn uniformly, each further one
// with a probability that grows with its distance from the centres so far.
AnalysisEngine::Points seedCentres (const AnalysisEngine::Points& points, int k, size_t d, SeededGenerator& gen)
{
    const size_t n = points.size();
    AnalysisEngine::Points centres;
    centres.reserve ((size_t)k);

    // The raw draw may be far larger than the number of points, so it is wrapped into range.
    // kMeans calls this only with n > k > 0, so n is not 0 here.
    auto first = (size_t)gen.draw();
    if (first >= n)
        first %= n;
    centres.push_back (points[first]);

    // Holds each point's distance to its closest centre so far. Starting at the maximum lets the
    // first pass overwrite it, and later passes need to compare with the newest centre only.
    std::vector<float> nearest (n, std::numeric_limits<float>::max());
    while ((int)centres.size() < k)
    {
        float total = 0.0f;
        for (size_t i = 0; i < n; ++i)
        {
            nearest[i] = std::min (nearest[i], squaredDistance (points[i], centres.back(), d));
            total += nearest[i];
        }

        gen.advance();
        const float u = (float)(gen.draw() % 100000) / 100000.0f;
        const float target = u * total;

        // Picks the point at which the running sum reaches the target. With distances 0, 1, 3 and
        // u = 0.5 the target is 2, the sums run 0, 1, 4, and index 2 is chosen. If every point
        // already lies on a centre, the total is 0 and point 0 is taken, so centres can repeat.
        size_t chosen = n - 1;
        float running = 0.0f;
        for (size_t i = 0; i < n; ++i)
        {
            running += nearest[i];
            if (running >= target)
            {
                chosen = i;
                break;
            }
        }
        centres.push_back (points[chosen]);
    }
    return centres;
}

// Needs at least one centre, as centre 0 is the first candidate.
int nearestCentre (const std::vector<float>& p, const AnalysisEngine::Points& centres, size_t d)
{
    int best = 0;
    float bestDistance = squaredDistance (p, centres[0], d);
    for (size_t c = 1; c < centres.size(); ++c)
    {
        const float dist = squaredDistance (p, centres[c], d);
        if (dist < bestDistance) // ties stay with the lower centre
        {
            bestDistance = dist;
            best = (int)c;
        }
    }
    return best;
}
// The dimension all points share (the shortest, should one be short).
size_t commonDimension (const AnalysisEngine::Points& points)
{
    size_t d = points.empty() ? 0 : points.front().size();
    for (const auto& p : points)
        d = std::min (d, p.size());
    return d;
}
} // namespace

std::vector<int> AnalysisEngine::kMeans (const Points& points, int k, int restarts, std::uint64_t seed,
                                         int maxIterations)
{
    const size_t n = points.size();
    // Past this check n > k >= 1 holds, which the seeding relies on. A k of 0 or less puts all
    // points under label 0.
    if (k <= 0 || n <= (size_t)k)
    {
        std::vector<int> own (n);
        for (size_t i = 0; i < n; ++i)
            own[i] = (int)i;
        return k <= 0 ? std::vector<int> (n, 0) : own;
    }

    const size_t d = commonDimension (points);
    std::vector<int> best (n, 0);
    double bestInertia = std::numeric_limits<float>::max();

    for (int r = 0; r < juce::jmax (1, restarts); ++r)
    {
        auto gen = SeededGenerator::forRestart ((std::uint64_t)r, seed);
        auto centres = seedCentres (points, k, d, gen);
        std::vector<int> labels (n, 0);

        for (int iteration = 0; iteration < maxIterations; ++iteration)
        {
            bool changed = false;
            for (size_t i = 0; i < n; ++i)
            {
                const int c = nearestCentre (points[i], centres, d);
                changed = changed || c != labels[i];
                labels[i] = c;
            }
            if (!changed)
                break;

            // Summed in double so that adding up many floats loses little precision before the
            // mean is rounded back to float.
            std::vector<std::vector<double>> sums ((size_t)k, std::vector<double> (d, 0.0));
            std::vector<int> counts ((size_t)k, 0);
            for (size_t i = 0; i < n; ++i)
            {
                auto& s = sums[(size_t)labels[i]];
                for (size_t j = 0; j < d; ++j)
                    s[j] += points[i][j];
                ++counts[(size_t)labels[i]];
            }
            // A centre that lost all its points falls back to the origin.
            for (size_t c = 0; c < (size_t)k; ++c)
                for (size_t j = 0; j < d; ++j)
                    centres[c][j] = counts[c] > 0 ? (float)(sums[c][j] / counts[c]) : 0.0f;
        }

        // If the iterations ran out, the centres were moved after the last labelling, so this
        // measures the final labels against their own means.
        double inertia = 0.0;
        for (size_t i = 0; i < n; ++i)
            inertia += squaredDistance (points[i], centres[(size_t)labels[i]], d);

        if (inertia < bestInertia) // an earlier restart wins ties
        {
            bestInertia = inertia;
            best = std::move (labels);
        }
    }
    return best;
}

// Per point, a is the mean distance to its own cluster and b the least mean distance to another;
// the point scores (b - a) / max(a, b). For 0, 1, 10, 11 labelled 0, 0, 1, 1, the first point has
// a = 1 and b = 10.5, giving about 0.905. The work grows with the square of the number of points.
float AnalysisEngine::silhouetteScore (const Points& points, const std::vector<int>& labels, int k)
{
    const size_t n = juce::jmin (points.size(), labels.size());
    if (n < 2 || k <= 0)
        return 0.0f;

    const size_t d = commonDimension (points);
    std::vector<int> counts ((size_t)k, 0);
    for (size_t i = 0; i < n; ++i)
        if (juce::isPositiveAndBelow (labels[i], k))
            ++counts[(size_t)labels[i]];

    std::vector<double> sums ((size_t)k);
    double total = 0.0;
    for (size_t i = 0; i < n; ++i)
    {
        const int own = labels[i];
        if (!juce::isPositiveAndBelow (own, k))
            continue; // a label outside [0, k) belongs to no cluster and scores 0

        std::fill (sums.begin(), sums.end(), 0.0);
        for (size_t j = 0; j < n; ++j)
            if (j != i && juce::isPositiveAndBelow (labels[j], k))
                sums[(size_t)labels[j]] += std::sqrt (squaredDistance (points[i], points[j], d));

        // The count includes the point itself, whose distance was left out of the sum.
        const int mates = counts[(size_t)own] - 1;
        const double a = mates > 0 ? sums[(size_t)own] / mates : 0.0;
        double b = 0.0;
        bool anyOther = false;
        for (int l = 0; l < k; ++l)
        {
            if (l == own || counts[(size_t)l] == 0)
                continue;
            const double mean = sums[(size_t)l] / counts[(size_t)l];
            // The first mean is taken as it is, because a minimum against the initial 0 would stay
            // 0.
            b = anyOther ? std::min (b, mean) : mean;
            anyOther = true;
        }

        const double larger = std::max (a, b);
        // Points that coincide with both clusters have a = b = 0 and add nothing, which avoids
        // dividing by 0.
        if (larger > 1e-9)
            total += (b - a) / larger;
    }
    return (float)(total / (double)n);
}
