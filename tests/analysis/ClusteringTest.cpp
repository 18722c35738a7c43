#include "analysis/AnalysisEngine.h"
#include "analysis/SeededGenerator.h"

#include <gtest/gtest.h>

#include <cmath>
#include <set>

using tamril::analysis::SeededGenerator;

namespace
{
// Three tight blobs far apart in 3 dimensions, interleaved in point order.
AnalysisEngine::Points blobs (int perBlob)
{
    const float centres[3][3] = {{0, 0, 0}, {10, 0, 5}, {-5, 12, 0}};
    juce::Random random (7);
    AnalysisEngine::Points points;
    for (int i = 0; i < perBlob * 3; ++i)
    {
        const auto* c = centres[i % 3];
        points.push_back ({c[0] + random.nextFloat() - 0.5f, c[1] + random.nextFloat() - 0.5f,
                           c[2] + random.nextFloat() - 0.5f});
    }
    return points;
}
} // namespace

// Reference states of the generator: its seeding per restart and one step.
TEST (Clustering, GeneratorReferenceStates)
{
    const struct
    {
        std::uint64_t restart, seed, state;
    } cases[] = {
        {0, 42, 10481999410520546993ull},
        {1, 42, 2199336932339302776ull},
        {0, 0, 1442695040888963407ull},
    };
    for (const auto& c : cases)
        EXPECT_EQ (SeededGenerator::forRestart (c.restart, c.seed).current(), c.state);

    auto g = SeededGenerator::forRestart (0, 42);
    EXPECT_EQ (g.draw(), 1220265334u);
    g.advance();
    EXPECT_EQ (g.current(), 4159066171780167020ull);
}

TEST (Clustering, RecoversSeparatedBlobsDeterministically)
{
    const auto points = blobs (20);
    const auto labels = AnalysisEngine::kMeans (points, 3, 10, 42);
    ASSERT_EQ (labels.size(), points.size());

    std::set<int> blobLabels;
    for (int b = 0; b < 3; ++b)
    {
        for (size_t i = (size_t)b; i < points.size(); i += 3)
            EXPECT_EQ (labels[i], labels[(size_t)b]) << "point " << i;
        blobLabels.insert (labels[(size_t)b]);
    }
    EXPECT_EQ (blobLabels, (std::set<int>{0, 1, 2}));

    for (int run = 0; run < 3; ++run)
        EXPECT_EQ (AnalysisEngine::kMeans (points, 3, 10, 42), labels);
    EXPECT_GT (AnalysisEngine::silhouetteScore (points, labels, 3), 0.9f);
}

// No more points than clusters: each its own, without any draw.
TEST (Clustering, FewPointsAreTheirOwnClusters)
{
    const AnalysisEngine::Points three{{1.0f}, {1.0f}, {5.0f}};
    EXPECT_EQ (AnalysisEngine::kMeans (three, 3, 5, 42), (std::vector<int>{0, 1, 2}));
    EXPECT_EQ (AnalysisEngine::kMeans (three, 7, 5, 42), (std::vector<int>{0, 1, 2}));
    EXPECT_TRUE (AnalysisEngine::kMeans ({}, 2, 5, 42).empty());
}

// Points without dimensions are all at distance 0: everything stays in
// cluster 0 and the silhouette is 0.
TEST (Clustering, ZeroDimensionalPoints)
{
    const AnalysisEngine::Points points (8, std::vector<float>());
    const auto labels = AnalysisEngine::kMeans (points, 3, 5, 42);
    EXPECT_EQ (labels, std::vector<int> (8, 0));
    EXPECT_EQ (AnalysisEngine::silhouetteScore (points, labels, 3), 0.0f);
}

TEST (Clustering, SilhouetteValues)
{
    // Two pairs on a line: a = 1 for each point, b = the mean distance to the
    // other pair.
    const AnalysisEngine::Points line{{0.0f}, {1.0f}, {10.0f}, {11.0f}};
    const double expected = (9.5 / 10.5 + 8.5 / 9.5) / 2.0;
    EXPECT_NEAR (AnalysisEngine::silhouetteScore (line, {0, 0, 1, 1}, 2), expected, 1e-6);

    // One cluster: b is 0, so every point with mates at a distance scores -1.
    EXPECT_FLOAT_EQ (AnalysisEngine::silhouetteScore (line, {0, 0, 0, 0}, 2), -1.0f);
    // Identical mates (a = b = 0) score 0.
    EXPECT_EQ (AnalysisEngine::silhouetteScore ({{2.0f}, {2.0f}}, {0, 0}, 1), 0.0f);
    // A lone point (a = 0) scores 1; an empty label is no neighbour.
    const double mixed = (5.5 / 11.0 + 5.0 / 10.0 + (1.0 - 9.5) / 9.5 + 1.0) / 4.0;
    EXPECT_NEAR (AnalysisEngine::silhouetteScore (line, {0, 0, 0, 2}, 3), mixed, 1e-6);
    EXPECT_EQ (AnalysisEngine::silhouetteScore ({{1.0f}}, {0}, 2), 0.0f);
}
