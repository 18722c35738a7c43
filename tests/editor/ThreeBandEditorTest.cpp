/*
 * Checks the editor's three-band analysis from request to delivery, and what becomes of a result
 * that is outdated or has lost its editor. An accepted call to analyzeTrackThreeBand advances a
 * shared request number; a worker then reads the file block by block and posts its points to the
 * message loop. Nothing is delivered until a test pumps that loop, which lets the tests fix the
 * order of events. WorkerWatch counts blocks, records outcomes and can hold one worker at a chosen
 * block.
 */
#include "app/PluginProcessor.h"
#include "editor/PluginEditor.h"
#include "editor/ThreeBandWorker.h"
#include "support/EditorSupport.h"
#include "support/EditorSupport.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <map>
#include <mutex>

using tamril::test::makeEditor;
using tamril::test::pumpFor;
using tamril::test::pumpUntil;
using tamril::test::TempDir;
using tamril::test::writeAudioFile;

namespace
{
// Two channels of noise between -0.25 and 0.25, from a fixed seed so that each run analyses the
// same samples.
juce::File writeNoise (const TempDir& dir, const juce::String& name, int numSamples)
{
    juce::AudioBuffer<float> b (2, numSamples);
    juce::Random random (7);
    for (int ch = 0; ch < 2; ++ch)
        for (int i = 0; i < numSamples; ++i)
            b.setSample (ch, i, 0.5f * (random.nextFloat() - 0.5f));
    auto file = dir[name];
    EXPECT_TRUE (writeAudioFile (file, b, 44100.0));
    return file;
}

// Watches the workers through the test hooks: how many blocks each request
// read, how it ended, and an optional gate that holds a request's worker
// before a given block until the test opens it. The hooks share the state,
// so a worker that is still returning from a hook never outlives it.
class WorkerWatch
{
public:
    WorkerWatch()
    {
        auto hooks = std::make_shared<ThreeBandWorker::Hooks>();
        hooks->beforeBlock = [s = state] (int request, juce::int64 position)
        {
            bool hold = false;
            {
                std::lock_guard<std::mutex> lock (s->mutex);
                // Counted before any hold, so a worker waiting at the gate already has that block
                // in its total.
                ++s->blocks[request];
                hold = request == s->heldRequest && position == s->heldPosition;
            }
            if (hold)
            {
                // Done outside the lock, because holdBefore, hasEnded and blocksRead need the same
                // mutex while the worker is held. The timeout frees the worker even if the gate is
                // not opened.
                s->reachedGate.signal();
                s->gate.wait (10000);
            }
        };
        hooks->finished = [s = state] (int request, ThreeBandWorker::Outcome outcome)
        {
            {
                std::lock_guard<std::mutex> lock (s->mutex);
                s->outcomes[request] = outcome;
            }
            s->ended.signal();
        };
        ThreeBandWorker::setHooks (hooks);
    }

    ~WorkerWatch()
    {
        // Opening the gate first lets a worker that is still held when a test ends early go on at
        // once instead of waiting out its 10 s.
        state->gate.signal();
        ThreeBandWorker::setHooks (nullptr);
    }

    // Call this before the request starts, or the worker may already have passed the position.
    // Only one pair is kept, so a second call replaces the first.
    void holdBefore (int request, juce::int64 position)
    {
        std::lock_guard<std::mutex> lock (state->mutex);
        state->heldRequest = request;
        state->heldPosition = position;
    }
    bool waitUntilHeld() { return state->reachedGate.wait (10000); }
    void open() { state->gate.signal(); }

    bool hasEnded (int request)
    {
        std::lock_guard<std::mutex> lock (state->mutex);
        return state->outcomes.count (request) > 0;
    }
    // Waits without running the message loop: the workers need none.
    bool waitUntilEnded (int request)
    {
        const auto until = juce::Time::getMillisecondCounter() + 10000;
        while (!hasEnded (request))
        {
            if (juce::Time::getMillisecondCounter() > until)
                return false;
            // The event is shared by all requests, so a wake-up may belong to another one; the
            // loop therefore looks in the map again after each wait of at most 100 ms.
            state->ended.wait (100);
        }
        return true;
    }
    ThreeBandWorker::Outcome outcome (int request)
    {
        std::lock_guard<std::mutex> lock (state->mutex);
        // at() throws for a request that has not ended, so wait for its end first.
        return state->outcomes.at (request);
    }
    int blocksRead (int request)
    {
        std::lock_guard<std::mutex> lock (state->mutex);
        return state->blocks[request];
    }

private:
    struct State
    {
        std::mutex mutex;
        std::map<int, int> blocks;
        std::map<int, ThreeBandWorker::Outcome> outcomes;
        int heldRequest = -1;
        juce::int64 heldPosition = -1;
        // The gate is manual-reset: once opened it stays open, so one watch can hold only once.
        // The other two events reset when they release a waiter.
        juce::WaitableEvent reachedGate, gate{true}, ended;
    };
    std::shared_ptr<State> state = std::make_shared<State>();
};
} // namespace

TEST (ThreeBandEditor, AnalysedTrackArrivesOnTheMessageThread)
{
    tamril::test::ScopedTestHome home;
    TempDir dir;
    const auto file = writeNoise (dir, "song.wav", 44100);
    VexlorAudioProcessor p;
    auto ed = makeEditor (p);

    // Starts with a valid image, so that the last check can show that the arriving result
    // discarded the cache.
    ed->threeBandLayerCache = juce::Image (juce::Image::ARGB, 4, 4, true);
    const int before = *ed->threeBandRequestId;
    ed->analyzeTrackThreeBand (file);
    EXPECT_EQ (*ed->threeBandRequestId, before + 1);
    EXPECT_FALSE (ed->threeBandReady);

    ASSERT_TRUE (pumpUntil ([&]
                            { return ed->threeBandReady.load(); }));
    // 44100 samples fill 172 points of 256 and leave 68 samples, which get a point of their own:
    // 173.
    EXPECT_EQ (ed->threeBandPoints.size(), (size_t)(44100 + 255) / 256);
    EXPECT_EQ (ed->threeBandSampleRate, 44100.0);
    EXPECT_EQ (ed->threeBandSamplesPerPoint, 256);
    EXPECT_FALSE (ed->threeBandLayerCache.isValid());
}

TEST (ThreeBandEditor, NoFileNoFolderNoRequest)
{
    tamril::test::ScopedTestHome home;
    TempDir dir;
    VexlorAudioProcessor p;
    auto ed = makeEditor (p);

    const int before = *ed->threeBandRequestId;
    for (const auto& f : {juce::File(), dir["missing.wav"], dir.get()})
        ed->analyzeTrackThreeBand (f);
    EXPECT_EQ (*ed->threeBandRequestId, before);
    EXPECT_FALSE (ed->threeBandReady);

    // A file that exists but does not decode advances the request and
    // leaves the editor without points.
    const auto text = dir["notes.wav"];
    ASSERT_TRUE (text.replaceWithText ("not audio"));
    WorkerWatch watch;
    ed->analyzeTrackThreeBand (text);
    EXPECT_EQ (*ed->threeBandRequestId, before + 1);
    ASSERT_TRUE (pumpUntil ([&]
                            { return watch.hasEnded (before + 1); }));
    EXPECT_EQ (watch.outcome (before + 1), ThreeBandWorker::Outcome::unreadable);
    // A message posted by the worker could still be queued after it ended; pumping lets it show up
    // before the checks.
    pumpFor (20);
    EXPECT_FALSE (ed->threeBandReady);
    EXPECT_TRUE (ed->threeBandPoints.empty());
}

TEST (ThreeBandEditor, SecondRequestStopsTheFirstAtItsNextBlock)
{
    tamril::test::ScopedTestHome home;
    TempDir dir;
    const auto first = writeNoise (dir, "first.wav", 6 * 16384);
    const auto second = writeNoise (dir, "second.wav", 1000);
    VexlorAudioProcessor p;
    auto ed = makeEditor (p);
    WorkerWatch watch;

    // The number is worked out before the call, because the gate has to be set before the worker
    // can reach block 0.
    const int a = *ed->threeBandRequestId + 1;
    watch.holdBefore (a, 0);
    ed->analyzeTrackThreeBand (first);
    ASSERT_TRUE (watch.waitUntilHeld());

    ed->analyzeTrackThreeBand (second);
    const int b = *ed->threeBandRequestId;
    watch.open();

    ASSERT_TRUE (pumpUntil ([&]
                            { return ed->threeBandReady && watch.hasEnded (a) && watch.hasEnded (b); }));
    EXPECT_EQ (watch.outcome (a), ThreeBandWorker::Outcome::superseded);
    EXPECT_EQ (watch.blocksRead (a), 1); // the block it was in, not one more
    EXPECT_EQ (watch.outcome (b), ThreeBandWorker::Outcome::posted);
    // 1000 samples give three full points and a partial one. The first file would have given 384,
    // so the size tells whose result arrived.
    EXPECT_EQ (ed->threeBandPoints.size(), 4u);
}

TEST (ThreeBandEditor, ResultPostedBeforeANewerRequestIsDropped)
{
    tamril::test::ScopedTestHome home;
    TempDir dir;
    const auto first = writeNoise (dir, "first.wav", 3000);
    const auto unreadable = dir["second.wav"];
    ASSERT_TRUE (unreadable.replaceWithText ("not audio"));
    VexlorAudioProcessor p;
    auto ed = makeEditor (p);
    WorkerWatch watch;

    // The first result is posted while the message loop is not running; a
    // newer request follows before it is delivered.
    ed->analyzeTrackThreeBand (first);
    const int a = *ed->threeBandRequestId;
    ASSERT_TRUE (watch.waitUntilEnded (a));
    ASSERT_EQ (watch.outcome (a), ThreeBandWorker::Outcome::posted);

    // This file does not decode, so points found at the end could only be the first request's.
    ed->analyzeTrackThreeBand (unreadable);
    const int b = *ed->threeBandRequestId;
    ASSERT_TRUE (pumpUntil ([&]
                            { return watch.hasEnded (b); }));
    pumpFor (50);
    EXPECT_FALSE (ed->threeBandReady);
    EXPECT_TRUE (ed->threeBandPoints.empty());
}

TEST (ThreeBandEditor, DestroyingTheEditorWhileAWorkerRunsIsSafe)
{
    tamril::test::ScopedTestHome home;
    TempDir dir;
    const auto file = writeNoise (dir, "song.wav", 4 * 16384);
    VexlorAudioProcessor p;

    // A worker in the middle of the file when its editor goes: it stops at
    // its next block, reading only the request cell it shares.
    {
        WorkerWatch watch;
        auto ed = makeEditor (p);
        const int a = *ed->threeBandRequestId + 1;
        watch.holdBefore (a, 16384);
        ed->analyzeTrackThreeBand (file);
        ASSERT_TRUE (watch.waitUntilHeld());
        ed.reset();
        watch.open();
        ASSERT_TRUE (pumpUntil ([&]
                                { return watch.hasEnded (a); }));
        // No newer request was made here: destroying the editor is enough to make the worker's
        // number outdated.
        EXPECT_EQ (watch.outcome (a), ThreeBandWorker::Outcome::superseded);
        EXPECT_EQ (watch.blocksRead (a), 2);
    }

    // A result already posted when the editor goes is dropped on arrival.
    {
        // A new watch starts with empty maps, so an outcome from the first editor cannot be taken
        // for this one's, even under the same number.
        WorkerWatch watch;
        auto ed = makeEditor (p);
        ed->analyzeTrackThreeBand (file);
        const int a = *ed->threeBandRequestId;
        ASSERT_TRUE (watch.waitUntilEnded (a));
        ASSERT_EQ (watch.outcome (a), ThreeBandWorker::Outcome::posted);
        ed.reset();
        // Runs the queued delivery after the editor has gone; there is no value left to compare,
        // only that handling it needs no editor.
        pumpFor (50);
    }
}
