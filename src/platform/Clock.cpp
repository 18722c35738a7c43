/*
 * Hands out one process-wide clock through an atomic pointer; while that is null, as at the start,
 * get() falls back to the system clock.
 */
#include "platform/Clock.h"

namespace tamril::platform
{
namespace
{
SystemClock systemClock;
std::atomic<Clock*> installed{nullptr};
} // namespace

Clock& Clock::get() noexcept
{
    if (auto* c = installed.load())
        return *c;
    return systemClock;
}

void Clock::install (Clock* clock) noexcept
{
    installed = clock;
}

juce::int64 SystemClock::nowMs() const
{
    return (juce::int64)juce::Time::getMillisecondCounterHiRes();
}
} // namespace tamril::platform
