#pragma once

// Helpers shared by the editor's session operations (src/session/Editor*.cpp).
// Not part of the editor's interface.

#include "editor/PluginEditor.h"
#include "session/AnalysisFile.h"

#include <type_traits>

namespace tamril::session::glue
{
using Services = tamril::platform::PlatformServices;

// Remembers the editor's suppressEditTracking, sets it, and puts the
// remembered value back when it goes, whichever way the operation ends.
struct ScopedEditTrackingSuppressor
{
    explicit ScopedEditTrackingSuppressor (bool& f)
        : flag (f), previous (f) { flag = true; }
    ~ScopedEditTrackingSuppressor() { flag = previous; }
    ScopedEditTrackingSuppressor (const ScopedEditTrackingSuppressor&) = delete;
    ScopedEditTrackingSuppressor& operator= (const ScopedEditTrackingSuppressor&) = delete;

    bool& flag;
    const bool previous;
};

// The drum editor lane that shows AnalysisInstrument i.
TrackLaneComponent& laneOfInstrument (VexlorAudioProcessorEditor& e, drums::AnalysisInstrument instrument);

// Whether the processor holds a sample for the instrument, as the extractor's
// callback answers it (no callback: no sample).
bool hasSampleFor (VexlorAudioProcessorEditor& e, const juce::String& instrument);

// Ends a running analysis job: its worker and any poll see a new generation
// and post nothing more; polling stops. The temporary upload goes when it
// lies in the program's "TAMRIL_Cache" folder.
void endRunningJob (VexlorAudioProcessorEditor& e);

// Deletes the job's temporary upload when it lies in "TAMRIL_Cache", then
// forgets it; a file anywhere else is never deleted.
void discardTemporaryUpload (VexlorAudioProcessorEditor& e);

// The nine lanes and the processor's lanes back to their defaults: threshold
// 0.05 (hi-hats 0.04), volume 1, pan 0, only SHAKER muted, no solo, attack
// 2 ms, release 50 ms, snap id 6 (hi-hats 3), snapping on.
void resetLanesToDefaults (VexlorAudioProcessorEditor& e);

// Empties the drum editor's undo and redo stacks and tells everyone.
void clearDrumEditorHistory (VexlorAudioProcessorEditor& e);

// The sample extractor's thresholds, hit window, last raw hit and history
// back to the values it starts with.
void resetExtractorState (VexlorAudioProcessorEditor& e);

// The transport display and the processor's transports stopped.
void stopTransportDisplay (VexlorAudioProcessorEditor& e);

// The analysis arrays into the editor's model; the tempo, the grid and the
// anchor as far as the analysis holds usable ones (a loaded song or a
// finished job).
void applyAnalysisData (VexlorAudioProcessorEditor& e, const AnalysisData& analysis);

// The lanes and the extractor shown the model's analysis: the lane
// thumbnails, hits and onset envelopes, and the extractor's hit lists.
void showAnalysisInLanes (VexlorAudioProcessorEditor& e);

// The song's length: the first stem's file length, else the track
// thumbnail's; 0 when neither knows it.
double songLengthSeconds (VexlorAudioProcessorEditor& e);

// A stored session's values, read by key: present means neither absent nor
// null; numbers go through the analysis reader's conversion (anything that is
// not a finite number reads as 0).
bool isPresent (const juce::var& object, const juce::Identifier& key);
double number (const juce::var& object, const juce::Identifier& key);
int integer (const juce::var& object, const juce::Identifier& key);

// A stored value itself as an int: its number held to the int range.
int integer (const juce::var& value);

// The values of a container as a JSON array, floating-point ones as doubles.
template <typename Container>
juce::var toVarArray (const Container& values)
{
    juce::Array<juce::var> a;
    for (const auto& v : values)
    {
        if constexpr (std::is_floating_point_v<std::decay_t<decltype (v)>>)
            a.add ((double)v);
        else
            a.add (v);
    }
    return a;
}
} // namespace tamril::session::glue
