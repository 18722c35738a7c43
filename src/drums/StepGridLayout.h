#pragma once

#include "drums/PatternGrid.h"

#include <juce_graphics/juce_graphics.h>

// Where the pattern panel's step grid draws each row and cell, and what a
// drawn grid image shows.

namespace tamril::drums
{
//==============================================================================
// The drawn grid: nine rows in display order under two header rows, sixteen
// cells per row in four beats.
struct StepGridGeometry
{
    // Cell rectangles per SequencerRow, columns 0..15.
    ByRow<std::array<juce::Rectangle<float>, kStepsPerPage>> cells{};
    // Each row's band (display position decides where it lies).
    ByRow<juce::Rectangle<int>> rows{};
    int labelWidth = 0, gridX = 0, gridWidth = 0;
};

StepGridGeometry layOutStepGrid (juce::Rectangle<int> area, const std::array<SequencerRow, numInstruments>& displayOrder);

// What a drawn grid image shows. The row order is part of it: the same
// counts in another order are another picture, and the cell rectangles
// recorded with the image must belong to the order on screen.
struct StepGridCacheKey
{
    juce::Rectangle<int> area;
    int scaleKey = -1, page = -1, step = -2, phaseKey = -2;
    juce::uint32 hash = 0;
    std::array<SequencerRow, numInstruments> rowOrder{};

    bool operator== (const StepGridCacheKey& o) const noexcept
    {
        return area == o.area && scaleKey == o.scaleKey && page == o.page && step == o.step && phaseKey == o.phaseKey && hash == o.hash && rowOrder == o.rowOrder;
    }
    bool operator!= (const StepGridCacheKey& o) const noexcept { return !operator== (o); }
};

// FNV-1a over each row's mute and the page's sixteen counts, in row order.
juce::uint32 hashStepGridPage (const StepGrid& grid, const ByRow<bool>& mutes, int page) noexcept;
} // namespace tamril::drums
