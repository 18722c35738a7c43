#pragma once

#include <functional>

namespace tamril::platform
{
// Every background job of the program (analysis job, status poll, library
// scan, update check, waveform analysis...) runs on a worker started here.
// Workers are detached from whoever started them, but the program keeps
// count of them so that it can let them finish before the framework and the
// process's static objects are torn down: a worker still running while they
// are destroyed crashes the process on exit.

// Starts fn on a new worker thread; false (and fn not run) when no thread
// could be started.
bool launchWorker (std::function<void()> fn);

// Waits until every worker has ended or the time-out has passed; true when
// none is left running.
bool waitForWorkers (int timeoutMs);

// The number of workers that have not ended yet.
int runningWorkers();
} // namespace tamril::platform
