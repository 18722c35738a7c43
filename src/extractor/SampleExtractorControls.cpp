// The sample extractor's sound controls: the handlers of START, END, the
// knobs, NORMALIZE, RESET, REVERSE and the instrument combo, the hit stepping,
// and how far the envelope and gain knobs reach for the sample shown.

#include "extractor/SampleExtractorComponent.h"
#include "extractor/ControlMaths.h"
#include "extractor/ExtractorControls.h"
#include "extractor/KnobRanges.h"

//==============================================================================
// Sound control handlers: the shared control rules, so that a control and a
// direct call behave alike.

void SampleExtractorComponent::onKnobValueChanged()
{
    tamril::extractor::onKnobChanged (*this);
}

void SampleExtractorComponent::onStartSliderChanged()
{
    tamril::extractor::onCropChanged (*this, true);
}

void SampleExtractorComponent::onEndSliderChanged()
{
    tamril::extractor::onCropChanged (*this, false);
}

void SampleExtractorComponent::enforceEnvelopeBounds()
{
    // One rule for every caller: the envelope fitted into the trimmed slice.
    tamril::extractor::enforceEnvelopeBounds (*this);
}

void SampleExtractorComponent::onNormalizeClicked()
{
    tamril::extractor::onNormalizeClicked (*this);
}

void SampleExtractorComponent::onResetClicked()
{
    tamril::extractor::onResetClicked (*this);
}

void SampleExtractorComponent::onInstrumentComboChanged()
{
    tamril::extractor::onInstrumentComboChanged (*this);
}

//==============================================================================
// Hit navigation.

void SampleExtractorComponent::onBrowseFilterChanged()
{
    tamril::extractor::onHitFilterChanged (*this);
}

void SampleExtractorComponent::onPrevHitClicked()
{
    stepHit (-1);
}
void SampleExtractorComponent::onNextHitClicked()
{
    stepHit (1);
}

void SampleExtractorComponent::stepHit (int direction)
{
    tamril::extractor::stepToHit (*this, direction);
}

namespace
{
const juce::AudioBuffer<float>& shownSample (const SampleExtractorComponent& x)
{
    return x.summaryPresentation && x.summarySampleBuffer.getNumSamples() > 0 ? x.summarySampleBuffer : x.editSampleBuffer;
}
} // namespace

void SampleExtractorComponent::updateKnobRanges()
{
    if (updatingKnobRanges)
        return;
    updatingKnobRanges = true;

    using namespace tamril::extractor;
    const auto& sample = shownSample (*this);
    const bool longDecay = isLongDecayInstrument();
    std::optional<double> length;
    if (sample.getNumSamples() > 0)
        length = sampleLengthMs (sample.getNumSamples(), hitWindowSampleRate);
    const auto r = envelopeRangesFor (length, longDecay, startSlider.getValue(), endSlider.getValue());
    delaySlider.setRange (0.0, r.delayMax, 0.1);
    attackKnob.setRange (0.0, r.attackMax, 0.1);
    holdSlider.setRange (5.0, r.holdMax, 0.1);
    decaySlider.setRange (2.0, r.decayMax, 0.1);
    releaseKnob.setRange (5.0, r.releaseMax, 0.1);

    const auto fix = longDecayCorrection (longDecay, r.cropped, attackKnob.getValue(), holdSlider.getValue(),
                                          decaySlider.getValue(), releaseKnob.getValue());
    if (fix.release)
        releaseKnob.setValue (*fix.release, juce::dontSendNotification);
    if (fix.hold)
        holdSlider.setValue (*fix.hold, juce::dontSendNotification);

    gainSlider.setRange (-24.0, getNormalizeGainDb(), 0.1);
    updatingKnobRanges = false;

    // Without a sample there is nothing to judge the gain against: the
    // switch keeps what the pad stored.
    if (const bool normalised = isCurrentGainNormalized(); sample.getNumSamples() > 0 && normalizeButton.getToggleState() != normalised)
    {
        normalizeButton.setToggleState (normalised, juce::dontSendNotification);
        normalizeButton.repaint();
    }
}

double SampleExtractorComponent::getNormalizeGainDb() const
{
    return tamril::extractor::normalizeGainDb (shownSample (*this));
}

bool SampleExtractorComponent::isCurrentGainNormalized() const
{
    return tamril::extractor::isGainNormalized (shownSample (*this), gainSlider.getValue());
}

//==============================================================================
void SampleExtractorComponent::onReverseClicked()
{
    saveSnapshot();
    // Both ends move together: setting START first against the old END
    // would clamp it halfway.
    const auto r = tamril::extractor::reverseCrop (startSlider.getValue(), endSlider.getValue(), attackKnob.getValue(),
                                                   releaseKnob.getValue());
    updatingKnobRanges = true;
    startSlider.setValue (r.start, juce::dontSendNotification);
    endSlider.setValue (r.end, juce::dontSendNotification);
    attackKnob.setRange (0.0, 10000.0, 0.1);
    releaseKnob.setRange (5.0, 10000.0, 0.1);
    updatingKnobRanges = false;
    attackKnob.setValue (r.attack, juce::dontSendNotification);
    releaseKnob.setValue (r.release, juce::dontSendNotification);
    updateKnobRanges();
    saveCurrentSettingsToPad();
    repaint();
    triggerAudition (true);
}
