#pragma once

#include "editor/ThreeBandPoint.h"

#include <juce_core/juce_core.h>

#include <atomic>
#include <functional>
#include <memory>
#include <vector>

// What a three-band worker hands to the message thread.
struct ThreeBandWorkerResult
{
    int requestId = 0;                  // the request the worker was started for
    std::vector<ThreeBandPoint> points; // moved, never copied
    double sampleRate = 0.0;            // of the analysed file
    int samplesPerPoint = 256;
};

// Runs the three-band analysis of one file on its own thread. A newer request
// always wins: the worker compares its request number with the shared request
// cell before every 16384-sample block and once more before posting, and the
// posted result is dropped on arrival when the cell has moved on. The cell is
// shared with the worker, so it stays readable after its owner has gone.
class ThreeBandWorker
{
public:
    using RequestCell = std::shared_ptr<std::atomic<int>>;
    // Called on the message thread with a result that is still current.
    using Deliver = std::function<void (ThreeBandWorkerResult&&)>;
    // Starts a job on a new thread; false when no thread could be started.
    using Launcher = std::function<bool (std::function<void()>)>;

    enum class Outcome
    {
        posted,     // the result went to the message thread
        unreadable, // no reader, no samples or no sample rate: nothing posted
        superseded  // a newer request came first: nothing posted
    };

    // Starts the worker (on the program's counted worker threads unless a
    // launcher is given).
    // Returns false, and nothing is ever delivered, when the thread could not
    // be started; the request then simply stays without points.
    static bool start (const juce::File& file, RequestCell requestCell, int requestId, Deliver deliver,
                       Launcher launcher = {});

    // Observation points for tests, called on the worker thread.
    struct Hooks
    {
        // After the request check before a block passed, before it is read.
        std::function<void (int requestId, juce::int64 position)> beforeBlock;
        // When the worker ends, before its thread exits.
        std::function<void (int requestId, Outcome)> finished;
    };

    // Installs hooks for every worker started from now on (nullptr removes
    // them); each worker keeps the hooks it started with alive until it ends.
    static void setHooks (std::shared_ptr<const Hooks> hooks);

private:
    static void run (const juce::File& file, const RequestCell& requestCell, int requestId, Deliver& deliver,
                     const Hooks* hooks);
};
