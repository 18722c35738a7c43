// The sample extractor's model: names, pads, windows, knob ranges, the
// normalising gain, the pad table's history and the browser's texts.

#include "extractor/ExtractorTexts.h"
#include "extractor/KnobRanges.h"
#include "extractor/PadSettingsTable.h"

#include <gtest/gtest.h>

using namespace tamril::extractor;

namespace
{
juce::AudioBuffer<float> constantBuffer (int channels, int samples, float value)
{
    juce::AudioBuffer<float> b (channels, samples);
    for (int ch = 0; ch < channels; ++ch)
        juce::FloatVectorOperations::fill (b.getWritePointer (ch), value, samples);
    return b;
}
} // namespace

TEST (ExtractorNames, CanonicalNamesPadsAndMetadata)
{
    struct Case
    {
        const char* name;
        const char* canonical;
        int pad, comboId;
        double pre, post;
        float minPeak;
    };
    const Case cases[] = {
        {"openhats", "Open Hat", 11, 5, 30, 600, 0.0316f},
        {"OPEN HAT", "Open Hat", 11, 5, 30, 600, 0.0316f},
        {"O HAT", "Open Hat", 11, 5, 30, 600, 0.0316f},
        {"C HAT 2", "Hi-Hats", 9, 3, 30, 100, 0.015f},
        {"hihats", "Hi-Hats", 9, 3, 30, 100, 0.015f},
        {"Hats", "Hi-Hats", 9, 3, 30, 100, 0.015f},
        {"kick_stem_2", "Kick", 12, 1, 40, 200, 0.015f},
        {"SNARE 2", "Snare", 14, 2, 40, 230, 0.015f},
        {"TOM 3", "Toms", 4, 4, 40, 300, 0.0316f},
        {"CLAP", "Clap", 8, 7, 40, 200, 0.0316f},
        {"Crash", "Crash", 0, 8, 40, 600, 0.0316f},
        {"ride", "Ride", 1, 6, 30, 600, 0.0316f},
        {"Shaker", "Shaker", 7, 9, 30, 120, 0.0316f},
        {"SPLASH", "SPLASH", -1, 10, 40, 200, 0.0316f},
        {"PERC / OTHER", "PERC / OTHER", -1, 10, 40, 200, 0.0316f},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        EXPECT_EQ (canonicalInstrumentName (c.name), c.canonical);
        EXPECT_EQ (padIndexForInstrumentName (c.name), c.pad);
        const auto m = instrumentMetadata (c.name);
        EXPECT_EQ (m.comboId, c.comboId);
        EXPECT_DOUBLE_EQ (m.preMs, c.pre);
        EXPECT_DOUBLE_EQ (m.postMs, c.post);
        EXPECT_FLOAT_EQ (minValidSamplePeak (c.name), c.minPeak);
    }

    // The closed-hat pads load "Hats"; SPLASH and PERC load their label.
    EXPECT_EQ (padLoadingName (10), "Hats");
    EXPECT_EQ (padLoadingName (2), "SPLASH");
    EXPECT_EQ (padLoadingName (3), "PERC");
    EXPECT_EQ (comboIdForExactName ("Hats"), 3);
    EXPECT_EQ (comboIdForExactName ("SPLASH"), 0);

    // Long decay by name first, then by the pad.
    EXPECT_TRUE (isLongDecay ("Open Hat", 12));
    EXPECT_TRUE (isLongDecay ("", 11));
    EXPECT_FALSE (isLongDecay ("Kick", 12));
}

TEST (ExtractorNames, PadDefaults)
{
    struct Case
    {
        int pad;
        double hold, sustain, release;
    };
    const Case cases[] = {
        {0, 584.5, 85, 50},  // CRASH
        {1, 574.5, 85, 50},  // RIDE
        {11, 574.5, 85, 50}, // O HAT
        {12, 180, 70, 10},   // KICK 1
        {15, 180, 70, 10},   // SNARE 2
        {5, 250, 70, 10},    // TOM 2
        {2, 100, 70, 10},    // SPLASH
        {9, 100, 70, 10},    // C HAT 1
        {99, 100, 70, 10},   // no pad: plain defaults
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.pad);
        const auto s = padDefaults (c.pad);
        EXPECT_DOUBLE_EQ (s.hold, c.hold);
        EXPECT_DOUBLE_EQ (s.sustain, c.sustain);
        EXPECT_DOUBLE_EQ (s.release, c.release);
        EXPECT_DOUBLE_EQ (s.attack, 0.5);
    }
}

TEST (ExtractorKnobs, RangesFollowTheSample)
{
    // START 20 % and END 60 % of a 1000 ms sample.
    auto r = envelopeRangesFor (1000.0, false, 20.0, 60.0);
    EXPECT_DOUBLE_EQ (r.delayMax, 400.0);
    EXPECT_DOUBLE_EQ (r.attackMax, 400.0);
    EXPECT_DOUBLE_EQ (r.holdMax, 400.0);
    EXPECT_DOUBLE_EQ (r.decayMax, 400.0);
    EXPECT_DOUBLE_EQ (r.releaseMax, 1000.0);

    // No sample: 640 ms for a ringing instrument, 500 ms otherwise.
    EXPECT_DOUBLE_EQ (envelopeRangesFor (std::nullopt, true, 0, 100).holdMax, 640.0);
    EXPECT_DOUBLE_EQ (envelopeRangesFor (std::nullopt, false, 0, 100).holdMax, 500.0);
    // A window no longer than a knob's minimum still leaves that knob one step
    // of range: before, HOLD, DEC and REL ended where they started, a range
    // the framework refuses.
    for (double lengthMs : {2.0, 5.0})
    {
        r = envelopeRangesFor (lengthMs, false, 50.0, 50.1);
        EXPECT_DOUBLE_EQ (r.delayMax, 1.0);
        EXPECT_DOUBLE_EQ (r.holdMax, 5.0 + knobStepMs);
        EXPECT_DOUBLE_EQ (r.decayMax, 2.0 + knobStepMs);
        EXPECT_DOUBLE_EQ (r.releaseMax, 5.0 + knobStepMs);
    }
    // Just past the minimum the window itself is the reach.
    r = envelopeRangesFor (5.5, false, 0.0, 100.0);
    EXPECT_DOUBLE_EQ (r.holdMax, 5.5);
    EXPECT_DOUBLE_EQ (r.releaseMax, 5.5);

    EXPECT_NEAR (sampleLengthMs (44100, 0.0), 1000.0, 1e-9);
}

TEST (ExtractorKnobs, LongDecayCorrection)
{
    // A crash with REL 10 ms in a 600 ms window: REL 50, HOLD fills the rest.
    auto c = longDecayCorrection (true, 600.0, 0.5, 100.0, 5.0, 10.0);
    ASSERT_TRUE (c.release && c.hold);
    EXPECT_DOUBLE_EQ (*c.release, 50.0);
    EXPECT_DOUBLE_EQ (*c.hold, 600.0 - (5.0 + 50.0 + 0.5));

    // A user's long release, a short window or a short instrument stay.
    EXPECT_FALSE (longDecayCorrection (true, 600.0, 0.5, 100.0, 5.0, 200.0).release);
    EXPECT_FALSE (longDecayCorrection (true, 60.0, 0.5, 100.0, 5.0, 10.0).release);
    EXPECT_FALSE (longDecayCorrection (false, 600.0, 0.5, 100.0, 5.0, 10.0).release);
    // HOLD within 1 ms of its value is left alone.
    c = longDecayCorrection (true, 640.0, 0.5, 584.5, 5.0, 50.0);
    EXPECT_TRUE (c.release);
    EXPECT_FALSE (c.hold);
}

TEST (ExtractorKnobs, NormalisingGain)
{
    EXPECT_DOUBLE_EQ (normalizeGainDb (constantBuffer (2, 100, 0.5f)), 6.0);
    EXPECT_DOUBLE_EQ (normalizeGainDb (constantBuffer (1, 100, 0.0f)), 24.0);
    EXPECT_DOUBLE_EQ (normalizeGainDb (constantBuffer (1, 100, 1.2f)), 0.0);
    EXPECT_DOUBLE_EQ (normalizeGainDb ({}), 24.0);
    juce::AudioBuffer<float> cleared (1, 100);
    cleared.clear();
    EXPECT_DOUBLE_EQ (normalizeGainDb (cleared), 24.0);

    EXPECT_TRUE (isGainNormalized (constantBuffer (1, 10, 0.5f), 6.04));
    EXPECT_FALSE (isGainNormalized (constantBuffer (1, 10, 0.5f), 5.9));
    EXPECT_FALSE (isGainNormalized (constantBuffer (1, 10, 0.0f), 24.0)); // silence is never "normalised"
}

TEST (ExtractorPadTable, DifferencesAndHistory)
{
    PadSettings a, b;
    b.gain += 5e-7; // below what the knobs show
    b.eqMidGain += 5e-5f;
    EXPECT_FALSE (settingsDiffer (a, b));
    b.eqMidGain += 1e-3f;
    EXPECT_TRUE (settingsDiffer (a, b));
    b = a;
    b.reverse = true;
    EXPECT_TRUE (settingsDiffer (a, b));

    PadHistory h;
    EXPECT_FALSE (h.undo ({}));
    ExtractorHistoryState s0{defaultPadTable(), 12};
    auto s1 = s0;
    s1.pads[3][2].gain = -6.0;
    s1.selectedPad = 3;
    h.push (s0);
    auto back = h.undo (s1);
    ASSERT_TRUE (back);
    EXPECT_EQ (back->selectedPad, 12);
    EXPECT_DOUBLE_EQ (back->pads[3][2].gain, 0.0);
    auto forward = h.redo (*back);
    ASSERT_TRUE (forward);
    EXPECT_EQ (forward->selectedPad, 3);
    EXPECT_DOUBLE_EQ (forward->pads[3][2].gain, -6.0);
    // A new edit forgets what was undone.
    h.undo (*forward);
    h.push (s0);
    EXPECT_FALSE (h.canRedo());
    h.clear();
    EXPECT_FALSE (h.canUndo());
}

TEST (ExtractorTexts, HitCounterAndReadouts)
{
    // Hundredths are rounded (7.05 is 7.0499999... in binary).
    EXPECT_EQ (hitCounterText (2, 42, 7.05), "Sample 3/42 (7.05s)");
    EXPECT_EQ (hitTimeText (65.4), "1:05.40");
    EXPECT_EQ (hitTimeText (0.07), "0.07s");
    EXPECT_EQ (hitTimeText (59.999), "1:00.00");

    EXPECT_EQ (instrumentReadout ("kick_stem_2"), "KICK");
    EXPECT_EQ (instrumentReadout (""), "NONE");
    EXPECT_EQ (instrumentReadout ("abcdefghijklmnopqrst"), "ABCDEFGHIJKLMN..");

    EXPECT_EQ (lengthReadout (250, 44100.0, 0.0, 100.0), "6 ms");
    EXPECT_EQ (lengthReadout (250, 44100.0, 0.0, 50.0), "2.8 ms");
    EXPECT_EQ (lengthReadout (0, 44100.0, 0.0, 50.0), "0 ms");
    // Counted at the buffer's own rate: 4800 samples at 48 kHz are 100 ms.
    EXPECT_EQ (lengthReadout (4800, 48000.0, 0.0, 100.0), "100 ms");

    EXPECT_EQ (versionOfLeaf ("V3 - Reconstruct B"), 3);
    EXPECT_EQ (versionOfLeaf ("Toms"), 0);
}

TEST (ExtractorTexts, BrowserRowsAndValidity)
{
    const auto rows = browserRows ([] (const juce::String& n)
                                   { return n == "Kick" || n == "Toms" || n == "Shaker"; },
                                   [] (const juce::String& n)
                                   { return n == "Toms" ? 2 : 4; });
    ASSERT_EQ (rows.size(), 2u); // only detected instruments, never the shaker
    EXPECT_EQ (rows[0].instrument, "Kick");
    EXPECT_EQ (rows[1].instrument, "Toms");
    EXPECT_EQ (rows[1].versions, 2);
    EXPECT_EQ (browserRows ({}, {}).size(), 8u);

    // The envelope test: the hit's envelope share against the threshold.
    const juce::Array<double> hits{0.5, 1.5, 2.5, 3.5};
    const juce::Array<double> envelope{0.1, 1.0, 0.2, 0.6};
    EXPECT_EQ (envelopeValidity (hits, &envelope, 4.0, 0.5f), (std::vector<bool>{false, true, false, true}));
    EXPECT_EQ (envelopeValidity (hits, nullptr, 4.0, 0.5f), (std::vector<bool> (4, true)));
}

TEST (ExtractorTexts, InspectorSlice)
{
    auto window = constantBuffer (2, 10000, 1.0f);
    auto s = inspectorSlice (window, 0.25, 0.75, 44100.0);
    ASSERT_EQ (s.getNumSamples(), 5000); // samples 2500 .. 7499
    EXPECT_FLOAT_EQ (s.getSample (1, 0), 0.0f);
    EXPECT_FLOAT_EQ (s.getSample (1, 110), 0.5f); // 220-sample fade-in
    EXPECT_FLOAT_EQ (s.getSample (1, 220), 1.0f);
    EXPECT_FLOAT_EQ (s.getSample (0, 5000 - 441), 1.0f); // 441-sample fade-out
    EXPECT_NEAR (s.getSample (0, 4999), 1.0f / 441.0f, 1e-6f);

    // An end before the start still plays one sample; no window, nothing.
    EXPECT_EQ (inspectorSlice (window, 0.6, 0.2, 44100.0).getNumSamples(), 1);
    EXPECT_EQ (inspectorSlice ({}, 0.0, 1.0, 44100.0).getNumSamples(), 0);
}
