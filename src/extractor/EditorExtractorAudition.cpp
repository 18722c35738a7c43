// What the extractor plays: an instrument's version through the knobs, any
// buffer it hands over, the window around an inspected hit, and an
// inspected hit made the instrument's V1. The rules are in AuditionRules.

#include "editor/PluginEditor.h"
#include "app/PluginProcessor.h"
#include "extractor/AuditionRules.h"
#include "extractor/SampleCacheQueries.h"

using namespace tamril::extractor;

namespace
{
// Falls back to 44100 while the processor reports no rate.
double deviceRate (const VexlorAudioProcessor& p)
{
    return p.getSampleRate() > 0.0 ? p.getSampleRate() : 44100.0;
}

// The knobs as they stand, as pad settings: the audition plays what the
// knobs show, never what the table stored, and never normalised.
SampleExtractorComponent::PadSettings knobSettings (const SampleExtractorComponent& x)
{
    SampleExtractorComponent::PadSettings s;
    s.start = x.startSlider.getValue();
    // The END slider goes into length, which holds an end position in percent.
    s.length = x.endSlider.getValue();
    s.gain = x.gainSlider.getValue();
    s.pan = x.panSlider.getValue();
    s.delay = x.delaySlider.getValue();
    s.attack = x.attackKnob.getValue();
    s.hold = x.holdSlider.getValue();
    s.decay = x.decaySlider.getValue();
    s.sustain = x.sustainSlider.getValue();
    s.release = x.releaseKnob.getValue();
    s.pitch = x.pitchSlider.getValue();
    s.fine = x.fineSlider.getValue();
    s.drive = x.driveSlider.getValue();
    s.punch = x.punchSlider.getValue();
    s.tone = x.toneSlider.getValue();
    s.width = x.widthSlider.getValue();
    s.eqLowFreq = x.eqComponent.bands[0].frequency;
    s.eqLowGain = x.eqComponent.bands[0].gainDb;
    s.eqMidFreq = x.eqComponent.bands[1].frequency;
    s.eqMidGain = x.eqComponent.bands[1].gainDb;
    s.eqHighFreq = x.eqComponent.bands[2].frequency;
    s.eqHighGain = x.eqComponent.bands[2].gainDb;
    s.reverse = x.reverseButton.getToggleState();
    s.normalize = false;
    return s;
}

// Searches key by key: for each key the wanted version comes first, then that key's raw sample,
// before the next key is tried. A version that is missing or unusable therefore falls back to raw
// audio, and -1 goes straight to it. The pointer leads into the processor's caches and holds only
// while they are unchanged.
const juce::AudioBuffer<float>* findSource (const VexlorAudioProcessor& p, const juce::String& name, int version)
{
    for (const auto& key : tamril::analysis::sourceKeysFor (name))
    {
        if (version >= 0)
            if (auto v = p.padVersionBuffers.find (key);
                v != p.padVersionBuffers.end() && version < v->second.size() && isUsable (v->second.getReference (version)))
                return &v->second.getReference (version);
        if (auto r = p.rawSampleBuffers.find (key); r != p.rawSampleBuffers.end() && isUsable (r->second))
            return &r->second;
    }
    return nullptr;
}
} // namespace

void VexlorAudioProcessorEditor::playExtractorBuffer (const juce::AudioBuffer<float>& buffer, bool feedsAnalyser)
{
    if (buffer.getNumSamples() <= 0)
        return;
    // The fade is made on our copy, so the audio thread never sees a
    // half-faded buffer.
    juce::AudioBuffer<float> copy (buffer);
    // The rate may be 0 here: the fade then takes 176 samples, or a quarter of a short buffer.
    applyPreviewFadeIn (copy, audioProcessor.getSampleRate());
    audioProcessor.playPreviewBuffer (copy, feedsAnalyser);
}

// Plays or just loads what a browser caption names. The caption is split, the source found and
// copied into the extractor's two sample buffers, and the pad audio then rendered from the caches
// through the live knobs. With play false everything but the playback still happens.
void VexlorAudioProcessorEditor::auditionExtractorItem (const juce::String& caption, bool play)
{
    if (caption.isEmpty())
        return;
    auto& x = sampleExtractor;
    auto item = parseAuditionItem (caption);
    if (item.version < 0)
    {
        // The first toggled button decides; with none toggled the version stays -1 and findSource
        // looks only at raw samples.
        for (int v = 0; v < x.versionButtons.size(); ++v)
            if (x.versionButtons[v]->getToggleState())
            {
                item.version = v;
                break;
            }
    }

    const auto* source = findSource (audioProcessor, item.instrument, item.version);
    // Set even when no source was found, so the extractor stays on the instrument that was asked
    // for.
    x.currentInstrument = item.instrument;
    if (source == nullptr)
    {
        x.sampleMissing = true;
        audioProcessor.previewPosition = -1;
        x.showMissingSample();
        return;
    }
    x.sampleMissing = false;
    x.hitWindowSampleRate = deviceRate (audioProcessor);
    x.summarySampleBuffer.makeCopyOf (*source);
    x.editSampleBuffer.makeCopyOf (*source);
    // Runs before knobSettings, so the render reads the knobs as this call leaves them.
    x.updateKnobRanges();

    const auto audio = tamril::analysis::renderPadAudio (audioProcessor.padVersionBuffers, audioProcessor.rawSampleBuffers,
                                                         item.instrument, item.version, knobSettings (x),
                                                         deviceRate (audioProcessor));
    if (play && audio.getNumSamples() > 0)
        playExtractorBuffer (audio, true);
    x.repaint();
}

// Cuts the window around a hit into hitInspectorBuffer. Buffer 0 must be loaded, even when the
// instrument has a stem of its own; an empty window leaves the last one in place.
void VexlorAudioProcessorEditor::loadExtractorHitWindow (double seconds)
{
    auto& p = audioProcessor;
    if (p.memoryBuffers[0].getNumSamples() <= 0)
        return;
    auto& x = sampleExtractor;
    const int id = x.instrumentCombo.getSelectedId();
    // Combo ids 1 to 9 index the stem buffers directly; an empty stem falls back to buffer 0.
    const bool ownStem = id >= 1 && id <= 9 && p.memoryBuffers[(size_t)id].getNumSamples() > 0;
    const auto& source = ownStem ? p.memoryBuffers[(size_t)id] : p.memoryBuffers[0];

    // The stems in memory are at the rate they were decoded at; the window is
    // cut and its length read at that rate, whatever the device runs at now.
    const double rate = p.materialSampleRate.load() > 0.0 ? p.materialSampleRate.load() : deviceRate (p);
    const auto range = hitWindowRange (seconds, x.hitWindowPreMs, x.hitWindowPostMs, rate, source.getNumSamples());
    if (range.end <= range.first)
        return;

    const int length = (int)(range.end - range.first);
    if (x.hitInspectorBuffer.getNumChannels() != source.getNumChannels() || x.hitInspectorBuffer.getNumSamples() != length)
        x.hitInspectorBuffer.setSize (source.getNumChannels(), length);
    for (int ch = 0; ch < source.getNumChannels(); ++ch)
        x.hitInspectorBuffer.copyFrom (ch, 0, source, ch, (int)range.first, length);
    // Passes on the cleared mark, which the per-channel copies do not set.
    if (source.hasBeenCleared())
        x.hitInspectorBuffer.clear();
    x.hitWindowSampleRate = rate;
    // These are fractions of the window from 0 to 1; rawVersionSettings multiplies them by 100.
    x.hitStartPct = 0.0;
    x.hitEndPct = 1.0;
    x.lastExtractedTime = seconds;
    x.repaint();
}

// Replaces V1 of the chosen instrument with the inspected hit: caches first, then version buttons
// and knobs, then storing, sequencer and audition, which follow once the new values are in place.
// Other versions are left alone.
void VexlorAudioProcessorEditor::setInspectedHitAsRawVersion()
{
    auto& x = sampleExtractor;
    auto& p = audioProcessor;
    const auto& hit = x.hitInspectorBuffer;
    if (hit.getNumSamples() <= 0)
        return;
    x.saveSnapshot();

    static const char* names[] = {"Kick", "Snare", "Hi-Hats", "Toms", "Open Hat", "Ride", "Clap", "Crash", "Shaker"};
    const int id = x.instrumentCombo.getSelectedId();
    if (id < 1 || id > 9)
        return;
    const juce::String name (names[id - 1]);

    juce::StringArray keys{name};
    // Hi-hats are stored under both names, so a lookup by either finds the same hit.
    if (name == "Hi-Hats")
        keys.add ("Hats");
    for (const auto& key : keys)
    {
        p.rawSampleBuffers[key].makeCopyOf (hit);
        // A negative time is not recorded; the stored V1 time then stays.
        if (x.lastExtractedTime >= 0.0)
            p.customV1Times[key] = x.lastExtractedTime;
        auto& list = p.padVersionBuffers[key];
        // Only slot 0 is written; operator[] above creates a missing list first.
        if (list.isEmpty())
            list.add (hit);
        else
            list.getReference (0).makeCopyOf (hit);
    }

    x.activeVersion = 0;
    for (int v = 0; v < x.versionButtons.size(); ++v)
        x.versionButtons[v]->setToggleState (v == 0, juce::dontSendNotification);

    const auto s = rawVersionSettings (name, x.hitStartPct, x.hitEndPct, hit.getNumSamples(), x.hitWindowSampleRate,
                                       SampleExtractorComponent::PadSettings{});
    const auto quiet = juce::dontSendNotification;
    x.updatingKnobRanges = true;
    // Ranges come before values: setValue clips to the range, so a hold of 6000 ms needs the
    // maximum raised first.
    x.holdSlider.setRange (5.0, juce::jmax (5000.0, s.hold), 0.1);
    x.releaseKnob.setRange (5.0, 10000.0, 0.1);
    x.updatingKnobRanges = false;
    x.startSlider.setValue (s.start, quiet);
    x.endSlider.setValue (s.length, quiet);
    x.delaySlider.setValue (s.delay, quiet);
    x.attackKnob.setValue (s.attack, quiet);
    x.holdSlider.setValue (s.hold, quiet);
    x.decaySlider.setValue (s.decay, quiet);
    x.sustainSlider.setValue (s.sustain, quiet);
    x.releaseKnob.setValue (s.release, quiet);
    for (auto* slider : {&x.gainSlider, &x.panSlider, &x.pitchSlider, &x.fineSlider, &x.driveSlider, &x.punchSlider,
                         &x.toneSlider})
        slider->setValue (0.0, quiet);
    x.widthSlider.setValue (s.width, quiet);
    x.reverseButton.setToggleState (false, quiet);
    // Asked after GAIN is back at 0, so the button shows the state of the new V1.
    if (const bool normalised = x.isCurrentGainNormalized(); x.normalizeButton.getToggleState() != normalised)
    {
        x.normalizeButton.setToggleState (normalised, quiet);
        x.normalizeButton.repaint();
    }

    // Every knob must be set by now, since this stores them for the pad that the next line syncs.
    x.saveCurrentSettingsToPad();
    syncRawVersionsToSequencer (x.selectedPad);
    markSessionEdited();
    x.triggerAudition (true);
}
