// The main window's mixer handlers: each drum lane into its processor lane,
// and the four stem strips into the processor's stem switches, gains and pans.

#include "drums/DrumEditorComponent.h"
#include "drums/DrumInstruments.h"
#include "editor/AppState.h"
#include "support/EditorSupport.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

using namespace tamril::drums;

namespace
{
struct Window
{
    tamril::test::ScopedTestHome home;
    VexlorAudioProcessor p;
    std::unique_ptr<VexlorAudioProcessorEditor> ed = tamril::test::makeEditor (p);

    TrackLaneComponent& lane (InstrumentLane l) { return *ed->drumEditor.lanes[indexOf (l)]; }
};
} // namespace

TEST (MixerWiring, EachLaneReachesItsProcessorLane)
{
    Window w;
    // Editor lanes in InstrumentLane order and the processor lane each feeds.
    const std::pair<InstrumentLane, int> feeds[] = {{laneKick, 0}, {laneSnare, 1}, {laneHiHats, 2}, {laneOpenHat, 4}, {laneRide, 5}, {laneToms, 3}, {laneClap, 6}, {laneCrash, 7}, {laneShaker, 8}};
    for (auto [l, p] : feeds)
    {
        const float v = 0.1f * (float)(indexOf (l) + 1);
        auto& lane = w.lane (l);
        lane.onVolumeChanged (v);
        lane.onPanChanged (-v);
        lane.onThresholdChanged (v / 2);
        lane.onEnvelopeChanged (v * 10, v * 100);
    }
    for (auto [l, p] : feeds)
    {
        SCOPED_TRACE (kLaneNames[l]);
        const float v = 0.1f * (float)(indexOf (l) + 1);
        const auto s = w.p.getLaneSettings (orderAt<AnalysisInstrument> (p));
        EXPECT_FLOAT_EQ (s.gain, v);
        EXPECT_FLOAT_EQ (s.pan, -v);
        EXPECT_FLOAT_EQ (s.threshold, v / 2);
        EXPECT_FLOAT_EQ (s.attackMs, v * 10);
        EXPECT_FLOAT_EQ (s.releaseMs, v * 100);
    }

    // A solo click re-sends mute and solo of all nine lanes, so a stale
    // value in the processor is put right.
    auto stale = w.p.getLaneSettings (analysisCrash);
    stale.mute = true;
    w.p.setLaneSettings (analysisCrash, stale);
    w.lane (laneToms).muteButton.setToggleState (true, juce::dontSendNotification);
    auto& solo = w.lane (laneKick).soloButton;
    solo.setToggleState (true, juce::dontSendNotification);
    solo.onClick();
    EXPECT_TRUE (w.p.getLaneSettings (analysisKick).solo);
    EXPECT_FALSE (w.p.getLaneSettings (analysisCrash).mute);
    EXPECT_TRUE (w.p.getLaneSettings (analysisToms).mute);
    EXPECT_FALSE (w.p.getLaneSettings (analysisOpenHats).mute);
}

TEST (MixerWiring, StemStripsSendGainsPansAndSwitches)
{
    Window w;
    auto& ed = *w.ed;
    ed.appState = AppState::results;
    ed.hasUnsavedEdits = false;
    auto& gain = ed.stemVolumeSliders[1];
    auto& pan = ed.stemPanSliders[2];

    gain.setValue (-60.0, juce::sendNotificationSync);
    EXPECT_EQ (w.p.stemGain[1].load(), 0.0f);
    EXPECT_TRUE (ed.hasUnsavedEdits);
    gain.setValue (-59.9, juce::sendNotificationSync);
    EXPECT_GT (w.p.stemGain[1].load(), 0.0f);
    gain.setValue (6.0, juce::sendNotificationSync);
    EXPECT_DOUBLE_EQ (gain.getValue(), 6.0);
    EXPECT_NEAR (w.p.stemGain[1].load(), 1.9953f, 1e-4);

    // Before, the knob's +0.2 dB (0.2000...03 after its 0.1 steps from -60)
    // missed the snap to unity.
    for (double dB : {0.2, -0.2, 0.1})
    {
        gain.setValue (dB, juce::sendNotificationSync);
        EXPECT_EQ (gain.getValue(), 0.0) << dB;
        EXPECT_EQ (w.p.stemGain[1].load(), 1.0f) << dB;
    }
    gain.setValue (-0.3, juce::sendNotificationSync);
    EXPECT_NEAR (gain.getValue(), -0.3, 1e-9);

    pan.setValue (0.25, juce::sendNotificationSync);
    EXPECT_FLOAT_EQ (w.p.stemPan[2].load(), 0.25f);
    EXPECT_EQ (pan.getTextFromValue (pan.getValue()), "R 25 %");
    EXPECT_EQ (pan.getTextFromValue (0.0), "C");
    EXPECT_EQ (gain.getTextFromValue (-12.4), "-12 dB");
    for (auto* knob : {&gain, &pan})
    {
        EXPECT_TRUE (knob->isDoubleClickReturnEnabled());
        EXPECT_EQ (knob->getDoubleClickReturnValue(), 0.0);
    }

    ed.stemButtons[3].setToggleState (true, juce::dontSendNotification);
    ed.activePlayButton = &ed.sequencerPlayButton;
    ed.stemButtons[3].onClick();
    EXPECT_TRUE (w.p.stemOn[3].load());
    EXPECT_EQ (ed.activePlayButton, &ed.playButton); // Space plays the song again

    // While analysing a mixer change is no session edit.
    ed.appState = AppState::analysing;
    ed.hasUnsavedEdits = false;
    pan.setValue (-0.5, juce::sendNotificationSync);
    EXPECT_FALSE (ed.hasUnsavedEdits);
    EXPECT_FLOAT_EQ (w.p.stemPan[2].load(), -0.5f);
}
