/*
 * Translates between free-form names, pad numbers and per-instrument data by way of one key, the
 * sequencer row. Names reach a row through rowOfName and pads through rowOfPad; the row then
 * indexes the name and pad tables, or is converted to analysis order for the hit windows and combo
 * ids. When no row is found, each function has its own fallback, so callers can pass any text.
 * Nothing here keeps state.
 */
#include "extractor/InstrumentNames.h"

#include "drums/DrumInstruments.h"

#include <optional>
#include <utility>

namespace tamril::extractor
{
namespace drums = tamril::drums;

namespace
{
// The instrument whose word the name contains first, in the given order.
std::optional<drums::SequencerRow> rowOfName (const juce::String& name, const drums::NameWordOrder& order)
{
    // The row is filled through the reference and means something only when the call returns true.
    drums::SequencerRow row{};
    if (drums::rowForNameWords (name.toRawUTF8(), order, row))
        return row;
    return std::nullopt;
}

// Where the extractor inspects each instrument, AnalysisInstrument order:
// before and after the hit, in milliseconds.
constexpr drums::ByAnalysis<std::pair<double, double>> kHitWindows{
    {{{40.0, 200.0}, {40.0, 230.0}, {30.0, 100.0}, {40.0, 300.0}, {30.0, 600.0}, {30.0, 600.0}, {40.0, 200.0}, {40.0, 600.0}, {30.0, 120.0}}}};
} // namespace

juce::String canonicalInstrumentName (const juce::String& name)
{
    if (const auto row = rowOfName (name, drums::kDisplayNameOrder))
        return drums::kSeqInstNames[*row];
    return name;
}

juce::String padLabel (int pad)
{
    return juce::isPositiveAndBelow (pad, numPads) ? juce::String (drums::kPadNames[(size_t)pad]) : juce::String();
}

juce::String labelInstrumentName (const juce::String& label)
{
    // Labels are searched in their own word order, not the one used for display names, so the two
    // lookups are not interchangeable.
    if (const auto row = rowOfName (label, drums::kPadLabelOrder))
        return drums::kPadInstrumentNames[*row];
    return label.upToFirstOccurrenceOf (" ", false, false);
}

juce::String padLoadingName (int pad)
{
    // SPLASH and PERC belong to no instrument: their label is read instead.
    drums::SequencerRow row{};
    if (drums::rowOfPad (pad, row))
        return drums::kPadInstrumentNames[row];
    return labelInstrumentName (padLabel (pad));
}

int padIndexForInstrumentName (const juce::String& name)
{
    if (const auto row = rowOfName (name, drums::kDisplayNameOrder))
        return drums::kDefaultPadIdx[*row];
    return -1;
}

float minValidSamplePeak (const juce::String& name)
{
    // An unrecognised name leaves the optional empty, which equals no row, so it gets the higher
    // limit. A peak of 0.02 lies above the snare's limit but below the crash's.
    const auto row = rowOfName (name, drums::kDisplayNameOrder);
    const bool quiet = row == drums::rowKick || row == drums::rowSnare || row == drums::rowHiHats;
    return quiet ? 0.015f : 0.0316f;
}

InstrumentMetadata instrumentMetadata (const juce::String& name)
{
    if (const auto row = rowOfName (name, drums::kDisplayNameOrder))
    {
        // Windows and ids follow analysis order, not row order, so the row is converted first. The
        // first analysis instrument gets id 1 with 40 ms before and 200 ms after the hit.
        const auto a = drums::rowToAnalysis (*row);
        return {drums::indexOf (a) + 1, kHitWindows[a].first, kHitWindows[a].second};
    }
    return {otherComboId, 40.0, 200.0};
}

int comboIdForExactName (const juce::String& name)
{
    // The comparison is case-sensitive and looks for no words inside the name, so "openhats" gives
    // 0 here although canonicalInstrumentName recognises it.
    for (auto a : drums::allOf<drums::AnalysisInstrument>)
    {
        const auto row = drums::analysisToRow (a);
        if (name == drums::kSeqInstNames[row] || name == drums::kPadInstrumentNames[row])
            return drums::indexOf (a) + 1;
    }
    return 0;
}

bool isLongDecay (const juce::String& currentInstrument, int selectedPad)
{
    // By name: a crash or ride word, "OPEN", or exactly the open hat's pad
    // label; then by the pad being edited.
    const auto n = currentInstrument.toUpperCase();
    // This points into the text held by n, so n has to outlive its use.
    const auto* raw = n.toRawUTF8();
    if (drums::nameHasWordOf (raw, drums::rowCrash) || drums::nameHasWordOf (raw, drums::rowRide) || n.contains (drums::kNameWords[drums::rowOpenHat][0]) || n == drums::kPadNames[(size_t)drums::kDefaultPadIdx[drums::rowOpenHat]])
        return true;
    drums::SequencerRow row{};
    // The pad can only add a yes: "Kick" with a crash pad selected still counts as long.
    return drums::rowOfPad (selectedPad, row) && (row == drums::rowCrash || row == drums::rowRide || row == drums::rowOpenHat);
}

tamril::analysis::PadSettings padDefaults (int pad)
{
    // Whatever no branch below sets keeps the default of PadSettings. Kick, snare and toms change
    // only the hold, ringing sets the whole envelope, and hats, clap and shaker have no branch.
    tamril::analysis::PadSettings s;
    if (!juce::isPositiveAndBelow (pad, numPads))
        return s;

    auto ringing = [&s] (double hold)
    {
        s.attack = 0.5;
        s.hold = hold;
        s.decay = 5.0;
        s.sustain = 85.0;
        s.release = 50.0;
    };
    // SPLASH and PERC belong to no instrument and keep the plain defaults.
    drums::SequencerRow row{};
    if (!drums::rowOfPad (pad, row))
        return s;
    if (row == drums::rowKick || row == drums::rowSnare)
        s.hold = 180.0;
    else if (row == drums::rowToms)
        s.hold = 250.0;
    else if (row == drums::rowCrash)
        ringing (584.5);
    else if (row == drums::rowRide || row == drums::rowOpenHat)
        ringing (574.5);
    return s;
}
} // namespace tamril::extractor
