#include "analysis/AnalysisEngine.h"

#include <gtest/gtest.h>

namespace
{
HitFeatures record (std::vector<float> features, float weight)
{
    HitFeatures h;
    h.features = std::move (features);
    h.weight = weight;
    return h;
}

// Records that all sound the same, one per weight.
std::vector<HitFeatures> sameSound (std::initializer_list<float> weights)
{
    std::vector<HitFeatures> hits;
    double t = 0.0;
    for (float w : weights)
    {
        hits.push_back (record (std::vector<float> (HitFeatures::numFeatures, 0.5f), w));
        hits.back().time = t += 0.5;
    }
    return hits;
}

std::vector<int> subGroups (const std::vector<HitFeatures>& hits)
{
    std::vector<int> s;
    for (const auto& h : hits)
        s.push_back (h.subGroup);
    return s;
}

std::vector<int> groups (const std::vector<HitFeatures>& hits)
{
    std::vector<int> g;
    for (const auto& h : hits)
        g.push_back (h.group);
    return g;
}
} // namespace

// Two kinds of hit (say rim shots among centre hits) become two groups,
// whatever the order of the records; the features themselves are kept.
TEST (SmartSplit, SeparatesTwoSounds)
{
    juce::Random random (3);
    std::vector<HitFeatures> hits;
    for (int i = 0; i < 24; ++i)
    {
        const bool rim = (i % 3) == 0;
        std::vector<float> f;
        for (int j = 0; j < HitFeatures::numFeatures; ++j)
            f.push_back ((rim ? (j % 2 == 0 ? 4.0f : -2.0f) : 1.0f) + 0.1f * random.nextFloat());
        hits.push_back (record (f, 0.1f));
    }
    const auto before = hits;
    AnalysisEngine::performSmartSplit (hits);

    for (size_t i = 0; i < hits.size(); ++i)
    {
        EXPECT_EQ (hits[i].group, hits[i % 3 == 0 ? 0 : 1].group) << i;
        EXPECT_EQ (hits[i].features, before[i].features);
    }
    EXPECT_NE (hits[0].group, hits[1].group);

    auto again = before;
    AnalysisEngine::performSmartSplit (again);
    EXPECT_EQ (groups (again), groups (hits));
    EXPECT_EQ (subGroups (again), subGroups (hits));
}

// Identical records have no principal component: one group, and the
// loudness class follows the mean weight (below 0.04 soft, above 0.12 loud).
TEST (SmartSplit, SingleGroupLoudnessFromMeanWeight)
{
    const struct
    {
        std::initializer_list<float> weights;
        int subGroup;
    } cases[] = {
        {{0.03f, 0.03f}, 1},
        {{0.05f, 0.05f, 0.05f}, 2},
        {{0.08f, 0.08f, 0.08f, 0.08f}, 2},
        {{0.2f, 0.2f}, 3},
        {{0.01f, 0.05f, 0.03f}, 1},
        {{0.1f, 0.1f, 0.1f, 0.1f, 0.1f, 0.1f, 0.1f, 0.1f, 0.1f}, 2},
    };
    for (const auto& c : cases)
    {
        auto hits = sameSound (c.weights);
        AnalysisEngine::performSmartSplit (hits);
        EXPECT_EQ (groups (hits), std::vector<int> (hits.size(), 0));
        EXPECT_EQ (subGroups (hits), std::vector<int> (hits.size(), c.subGroup)) << "first weight " << *c.weights.begin();
    }

    auto one = sameSound ({0.5f});
    AnalysisEngine::performSmartSplit (one);
    EXPECT_EQ (one[0].group, 0);
    EXPECT_EQ (one[0].subGroup, 0) << "a single record is left alone";
}

// Loudness splits within a group: two classes (soft 1, loud 3) from five
// members, three (1, 2, 3) from ten; never for a group whose weights vary by
// less than 0.02.
TEST (SmartSplit, LoudnessSubGroups)
{
    auto two = sameSound ({0.05f, 0.5f, 0.05f, 0.5f, 0.05f, 0.5f});
    AnalysisEngine::performSmartSplit (two);
    EXPECT_EQ (subGroups (two), (std::vector<int>{1, 3, 1, 3, 1, 3}));

    // Under ten members there is no medium class: the middle weights go with
    // the soft ones, which lie nearer.
    auto seven = sameSound ({0.05f, 0.3f, 0.6f, 0.05f, 0.3f, 0.6f, 0.6f});
    AnalysisEngine::performSmartSplit (seven);
    EXPECT_EQ (subGroups (seven), (std::vector<int>{1, 1, 3, 1, 1, 3, 3}));

    auto three = sameSound ({0.6f, 0.05f, 0.3f, 0.6f, 0.05f, 0.3f, 0.6f, 0.05f, 0.3f, 0.6f, 0.05f, 0.3f});
    AnalysisEngine::performSmartSplit (three);
    EXPECT_EQ (subGroups (three), (std::vector<int>{3, 1, 2, 3, 1, 2, 3, 1, 2, 3, 1, 2}));

    auto narrow = sameSound ({0.10f, 0.13f, 0.10f, 0.13f, 0.10f, 0.13f, 0.10f, 0.13f, 0.10f, 0.13f, 0.10f, 0.13f});
    AnalysisEngine::performSmartSplit (narrow);
    EXPECT_EQ (subGroups (narrow), std::vector<int> (12, 2));
}
