/*
 * Converts patterns to a grid of hit counts per step and back, and does the arithmetic for clicks,
 * pages and captions. The way through the grid loses exact positions: reading only counts the hits
 * in a step, and writing spaces that many evenly from the step's start. The shaker stays empty in
 * both directions.
 */
#include "drums/PatternGrid.h"

namespace tamril::drums
{
StepGrid gridFromPattern (const ArchetypePattern& pattern)
{
    StepGrid grid{};
    for (auto row : allOf<SequencerRow>)
    {
        if (row == rowShaker)
            continue;
        auto& cells = grid[row];
        for (int t : pattern.lanes[rowToLane[row]])
        {
            // Keeps the index below inside the row; hits outside are dropped, not moved to an
            // edge.
            if (t < -(kTicksPerStep - 1) || t > kMaxPatternTicks - 1)
                continue;
            auto& n = cells[(size_t)(t / kTicksPerStep)]; // -239..239 all land in step 0
            n = juce::jmin (kMaxHitsPerStep, n + 1);
        }
    }
    return grid;
}

void writeGridIntoPattern (const StepGrid& grid, int bars, ArchetypePattern& pattern)
{
    // Each lane is replaced whole, so hits beyond these steps disappear from the pattern.
    const int steps = juce::jmin (kStepsPerPage * bars, kMaxPatternSteps);
    for (auto row : allOf<SequencerRow>)
    {
        if (row == rowShaker)
            continue;
        std::vector<int> ticks;
        for (int s = 0; s < steps; ++s)
        {
            // A single hit at tick 300 was counted in step 1 and comes back at 240.
            const int n = grid[row][(size_t)s];
            for (int c = 0; c < n; ++c)
                ticks.push_back (s * kTicksPerStep + c * (kTicksPerStep / n));
        }
        pattern.lanes[rowToLane[row]] = std::move (ticks);
    }
    pattern.lanes[laneShaker].clear();
}

int nextCellCount (int count, bool leftButton, bool rightButton) noexcept
{
    // Left clicks wrap from the maximum to 1, never to 0; only the right button empties a cell,
    // and left wins if both are down.
    if (leftButton)
        return count >= kMaxHitsPerStep || count < 0 ? 1 : count + 1;
    if (rightButton)
        return 0;
    return count;
}

int stepForColumn (int page, int column, int bars) noexcept
{
    // At least one page remains, so the upper limit for the page cannot fall below 0.
    const int pages = juce::jlimit (1, kMaxPatternSteps / kStepsPerPage, bars);
    return kStepsPerPage * juce::jlimit (0, pages - 1, page) + juce::jlimit (0, kStepsPerPage - 1, column);
}

juce::String patternCaption (const ArchetypePattern& pattern, int index, int count)
{
    auto clock = [] (double seconds)
    {
        const int whole = (int)seconds; // truncated, as a clock shows it
        return juce::String::formatted ("%d:%02d", whole / 60, whole % 60);
    };
    auto bars = "Bar " + juce::String (pattern.firstBarIndex);
    if (pattern.timeSigBars == 2)
        bars << "-" << juce::String (pattern.firstBarIndex + 1);
    // index counts from 0, whereas firstBarIndex is shown as it stands.
    return juce::String (index + 1) + "/" + juce::String (count) + " | " + bars + " (" + clock (pattern.firstBarStart) + " - " + clock (pattern.firstBarEnd) + ")";
}

int clampPatternIndex (int index, int size) noexcept
{
    // An empty list also gives 0, so the result is a valid index only when size is above 0.
    if (size <= 0 || index < 0)
        return 0;
    return juce::jmin (index, size - 1);
}

} // namespace tamril::drums
