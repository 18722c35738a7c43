#pragma once

#include <juce_core/juce_core.h>
#include <atomic>

namespace tamril::platform
{
// The time source of everything with a time-out or a time window (the
// analysis time-out, the tempo tapper). The program reads JUCE's millisecond
// counter; tests install a clock they can set.
class Clock
{
public:
    virtual ~Clock() = default;

    // Milliseconds since an arbitrary start, monotonic.
    virtual juce::int64 nowMs() const = 0;

    // The clock in use; the system clock unless a test installed another.
    static Clock& get() noexcept;

    // Installs a clock (nullptr restores the system clock). The caller keeps
    // ownership and must restore before destroying it.
    static void install (Clock* clock) noexcept;
};

class SystemClock final : public Clock
{
public:
    juce::int64 nowMs() const override;
};

// A clock that moves only when told to.
class ManualClock final : public Clock
{
public:
    explicit ManualClock (juce::int64 startMs = 1000000)
        : now (startMs) {}
    juce::int64 nowMs() const override { return now.load(); }
    void set (juce::int64 ms) noexcept { now = ms; }
    void advance (juce::int64 ms) noexcept { now += ms; }

private:
    std::atomic<juce::int64> now;
};

// Installs a clock for the lifetime of this object.
class ScopedClock
{
public:
    explicit ScopedClock (Clock& c) noexcept { Clock::install (&c); }
    ~ScopedClock() { Clock::install (nullptr); }
    ScopedClock (const ScopedClock&) = delete;
    ScopedClock& operator= (const ScopedClock&) = delete;
};
} // namespace tamril::platform
