#pragma once

#include "cloud/AnalysisError.h"
#include "cloud/StatusPoll.h"

namespace tamril::cloud
{
// What the status result handler does with one poll outcome, decided without
// the editor. The editor applies it: it stores `failureCount` in its failed-
// poll count, publishes progress and message when `publish` is set, and then
// acts on `action`.
struct StatusResultDecision
{
    enum class Action
    {
        drop,         // an outcome of an earlier job: touch nothing at all
        countFailure, // a failed poll (not the fifth): clear the in-flight flag
        ignore,       // answered, but no JSON object: clear the in-flight flag
        update,       // still running (or finished, not yet downloaded): repaint, clear the in-flight flag
        fail,         // end the job with `error`
        loadResult    // finished and unpacked: load the result, then repaint and clear the in-flight flag
    };

    Action action = Action::drop;
    int failureCount = 0;
    bool publish = false;
    float progress = 0.0f;
    juce::String message;
    AnalysisError error;
};

// currentGeneration is the editor's job generation, failureCountBefore its
// count of consecutive failed polls. The fifth failed poll in a row ends the
// job with a "-POLL" code; a negative progress with a busy, time-out or GPU
// code chosen by the service's message; a failed download with the worker's
// code under the title "Result download failed".
StatusResultDecision decideStatusResult (const StatusPollOutcome& outcome, int currentGeneration, int failureCountBefore);
} // namespace tamril::cloud
