#pragma once

#include <cstdint>

namespace tamril::analysis
{
// The one source of "random" choices in the analysis: a 64-bit linear
// congruential generator with fixed seeds, so the same track always gives
// the same sample versions.
class SeededGenerator
{
public:
    static constexpr std::uint64_t multiplier = 6364136223846793005ull;
    static constexpr std::uint64_t increment = 1442695040888963407ull;

    // The state a restart of a clustering run begins from.
    static constexpr SeededGenerator forRestart (std::uint64_t restart, std::uint64_t seed) noexcept
    {
        return SeededGenerator ((restart * 1000003ull + seed) * multiplier + increment);
    }

    constexpr explicit SeededGenerator (std::uint64_t initialState) noexcept
        : state (initialState) {}

    constexpr std::uint64_t current() const noexcept { return state; }
    // The top 31 bits of the current state.
    constexpr std::uint64_t draw() const noexcept { return state >> 33; }
    constexpr void advance() noexcept { state = state * multiplier + increment; }

private:
    std::uint64_t state;
};
} // namespace tamril::analysis
