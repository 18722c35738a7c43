/*
 * Sorts one poll outcome into a decision by a chain of tests whose order matters: stale job,
 * failed poll, unreadable body, then progress and download. It keeps no state: the failure count
 * comes in as an argument and goes back in the decision.
 */
#include "cloud/StatusResult.h"

namespace tamril::cloud
{
StatusResultDecision decideStatusResult (const StatusPollOutcome& outcome, int currentGeneration, int failureCountBefore)
{
    using Action = StatusResultDecision::Action;
    StatusResultDecision d;
    d.failureCount = failureCountBefore;

    if (outcome.generation != currentGeneration)
        return d;

    if (outcome.statusCode != 200 || outcome.body.isEmpty())
    {
        d.failureCount = failureCountBefore + 1;
        // A count of 4 makes this the fifth failure and ends the job; a count of 3 only becomes 4.
        if (failureCountBefore >= 4)
        {
            d.action = Action::fail;
            d.error = pollFailure (outcome.statusCode);
        }
        else
        {
            d.action = Action::countFailure;
        }
        return d;
    }

    // An answer without a JSON object still breaks the run of failures.
    d.failureCount = 0;
    if (!outcome.reply.isObject)
    {
        d.action = Action::ignore;
        return d;
    }

    d.publish = true;
    d.progress = outcome.reply.progress;
    d.message = outcome.reply.message;

    if (d.progress < 0.0f)
    {
        d.action = Action::fail;
        d.error = serviceJobFailure (d.message);
    }
    else if (outcome.downloadAttempted && !outcome.downloadSucceeded)
    {
        d.action = Action::fail;
        d.error = {outcome.errorCode, kDownloadFailedTitle, outcome.errorMessage};
    }
    else if (d.progress >= 1.0f && outcome.downloadSucceeded)
    {
        d.action = Action::loadResult;
    }
    else
    {
        d.action = Action::update;
    }
    return d;
}
} // namespace tamril::cloud
