/*
 * Divides an area into header space, a label column and sixteen cells per row, and hashes the
 * mutes and counts of one page of steps.
 */
#include "drums/StepGridLayout.h"

namespace tamril::drums
{
StepGridGeometry layOutStepGrid (juce::Rectangle<int> area, const std::array<SequencerRow, numInstruments>& displayOrder)
{
    StepGridGeometry g;
    const int x = area.getX(), y = area.getY(), w = area.getWidth(), h = area.getHeight();
    const int h1 = juce::jmin (30, h), h2 = juce::jmin (35, h - h1);
    g.labelWidth = juce::jmin (75, w);
    g.gridX = x + g.labelWidth + 4;
    // Four pixels stay free on either side of the grid: a width of 400 leaves 400 - 75 - 8 = 317,
    // and cells (317 - 42) / 16 = 17.19 wide.
    g.gridWidth = juce::jmax (0, w - g.labelWidth - 8);
    // Two-pixel gaps inside a beat, six between beats: 12 x 2 + 3 x 6 = 42.
    const float cw = (float)(g.gridWidth - 42) / (float)kStepsPerPage;

    const int avail = h - h1 - h2;
    // Whole pixels only, so the remainder stays empty at the bottom: 300 pixels over nine rows
    // gives 33 each and leaves 3.
    const int rh0 = avail / numInstruments;
    int ry = y + h1 + h2, remaining = avail;
    for (auto r : displayOrder)
    {
        const int rh = juce::jmin (rh0, remaining);
        g.rows[r] = {x, ry, w, rh};
        const int inner = juce::jmax (rh - 4, 0);
        float cx = (float)g.gridX;
        for (int c = 0; c < kStepsPerPage; ++c)
        {
            g.cells[r][(size_t)c] = {cx, (float)(ry + 4), cw, (float)(inner - 4)};
            cx += cw + ((c + 1) % 4 == 0 ? 6.0f : 2.0f);
        }
        ry += rh;
        remaining -= rh;
    }
    return g;
}

juce::uint32 hashStepGridPage (const StepGrid& grid, const ByRow<bool>& mutes, int page) noexcept
{
    juce::uint32 h = 2166136261u;
    // The page is limited to 0 or 1, so the loop starts at step 0 or 16 and stays inside the 32
    // steps.
    const int first = juce::jlimit (0, 1, page) * kStepsPerPage;
    for (auto r : allOf<SequencerRow>)
    {
        h = (h ^ (mutes[r] ? 1u : 0u)) * 16777619u;
        for (int s = first; s < first + kStepsPerPage; ++s)
            h = (h ^ (juce::uint32)grid[r][(size_t)s]) * 16777619u;
    }
    return h;
}
} // namespace tamril::drums
