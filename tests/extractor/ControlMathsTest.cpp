// The extractor's sound controls: the smallest crop, REVERSE, the envelope
// that fills the trimmed slice, hit stepping; on the plain functions and on
// the component's own sliders.

#include "extractor/ControlMaths.h"
#include "extractor/ExtractorControls.h"
#include "extractor/SampleExtractorComponent.h"
#include "support/FakePlatformServices.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

using namespace tamril::extractor;

TEST (ControlMaths, CropGap)
{
    struct Case
    {
        int samples;
        double rate, start, end;
        bool startMoved;
        double expectStart, expectEnd;
    };
    const Case cases[] = {
        {4410, 44100.0, 95.0, 100.0, true, 91.0, 100.0}, // 100 ms: 9 % apart
        {4800, 48000.0, 40.0, 45.0, false, 40.0, 49.0},
        {4410, 44100.0, 50.0, 100.0, true, 50.0, 100.0}, // far enough: unchanged
        {0, 44100.0, 99.0, 100.0, true, 98.2, 100.0},    // empty source: 9 ms of 500
        {220, 44000.0, 10.0, 100.0, true, -80.0, 100.0}, // 5 ms: 180 %, the slider holds it at 0
        {441, 0.0, 95.0, 100.0, true, 10.0, 100.0},      // no rate: 44100, 10 ms, 90 %
    };
    for (const auto& c : cases)
    {
        const double gap = minimumCropGapPercent (c.samples, c.rate);
        const double s = c.startMoved ? startAfterChange (c.start, c.end, gap) : c.start;
        const double e = c.startMoved ? c.end : endAfterChange (c.start, c.end, gap);
        EXPECT_NEAR (s, c.expectStart, 1e-9) << c.samples;
        EXPECT_NEAR (e, c.expectEnd, 1e-9) << c.samples;
    }
}

TEST (ControlMaths, ReverseMirrorsTheCropAndSwapsTheEdges)
{
    const auto r = reverseCrop (10.0, 60.0, 2.0, 40.0);
    EXPECT_EQ (r.start, 40.0);
    EXPECT_EQ (r.end, 90.0);
    EXPECT_EQ (r.attack, 40.0);
    EXPECT_EQ (r.release, 5.0); // the old attack of 2 is below the release minimum
    const auto back = reverseCrop (r.start, r.end, r.attack, r.release);
    EXPECT_EQ (back.start, 10.0);
    EXPECT_EQ (back.end, 60.0);
}

TEST (ControlMaths, EnvelopeFillsTheSlice)
{
    struct Case
    {
        const char* what;
        Envelope knobs;
        double durationMs, start, end;
        bool longDecay;
        Envelope expected;
    };
    const Case cases[] = {
        {"snare slice of 200 ms", {0.5, 100.0, 5.0, 10.0}, 200.0, 0.0, 100.0, false, {0.5, 100.0, 5.0, 94.5}},
        {"snare HOLD raised to 300", {0.5, 300.0, 5.0, 94.5}, 200.0, 0.0, 100.0, false, {0.5, 192.5, 2.0, 5.0}},
        {"crash of 1 s, REL 50", {0.5, 100.0, 5.0, 50.0}, 1000.0, 0.0, 100.0, true, {0.5, 944.5, 5.0, 50.0}},
        {"crash of 1 s, REL 60", {0.5, 100.0, 5.0, 60.0}, 1000.0, 0.0, 100.0, true, {0.5, 100.0, 5.0, 894.5}},
        {"crash slice of 50 ms", {0.5, 100.0, 5.0, 50.0}, 1000.0, 0.0, 5.0, true, {0.5, 42.5, 2.0, 5.0}},
        {"everything too long", {30.0, 50.0, 40.0, 5.0}, 20.0, 0.0, 100.0, false, {13.0, 0.0, 2.0, 5.0}},
        {"slice at least 10 ms", {0.0, 5.0, 2.0, 5.0}, 100.0, 50.0, 51.0, false, {0.0, 3.0, 2.0, 5.0}},
    };
    for (const auto& c : cases)
    {
        const auto e = enforceEnvelopeBounds (c.knobs, c.durationMs, c.start, c.end, c.longDecay);
        EXPECT_NEAR (e.attack, c.expected.attack, 1e-9) << c.what;
        EXPECT_NEAR (e.hold, c.expected.hold, 1e-9) << c.what;
        EXPECT_NEAR (e.decay, c.expected.decay, 1e-9) << c.what;
        EXPECT_NEAR (e.release, c.expected.release, 1e-9) << c.what;
    }
}

TEST (ControlMaths, HitStepping)
{
    const std::vector<bool> valid{false, true, false, false, true, false, false};
    struct Case
    {
        int index, direction;
        bool validOnly;
        int expected;
    };
    const Case cases[] = {
        {0, 1, false, 1},
        {6, 1, false, -1},
        {0, -1, false, -1},
        {1, 1, true, 4},
        {4, 1, true, -1}, // past the last valid hit: nothing, invalid hits follow
        {4, -1, true, 1},
    };
    for (const auto& c : cases)
        EXPECT_EQ (stepHit (valid, c.index, c.direction, c.validOnly), c.expected) << c.index << " " << c.direction;

    EXPECT_EQ (nearestValidHit (valid, 2), 1);
    EXPECT_EQ (nearestValidHit ({false, true, false, true}, 2), 1); // a tie goes to the lower index
    EXPECT_EQ (nearestValidHit (valid, 5), 4);
    EXPECT_EQ (nearestValidHit ({false, false}, 0), -1);

    EXPECT_EQ (padForComboText ("HI-HATS"), 9);
    EXPECT_EQ (padForComboText ("OPEN HAT"), 11);
    EXPECT_EQ (padForComboText ("PERC / OTHER"), -1);
}

TEST (ExtractorControls, SlidersFollowTheRules)
{
    tamril::test::ScopedFakePlatformServices services;
    SampleExtractorComponent x;
    x.hitWindowSampleRate = 44100.0;
    x.editSampleBuffer = tamril::test::makeConstant (0.5f, 4410, 1); // 100 ms
    x.loadSettingsFromPad (14, 0);                                   // SNARE 1

    // START dragged up to END stops 9 ms short of it.
    x.startSlider.setValue (100.0, juce::sendNotificationSync);
    EXPECT_NEAR (x.startSlider.getValue(), 91.0, 0.01);
    EXPECT_NEAR (x.padSettings[14][0].start, 91.0, 0.01);

    // REVERSE on 10 / 60 / ATT 2 / REL 40 (reloading widens the ranges).
    x.loadSettingsFromPad (14, 0);
    x.startSlider.setValue (10.0, juce::dontSendNotification);
    x.endSlider.setValue (60.0, juce::dontSendNotification);
    x.attackKnob.setValue (2.0, juce::dontSendNotification);
    x.releaseKnob.setValue (40.0, juce::dontSendNotification);
    x.reverseButton.setToggleState (true, juce::dontSendNotification);
    x.onReverseClicked();
    EXPECT_NEAR (x.startSlider.getValue(), 40.0, 0.01);
    EXPECT_NEAR (x.endSlider.getValue(), 90.0, 0.01);
    EXPECT_NEAR (x.attackKnob.getValue(), 40.0, 0.01);
    EXPECT_NEAR (x.releaseKnob.getValue(), 5.0, 0.01);
    EXPECT_TRUE (x.padSettings[14][0].reverse);

    // A 200 ms snare with HOLD raised to 300: DEC, then HOLD give way.
    x.editSampleBuffer = tamril::test::makeConstant (0.5f, 8820, 1);
    x.loadSettingsFromPad (14, 1);
    x.attackKnob.setValue (0.5, juce::dontSendNotification);
    x.decaySlider.setValue (5.0, juce::dontSendNotification);
    x.holdSlider.setValue (300.0, juce::sendNotificationSync);
    EXPECT_NEAR (x.decaySlider.getValue(), 2.0, 0.01);
    EXPECT_NEAR (x.holdSlider.getValue(), 192.5, 0.01);
    EXPECT_NEAR (x.releaseKnob.getValue(), 5.0, 0.01);

    // RESET puts the version back to the pad's defaults, undoably.
    onResetClicked (x);
    EXPECT_NEAR (x.holdSlider.getValue(), 180.0, 0.01);
    EXPECT_TRUE (x.undoButton.isEnabled());

    // NORMALIZE twice returns the gain to 0 dB and the switch to off.
    onNormalizeClicked (x);
    EXPECT_TRUE (x.normalizeButton.getToggleState());
    EXPECT_NEAR (x.gainSlider.getValue(), 6.0, 0.05);
    onNormalizeClicked (x);
    EXPECT_FALSE (x.normalizeButton.getToggleState());
    EXPECT_NEAR (x.gainSlider.getValue(), 0.0, 0.01);

    // SHAKER in the combo is refused; the kick stays.
    x.currentInstrument = "Kick";
    x.instrumentCombo.setSelectedId (9, juce::sendNotificationSync);
    EXPECT_EQ (x.instrumentCombo.getSelectedId(), 1);
    EXPECT_EQ (services.get().lastOf (tamril::test::FakePlatformServices::Kind::notice)->title, "Shaker");
}
