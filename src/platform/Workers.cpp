/*
 * Runs each job on its own thread and keeps an entry for it in one process-wide list. A thread
 * cannot join itself, so it only marks its entry finished and wakes the waiters; the next launch
 * or wait joins and erases it. One mutex guards the list and the flags.
 */
#include "platform/Workers.h"

#include <juce_core/juce_core.h>

#include <chrono>
#include <condition_variable>
#include <list>
#include <memory>
#include <mutex>
#include <system_error>
#include <thread>

namespace tamril::platform
{
namespace
{
struct Worker
{
    std::thread thread;
    bool finished = false;
};

struct Registry
{
    std::mutex mutex;
    std::condition_variable changed;
    // A list, because each running thread keeps a pointer to its entry, which must stay valid
    // while others are added and erased.
    std::list<Worker> workers;

    // Joins the workers whose function has returned; caller holds the mutex.
    void reapFinished()
    {
        for (auto it = workers.begin(); it != workers.end();)
        {
            if (it->finished)
            {
                // The flag is set under the mutex as the thread's last work, so this join waits
                // only for the thread to exit and cannot deadlock with the caller's lock.
                if (it->thread.joinable())
                    it->thread.join();
                it = workers.erase (it);
            }
            else
            {
                ++it;
            }
        }
    }
};

// Never destroyed: workers may still touch it while the process exits.
Registry& registry()
{
    static auto* r = new Registry();
    return *r;
}
} // namespace

bool launchWorker (std::function<void()> fn)
{
    if (!fn)
        return false;

    auto& r = registry();
    std::lock_guard<std::mutex> lock (r.mutex);
    r.reapFinished();
    r.workers.emplace_back();
    auto* entry = &r.workers.back();

    // The lock is still held, so even a job that ends at once cannot be marked finished before its
    // thread is stored in the entry.
    try
    {
        entry->thread = std::thread ([entry, fn = std::move (fn)]() mutable
                                     {
            fn();
            fn = nullptr;   // release what the job captured before it counts as ended

            auto& reg = registry();
            std::lock_guard<std::mutex> l (reg.mutex);
            entry->finished = true;
            reg.changed.notify_all(); });
    }
    catch (const std::system_error&)
    {
        // No thread started, and under the lock the new entry is still the last one.
        r.workers.pop_back();
        return false;
    }
    return true;
}

bool waitForWorkers (int timeoutMs)
{
    auto& r = registry();
    std::unique_lock<std::mutex> lock (r.mutex);
    const auto allEnded = [&r]
    {
        for (auto& w : r.workers)
            if (!w.finished)
                return false;
        return true;
    };
    // Waiting releases the mutex, without which no worker could mark itself finished. A negative
    // time-out counts as 0 and still checks once.
    r.changed.wait_for (lock, std::chrono::milliseconds (juce::jmax (0, timeoutMs)), allEnded);
    r.reapFinished();
    return r.workers.empty();
}

int runningWorkers()
{
    auto& r = registry();
    std::lock_guard<std::mutex> lock (r.mutex);
    int n = 0;
    for (auto& w : r.workers)
        if (!w.finished)
            ++n;
    return n;
}
} // namespace tamril::platform
