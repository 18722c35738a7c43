#pragma once

#include "dsp/DrumTranscriber.h"

#include <vector>

namespace tamril::service
{
// Tempo, beat grid and first downbeat from the drum transcription: the
// strongest periodicity of the onset envelope (weighted by a prior around
// 120 BPM) and its relatives at double, half, 2/3, 3/2, 3/4 and 4/3 are each
// fitted with a straight beat line through the hits near the beats (on the
// onset envelope's strongest phase and half a beat later), and the
// one whose found kicks and snares make the best 4/4 bars (backbeats on 2 and
// 4, kicks on the beats) and whose beats the onsets mark most strongly wins;
// the downbeat phase is the one that puts kicks on
// beats 1 and 3 and snares (or claps) on beats 2 and 4.
class TempoEstimator
{
public:
    struct Result
    {
        double bpm = 120.0;       // within 30..240
        std::vector<double> grid; // beat times in [0, duration), ascending
        double anchorTime = 0.0;  // first downbeat (a member of grid when grid is not empty)
    };

    static Result estimate (const DrumTranscriber::Result& drums, double durationSeconds);
};
} // namespace tamril::service
