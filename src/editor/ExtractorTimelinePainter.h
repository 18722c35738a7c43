#pragma once

#include "drums/DrumNote.h"

#include <juce_audio_utils/juce_audio_utils.h>

#include <array>
#include <vector>

// The sample extractor's values (and the drum editor's lanes) its timeline
// shows, copied in by the caller for each paint. The lists are read, never
// changed.
struct ExtractorTimelineView
{
    double visibleStart = 0.0, visibleEnd = 0.0;             // seconds
    juce::String instrument;                                 // the current instrument, any case
    juce::AudioThumbnailBase* thumbnail = nullptr;           // its drum stem
    const juce::Array<double>* envelope = nullptr;           // onset envelope, one value per 512 samples at 96 kHz
    const juce::Array<double>* peaks = nullptr;              // the instrument's hits
    std::array<const juce::Array<double>*, 4> otherPeaks{};  // kick, snare, hi-hats, toms
    float threshold = 0.4f;                                  // a fraction of the normalised envelope
    int peakIndex = -1;                                      // the inspected hit
    double attackMs = 0.0, releaseMs = 0.0;                  // widen each gate region
    bool followLock = false;                                 // the view is being dragged: the inspected hit sits in the middle
    std::array<const std::vector<DrumNote>*, 9> laneNotes{}; // the drum editor's lanes, InstrumentLane order
};

// Paints the sample extractor's timeline into its waveform area: the
// instrument's drum-stem waveform above, its onset envelope below with the
// threshold, the stretches over the threshold (widened by attack and
// release), a marker for every hit coloured by its classification, and the
// inspected hit's triangle.
namespace ExtractorTimelinePainter
{
void paint (juce::Graphics& g, juce::Rectangle<int> waveArea, const ExtractorTimelineView& view);

// The lower region, where the envelope and the hit markers are: all of the
// area below its top 45 %.
juce::Rectangle<int> envelopeRegion (juce::Rectangle<int> waveArea);
} // namespace ExtractorTimelinePainter
