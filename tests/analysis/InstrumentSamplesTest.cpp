#include "analysis/InstrumentSamples.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace tamril::analysis;

namespace
{
constexpr double kRate = 44100.0;
constexpr float kMinPeak = 0.015f;

// A stereo stem with a decaying noise burst at each hit time, and an onset
// envelope of 100 frames per second with a peak at each hit.
struct Track
{
    juce::AudioBuffer<float> stem;
    juce::Array<double> peaks, envelope;

    Track (double seconds, std::initializer_list<double> hits, float level = 0.8f)
        : stem (2, (int)(seconds * kRate))
    {
        stem.clear();
        envelope.insertMultiple (0, 0.0, (int)(seconds * 100));
        for (double t : hits)
        {
            juce::Random random (9); // every hit sounds the same
            peaks.add (t);
            const int at = (int)(t * kRate);
            for (int k = 0; k < 4000 && at + k < stem.getNumSamples(); ++k)
            {
                const float v = level * (float)std::exp (-k / 600.0) * (random.nextFloat() * 2.0f - 1.0f);
                stem.setSample (0, at + k, v);
                stem.setSample (1, at + k, 0.5f * v);
            }
            if (juce::isPositiveAndBelow ((int)(t * 100), envelope.size()))
                envelope.set ((int)(t * 100), 1.0);
        }
    }

    std::optional<InstrumentSamples> run (const juce::String& name, float minPeak = kMinPeak) const
    {
        return buildInstrumentSamples (name, stem, kRate, minPeak, peaks, {}, {}, {}, {}, envelope);
    }
};
} // namespace

// A snare whose hits all sound alike: V1 is a raw hit of 40 + 230 ms from
// both channels, V2 the average of its one group, V3 and V4 stay empty.
TEST (InstrumentSamples, OneGroupGivesRawAndOneAverage)
{
    Track track (6.0, {0.25, 0.75, 1.25, 1.75, 2.25, 2.75, 3.25, 3.75});
    const auto samples = track.run ("Snare");
    ASSERT_TRUE (samples.has_value());

    EXPECT_EQ (samples->raw.getNumChannels(), 2);
    EXPECT_EQ (samples->raw.getNumSamples(), 1764 + 10143);
    EXPECT_TRUE (track.peaks.contains (samples->v1Time));
    EXPECT_EQ (samples->raw.getSample (0, 0), 0.0f) << "faded in";
    EXPECT_EQ (samples->versions[0].getNumSamples(), samples->raw.getNumSamples());
    EXPECT_EQ (samples->versions[0].getSample (0, 2000), samples->raw.getSample (0, 2000));
    EXPECT_EQ (samples->versions[1].getNumSamples(), 1764 + 10143);
    EXPECT_EQ (samples->versions[2].getNumSamples(), 0);
    EXPECT_EQ (samples->versions[3].getNumSamples(), 0);
}

// Nothing is made when the stem is silent or too quiet, there are no hits,
// every hit is crowded by its neighbours, or every good hit lies at the
// stem's end where no record can be measured.
TEST (InstrumentSamples, NothingUsable)
{
    EXPECT_FALSE (Track (3.0, {}).run ("Kick").has_value());
    EXPECT_FALSE (Track (3.0, {0.5, 1.5}, 0.01f).run ("Kick").has_value());
    EXPECT_FALSE (Track (3.0, {0.5, 1.5}).run ("Kick", 0.9f).has_value());
    EXPECT_FALSE (Track (3.0, {0.5, 0.6, 0.7, 0.8}).run ("Kick").has_value());

    // Before, hits without records left "the largest group" undefined.
    Track late (3.0, {1.0});
    late.peaks = {3.05};
    late.envelope.set (299, 1.0);
    EXPECT_FALSE (late.run ("Kick").has_value());

    juce::AudioBuffer<float> empty;
    EXPECT_FALSE (buildInstrumentSamples ("Kick", empty, kRate, kMinPeak, {0.5}, {}, {}, {}, {}, {}).has_value());
}

// The fades every version gets: 3 ms in, 10 ms out, each at most half.
TEST (InstrumentSamples, VersionFades)
{
    juce::AudioBuffer<float> b (2, 11907);
    for (int ch = 0; ch < 2; ++ch)
        juce::FloatVectorOperations::fill (b.getWritePointer (ch), 1.0f, 11907);
    applyVersionFades (b, kRate);
    EXPECT_EQ (b.getSample (1, 0), 0.0f);
    EXPECT_FLOAT_EQ (b.getSample (1, 131), 131.0f / 132.0f);
    EXPECT_EQ (b.getSample (1, 132), 1.0f);
    EXPECT_EQ (b.getSample (0, 11907 - 442), 1.0f);
    EXPECT_FLOAT_EQ (b.getSample (0, 11907 - 441), 440.0f / 441.0f);
    EXPECT_EQ (b.getSample (0, 11906), 0.0f);

    juce::AudioBuffer<float> tiny (1, 10);
    juce::FloatVectorOperations::fill (tiny.getWritePointer (0), 1.0f, 10);
    applyVersionFades (tiny, kRate);
    EXPECT_FLOAT_EQ (tiny.getSample (0, 4), 0.8f);
    EXPECT_FLOAT_EQ (tiny.getSample (0, 5), 0.8f);
}

// Groups by size, largest first; equal sizes keep ascending group numbers;
// no records, no groups.
TEST (InstrumentSamples, GroupsBySize)
{
    auto withGroups = [] (std::initializer_list<int> groups)
    {
        std::vector<HitFeatures> hits;
        for (int g : groups)
        {
            hits.emplace_back();
            hits.back().group = g;
        }
        return hits;
    };
    using Groups = std::vector<std::vector<int>>;
    EXPECT_EQ (groupsBySize (withGroups ({1, 0, 1, 2, 2, 1})), (Groups{{0, 2, 5}, {3, 4}, {1}}));
    EXPECT_EQ (groupsBySize (withGroups ({2, 0, 3, 1})), (Groups{{1}, {3}, {0}, {2}}));
    EXPECT_EQ (groupsBySize (withGroups ({2, 2, 0})), (Groups{{0, 1}, {2}}));
    EXPECT_TRUE (groupsBySize ({}).empty());
}
