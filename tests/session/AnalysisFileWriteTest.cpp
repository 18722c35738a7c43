/*
 * Covers the writes into a song's analysis file and the cutting of single hits out of a stem
 * buffer. The write tests put a small JSON file in a TempDir, call one function and read the file
 * again: keys the call is not about must survive, and a call that cannot write, or need not, must
 * leave the text as it was. storeLibraryBpm takes the lock from getAnalysisJsonWriteLock, which
 * one test holds to make it wait. The cutting test works in memory and touches no file.
 */
#include "session/AnalysisFile.h"
#include "session/AnalysisFileWrite.h"
#include "session/AnalysisJsonWriteLock.h"
#include "session/RawHitCut.h"
#include "session/SessionTests.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <thread>

using namespace tamril::session;

TEST (LibraryTempo, RoundsToOneDecimalHalfAwayFromZero)
{
    // 127.25 is exact in binary and so a true half: 1272.5 tenths go up to 1273, where rounding to
    // even would give 127.2. 99.95 carries over into 100.0.
    const std::pair<double, double> cases[] = {{127.96, 128.0}, {127.94, 127.9}, {127.25, 127.3}, {128.04, 128.0}, {120.0, 120.0}, {99.95, 100.0}};
    for (auto [in, out] : cases)
        EXPECT_DOUBLE_EQ (roundLibraryBpm (in), out) << in;
}

TEST (LibraryTempo, WritesOnlyWhatChangedAndKeepsEveryOtherKey)
{
    tamril::test::TempDir dir;
    const auto project = dir["Full_Mixes/S/P"];
    project.createDirectory();
    const auto file = project.getChildFile (kAnalysisFileName);
    ASSERT_TRUE (file.replaceWithText (R"({"bpm": 127.96, "artist": "A", "unknown_key": [1, 2]})"));

    // Absent: always written.
    EXPECT_EQ (storeLibraryBpm (project, 128.0), LibraryBpmWrite::written);
    auto json = juce::JSON::parse (file.loadFileAsString());
    EXPECT_DOUBLE_EQ ((double)json["library_bpm"], 128.0);
    EXPECT_EQ (json["artist"].toString(), "A");
    EXPECT_EQ (json["unknown_key"].size(), 2);

    // Equal: the file is not touched.
    const auto before = file.loadFileAsString();
    // A rewrite with the same content would leave the text equal, so the time of the last change
    // is compared as well.
    const auto modified = file.getLastModificationTime();
    EXPECT_EQ (storeLibraryBpm (project, 128.0), LibraryBpmWrite::alreadyStored);
    EXPECT_EQ (file.loadFileAsString(), before);
    EXPECT_EQ (file.getLastModificationTime(), modified);

    EXPECT_EQ (storeLibraryBpm (project, 127.9), LibraryBpmWrite::written);
    EXPECT_DOUBLE_EQ ((double)juce::JSON::parse (file.loadFileAsString())["library_bpm"], 127.9);

    // Nothing to write into.
    EXPECT_EQ (storeLibraryBpm (dir["missing"], 120.0), LibraryBpmWrite::notStored);
    // Valid JSON, but an array has no place for a key. The file must stay as it is and not be
    // replaced by a new object.
    ASSERT_TRUE (file.replaceWithText ("[1]"));
    EXPECT_EQ (storeLibraryBpm (project, 120.0), LibraryBpmWrite::notStored);
    EXPECT_EQ (file.loadFileAsString(), "[1]");
}

TEST (LibraryTempo, WaitsForTheWriteLock)
{
    tamril::test::TempDir dir;
    const auto project = dir["P"];
    project.createDirectory();
    const auto file = project.getChildFile (kAnalysisFileName);
    ASSERT_TRUE (file.replaceWithText ("{}"));

    std::atomic<bool> done{false};
    // Declared outside the block so that it can be joined after the lock is released.
    std::thread worker;
    {
        const juce::ScopedLock held (getAnalysisJsonWriteLock());
        worker = std::thread ([&]
                              { storeLibraryBpm (project, 99.0); done = true; });
        juce::Thread::sleep (50); // the worker can only be waiting
        EXPECT_FALSE (done);
        EXPECT_EQ (file.loadFileAsString(), "{}");
    }
    // Joining while the lock is still held would never end, as the worker needs that lock to
    // finish.
    worker.join();
    EXPECT_TRUE (done);
}

TEST (AnalysisFileWrite, ResetRemovesOnlyTheSessionKeys)
{
    tamril::test::TempDir dir;
    const auto project = dir["P"];
    project.createDirectory();
    const auto file = project.getChildFile (kAnalysisFileName);
    auto* o = new juce::DynamicObject();
    // The var shares ownership of the object, so the properties set through the pointer below end
    // up in root.
    juce::var root (o);
    for (auto* key : kSessionKeys)
        o->setProperty (key, 1);
    // "user_something_new" begins like a session key but is not in kSessionKeys: the removal goes
    // by that list and not by the prefix.
    for (auto* key : {"library_bpm", "artist", "album", "bpm", "kick_peaks", "user_something_new"})
        o->setProperty (key, 2);
    ASSERT_TRUE (writeJsonFile (file, root));

    ASSERT_EQ (removeSessionKeys (project), SessionKeysRemoval::removed);
    const auto after = juce::JSON::parse (file.loadFileAsString());
    for (auto* key : kSessionKeys)
        EXPECT_FALSE (after.hasProperty (key)) << key;
    for (auto* key : {"library_bpm", "artist", "album", "bpm", "kick_peaks", "user_something_new"})
        EXPECT_TRUE (after.hasProperty (key)) << key;

    // Nothing to remove from is a result of its own, apart from removed.
    EXPECT_EQ (removeSessionKeys (dir["nothing"]), SessionKeysRemoval::noFile);
}

TEST (AnalysisFileWrite, AFailedWriteLeavesTheOldFileWhole)
{
    tamril::test::TempDir dir;
    const auto file = dir["analysis_data.json"];
    // At 12 bytes this is well below the limit of 64 set later, so only the new content of 5000
    // can run into it.
    const juce::String old = "{\"bpm\": 120}";
    ASSERT_TRUE (file.replaceWithText (old));

    {
        // As a full disk would: every write beyond 64 bytes fails.
        const tamril::test::ScopedFileSizeLimit limit (64);
        EXPECT_FALSE (replaceFileAtomically (file, juce::String::repeatedString ("x", 5000)));
    }
    EXPECT_EQ (file.loadFileAsString(), old);
    // Counts every file in the folder: a temporary file left behind by the failed write would make
    // it 2.
    EXPECT_EQ (dir.get().findChildFiles (juce::File::findFiles, false, "*", juce::File::FollowSymlinks::no).size(), 1);

    EXPECT_FALSE (replaceFileAtomically (dir.get(), "x")); // a folder is never replaced
    EXPECT_TRUE (replaceFileAtomically (file, "{\"bpm\": 121}"));
    EXPECT_EQ (file.loadFileAsString(), "{\"bpm\": 121}");
}

TEST (RawHitCut, WindowsFadesAndBounds)
{
    // One second of ones at 44.1 kHz; a kick hit stored 0.01 s after the start
    // keeps 441 + 8820 samples (the start held to 0), fading in over 132
    // samples and out over 441.
    juce::AudioBuffer<float> stem (2, 44100);
    for (int c = 0; c < 2; ++c)
        juce::FloatVectorOperations::fill (stem.getWritePointer (c), 1.0f, stem.getNumSamples());

    const auto hit = cutRawHit (stem, 44100.0, 0.01, rawHitWindowFor ("Kick"));
    ASSERT_EQ (hit.getNumSamples(), 441 + 8820);
    EXPECT_EQ (hit.getNumChannels(), 2);
    EXPECT_FLOAT_EQ (hit.getSample (0, 0), 0.0f);
    // Halfway up the fade: 66 / 132 = 0.5. Channel 1 is read here to show that the fade covers
    // both channels.
    EXPECT_FLOAT_EQ (hit.getSample (1, 66), 0.5f);
    EXPECT_FLOAT_EQ (hit.getSample (0, 132), 1.0f);
    EXPECT_FLOAT_EQ (hit.getSample (0, hit.getNumSamples() - 1), 0.0f);
    // The fade out reaches 0 on the very last sample, so 220 samples before it the gain is 220 /
    // 441, about 0.499.
    EXPECT_NEAR (hit.getSample (0, hit.getNumSamples() - 1 - 220), 220.0f / 441.0f, 1e-6);
    EXPECT_FLOAT_EQ (hit.getSample (0, hit.getNumSamples() - 1 - 441), 1.0f);

    EXPECT_EQ (rawHitWindowFor ("Open Hat").afterMs, 600.0);
    // A name without a window of its own still gets one, so a caller need not check the name
    // first.
    EXPECT_EQ (rawHitWindowFor ("Something").beforeMs, 40.0);

    // Beyond the end, negative, or not a number: nothing, and nothing overflows.
    EXPECT_EQ (cutRawHit (stem, 44100.0, 5.0, rawHitWindowFor ("Kick")).getNumSamples(), 0);
    // 1e300 s times 44100 is still a finite double but far beyond any integer, so the bounds have
    // to be checked before the position becomes a sample index.
    EXPECT_EQ (cutRawHit (stem, 44100.0, 1e300, rawHitWindowFor ("Crash")).getNumSamples(), 0);
    EXPECT_EQ (cutRawHit (stem, 44100.0, -1.0, rawHitWindowFor ("Kick")).getNumSamples(), 0);
    EXPECT_EQ (cutRawHit ({}, 44100.0, 0.5, rawHitWindowFor ("Kick")).getNumSamples(), 0);
}
