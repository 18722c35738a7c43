/*
 * Chooses the row and pad pairs to render for a sync, and puts a finished render into a lane by
 * swapping buffers.
 */
#include "drums/SequencerSync.h"

#include "app/SequencerLane.h"

namespace tamril::drums
{
std::vector<std::pair<SequencerRow, int>> padsToSync (int padIndex, int selectedPad)
{
    std::vector<std::pair<SequencerRow, int>> out;
    SequencerRow row{};
    if (padIndex >= 0 && padIndex < (int)kPadNames.size())
    {
        if (rowOfPad (padIndex, row))
            out.emplace_back (row, padIndex);
        return out;
    }

    SequencerRow selectedRow{};
    // The flag is tested before selectedRow is compared, because without a row the comparison
    // could match by accident.
    const bool hasSelectedRow = rowOfPad (selectedPad, selectedRow);
    for (auto r : allOf<SequencerRow>)
        if (r != rowShaker)
            out.emplace_back (r, hasSelectedRow && r == selectedRow ? selectedPad : kDefaultPadIdx[r]);
    return out;
}

bool installOneShot (SequencerLane& lane, juce::AudioBuffer<float>& render)
{
    if (render.getNumSamples() <= 0 || render.getNumChannels() <= 0)
        return false;
    std::swap (lane.oneShot, render);
    const int length = lane.oneShot.getNumSamples();
    // With a 1000-sample render, a voice at position 1000 stops while one at 999 plays on.
    for (auto& v : lane.voicePos)
        if (v.load() >= length)
            v.store (-1);
    return true;
}
} // namespace tamril::drums
