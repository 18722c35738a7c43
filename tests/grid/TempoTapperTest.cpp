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
    f.tapEvery ({2000});
    EXPECT_EQ (f.tempos, juce::Array<double> ({30.0}));

    f.clock.advance (2001);
    f.popup.tapButton.onClick();
    EXPECT_EQ (f.tempos.size(), 1); // a new measurement: no tempo yet
    EXPECT_EQ (f.popup.tapTimes.size(), 1);
    f.clock.advance (250);
    f.popup.tapButton.onClick();
    EXPECT_EQ (f.tempos.getLast(), 240.0);
}

TEST (TempoTapperGui, TheSixthTapDropsTheFirst)
{
    TapperFixture f;
    f.tapEvery ({1000, 500, 500, 500});
    EXPECT_DOUBLE_EQ (f.tempos.getLast(), 60000.0 / 625.0);
    f.clock.advance (500);
    f.popup.tapButton.onClick();
    EXPECT_EQ (f.popup.tapTimes.size(), 5);
    EXPECT_DOUBLE_EQ (f.tempos.getLast(), 120.0);
}

TEST (TempoTapperGui, TwoTapsInOneMillisecondAreOneTap)
{
    // They used to give an interval of 0 and an infinite tempo.
    TapperFixture f;
    f.tapEvery ({0, 500, 0});
    EXPECT_EQ (f.taps, 4);
    EXPECT_EQ (f.tempos, juce::Array<double> ({120.0}));
    EXPECT_EQ (f.popup.tapTimes.size(), 2);
}

TEST (TempoTapperGui, IntervalsSurviveTheMillisecondCounterWrapping)
{
    TapperFixture f;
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
    f.tapEvery ({480});

    // The call-out box draws the background; stand in for it.
    juce::Component backdrop;
    backdrop.setSize (120, 100);
    backdrop.setOpaque (true);
    struct Fill : juce::Component
    {
        void paint (juce::Graphics& g) override { g.fillAll (juce::Colour (0xff1a1c23)); }
    } fill;
    fill.setBounds (0, 0, 120, 100);
    backdrop.addAndMakeVisible (fill);
    backdrop.addAndMakeVisible (f.popup);
    const auto file = tamril::test::saveScreenshot (backdrop, "grid_tempo_tapper");
    EXPECT_TRUE (file.existsAsFile());
}
