#pragma once

#include <juce_gui_basics/juce_gui_basics.h>
#include <functional>

// The tap-tempo call-out: every tap restarts the metronome's downbeat click;
// from the second tap on, the mean interval of the last (up to 5) taps gives
// a tempo, shown here and handed on. A pause of more than two seconds starts
// a new measurement. The Mute toggle switches the metronome off or on.
class TempoTapperPopup : public juce::Component
{
public:
    TempoTapperPopup (bool metronomeOn,
                      std::function<void (double bpm)> onTempo,
                      std::function<void (bool muted)> onMuteChanged,
                      std::function<void()> onTap);

    juce::TextButton tapButton{"TAP"};
    juce::ToggleButton muteToggle{"Mute"};

    juce::Array<juce::uint32> tapTimes; // milliseconds, oldest first, at most 5
    double tappedBpm = 0.0;             // the last tap tempo; 0 until one was computed

    std::function<void (double bpm)> onTempo;
    std::function<void (bool muted)> onMuteChanged;
    std::function<void()> onTap;

    // What a click on TAP does.
    void tap();

    void paint (juce::Graphics&) override;
    void resized() override;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (TempoTapperPopup)
};
