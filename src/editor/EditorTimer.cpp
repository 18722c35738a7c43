// The editor's 16 ms heartbeat and the thumbnails' change messages.

#include "editor/PluginEditor.h"
#include "app/PluginProcessor.h"
#include "app/StandaloneHost.h"

void VexlorAudioProcessorEditor::timerCallback()
{
    // A snapshot handed over by a plug-in host.
    if (audioProcessor.pendingSessionRestore.exchange (false))
        restoreSnapshotFromProcessor();

    // The host never mutes the input.
    if (isStandalone())
        if (auto* holder = juce::StandalonePluginHolder::getInstance())
            if ((bool) holder->getMuteInputValue().getValue())
                holder->getMuteInputValue().setValue (false);

    // CPU read-out, every 15th tick; no recent audio callback reads as 0.
    if (cpuTick++ >= 14)
    {
        cpuTick = 0;
        int n = 0;
        const auto last = audioProcessor.lastBlockTicks.load();
        const auto now = juce::Time::getHighResolutionTicks();
        if (last > 0 && juce::Time::highResolutionTicksToSeconds (now - last) < 0.5)
            n = juce::jlimit (0, 100, (int) std::nearbyint (audioProcessor.cpuLoadPercent.load()));
        cpuValueLabel.setText (juce::String (n) + "%", juce::dontSendNotification);
        const auto colour = n < 51 ? juce::Colours::white : (n <= 80 ? juce::Colour (0xffffff00) : juce::Colour (0xffff0000));
        const auto outline = n < 51 ? juce::Colour (0xff45a29e) : colour;
        cpuValueLabel.setColour (juce::Label::textColourId, colour);
        cpuValueLabel.setColour (juce::Label::outlineColourId, outline);
    }
}

void VexlorAudioProcessorEditor::changeListenerCallback (juce::ChangeBroadcaster*) {}
