#pragma once

#include <juce_core/juce_core.h>

// One hit of a drum lane. Lists of hits are kept sorted by time.
struct DrumNote
{
    double time = 0.0;    // seconds
    juce::uint8 user = 0; // 0 detected, 1 added or moved by the user
    double grid = 0.0;    // snap step in beats of a user hit; 0 or less none

    bool operator== (const DrumNote& o) const noexcept { return time == o.time && user == o.user && grid == o.grid; }
    bool operator!= (const DrumNote& o) const noexcept { return !operator== (o); }
};

namespace tamril::drums
{
// Bit 0 of DrumNote::user: the user added or moved the hit.
inline bool isUserHit (const DrumNote& n) noexcept
{
    return (n.user & 1) != 0;
}
} // namespace tamril::drums
