// Training songs: the same seed renders the same song on any thread, hits
// start where their labels say, and beats follow the tempo.

#include "service/TrainingSong.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <set>
#include <thread>

namespace
{
using namespace tamril::test;

// A group the installed packages offer kits of, preferring the given one.
int installedGroup (int preferred, bool needsBand)
{
    // Tries the preferred group, then 0, 1 and 2, so a test still runs when its first choice is
    // missing. It may therefore return a group other than the one asked for, and -1 tells the
    // caller to skip.
    auto& library = SoundFontLibrary::shared();
    std::set<int> kitGroups, bandGroups;
    for (const auto& k : kitCatalogue (library))
        kitGroups.insert (k.group);
    for (const auto& m : melodicCatalogue (library))
        bandGroups.insert (m.group);
    for (const int g : {preferred, 0, 1, 2})
        if (kitGroups.count (g) != 0 && (!needsBand || bandGroups.count (g) != 0))
            return g;
    return -1;
}

// Compares bytes, not values, so no rounding difference passes; even 0.0 and -0.0 count as
// different.
bool sameAudio (const juce::AudioBuffer<float>& a, const juce::AudioBuffer<float>& b)
{
    if (a.getNumChannels() != b.getNumChannels() || a.getNumSamples() != b.getNumSamples())
        return false;
    for (int c = 0; c < a.getNumChannels(); ++c)
        if (std::memcmp (a.getReadPointer (c), b.getReadPointer (c), sizeof (float) * (size_t)a.getNumSamples()) != 0)
            return false;
    return true;
}

} // namespace

// Renders once on the test's own thread and then twice at the same time on two others, all through
// the shared library.
TEST (TrainingSong, TheSameSeedRendersTheSameSongOnAnyThread)
{
    for (const bool fullMix : {false, true})
    {
        const int group = installedGroup (1, fullMix);
        if (group < 0)
        {
            GTEST_SKIP() << "no installed sound package offers kits" << (fullMix ? " and a band" : "");
        }
        SCOPED_TRACE (fullMix ? "full mix" : "drums alone");
        SongSpec spec;
        spec.seed = 4242;
        spec.groups = {group};
        spec.fullMix = fullMix;
        spec.seconds = 8.0;
        RenderedSong here, there[2];
        juce::String error;
        ASSERT_TRUE (renderSong (spec, here, &error)) << error;
        // The result of a threaded render is not looked at here. A failed one leaves its audio
        // empty, so the comparison below catches it.
        std::thread a ([&]
                       { renderSong (spec, there[0]); });
        std::thread b ([&]
                       { renderSong (spec, there[1]); });
        a.join();
        b.join();
        for (const auto& other : there)
        {
            EXPECT_TRUE (sameAudio (here.audio, other.audio));
            EXPECT_EQ (here.hits, other.hits);
            EXPECT_EQ (here.beats, other.beats);
            EXPECT_EQ (here.description, other.description);
        }
        // Without this check, a renderer that ignored the seed would pass the comparisons above.
        auto next = spec;
        next.seed = spec.seed + 1;
        RenderedSong different;
        ASSERT_TRUE (renderSong (next, different, &error)) << error;
        EXPECT_FALSE (sameAudio (here.audio, different.audio));
    }
}

// Checks labels in two steps: the dry sound must start at its label, and the recorded version must
// keep the same labels and nearly the same starts.
TEST (TrainingSong, KicksAndSnaresStartWhereTheirLabelsSay)
{
    int measured = 0, recorded = 0, recordedWithin2ms = 0;
    for (const int preferred : {0, 1, 2})
    {
        const int group = installedGroup (preferred, false);
        if (group < 0)
        {
            GTEST_SKIP() << "no installed sound package offers kits";
        }
        for (const unsigned int seed : {11u, 12u})
        {
            SongSpec spec;
            // Gives seeds 11, 12, 21, 22, 31 and 32, so the songs still differ when installedGroup
            // returns one group for several preferences.
            spec.seed = seed + 10u * (unsigned int)preferred;
            spec.groups = {group};
            spec.seconds = 8.0;
            RenderedSong song;
            juce::String error;
            ASSERT_TRUE (renderSong (spec, song, &error)) << error;
            SCOPED_TRACE (song.description.toStdString());
            for (const int drumClass : {0, 1})
            {
                // The same song with only this class sounding: the same hits, now measurable.
                auto alone = spec;
                alone.classes.fill (false);
                alone.classes[(size_t)drumClass] = true;
                alone.otherPercussion = false;
                RenderedSong single, dry;
                ASSERT_TRUE (renderSong (alone, single, &error)) << error;
                // Exact equality holds because a label is measured on its note rendered alone, and
                // muting takes place only after the whole groove has been planned.
                EXPECT_EQ (single.hits[(size_t)drumClass], song.hits[(size_t)drumClass]);
                // Dry, every clear hit starts at its label.
                alone.production = false;
                ASSERT_TRUE (renderSong (alone, dry, &error)) << error;
                for (const double e : startErrors (dry, drumClass))
                {
                    // Half a millisecond is about 22 samples at 44.1 kHz.
                    EXPECT_LE (std::abs (e), 0.0005) << "a dry hit starts " << 1000.0 * e << " ms from its label";
                    ++measured;
                }
                // Recorded, the chain moves no sound: the labels are the dry ones (to a
                // sample of the rate the song was made at) and the hits still start there,
                // give or take what a codec's pre-echo or a saturation shows before them.
                const auto& a = single.hits[(size_t)drumClass];
                const auto& b = dry.hits[(size_t)drumClass];
                // The sizes are asserted first because the loop reads b with a's indices.
                ASSERT_EQ (a.size(), b.size());
                for (size_t i = 0; i < a.size(); ++i)
                    EXPECT_NEAR (a[i], b[i], 0.0005);
                for (const double e : startErrors (single, drumClass))
                {
                    // Each recorded hit may be off by 5 ms, while the count below asks for 2 ms
                    // from nine in ten: of 60 hits, at least 54.
                    EXPECT_LE (std::abs (e), 0.005) << "a recorded hit starts " << 1000.0 * e << " ms from its label";
                    ++recorded;
                    recordedWithin2ms += std::abs (e) <= 0.002 ? 1 : 0;
                }
            }
        }
    }
    // startErrors skips hits it cannot judge, so without a minimum the test could pass having
    // measured nothing.
    EXPECT_GT (measured, 50);
    EXPECT_GE (recordedWithin2ms, 0.9 * recorded);
}

// Checks the shape of finished songs over six seeds: length, peak, beat grid and the order and
// range of the labels.
TEST (TrainingSong, BeatsAndHitsFollowTheTempoInsideTheSong)
{
    const int group = installedGroup (1, false);
    if (group < 0)
    {
        GTEST_SKIP() << "no installed sound package offers kits";
    }
    for (const unsigned int seed : {1u, 2u, 3u, 4u, 5u, 6u})
    {
        SongSpec spec;
        spec.seed = seed;
        spec.groups = {group};
        spec.seconds = 12.0;
        RenderedSong song;
        juce::String error;
        ASSERT_TRUE (renderSong (spec, song, &error)) << error;
        SCOPED_TRACE (song.description.toStdString());
        EXPECT_EQ (song.group, group);
        ASSERT_EQ (song.audio.getNumChannels(), 2);
        EXPECT_EQ (song.audio.getNumSamples(), (int)std::ceil (spec.seconds * 44100.0));
        // Holds for both ways of finishing a song: clipping stops at 1, and the ordinary peak is
        // at most -0.3 dBFS, about 0.966.
        EXPECT_LE (std::max (song.audio.getMagnitude (0, 0, song.audio.getNumSamples()), song.audio.getMagnitude (1, 0, song.audio.getNumSamples())), 1.0f);
        // Asserted, not merely expected, since front and back below need a beat to read. Eight
        // beats in 12 s allow for tempos down to about 40 bpm.
        ASSERT_GE (song.beats.size(), 8u);
        // Beats a beat apart at the song's tempo, give or take its drift.
        for (size_t i = 1; i < song.beats.size(); ++i)
            EXPECT_NEAR ((song.beats[i] - song.beats[i - 1]) * song.bpm / 60.0, 1.0, 0.1);
        EXPECT_GE (song.beats.front(), 0.0);
        EXPECT_LT (song.beats.back(), spec.seconds);
        // Downbeats are every fourth beat.
        ASSERT_FALSE (song.downbeats.empty());
        // Finds the first downbeat by exact value, which works because renderSong stores the same
        // number in both lists. A song may begin in the middle of a bar, but one of its first four
        // beats must start a bar.
        const auto first = std::find (song.beats.begin(), song.beats.end(), song.downbeats.front()) - song.beats.begin();
        ASSERT_LT (first, 4);
        for (size_t i = 0; i < song.downbeats.size(); ++i)
            EXPECT_EQ (song.downbeats[i], song.beats[(size_t)first + 4 * i]);
        int total = 0;
        for (int c = 0; c < kNumDrumClasses; ++c)
        {
            const auto& h = song.hits[(size_t)c];
            total += (int)h.size();
            EXPECT_TRUE (std::is_sorted (h.begin(), h.end()));
            if (!h.empty())
            {
                // Given the order checked above, the first and last labels bound all the others.
                EXPECT_GE (h.front(), 0.0);
                EXPECT_LT (h.back(), spec.seconds);
            }
            // The search needs h sorted and an exact match; a ghost that is not also a hit fails
            // here.
            for (const double g : song.ghosts[(size_t)c])
                EXPECT_TRUE (std::binary_search (h.begin(), h.end(), g));
        }
        // Keeps a song without labels from passing, since the checks above accept empty lists.
        EXPECT_GT (total, 10);
    }
    // An unknown name must fail and not fall back to another kit, and the message must repeat the
    // name that was asked for.
    SongSpec unknown;
    unknown.kit = "No Such Kit";
    RenderedSong song;
    juce::String error;
    EXPECT_FALSE (renderSong (unknown, song, &error));
    EXPECT_TRUE (error.contains ("No Such Kit"));
}
