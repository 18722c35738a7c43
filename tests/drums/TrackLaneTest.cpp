// A lane's construction, loading, controls, value texts and drawing cache.

#include "drums/DrumInstruments.h"
#include "drums/TrackLaneComponent.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <vector>

using namespace tamril::drums;

namespace
{
// Paints the lane straight into a new transparent image of its own size, with no window or message
// loop. The callers below drop the returned image: they call this because paint() also brings
// lane.paintCache up to date, and that is what they compare.
juce::Image drawn (TrackLaneComponent& lane)
{
    juce::Image image (juce::Image::ARGB, lane.getWidth(), lane.getHeight(), true);
    juce::Graphics g (image);
    lane.paint (g);
    return image;
}
} // namespace

TEST (TrackLane, EachLaneStartsWithItsDefaults)
{
    // A new component is built on each pass, so the values checked are those the constructor chose
    // from the lane's name and nothing carries over from the lane before.
    for (auto l : allOf<InstrumentLane>)
    {
        const juce::String name (kLaneNames[l]);
        SCOPED_TRACE (name);
        TrackLaneComponent lane (name);
        const bool hats = l == laneHiHats, shaker = l == laneShaker;

        EXPECT_FLOAT_EQ (lane.threshold, hats ? 0.04f : 0.05f);
        EXPECT_EQ (lane.snapCombo.getText(), hats ? "1/4 Step" : "Step");
        EXPECT_EQ (lane.projectName, "Project");
        EXPECT_TRUE (lane.snapEnabled);
        EXPECT_EQ (lane.dragNoteIndex, -1);
        EXPECT_DOUBLE_EQ (lane.volumeSlider.getValue(), 1.0);
        EXPECT_DOUBLE_EQ (lane.panSlider.getValue(), 0.0);
        EXPECT_DOUBLE_EQ (lane.attackSlider.getValue(), 2.0);
        EXPECT_DOUBLE_EQ (lane.releaseSlider.getValue(), 50.0);
        // No bleed test has been assigned yet, so this call also shows that the lane comes with a
        // callable default, one that answers "no bleed".
        EXPECT_FALSE (lane.checkBleed (1.0));

        // SHAKER starts muted, every header control disabled and dimmed but
        // the name, which can still be dragged.
        EXPECT_EQ (lane.muteButton.getToggleState(), shaker);
        for (auto* c : std::initializer_list<juce::Component*>{&lane.muteButton, &lane.soloButton, &lane.snapIndicator,
                                                               &lane.snapCombo, &lane.attackSlider, &lane.releaseSlider,
                                                               &lane.attackLabel, &lane.releaseLabel, &lane.volumeSlider,
                                                               &lane.panSlider, &lane.volumeLabel, &lane.panLabel,
                                                               &lane.midiDownloadButton, &lane.midiDragButton})
        {
            EXPECT_EQ (c->isEnabled(), !shaker) << c->getName();
            // An alpha held as a byte moves in steps of 1/255, about 0.0039: 0.32 x 255 = 81.6 is
            // stored as 82 and reads back as 0.3216. An exact comparison with 0.32 would fail.
            EXPECT_NEAR (c->getAlpha(), shaker ? 0.32f : 1.0f, 0.004f); // kept as a byte
            EXPECT_TRUE (c->isVisible());
        }
        EXPECT_TRUE (lane.dragLabel.isEnabled());
        // Both flags start as true, so a false below can only have been written by the indicator.
        // Clicks on it fall through to whatever lies behind it.
        bool clicks = true, childClicks = true;
        lane.snapIndicator.getInterceptsMouseClicks (clicks, childClicks);
        EXPECT_FALSE (clicks);

        // Sizing the lane is what lays out its children, so positions can be checked only from
        // here on. The pan fader's right edge, 133 + 24 = 157, stays inside the 160-pixel header.
        lane.setBounds (0, 0, 800, 200);
        EXPECT_EQ (lane.dragLabel.getText(), name);
        EXPECT_EQ (lane.snapCombo.getBounds(), juce::Rectangle<int> (29, 80, 71, 24));
        EXPECT_EQ (lane.panSlider.getBounds(), juce::Rectangle<int> (133, 40, 24, 128));
    }
}

TEST (TrackLane, LoadingStoresSortedHitsAndTheEnvelopeNormaliser)
{
    TrackLaneComponent lane ("SNARE");
    // Counts across the whole test and must still be 0 at the end: loading hits or an envelope is
    // not reported as an edit.
    int changes = 0;
    lane.onChanged = [&]
    { ++changes; };

    // A user hit left over from earlier, which setPeaks() must replace rather than merge with the
    // loaded ones.
    lane.notes = {{9.0, 1, 0.25}};
    // Out of order and with 0.5 twice: the times are sorted but duplicates are kept, and each
    // becomes a detected hit, with user 0 and grid 0.0. The same list goes to originalNotes.
    lane.setPeaks ({2.0, 0.5, 1.25, 0.5});
    const std::vector<DrumNote> sorted{{0.5, 0, 0.0}, {0.5, 0, 0.0}, {1.25, 0, 0.0}, {2.0, 0, 0.0}};
    EXPECT_EQ (lane.notes, sorted);
    EXPECT_EQ (lane.originalNotes, sorted);
    lane.setPeaks ({});
    EXPECT_TRUE (lane.notes.empty());
    EXPECT_TRUE (lane.originalNotes.empty());

    // Without a listener the envelope is only stored.
    lane.setOnsetEnvelope ({0.0, 0.3, 0.1});
    EXPECT_DOUBLE_EQ (lane.envelopeNormaliser, 0.3);

    std::vector<juce::Array<double>> handedOn;
    lane.onOnsetEnvelopeChanged = [&] (const juce::Array<double>& e)
    { handedOn.push_back (e); };
    struct Case
    {
        juce::Array<double> envelope;
        double normaliser;
    };
    // The normaliser is the envelope's peak once that reaches 0.15, and 1.0 below it: a peak of
    // 0.149 gives 1.0, 0.15 gives 0.15 and 4.0 gives 4.0. Empty and all-zero envelopes also give
    // 1.0, so it does not become zero.
    for (const auto& c : {Case{{0.0, 0.149, 0.1}, 1.0}, Case{{0.0, 0.15}, 0.15}, Case{{0.0, 0.0}, 1.0},
                          Case{{}, 1.0}, Case{{2.0, 4.0, 1.0}, 4.0}})
    {
        lane.setOnsetEnvelope (c.envelope);
        EXPECT_DOUBLE_EQ (lane.envelopeNormaliser, c.normaliser) << c.envelope.size();
        EXPECT_EQ (lane.onsetEnvelope, c.envelope);
        // back() on an empty vector is undefined, so the test stops here if the listener was not
        // called.
        ASSERT_FALSE (handedOn.empty());
        EXPECT_EQ (handedOn.back(), c.envelope);
    }
    // The lane's own envelope given back to it stays as it is.
    lane.setOnsetEnvelope (lane.onsetEnvelope);
    // The argument was the very member being set, so emptying that member before copying from the
    // argument would lose these values, left by the last case above.
    EXPECT_EQ (lane.onsetEnvelope, (juce::Array<double>{2.0, 4.0, 1.0}));
    EXPECT_EQ (changes, 0);
}

TEST (TrackLane, FadersShowTheirValuesAsText)
{
    TrackLaneComponent lane ("KICK");
    // The text is 20 log10 of the gain to one decimal: 0.5 gives -6.02, shown as -6.0, and 1.5
    // gives 3.52, shown as 3.5. A gain of 0.0003 would be about -70.5 dB but already reads as
    // -inf.
    const std::pair<double, const char*> volumes[] = {
        {0.0, "-inf dB"},
        {0.0003, "-inf dB"},
        {1.0, "0.0 dB"},
        {0.5, "-6.0 dB"},
        {1.5, "3.5 dB"},
    };
    for (auto [value, text] : volumes)
    {
        // The text is asked for the value read back from the slider, after its own range and step
        // have been applied.
        lane.volumeSlider.setValue (value, juce::dontSendNotification);
        EXPECT_EQ (lane.volumeSlider.getTextFromValue (lane.volumeSlider.getValue()), text) << value;
    }
    // Before, the pan text truncated, and a fader at -0.10 read "L 9%".
    const std::pair<double, const char*> pans[] = {
        {0.0, "C"},
        {0.004, "C"},
        {-0.25, "L 25%"},
        {-0.1, "L 10%"},
        {0.29, "R 29%"},
        {0.57, "R 57%"},
        {1.0, "R 100%"},
    };
    // In double arithmetic 0.29 x 100 and 0.57 x 100 land just under 29 and 57, so cutting off the
    // decimals would show 28% and 56%. 0.004 rounds to zero and reads "C", with no side named.
    for (auto [value, text] : pans)
    {
        lane.panSlider.setValue (value, juce::dontSendNotification);
        EXPECT_EQ (lane.panSlider.getTextFromValue (lane.panSlider.getValue()), text) << value;
    }
}

TEST (TrackLane, ControlsReportThroughTheirCallbacks)
{
    TrackLaneComponent lane ("TOMS");
    // One log for all the callbacks, so the final comparison checks their order too: each specific
    // report comes before its "changed".
    std::vector<juce::String> calls;
    lane.onMuteSoloChanged = [&] (bool mute, bool solo)
    { calls.push_back ("mute " + juce::String ((int)mute) + " solo " + juce::String ((int)solo)); };
    lane.onVolumeChanged = [&] (float g)
    { calls.push_back ("volume " + juce::String (g, 2)); };
    lane.onPanChanged = [&] (float p)
    { calls.push_back ("pan " + juce::String (p, 2)); };
    lane.onEnvelopeChanged = [&] (float a, float r)
    { calls.push_back ("envelope " + juce::String ((int)a) + " " + juce::String ((int)r)); };
    lane.onExportMidiClicked = [&]
    { calls.push_back ("download"); };
    lane.onChanged = [&]
    { calls.push_back ("changed"); };

    // triggerClick() only posts a message, so the message loop has to run until the log grows.
    // Without the wait, later slider entries could get in ahead of the click's. A failed ASSERT
    // leaves just this lambda, not the test.
    auto click = [&] (juce::Button& b)
    {
        const auto before = calls.size();
        b.triggerClick();
        ASSERT_TRUE (tamril::test::pumpUntil ([&]
                                              { return calls.size() > before; }));
    };
    // Either button reports both states, so solo first gives "mute 0 solo 1" and mute then gives
    // "mute 1 solo 1".
    click (lane.soloButton);
    click (lane.muteButton);
    // A synchronous notification runs the callbacks before setValue() returns, so the sliders need
    // no pumping.
    lane.volumeSlider.setValue (0.5, juce::sendNotificationSync);
    lane.panSlider.setValue (-0.3, juce::sendNotificationSync);
    // Attack and release are reported as a pair: this sends the attack's default with the new
    // release, "envelope 2 120", and the next line gives "envelope 9 120".
    lane.releaseSlider.setValue (120.0, juce::sendNotificationSync);
    lane.attackSlider.setValue (9.0, juce::sendNotificationSync);
    click (lane.midiDownloadButton);
    // Choosing another snap step adds nothing to the log: the expected list ends with the
    // download's two entries.
    lane.snapCombo.setSelectedId (2, juce::sendNotificationSync);

    const std::vector<juce::String> expected{"mute 0 solo 1", "changed", "mute 1 solo 1", "changed", "volume 0.50", "changed",
                                             "pan -0.30", "changed", "envelope 2 120", "changed", "envelope 9 120", "changed",
                                             "download", "changed"};
    EXPECT_EQ (calls, expected);
}

// The drawing is kept while nothing it shows changes: the playhead, the
// mixer controls and the bleed answers leave it alone.
TEST (TrackLane, DrawingIsCachedUntilAKeyValueChanges)
{
    TrackLaneComponent lane ("KICK");
    lane.setBounds (0, 0, 900, 200);
    lane.setPeaks ({1.0, 2.0, 3.0});
    lane.setOnsetEnvelope ({0.0, 0.5, 1.0});
    drawn (lane);
    // Copying a juce::Image shares its pixels, and comparing two asks whether they share the same
    // pixels, not whether they look alike. A redraw therefore shows up as a different image even
    // if the picture is identical.
    const auto first = lane.paintCache;
    ASSERT_TRUE (first.isValid());

    struct Step
    {
        const char* what;
        std::function<void()> change;
        bool redraws;
    };
    // The steps run in order on one lane and their changes add up. Setting the envelope counts as
    // a change even though its values equal those loaded above, and so does a hit outside the
    // shown range. The closing "nothing" step shows that painting alone does not renew the cache.
    const Step steps[] = {
        {"a playhead move", [&]
         { lane.playheadSeconds = 4.0; },
         false},
        {"muting", [&]
         { lane.muteButton.setToggleState (true, juce::sendNotificationSync); },
         false},
        {"the volume", [&]
         { lane.volumeSlider.setValue (0.3); },
         false},
        {"another lane's hits (bleed answers)", [&]
         { lane.checkBleed = [] (double)
           { return true; }; },
         false},
        {"the threshold", [&]
         { lane.threshold = 0.2f; },
         true},
        {"the release knob", [&]
         { lane.releaseSlider.setValue (80.0); },
         true},
        {"the snap step", [&]
         { lane.snapCombo.setSelectedId (3); },
         true},
        {"a hit's grid", [&]
         { lane.notes[1].grid = 0.5; },
         true},
        {"a hit moved by a millisecond", [&]
         { lane.notes[1].time += 0.001; },
         true},
        {"a hit far outside the range added", [&]
         { lane.notes.push_back ({99.0, 0, 0.0}); },
         true},
        {"the view range", [&]
         { lane.viewEndSeconds = 8.0; },
         true},
        {"the tempo", [&]
         { lane.bpm = 100.0; },
         true},
        {"the envelope", [&]
         { lane.setOnsetEnvelope ({0.0, 0.5, 1.0}); },
         true},
        {"the size", [&]
         { lane.setSize (901, 200); },
         true},
        {"the grid offset", [&]
         { lane.gridOffsetSeconds = 0.1; },
         true},
        {"nothing", [] {}, false},
    };
    for (const auto& s : steps)
    {
        // Holding this copy keeps the old pixels alive, so a newly made cache cannot take their
        // address and pass for the old one.
        const auto before = lane.paintCache;
        s.change();
        drawn (lane);
        EXPECT_EQ (lane.paintCache != before, s.redraws) << s.what;
    }
}
