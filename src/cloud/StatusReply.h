#pragma once

#include <juce_core/juce_core.h>

#include <array>
#include <cstddef>

#include "drums/DrumInstruments.h"
#include "session/AnalysisFile.h"

namespace tamril::cloud
{
// A status reply of the analysis service, read the way the analysis file is
// read (the analysis result keys are the session's AnalysisData): absent or
// mistyped keys give empty arrays or their stated defaults, never an error. A
// finished job's reply carries the analysis result keys.
struct StatusReply : session::AnalysisData
{
    bool isObject = false; // false for an empty, garbage or non-object reply

    float progress = 0.0f;    // "progress": < 0 failed, 0..1 running, >= 1 finished
    juce::String message;     // "message": the service's status or error text
    juce::String downloadUrl; // "download_url": where the results archive lies
};

StatusReply parseStatusReply (const juce::String& body);

// The analysis file's array readers, shared with the session loader.
using session::fillAnalysisArrayIfEmpty;
using session::readAnalysisArray;

// Fills the five rarer instruments (open hats, ride, claps, crash, shaker)
// whose hit or onset arrays the reply left empty from the song's own analysis
// file; the four common ones always come from the reply. Does nothing when
// the file is missing or holds no JSON object.
void fillRareInstrumentsFromAnalysisFile (StatusReply& reply, const juce::File& analysisFile);

// The song name a loaded result is shown under: the song folder's name (the
// project folder's parent), else the job's name without a leading
// eight-hex-digit id and its "_" ("0a1b2c3d_My Song" gives "My Song").
juce::String resultSongName (const juce::File& projectFolder, const juce::String& jobSongName);
} // namespace tamril::cloud
