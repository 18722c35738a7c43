// The sample extractor's auditions: the current version through the window's
// renderer, the inspected hit's slice or its region of the song, and the 33 ms
// tick that keeps the browser's scroll bar and the three readouts current.

#include "extractor/SampleExtractorComponent.h"
#include "extractor/ExtractorTexts.h"

void SampleExtractorComponent::triggerAudition (bool play)
{
    if (sampleMissing)
        return;
    if (hasSampleForInstrument && !hasSampleForInstrument (currentInstrument))
        return;
    // In hit inspection a call with play false does nothing. A lastExtractedTime below zero makes
    // the call play the currently selected peak.
    if (extractorMode == 1)
    {
        if (play)
            playCurrentPeakSilently (lastExtractedTime);
        return;
    }
    if (onAudition && currentInstrument.isNotEmpty())
        onAudition (currentInstrument, play);
}

void SampleExtractorComponent::playCurrentPeakSilently (double time)
{
    // A negative time stands for the selected peak, which then has to exist; any other time is
    // used as it is, without consulting the peak list.
    const bool currentHit = time < 0.0;
    if (currentHit && (currentPeaks == nullptr || currentPeaks->isEmpty()))
        return;
    double hitTime = time;
    if (currentHit)
    {
        if (!juce::isPositiveAndBelow (currentPeakIndex, currentPeaks->size()))
            return;
        hitTime = (*currentPeaks)[currentPeakIndex];
    }
    if (hitTime < 0.0)
        return;

    // The selected peak is loaded into the inspector and played from its buffer. An explicit time
    // skips this branch and plays a region of the song.
    if (currentHit && onLoadHitWindow && onPlayBuffer)
    {
        onLoadHitWindow (hitTime);
        playHitInspectorSlice();
        return;
    }
    if (!onPlayRegion)
        return;
    eqComponent.clearSpectrum();
    // The two fractions are laid over the window around the hit. With 50 ms before and 450 ms
    // after a hit at 10 s, the window is 0.5 s long from 9.95 s, and fractions 0.2 and 0.8 play
    // 10.05 s to 10.35 s.
    const double window = (hitWindowPreMs + hitWindowPostMs) / 1000.0;
    const double windowStart = hitTime - hitWindowPreMs / 1000.0;
    onPlayRegion ((float)hitStartPct * window + windowStart, (float)hitEndPct * window + windowStart);
    if (currentHit && onLoadHitWindow)
        onLoadHitWindow (hitTime);
}

void SampleExtractorComponent::playHitInspectorSlice()
{
    // The fallback passes a time of zero or more, so playCurrentPeakSilently takes its region path
    // and cannot call back into this method.
    if (hitInspectorBuffer.getNumSamples() == 0 || hitInspectorBuffer.getNumChannels() == 0)
    {
        if (lastExtractedTime >= 0.0)
            playCurrentPeakSilently (lastExtractedTime);
        return;
    }
    const auto slice = tamril::extractor::inspectorSlice (hitInspectorBuffer, hitStartPct, hitEndPct, hitWindowSampleRate);
    eqComponent.clearSpectrum();
    if (onPlayBuffer)
        onPlayBuffer (slice, false);
    else if (lastExtractedTime >= 0.0)
        playCurrentPeakSilently (lastExtractedTime);
}

//==============================================================================
void SampleExtractorComponent::timerCallback()
{
    if (auto* viewport = hitBrowser.getViewport(); viewport != nullptr && viewport->getViewedComponent() != nullptr)
    {
        const double viewHeight = viewport->getHeight();
        // The limit is never below the view's height, so a short list fills the bar. Notifications
        // stay off because this component listens to the bar, and a tick is no user scroll.
        browserScrollBar.setRangeLimits (0.0, juce::jmax (viewHeight, (double)viewport->getViewedComponent()->getHeight()),
                                         juce::dontSendNotification);
        browserScrollBar.setCurrentRange (viewport->getViewPositionY(), viewHeight, juce::dontSendNotification);
    }

    instrumentDisplay.setText (tamril::extractor::instrumentReadout (currentInstrument));

    juce::String version = "V1";
    // Starts at 1 because "V1" is already the answer when no later button is on.
    for (int k = 1; k < versionButtons.size(); ++k)
        if (versionButtons[k]->getToggleState())
            version = "V" + juce::String (k + 1);
    versionDisplay.setText (version);

    lengthDisplay.setText (tamril::extractor::lengthReadout (editSampleBuffer.getNumSamples(), hitWindowSampleRate,
                                                             startSlider.getValue(), endSlider.getValue()));
}
