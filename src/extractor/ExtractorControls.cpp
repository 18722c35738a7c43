// What the extractor's sound controls, hit navigation and instrument combo
// do when used. The arithmetic lives in ControlMaths and TimelineMaths; here
// the sliders are only moved to what it returns.

#include "extractor/ExtractorControls.h"

#include "extractor/ControlMaths.h"
#include "extractor/InstrumentNames.h"
#include "extractor/SampleCacheQueries.h"
#include "extractor/TimelineMaths.h"
#include "platform/PlatformServices.h"

namespace tamril::extractor
{
namespace
{
// Crop gaps and envelope limits are measured against the buffer chosen here. The summary buffer
// counts only while summaryPresentation is set and it holds samples; otherwise the edit buffer is
// used, even an empty one.
const juce::AudioBuffer<float>& sourceOf (const SampleExtractorComponent& x)
{
    return x.summaryPresentation && x.summarySampleBuffer.getNumSamples() > 0 ? x.summarySampleBuffer : x.editSampleBuffer;
}

// setVersionSlotsQuery stores under this key and isVersionAvailable reads it back, so both must
// use the same one.
const juce::Identifier slotsProperty ("versionSlotsQuery");
} // namespace

void bindControlCallbacks (SampleExtractorComponent& x)
{
    // The callbacks outlive this call and keep this raw pointer, so the component must outlive its
    // controls' last callback.
    auto* self = &x;
    for (auto* s : {&x.startSlider, &x.endSlider, &x.gainSlider, &x.panSlider, &x.delaySlider, &x.attackKnob,
                    &x.holdSlider, &x.decaySlider, &x.sustainSlider, &x.releaseKnob, &x.pitchSlider, &x.fineSlider,
                    &x.driveSlider, &x.punchSlider, &x.toneSlider, &x.widthSlider})
    {
        // One undo step per gesture, one audition when it ends.
        s->onDragStart = [self]
        { self->saveSnapshot(); };
        s->onDragEnd = [self]
        { self->triggerAudition (true); };
        s->onValueChange = [self]
        { onKnobChanged (*self); };
    }
    // START and END swap the shared value handler for one that keeps the crop gap. This must come
    // after the loop, which would otherwise put onKnobChanged back; their drag handlers from the
    // loop stay.
    x.startSlider.onValueChange = [self]
    { onCropChanged (*self, true); };
    x.endSlider.onValueChange = [self]
    { onCropChanged (*self, false); };
    x.resetButton.onClick = [self]
    { onResetClicked (*self); };
    x.normalizeButton.onClick = [self]
    { onNormalizeClicked (*self); };
    x.instrumentCombo.onChange = [self]
    { onInstrumentComboChanged (*self); };
    x.browseFilterCombo.onChange = [self]
    { onHitFilterChanged (*self); };
    x.prevHitButton.onClick = [self]
    { stepToHit (*self, -1); };
    x.nextHitButton.onClick = [self]
    { stepToHit (*self, 1); };
}

// Only the marker that moved is corrected, so the other one stays where the user left it. The
// correction is silent because a notification would enter this handler again through
// onValueChange.
void onCropChanged (SampleExtractorComponent& x, bool startMoved)
{
    const auto& source = sourceOf (x);
    const double gap = minimumCropGapPercent (source.getNumSamples(), x.hitWindowSampleRate);
    const double start = x.startSlider.getValue(), end = x.endSlider.getValue();
    if (startMoved)
    {
        if (const double s = startAfterChange (start, end, gap); s != start)
            x.startSlider.setValue (s, juce::dontSendNotification);
    }
    else if (const double e = endAfterChange (start, end, gap); e != end)
    {
        x.endSlider.setValue (e, juce::dontSendNotification);
    }
    onKnobChanged (x);
}

// The order matters: the envelope is limited first, so that the ranges and the saved pad settings
// are taken from corrected values.
void onKnobChanged (SampleExtractorComponent& x)
{
    enforceEnvelopeBounds (x);
    x.updateKnobRanges();
    x.saveCurrentSettingsToPad();
    x.repaint();
}

void enforceEnvelopeBounds (SampleExtractorComponent& x)
{
    // While this flag is set the envelope sliders are left alone; onKnobChanged still goes on to
    // save and repaint.
    if (x.updatingKnobRanges)
        return;
    const auto& source = sourceOf (x);
    // This calls the overload that takes plain values, not this function again. All four values
    // are read before a slider is written, so the limits work on one consistent set.
    const auto e = enforceEnvelopeBounds (
        {x.attackKnob.getValue(), x.holdSlider.getValue(), x.decaySlider.getValue(), x.releaseKnob.getValue()},
        sourceDurationMs (source.getNumSamples(), x.hitWindowSampleRate), x.startSlider.getValue(), x.endSlider.getValue(),
        x.isLongDecayInstrument());
    // With notifications on, the first setValue could run onKnobChanged and come back here while
    // the other three sliders still held old values.
    const auto quiet = juce::dontSendNotification;
    x.holdSlider.setValue (e.hold, quiet);
    x.decaySlider.setValue (e.decay, quiet);
    x.attackKnob.setValue (e.attack, quiet);
    x.releaseKnob.setValue (e.release, quiet);
}

void onResetClicked (SampleExtractorComponent& x)
{
    const int pad = x.selectedPad;
    // Without a valid pad nothing happens at all: no undo step, no callback, no audition.
    if (!juce::isPositiveAndBelow (pad, SampleExtractorComponent::numPads))
        return;
    // The snapshot comes before the defaults are written, so undo returns to the settings the
    // reset replaces.
    x.saveSnapshot();
    const int v = x.getActiveVersion();
    x.padSettings[(size_t)pad][(size_t)v] = SampleExtractorComponent::getDefaultForPad (pad);
    x.loadSettingsFromPad (pad, v);
    if (x.onPadSettingsChanged)
        x.onPadSettingsChanged (pad, v);
    if (x.onSettingsEdited)
        x.onSettingsEdited();
    x.triggerAudition (true);
}

void onNormalizeClicked (SampleExtractorComponent& x)
{
    x.saveSnapshot();
    // The button works as a toggle: a gain that already counts as normalised goes back to 0 dB,
    // another gain goes to the computed value. The synchronous notification lets onKnobChanged
    // finish before the button state is worked out.
    x.gainSlider.setValue (x.isCurrentGainNormalized() ? 0.0 : x.getNormalizeGainDb(), juce::sendNotificationSync);
    // The toggle state is read from the resulting gain instead of being flipped, since the
    // slider's range can clip the value asked for.
    if (const bool normalised = x.isCurrentGainNormalized(); x.normalizeButton.getToggleState() != normalised)
    {
        x.normalizeButton.setToggleState (normalised, juce::dontSendNotification);
        x.normalizeButton.repaint();
    }
    // A slider does not notify when its value stays the same, so the save and repaint are repeated
    // here for that case.
    x.saveCurrentSettingsToPad();
    x.repaint();
    x.triggerAudition (true);
}

void onInstrumentComboChanged (SampleExtractorComponent& x)
{
    const int id = x.instrumentCombo.getSelectedId();
    if (id == 9)
    {
        // Entry 9 is refused: the combo silently returns to the current instrument, and the return
        // below keeps the settings, mode and threshold untouched.
        x.instrumentCombo.setSelectedId (x.applyInstrumentMetadata (x.currentInstrument), juce::dontSendNotification);
        using Services = tamril::platform::PlatformServices;
        Services::get().showNotice (Services::Icon::warning, "Shaker", "Currently Unavailable");
        return;
    }
    // The sliders are saved before the selection changes, because loadSettingsFromPad further down
    // replaces their values.
    x.saveCurrentSettingsToPad();
    x.selectInstrumentInTree (x.instrumentCombo.getText(), x.getActiveVersion());
    x.updateMode();
    // Combo ids start at 1 and the array at 0, so id 3 reads thresholds[2]. An id outside the
    // range, such as 0 for no selection, gives 0.4.
    x.currentThreshold = id >= 1 && id <= 9 ? x.thresholds[(size_t)id - 1] : 0.4f;
    if (const int pad = padForComboText (x.instrumentCombo.getText().toRawUTF8()); pad != -1)
        x.loadSettingsFromPad (pad, -1);
    if (x.onInstrumentSelected)
        x.onInstrumentSelected (id);
}

void onHitFilterChanged (SampleExtractorComponent& x)
{
    const bool validOnly = x.browseFilterCombo.getSelectedId() == 2;
    const auto* peaks = x.currentPeaks;
    // Switching to valid hits only can leave the current hit filtered out. It then moves to the
    // nearest valid one, which is centred and played; if there is none, the index stays as it was.
    if (validOnly && peaks != nullptr && !peaks->isEmpty() && juce::isPositiveAndBelow (x.currentPeakIndex, peaks->size()))
    {
        const auto flags = x.getPeakValidityFlags();
        if (juce::isPositiveAndBelow (x.currentPeakIndex, (int)flags.size()) && !flags[(size_t)x.currentPeakIndex])
            if (const int nearest = nearestValidHit (flags, x.currentPeakIndex); nearest >= 0)
            {
                x.currentPeakIndex = nearest;
                if (x.onCentreOnTime)
                    x.onCentreOnTime ((*peaks)[nearest]);
                x.playCurrentPeakSilently (-1.0);
            }
    }
    x.updateHitInfoLabel();
    x.repaint();
}

void stepToHit (SampleExtractorComponent& x, int direction)
{
    const auto* peaks = x.currentPeaks;
    if (peaks == nullptr || peaks->isEmpty())
        return;
    const bool validOnly = x.browseFilterCombo.getSelectedId() == 2;
    // Without the filter each hit is flagged true, so stepHit can walk both cases in the same way.
    auto flags = validOnly ? x.getPeakValidityFlags() : std::vector<bool> ((size_t)peaks->size(), true);
    // The flags are brought to the length of the peak list: hits without a flag count as invalid,
    // and surplus flags are dropped so that the result can index the peaks.
    flags.resize ((size_t)peaks->size(), false);
    const int next = stepHit (flags, x.currentPeakIndex, direction, validOnly);
    if (next < 0)
        return;
    x.currentPeakIndex = next;
    x.updateHitInfoLabel();
    if (x.onCentreOnTime)
        x.onCentreOnTime ((*peaks)[next]);
    x.repaint();
    x.playCurrentPeakSilently (-1.0);
}

bool snapCurrentPeakToTime (SampleExtractorComponent& x, double t, double a, double b)
{
    if (x.currentPeaks == nullptr || x.currentPeaks->isEmpty())
        return false;
    // Unlike stepToHit, this neither centres nor plays the hit: it follows a view that has already
    // moved, and centring would move it again.
    const int choice = chooseCurrentHit (*x.currentPeaks, x.getPeakValidityFlags(), t, a, b,
                                         x.browseFilterCombo.getSelectedId() != 1);
    if (choice < 0)
        return false;
    x.currentPeakIndex = choice;
    x.updateHitInfoLabel();
    return true;
}

void setVersionSlotsQuery (SampleExtractorComponent& x, VersionSlotsQuery query)
{
    if (query == nullptr)
    {
        x.getProperties().remove (slotsProperty);
        return;
    }
    // The query is kept as a native function in the component's properties and captured by value,
    // so the caller's own copy may go away. Its four answers come back as an array in slot order.
    x.getProperties().set (slotsProperty, juce::var (juce::var::NativeFunction (
                                              [query] (const juce::var::NativeFunctionArgs& a) -> juce::var
                                              {
                                                  juce::Array<juce::var> slots;
                                                  for (bool s : query (a.numArguments > 0 ? a.arguments[0].toString() : juce::String()))
                                                      slots.add (s);
                                                  return slots;
                                              })));
}

bool isVersionAvailable (const SampleExtractorComponent& x, const juce::String& name, int version, bool emptyNameHasAll)
{
    if (!juce::isPositiveAndBelow (version, SampleExtractorComponent::numVersions))
        return false;
    if (!x.getVersionCountForInstrument || (name.isEmpty() && emptyNameHasAll))
        return true;
    const int count = x.getVersionCountForInstrument (name);
    // With no query stored the property is void and isMethod is false. A count of zero also skips
    // the slots, and the last line then offers no version.
    if (const auto& query = x.getProperties()[slotsProperty]; query.isMethod() && count > 0)
    {
        const juce::var args[] = {name};
        const auto answer = query.getNativeFunction() (juce::var::NativeFunctionArgs ({}, args, 1));
        if (const auto* slots = answer.getArray(); slots != nullptr && slots->size() == 4)
        {
            std::array<bool, 4> s{};
            // With slots true, true, false, true that agree with a count of 3, version 3 is
            // offered and version 2 is not; the count alone would decide the other way round.
            for (int i = 0; i < 4; ++i)
                s[(size_t)i] = (bool)(*slots)[i];
            // Slots that disagree with the count reported are not trusted.
            if (versionCount (s) == count)
                return s[(size_t)version];
        }
    }
    return version < count;
}
} // namespace tamril::extractor
