/*
 * Runs one analysis as a job on a worker thread and passes its points to the message thread. start
 * packs everything the job needs, run streams the file and posts the result, and the posted
 * message checks the request cell a last time before delivering. The threads share that cell,
 * which is atomic, and the installed hooks, which are guarded by a mutex.
 */
#include "editor/ThreeBandWorker.h"

#include "editor/ThreeBandAnalyser.h"
#include "platform/Workers.h"

#include <juce_events/juce_events.h>

#include <mutex>

namespace
{
std::mutex hooksMutex;
std::shared_ptr<const ThreeBandWorker::Hooks> installedHooks;

// Hands out a shared copy, so the lock is not held while hooks run and a later setHooks cannot
// destroy hooks in use.
std::shared_ptr<const ThreeBandWorker::Hooks> currentHooks()
{
    std::lock_guard<std::mutex> lock (hooksMutex);
    return installedHooks;
}
} // namespace

void ThreeBandWorker::setHooks (std::shared_ptr<const Hooks> hooks)
{
    std::lock_guard<std::mutex> lock (hooksMutex);
    installedHooks = std::move (hooks);
}

bool ThreeBandWorker::start (const juce::File& file, RequestCell requestCell, int requestId, Deliver deliver,
                             Launcher launcher)
{
    jassert (requestCell != nullptr);
    if (requestCell == nullptr)
        return false;

    // The hooks are fetched here, on the caller's thread, not when the job begins. The lambda is
    // mutable because run moves deliver out of it, so a job is good for one run.
    std::function<void()> job = [file, requestCell, requestId, deliver = std::move (deliver), hooks = currentHooks()]() mutable
    {
        run (file, requestCell, requestId, deliver, hooks.get());
    };

    if (launcher)
        return launcher (std::move (job));
    return tamril::platform::launchWorker (std::move (job));
}

void ThreeBandWorker::run (const juce::File& file, const RequestCell& requestCell, int requestId, Deliver& deliver,
                           const Hooks* hooks)
{
    // Tests for equality, so any change of the cell makes this worker stale, not just a higher
    // number.
    auto isCurrent = [&requestCell, requestId]
    {
        return requestCell->load (std::memory_order_acquire) == requestId;
    };
    auto finish = [hooks, requestId] (Outcome outcome)
    {
        if (hooks != nullptr && hooks->finished)
            hooks->finished (requestId, outcome);
    };

    auto analysis = ThreeBandAnalyser::analyseFile (file, [&] (juce::int64 position)
                                                    {
                                                        if (! isCurrent())
                                                            return false;
                                                        if (hooks != nullptr && hooks->beforeBlock)
                                                            hooks->beforeBlock (requestId, position);
                                                        return true; });

    // Checked before the request cell, so an unreadable file is reported as such even when a newer
    // request exists.
    if (analysis.status == ThreeBandAnalyser::Status::unreadable)
        return finish (Outcome::unreadable);
    // The cell may have changed while the last block was being analysed, after its check had
    // passed.
    if (analysis.status == ThreeBandAnalyser::Status::stopped || !isCurrent())
        return finish (Outcome::superseded);

    ThreeBandWorkerResult result{requestId, std::move (analysis.points), analysis.sampleRate, analysis.samplesPerPoint};
    // The message can outlive run and its reference parameters, so it owns its copy of the cell,
    // the callback and the result.
    juce::MessageManager::callAsync ([requestCell, deliver = std::move (deliver), result = std::move (result)]() mutable
                                     {
                                         // A newer request (or the owner's end) made this one stale.
                                         if (requestCell->load() != result.requestId)
                                             return;
                                         if (deliver)
                                             deliver (std::move (result)); });
    // Does not wait for the message thread: deliver may not have run yet, and the result may still
    // be dropped there.
    finish (Outcome::posted);
}
