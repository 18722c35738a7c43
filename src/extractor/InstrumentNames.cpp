#include "extractor/InstrumentNames.h"

#include "drums/DrumInstruments.h"

namespace tamril::extractor
{
juce::String canonicalInstrumentName (const juce::String& name)
{
    const auto n = name.toUpperCase();
    if (n.contains ("KICK"))
        return "Kick";
    if (n.contains ("SNARE"))
        return "Snare";
    // Before "HAT": an open hat is not a closed one.
    if (n.contains ("OPEN") || n.contains ("O HAT"))
        return "Open Hat";
    if (n.contains ("HAT"))
        return "Hi-Hats";
    if (n.contains ("TOM"))
        return "Toms";
    if (n.contains ("CLAP"))
        return "Clap";
    if (n.contains ("CRASH"))
        return "Crash";
    if (n.contains ("RIDE"))
        return "Ride";
    if (n.contains ("SHAKER"))
        return "Shaker";
    return name;
}

juce::String padLabel (int pad)
{
    return juce::isPositiveAndBelow (pad, numPads) ? juce::String (tamril::drums::kPadNames[(size_t)pad]) : juce::String();
}

juce::String labelInstrumentName (const juce::String& label)
{
    auto has = [&] (const char* word)
    { return label.containsIgnoreCase (word); };
    if (has ("Kick"))
        return "Kick";
    if (has ("Snare"))
        return "Snare";
    if (has ("Clap"))
        return "Clap";
    if (has ("O HAT") || has ("Open"))
        return "Open Hat";
    if (has ("Hat"))
        return "Hats";
    if (has ("Shaker"))
        return "Shaker";
    if (has ("Tom"))
        return "Toms";
    if (has ("Crash"))
        return "Crash";
    if (has ("Ride"))
        return "Ride";
    return label.upToFirstOccurrenceOf (" ", false, false);
}

juce::String padLoadingName (int pad)
{
    switch (pad)
    {
        case 0:
            return "Crash";
        case 1:
            return "Ride";
        case 4:
        case 5:
        case 6:
            return "Toms";
        case 7:
            return "Shaker";
        case 8:
            return "Clap";
        case 9:
        case 10:
            return "Hats";
        case 11:
            return "Open Hat";
        case 12:
        case 13:
            return "Kick";
        case 14:
        case 15:
            return "Snare";
        default:
            return labelInstrumentName (padLabel (pad));
    }
}

int padIndexForInstrumentName (const juce::String& name)
{
    const auto n = name.toUpperCase();
    if (n.contains ("KICK"))
        return 12;
    if (n.contains ("SNARE"))
        return 14;
    if (n.contains ("OPEN") || n.contains ("O HAT"))
        return 11;
    if (n.contains ("HAT"))
        return 9;
    if (n.contains ("TOM"))
        return 4;
    if (n.contains ("CLAP"))
        return 8;
    if (n.contains ("CRASH"))
        return 0;
    if (n.contains ("RIDE"))
        return 1;
    if (n.contains ("SHAKER"))
        return shakerPad;
    return -1;
}

float minValidSamplePeak (const juce::String& name)
{
    const auto n = canonicalInstrumentName (name).toUpperCase();
    return (n == "KICK" || n == "SNARE" || n == "HI-HATS" || n == "HATS") ? 0.015f : 0.0316f;
}

InstrumentMetadata instrumentMetadata (const juce::String& name)
{
    const auto c = canonicalInstrumentName (name);
    if (c == "Kick")
        return {1, 40.0, 200.0};
    if (c == "Snare")
        return {2, 40.0, 230.0};
    if (c == "Open Hat")
        return {5, 30.0, 600.0};
    if (c == "Hi-Hats" || c == "Hats")
        return {3, 30.0, 100.0};
    if (c == "Toms")
        return {4, 40.0, 300.0};
    if (c == "Ride")
        return {6, 30.0, 600.0};
    if (c == "Clap")
        return {7, 40.0, 200.0};
    if (c == "Crash")
        return {8, 40.0, 600.0};
    if (c == "Shaker")
        return {9, 30.0, 120.0};
    return {otherComboId, 40.0, 200.0};
}

int comboIdForExactName (const juce::String& name)
{
    static const char* const names[] = {"Kick", "Snare", "Hi-Hats", "Toms", "Open Hat", "Ride", "Clap", "Crash", "Shaker"};
    if (name == "Hats")
        return 3;
    for (int i = 0; i < 9; ++i)
        if (name == names[i])
            return i + 1;
    return 0;
}

bool isLongDecay (const juce::String& currentInstrument, int selectedPad)
{
    const auto n = currentInstrument.toUpperCase();
    if (n.contains ("CRASH") || n.contains ("RIDE") || n.contains ("OPEN") || n == "O HAT")
        return true;
    if (selectedPad == 0 || selectedPad == 1 || selectedPad == 11)
        return true;
    const auto label = padLabel (selectedPad).toUpperCase();
    return label.contains ("CRASH") || label.contains ("RIDE") || label.contains ("OPEN") || label.contains ("O HAT");
}

tamril::analysis::PadSettings padDefaults (int pad)
{
    tamril::analysis::PadSettings s;
    if (!juce::isPositiveAndBelow (pad, numPads))
        return s;

    const auto label = padLabel (pad).toUpperCase();
    auto ringing = [&s] (double hold)
    {
        s.attack = 0.5;
        s.hold = hold;
        s.decay = 5.0;
        s.sustain = 85.0;
        s.release = 50.0;
    };
    if (label.contains ("KICK") || label.contains ("SNARE"))
        s.hold = 180.0;
    else if (label.contains ("TOM"))
        s.hold = 250.0;
    else if (pad == 0 || label.contains ("CRASH"))
        ringing (584.5);
    else if (label.contains ("RIDE") || label.contains ("O HAT") || label.contains ("OPEN") || pad == 11 || pad == 1)
        ringing (574.5);
    return s;
}
} // namespace tamril::extractor
