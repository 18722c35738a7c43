/*
 * Measures a tempo from button taps and reports it through callbacks. Each tap runs through tap(),
 * which keeps a short list of time stamps, averages the gaps between them and stores the result
 * for paint to show. The mute switch works independently of the measurement.
 */
#include "grid/TempoTapperPopup.h"

#include "platform/Clock.h"

namespace
{
// Five taps give four intervals to average.
constexpr int kMaxTaps = 5;
constexpr juce::uint32 kRestartAfterMs = 2001; // a pause of more than 2000 ms
} // namespace

TempoTapperPopup::TempoTapperPopup (bool metronomeOn,
                                    std::function<void (double)> tempoCallback,
                                    std::function<void (bool)> muteCallback,
                                    std::function<void()> tapCallback)
    : onTempo (std::move (tempoCallback)),
      onMuteChanged (std::move (muteCallback)),
      onTap (std::move (tapCallback))
{
    tapButton.setColour (juce::TextButton::buttonColourId, juce::Colour (0xff0f1116));
    tapButton.setColour (juce::TextButton::textColourOffId, juce::Colours::white);
    tapButton.setConnectedEdges (juce::Button::ConnectedOnLeft | juce::Button::ConnectedOnRight | juce::Button::ConnectedOnTop | juce::Button::ConnectedOnBottom);
    tapButton.onClick = [this]
    { tap(); };

    // The switch shows the opposite of the metronome state; setting it up sends no notification,
    // so opening the popup reports no mute change.
    muteToggle.setToggleState (!metronomeOn, juce::dontSendNotification);
    muteToggle.setColour (juce::ToggleButton::textColourId, juce::Colours::white);
    muteToggle.setColour (juce::ToggleButton::tickColourId, juce::Colour (0xffff4c4c));
    muteToggle.onClick = [this]
    {
        if (onMuteChanged)
            onMuteChanged (muteToggle.getToggleState());
    };

    addAndMakeVisible (tapButton);
    addAndMakeVisible (muteToggle);
    // Changing the size calls resized(), which places the two buttons.
    setSize (120, 100);
}

void TempoTapperPopup::tap()
{
    // Comes before the early returns below, so the first tap and one dropped for falling in the
    // same millisecond still trigger it.
    if (onTap)
        onTap();

    // The millisecond counter is 32 bits and wraps; intervals are taken in
    // unsigned arithmetic, so a wrap between two taps does no harm.
    const auto now = (juce::uint32)tamril::platform::Clock::get().nowMs();

    if (!tapTimes.isEmpty())
    {
        const juce::uint32 sinceLast = now - tapTimes.getLast();
        // The current tap then becomes the first of a new measurement. tappedBpm is not cleared,
        // so the old tempo stays on display until the second tap.
        if (sinceLast >= kRestartAfterMs)
            tapTimes.clearQuick();
        else if (sinceLast == 0)
            return; // two taps in one millisecond would give an infinite tempo
    }

    tapTimes.add (now);
    if (tapTimes.size() > kMaxTaps)
        tapTimes.remove (0);

    if (tapTimes.size() < 2)
        return;

    double sum = 0.0;
    for (int i = 1; i < tapTimes.size(); ++i)
        sum += (double)(juce::uint32) (tapTimes.getUnchecked (i) - tapTimes.getUnchecked (i - 1));
    // Taps at 0, 500, 1010 and 1500 ms give intervals of 500, 510 and 490, a mean of 500 and so
    // 120 BPM. Stored intervals lie between 1 and 2000 ms, which rules out a division by zero and
    // any tempo below 30 BPM.
    const double mean = sum / (tapTimes.size() - 1);

    tappedBpm = 60000.0 / mean;
    if (onTempo)
        onTempo (tappedBpm);
    repaint();
}

void TempoTapperPopup::paint (juce::Graphics& g)
{
    if (tappedBpm <= 0.0)
        return;
    g.setColour (juce::Colours::white);
    g.setFont (juce::Font (juce::FontOptions (14.0f, juce::Font::bold)));
    g.drawText (juce::String (tappedBpm, 1) + " BPM", juce::Rectangle<int> (0, 5, getWidth(), 20),
                juce::Justification::centred, true);
}

void TempoTapperPopup::resized()
{
    tapButton.setBounds (10, 30, getWidth() - 20, 32);
    muteToggle.setBounds (10, 68, getWidth() - 20, 24);
}
