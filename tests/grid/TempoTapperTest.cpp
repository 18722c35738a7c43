/*
 * Drives the tempo popup through its buttons on a hand-moved clock and checks the tempos it
 * reports, its mute switch and its drawing. The fixture records what the popup's callbacks
 * deliver, so a test taps, advances the clock and reads the lists. The last test paints the popup
 * over a plain backdrop and examines the pixels.
 */
#include "grid/TempoTapperPopup.h"

#include "platform/Clock.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

namespace
{
struct TapperFixture
{
    tamril::platform::ManualClock clock{5000};
    tamril::platform::ScopedClock scoped{clock};
    juce::Array<double> tempos;
    juce::Array<bool> mutes;
    int taps = 0;
    // Declared last because its callbacks write to the members above, which must be built before
    // it and outlive it. They capture this, so a fixture must stay where it was built.
    TempoTapperPopup popup{true,
                           [this] (double bpm)
                           { tempos.add (bpm); },
                           [this] (bool muted)
                           { mutes.add (muted); },
                           [this]
                           { ++taps; }};

    // Taps at the given intervals after a first tap now.
    void tapEvery (std::initializer_list<int> intervalsMs)
    {
        popup.tapButton.onClick();
        for (int ms : intervalsMs)
        {
            clock.advance (ms);
            popup.tapButton.onClick();
        }
    }
};
} // namespace

TEST (TempoTapperGui, TheMeanOfTheLastIntervalsGivesTheTempo)
{
    TapperFixture f;
    // One interval of 500 ms gives 60000 / 500 = 120 BPM; the first tap alone reports nothing.
    f.tapEvery ({500});
    EXPECT_EQ (f.tempos, juce::Array<double> ({120.0}));
    f.clock.advance (500);
    f.popup.tapButton.onClick();
    f.clock.advance (500);
    f.popup.tapButton.onClick();
    EXPECT_EQ (f.tempos, juce::Array<double> ({120.0, 120.0, 120.0}));
    EXPECT_EQ (f.popup.tappedBpm, 120.0);
    EXPECT_EQ (f.taps, 4); // every tap restarts the click, the first one too

    TapperFixture fast;
    fast.tapEvery ({200});
    EXPECT_EQ (fast.popup.tappedBpm, 300.0); // the popup shows it unlimited
}

TEST (TempoTapperGui, APauseOfMoreThanTwoSecondsStartsOver)
{
    TapperFixture f;
    // Exactly 2000 ms still counts as an interval; the 2001 ms below does not.
    f.tapEvery ({2000});
    EXPECT_EQ (f.tempos, juce::Array<double> ({30.0}));

    f.clock.advance (2001);
    f.popup.tapButton.onClick();
    EXPECT_EQ (f.tempos.size(), 1); // a new measurement: no tempo yet
    EXPECT_EQ (f.popup.tapTimes.size(), 1);
    f.clock.advance (250);
    f.popup.tapButton.onClick();
    // Had the old taps been kept, the mean of 2000, 2001 and 250 ms would give about 42 BPM.
    EXPECT_EQ (f.tempos.getLast(), 240.0);
}

TEST (TempoTapperGui, TheSixthTapDropsTheFirst)
{
    TapperFixture f;
    f.tapEvery ({1000, 500, 500, 500});
    // Five taps give four intervals with a mean of 2500 / 4 = 625 ms, or 96 BPM.
    EXPECT_DOUBLE_EQ (f.tempos.getLast(), 60000.0 / 625.0);
    f.clock.advance (500);
    f.popup.tapButton.onClick();
    EXPECT_EQ (f.popup.tapTimes.size(), 5);
    // Without the first tap, four intervals of 500 ms remain; keeping it would give 3000 / 5 = 600
    // ms, or 100 BPM.
    EXPECT_DOUBLE_EQ (f.tempos.getLast(), 120.0);
}

TEST (TempoTapperGui, TwoTapsInOneMillisecondAreOneTap)
{
    // They used to give an interval of 0 and an infinite tempo.
    TapperFixture f;
    // Taps at 0, 0, 500 and 500 ms: each repeat still calls the tap callback but stores no time
    // and reports no tempo.
    f.tapEvery ({0, 500, 0});
    EXPECT_EQ (f.taps, 4);
    EXPECT_EQ (f.tempos, juce::Array<double> ({120.0}));
    EXPECT_EQ (f.popup.tapTimes.size(), 2);
}

TEST (TempoTapperGui, IntervalsSurviveTheMillisecondCounterWrapping)
{
    TapperFixture f;
    // Set before the first tap so that the two taps straddle the wrap. In 32 bits the second one
    // reads 299, and the unsigned difference is still 500.
    f.clock.set (0xffffffffLL - 200);
    f.tapEvery ({500});
    EXPECT_EQ (f.tempos, juce::Array<double> ({120.0}));
}

TEST (TempoTapperGui, MuteShowsAndSwitchesTheMetronome)
{
    TapperFixture on;
    EXPECT_FALSE (on.popup.muteToggle.getToggleState());

    TempoTapperPopup off (false, {}, {}, {});
    EXPECT_TRUE (off.muteToggle.getToggleState());
    juce::Array<bool> states;
    off.onMuteChanged = [&states] (bool muted)
    { states.add (muted); };
    // triggerClick() only posts the click, so the message loop has to run before the callback can
    // arrive.
    off.muteToggle.triggerClick();
    ASSERT_TRUE (tamril::test::pumpUntil ([&states]
                                          { return !states.isEmpty(); }));
    EXPECT_EQ (states, juce::Array<bool> ({false}));
    EXPECT_FALSE (off.muteToggle.getToggleState());
}

TEST (TempoTapperGui, LayoutAndScreenshot)
{
    TapperFixture f;
    EXPECT_EQ (f.popup.getWidth(), 120);
    EXPECT_EQ (f.popup.getHeight(), 100);
    EXPECT_EQ (f.popup.tapButton.getBounds(), juce::Rectangle<int> (10, 30, 100, 32));
    EXPECT_EQ (f.popup.muteToggle.getBounds(), juce::Rectangle<int> (10, 68, 100, 24));

    // The call-out box draws the background; stand in for it.
    const juce::Colour background (0xff1a1c23);
    // A local struct cannot use the local variable background, so the colour is repeated. The two
    // must stay equal, or every bare backdrop pixel would count as drawn.
    struct Backdrop : juce::Component
    {
        Backdrop() { setOpaque (true); }
        void paint (juce::Graphics& g) override { g.fillAll (juce::Colour (0xff1a1c23)); }
    } backdrop;
    backdrop.setSize (120, 100);
    backdrop.addAndMakeVisible (f.popup);
    const auto drawn = [background] (juce::Colour c)
    { return c != background; };
    const auto white = [] (juce::Colour c)
    { return c.getBrightness() > 0.8f; };

    // Before a tempo the popup draws nothing of its own above TAP.
    EXPECT_EQ (tamril::test::countPixels (tamril::test::snapshot (backdrop), {0, 0, 120, 30}, drawn), 0);

    f.tapEvery ({480}); // 125.0 BPM
    const auto image = tamril::test::snapshot (backdrop);
    tamril::test::saveScreenshot (backdrop, "grid_tempo_tapper");

    // The tempo in white, centred in its strip above TAP.
    const juce::Rectangle<int> strip (0, 5, 120, 20);
    // Starts as an empty range: if no column holds white, right stays below left and the assertion
    // after the loop fails.
    int left = strip.getRight(), right = -1;
    for (int x = strip.getX(); x < strip.getRight(); ++x)
        if (tamril::test::countPixels (image, strip.withX (x).withWidth (1), white) > 0)
        {
            left = juce::jmin (left, x);
            right = x;
        }
    ASSERT_GE (right, left) << "no tempo drawn";
    EXPECT_GT (right - left, 40); // "125.0 BPM", not a short word
    // The strip starts at x = 0, so left is itself the left margin. With left = 30 and right = 89
    // both margins are 30.
    EXPECT_NEAR (left, strip.getRight() - 1 - right, 2);
    EXPECT_EQ (tamril::test::countPixels (image, {0, 0, 120, 5}, drawn), 0);

    // TAP: a dark face over its whole bounds with its caption in the middle;
    // Mute: its caption in white.
    for (const auto corner : {juce::Point<int> (12, 32), juce::Point<int> (107, 32), juce::Point<int> (12, 59),
                              juce::Point<int> (107, 59)})
        EXPECT_TRUE (tamril::test::isNear (image.getPixelAt (corner.x, corner.y), juce::Colour (0xff0f1116), 12))
            << corner.toString() << " " << image.getPixelAt (corner.x, corner.y).toDisplayString (true);
    EXPECT_GT (tamril::test::countPixels (image, {40, 36, 40, 20}, white), 0);
    EXPECT_GT (tamril::test::countPixels (image, {10, 68, 100, 24}, white), 0);

    // Between and around them the backdrop shows.
    EXPECT_EQ (tamril::test::countPixels (image, {0, 62, 120, 6}, drawn), 0);
    // The columns beside both controls, from the top of TAP at y = 30 to the bottom of Mute at y =
    // 92.
    EXPECT_EQ (tamril::test::countPixels (image, {0, 30, 10, 62}, drawn), 0);
    EXPECT_EQ (tamril::test::countPixels (image, {110, 30, 10, 62}, drawn), 0);
}
