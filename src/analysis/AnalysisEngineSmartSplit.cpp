/*
 * Sorts hits into sound groups, then grades each group's hits by loudness. The feature vectors
 * become z-scores, are reduced to a few principal directions and clustered there with several
 * group counts, and the best-scoring labelling is written to each hit's group. Only then can the
 * loudness pass run, because it gathers its members by that group number and writes subGroup. The
 * helpers keep no state between calls; everything passes through arguments and the hit records,
 * which are changed in place and keep their order.
 */
#include "analysis/AnalysisEngine.h"

#include <algorithm>
#include <cmath>

namespace
{
constexpr int kMaxComponents = 10;
constexpr int kPowerRounds = 100;
constexpr double kExplainedShare = 0.99;
// Both seeds are constants, so kMeans is handed the same seed on every run.
constexpr std::uint64_t kGroupSeed = 42;
constexpr std::uint64_t kLoudnessSeed = 0;
constexpr float kMinGroupScore = 0.14f;

using Matrix = std::vector<std::vector<double>>;

// Features as z-scores, so that loud measures do not outweigh quiet ones.
Matrix standardise (const std::vector<HitFeatures>& hits, size_t d)
{
    const size_t n = hits.size();
    Matrix z (n, std::vector<double> (d));
    for (size_t j = 0; j < d; ++j)
    {
        double mean = 0.0;
        for (const auto& h : hits)
            mean += h.features[j];
        mean /= (double)n;
        double squares = 0.0;
        for (const auto& h : hits)
            squares += (h.features[j] - mean) * (h.features[j] - mean);
        double deviation = std::sqrt (squares / (double)n);
        // A feature that is the same in every hit has no spread. Dividing by 1 turns it into zeros
        // instead of dividing by zero, so it has no say in the grouping.
        if (deviation < 1e-6)
            deviation = 1.0;
        for (size_t i = 0; i < n; ++i)
            z[i][j] = (hits[i].features[j] - mean) / deviation;
    }
    return z;
}

// The principal directions that together explain 99 % of the variance, found
// one at a time by power iteration and deflation.
Matrix principalComponents (const Matrix& z, size_t d)
{
    const size_t n = z.size();
    // The columns of z already have mean zero, so the averaged products are the covariances
    // without subtracting a mean again.
    Matrix cov (d, std::vector<double> (d, 0.0));
    for (const auto& row : z)
        for (size_t a = 0; a < d; ++a)
            for (size_t b = 0; b < d; ++b)
                cov[a][b] += row[a] * row[b];
    for (auto& row : cov)
        for (auto& v : row)
            v /= (double)n;

    Matrix components;
    std::vector<double> eigenvalues;
    // There cannot be more useful directions than features or hits, and ten is the upper limit
    // whatever the input.
    const size_t m = std::min ({d, n, (size_t)kMaxComponents});
    std::vector<double> v (d);
    for (size_t c = 0; c < m; ++c)
    {
        // A fixed start vector keeps the result repeatable. The small 0.01 entries give it some
        // overlap with directions that do not lie along feature c, which multiplication by the
        // matrix then amplifies.
        std::vector<double> u (d, 0.01);
        u[c % d] = 1.0;
        for (int round = 0; round < kPowerRounds; ++round)
        {
            double norm = 0.0;
            for (size_t a = 0; a < d; ++a)
            {
                double s = 0.0;
                for (size_t b = 0; b < d; ++b)
                    s += cov[a][b] * u[b];
                v[a] = s;
                norm += s * s;
            }
            norm = std::sqrt (norm);
            // The matrix maps u to almost nothing, so no variance is left. Stopping here avoids a
            // division by zero, and the eigenvalue check below then ends the search.
            if (norm < 1e-10)
                break;
            for (size_t a = 0; a < d; ++a)
                u[a] = v[a] / norm;
        }

        // u has unit length after the rounds, so u·cov·u is the variance along it, with no
        // division needed.
        double e = 0.0;
        for (size_t a = 0; a < d; ++a)
            for (size_t b = 0; b < d; ++b)
                e += u[a] * cov[a][b] * u[b];
        if (e < 1e-6)
            break;

        eigenvalues.push_back (e);
        components.push_back (u);
        // Removes the direction just found from the matrix. Without this the next pass would
        // converge on the same direction again.
        for (size_t a = 0; a < d; ++a)
            for (size_t b = 0; b < d; ++b)
                cov[a][b] -= e * u[a] * u[b];
    }

    // The total covers only the eigenvalues found above. With 6, 3.95 and 0.05 it is 10, and the
    // running sum reaches 9.95 after two, past the 9.9 needed, so two components stay.
    double total = 0.0;
    for (double e : eigenvalues)
        total += e;
    size_t keep = 0;
    double explained = 0.0;
    while (keep < eigenvalues.size())
    {
        explained += eigenvalues[keep++];
        if (explained >= kExplainedShare * total)
            break;
    }
    components.resize (keep);
    return components;
}

// Each coordinate is the dot product of a hit's z-scores with one component, so point i still
// belongs to hit i. With no components the points have no coordinates.
AnalysisEngine::Points project (const Matrix& z, const Matrix& components)
{
    AnalysisEngine::Points points (z.size(), std::vector<float> (components.size()));
    for (size_t i = 0; i < z.size(); ++i)
        for (size_t c = 0; c < components.size(); ++c)
        {
            double dot = 0.0;
            for (size_t j = 0; j < components[c].size(); ++j)
                dot += z[i][j] * components[c][j];
            points[i][c] = (float)dot;
        }
    return points;
}

// The labelling into sound groups: the k with the best silhouette (a small
// bonus per group favours finer splits), or one group when no split is
// convincing.
std::vector<int> chooseGroups (const AnalysisEngine::Points& points)
{
    const int n = (int)points.size();
    std::vector<int> bestLabels ((size_t)n, 0);
    int bestK = 1;
    float bestScore = -1.0f;

    // The bound is exclusive: 4 or 5 hits try only k = 2, 6 or 7 hits try 2 and 3, and from 8 hits
    // on k goes up to 4. Fewer than 4 hits skip the search and stay in group 0.
    const int kMax = n < 6 ? 3 : std::min (n / 2, 4) + 1;
    if (n >= 4)
        for (int k = 2; k < kMax; ++k)
        {
            auto labels = AnalysisEngine::kMeans (points, k, std::min (n / 5, 25) + 5, kGroupSeed);
            // If k = 2 has a silhouette of 0.30 it scores 0.34, so k = 3 wins with anything above
            // 0.28. The comparison is strict, so on a tie the smaller k stays.
            const float score = AnalysisEngine::silhouetteScore (points, labels, k) + 0.02f * (float)k;
            if (score > bestScore)
            {
                bestScore = score;
                bestLabels = std::move (labels);
                bestK = k;
            }
        }

    // The bonus is part of the score tested here, so a two-way split needs a silhouette of at
    // least about 0.10 and a four-way split about 0.06.
    if (bestScore < kMinGroupScore && bestK > 1)
        std::fill (bestLabels.begin(), bestLabels.end(), 0);
    return bestLabels;
}

// Splits one group's members by body loudness into soft (1), medium (2) and
// loud (3), only where the loudness really falls apart into clusters.
void assignLoudness (std::vector<HitFeatures>& hits, const std::vector<size_t>& members)
{
    // The members must not be empty, as their count is a divisor; the caller skips empty groups.
    const size_t m = members.size();
    double mean = 0.0;
    for (auto i : members)
        mean += hits[i].weight;
    mean /= (double)m;
    double squares = 0.0;
    for (auto i : members)
        squares += (hits[i].weight - mean) * (hits[i].weight - mean);
    const double sigma = std::sqrt (squares / (double)m);

    // A silhouette is at most 1, so after the penalty none can beat a baseline of 1.0, and nearly
    // equal loudness is never split. Otherwise two clusters need more than 0.44.
    float baseline = sigma < 0.02 ? 1.0f : 0.4f;
    int clusters = 1;
    std::vector<int> chosen;

    if (m > 4)
    {
        AnalysisEngine::Points points;
        points.reserve (m);
        for (auto i : members)
            points.push_back ({hits[i].weight});

        auto labels2 = AnalysisEngine::kMeans (points, 2, 10, kLoudnessSeed);
        const float s2 = AnalysisEngine::silhouetteScore (points, labels2, 2) - 0.04f;
        if (s2 > baseline)
        {
            chosen = std::move (labels2);
            clusters = 2;
            // Raising the baseline makes three clusters compete with two. If two scored 0.60
            // before the penalty, the baseline is 0.56 and three need more than 0.62; if two were
            // rejected, 0.46 is the mark.
            baseline = s2;
        }
        if (m >= 10)
        {
            auto labels3 = AnalysisEngine::kMeans (points, 3, 10, kLoudnessSeed);
            const float s3 = AnalysisEngine::silhouetteScore (points, labels3, 3) - 0.06f;
            if (s3 > baseline)
            {
                chosen = std::move (labels3);
                clusters = 3;
            }
        }
    }

    if (clusters == 1)
    {
        // Without a split the whole group gets one class from its mean body loudness; a mean of
        // 0.08, for example, gives 2.
        const int level = mean < 0.04 ? 1 : (mean > 0.12 ? 3 : 2);
        for (auto i : members)
            hits[i].subGroup = level;
        return;
    }

    struct Sub
    {
        int label;
        float meanWeight;
    };
    // Cluster numbers from kMeans say nothing about loudness, so the clusters are ranked by mean
    // weight before they become classes. The zero for an empty cluster avoids dividing by its
    // count.
    std::vector<Sub> subs;
    for (int l = 0; l < clusters; ++l)
    {
        double sum = 0.0;
        int count = 0;
        for (size_t k = 0; k < m; ++k)
            if (chosen[k] == l)
            {
                sum += hits[members[k]].weight;
                ++count;
            }
        subs.push_back ({l, count > 0 ? (float)(sum / count) : 0.0f});
    }
    std::stable_sort (subs.begin(), subs.end(), [] (const Sub& a, const Sub& b)
                      { return a.meanWeight < b.meanWeight; });

    // Two clusters are named soft and loud, leaving out medium. If label 0 has mean 0.15 and label
    // 1 has 0.05, label 1 ranks first and becomes 1, while label 0 becomes 3.
    const int twoLevels[] = {1, 3};
    const int threeLevels[] = {1, 2, 3};
    std::vector<int> levelOfLabel ((size_t)clusters);
    for (size_t rank = 0; rank < subs.size(); ++rank)
        levelOfLabel[(size_t)subs[rank].label] = clusters == 2 ? twoLevels[rank] : threeLevels[rank];
    for (size_t k = 0; k < m; ++k)
        hits[members[k]].subGroup = levelOfLabel[(size_t)chosen[k]];
}
} // namespace

void AnalysisEngine::performSmartSplit (std::vector<HitFeatures>& hits)
{
    const size_t n = hits.size();
    // Fewer than two hits cannot be compared, so the records keep the group and subGroup they came
    // with.
    if (n < 2)
        return;

    // The shortest feature vector sets the dimension, so no hit is read past its end.
    size_t d = hits.front().features.size();
    for (const auto& h : hits)
        d = std::min (d, h.features.size());

    const auto z = standardise (hits, d);
    const auto points = project (z, d > 0 ? principalComponents (z, d) : Matrix{});
    const auto labels = chooseGroups (points);

    int groups = 1;
    for (size_t i = 0; i < n; ++i)
    {
        hits[i].group = labels[i];
        groups = std::max (groups, labels[i] + 1);
    }

    for (int g = 0; g < groups; ++g)
    {
        std::vector<size_t> members;
        for (size_t i = 0; i < n; ++i)
            if (hits[i].group == g)
                members.push_back (i);
        if (!members.empty())
            assignLoudness (hits, members);
    }
}
